#pragma once
// Page "页码": which pages carry a number, its style and place, and the first number. The
// total shown here is archived but not printed, so it cannot be edited.

#include "print/ui/printsetpage.h"

class CPrintSetDlg7Page : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg7Page(CPrintSetDialog* parent);
    void OnInitDialog() override;

protected:
    void DoDataExchange(bool save) override;
};
