#pragma once
// Page "页边距": the four page margins and the printed table's row height, in mm.

#include "print/ui/printsetpage.h"

class CPrintSetDlg6Margin : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg6Margin(CPrintSetDialog* parent);
    void OnInitDialog() override;

protected:
    void DoDataExchange(bool save) override;
};
