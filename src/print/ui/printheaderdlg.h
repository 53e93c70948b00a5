#pragma once
// The page-header dialog (141) of the output settings.

#include "print/ui/printheadfootdlg.h"

class CPrintHeaderDlg : public CPrintHeadFootDlg {
    Q_OBJECT
public:
    enum : int { IDD = 141, IDC_PRINT = 1141, IDC_FONT = 1156 };
    explicit CPrintHeaderDlg(CPrintSetDlg* setDlg, QWidget* parent = nullptr);
};
