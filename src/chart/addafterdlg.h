#pragma once
// Dialog 167: the number added to ("以后全加") or multiplied with ("以后全乘") every following
// value of the view's bulk commands.

#include "chart/valueentrydlg.h"

class CAddAfterDlg : public CValueEntryDlg {
    Q_OBJECT
public:
    enum { IDD = 167, IDC_PROMPT = 1220 };
    CAddAfterDlg(QWidget* parent, bool add);

    QString m_strPrompt;  // prompt of the add mode, set by the caller
    bool m_bAdd;
    float m_fValue = 0.0f;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
};
