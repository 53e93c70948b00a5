#pragma once
// Page "页眉页脚": whether the page header and footer print, and their texts.

#include "print/ui/printsetpage.h"

class CPrintSetDlg8HeaderFooter : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg8HeaderFooter(CPrintSetDialog* parent);
    void OnInitDialog() override;
    void OnPrintHeaderFooter();

protected:
    void DoDataExchange(bool save) override;

private:
    void EnableEdits();
};
