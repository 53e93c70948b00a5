#pragma once
// Page "曲线部分": which curves print, their aspect, how they share pages, and the simple
// level table printed with them.

#include "print/ui/printsetpage.h"

class CPrintSetDlg9WavePart : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg9WavePart(CPrintSetDialog* parent);
    void OnInitDialog() override;

    void OnSimpleSummary();
    void OnCurveLayout();
    // Renames the four curve checks by the test kind and load unit (1 kPa); nothing calls it
    // while the page opens.
    void SetCurveNames(int testKind, int loadUnit);

protected:
    void DoDataExchange(bool save) override;

private:
    // The curves a layout puts on one page are forced on and cannot be unticked.
    void ApplyCurveLayout();
};
