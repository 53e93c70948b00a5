#pragma once
// Dialog 178: the new load of the selected level on the Q-s and s-lgQ charts (kN).

#include "chart/valueentrydlg.h"

class CDlg_Change_Hezai : public CValueEntryDlg {
    Q_OBJECT
public:
    enum { IDD = 178 };
    // The load and its unit as the chart shows them.
    CDlg_Change_Hezai(float load, QWidget* parent = nullptr, const QString& unit = QString());

    float m_fLoad;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
};
