#pragma once
// Dialog 159 "开始实验": automatic or manual test, protection on or off.

#include "acquisition/ui/rundialogskit.h"

#include <QDialog>

class QRadioButton;

class CStartExpTypeDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 159, IDC_MANUAL = 1007, IDC_AUTOMATIC = 1008, IDC_PROTECTION_ON = 1171, IDC_PROTECTION_OFF = 1172 };

    explicit CStartExpTypeDlg(QWidget* parent = nullptr);
    int DoModal();
    static void SetRunner(ModalRunner<CStartExpTypeDlg>::Runner runner) { ModalRunner<CStartExpTypeDlg>::Set(std::move(runner)); }
    void OnInitDialog();
    // Takes the protection group (0 "是", 1 "否") and closes with IDOK.
    void OnOK();

    int m_nStartType = 1;    // 1 automatic, 0 manual
    int m_nProtection = 1;   // 0 protection on, 1 off
    QRadioButton* m_radioManual = nullptr;
    QRadioButton* m_radioAutomatic = nullptr;
    QRadioButton* m_radioProtectionOn = nullptr;
    QRadioButton* m_radioProtectionOff = nullptr;
};
