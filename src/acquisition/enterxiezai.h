#pragma once
// Dialog 161 "卸载确认": after the last loading level the run asks whether to unload, by
// hand or electrically.

#include "acquisition/ui/rundialogskit.h"

#include <QDialog>

class QRadioButton;

class CEnterXieZai : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 161, IDC_MANUAL = 1007, IDC_ELECTRIC = 1008, IDC_TEXT = 1175 };

    explicit CEnterXieZai(QWidget* parent = nullptr);
    int DoModal();
    static void SetRunner(ModalRunner<CEnterXieZai>::Runner runner) { ModalRunner<CEnterXieZai>::Set(std::move(runner)); }
    // Takes the radio group, m_bManual = manual chosen, closes with IDOK.
    void OnOK();

    int m_nUnloadMode = 0;          // 0 "手动", 1 "电动"
    unsigned char m_bManual = 1;    // stays 1 when "否" closes the dialog
    QRadioButton* m_radioManual = nullptr;
    QRadioButton* m_radioElectric = nullptr;
};
