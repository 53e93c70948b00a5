#pragma once
// Dialog 177 "加上一个固定值": the displacement added to the whole curve (mm; negative
// subtracts).

#include "chart/valueentrydlg.h"

class CDlg_curve_move : public CValueEntryDlg {
    Q_OBJECT
public:
    enum { IDD = 177 };
    explicit CDlg_curve_move(QWidget* parent = nullptr);

    float m_fOffset = 0.0f;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
};
