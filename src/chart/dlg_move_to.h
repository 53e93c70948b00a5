#pragma once
// Dialog 179 "移动锁定点到新的位置": the new displacement of the selected point (mm).

#include "chart/valueentrydlg.h"

class CDlg_Move_To : public CValueEntryDlg {
    Q_OBJECT
public:
    enum { IDD = 179 };
    CDlg_Move_To(float settle, QWidget* parent = nullptr);

    float m_fSettle;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
};
