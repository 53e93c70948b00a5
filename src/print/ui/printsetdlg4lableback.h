#pragma once
// Page "标记和背景": mark text and mark line, the mark symbol and the chart background.

#include "print/ui/printsetpage.h"

class CPrintSetDlg4LableBack : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg4LableBack(CPrintSetDialog* parent);
    void OnInitDialog() override;

protected:
    void DoDataExchange(bool save) override;
};
