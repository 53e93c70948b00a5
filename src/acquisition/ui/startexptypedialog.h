#pragma once
// The window of dialog 159 "开始实验" on its record: the test kind (manual, automatic) and
// the protection (是, 否) as two radio groups.

#include "acquisition/startexptypedlg.h"

#include <QDialog>

class QRadioButton;

class CStartExpTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CStartExpTypeDialog(CStartExpTypeDlg& record, QWidget* parent = nullptr);
    // Shows the record's choice, then lets the user choose.
    int DoModal();
    void OnInitDialog();
    // Takes the protection group (0 "是", 1 "否") and closes with IDOK.
    void OnOK();

    QRadioButton* m_radioManual = nullptr;
    QRadioButton* m_radioAutomatic = nullptr;
    QRadioButton* m_radioProtectionOn = nullptr;
    QRadioButton* m_radioProtectionOff = nullptr;

private:
    CStartExpTypeDlg& m_record;
};
