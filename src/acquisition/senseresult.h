#pragma once
// Dialog 162 "侦测结果": the gauges a detection found, shown as disabled check boxes.

#include "acquisition/ui/rundialogskit.h"

#include <QDialog>

#include <array>

class QCheckBox;

class CSenseResult : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 162 };
    // Control ids of the check boxes "1#" .. "16#".
    static constexpr std::array<int, 16> kGaugeIds{1176, 1177, 1009, 1019, 1010, 1011, 1012, 1013,
                                                   1016, 1014, 1017, 1020, 1015, 1018, 1021, 1022};

    explicit CSenseResult(QWidget* parent = nullptr);
    int DoModal();
    static void SetRunner(ModalRunner<CSenseResult>::Runner runner) { ModalRunner<CSenseResult>::Set(std::move(runner)); }
    void OnInitDialog();

    bool m_bDetected[16] = {};
    std::array<QCheckBox*, 16> m_btnGauge{};
};
