#pragma once
// The window of dialog 162 "侦测结果" on its record: the found gauges as disabled check
// boxes "1#" .. "16#", with OK alone.

#include "acquisition/senseresult.h"

#include <QDialog>

#include <array>

class QCheckBox;

class CSenseResultDialog : public QDialog {
    Q_OBJECT
public:
    explicit CSenseResultDialog(CSenseResult& record, QWidget* parent = nullptr);
    int DoModal();
    void OnInitDialog();

    std::array<QCheckBox*, 16> m_btnGauge{};

private:
    CSenseResult& m_record;
};
