#pragma once
// The window of dialog 172 "速度设置" on its record: a tick box and an editable list of
// 20 .. 100 for the loading and top-up speeds; the third speed's row stays hidden.

#include "acquisition/dlgspeedset.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

class CSpeedSetDialog : public QDialog {
    Q_OBJECT
public:
    explicit CSpeedSetDialog(CDlgSpeedSet& record, QWidget* parent = nullptr);
    int DoModal();
    void OnInitDialog();
    // Takes the rows into the record; closes with IDOK when its checks pass, else shows the
    // failing check's message and stays open.
    void OnOK();

    QCheckBox* m_checkLoad = nullptr;
    QCheckBox* m_checkTopUp = nullptr;
    QCheckBox* m_checkPrompt = nullptr;
    QComboBox* m_comboLoad = nullptr;
    QComboBox* m_comboTopUp = nullptr;
    QComboBox* m_comboPrompt = nullptr;

private:
    CDlgSpeedSet& m_record;
};
