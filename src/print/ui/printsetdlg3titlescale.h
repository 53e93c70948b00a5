#pragma once
// Page "标题和坐标": curve title and axis scale colours, fonts and sizes, the axis line and
// the grid.

#include "print/ui/printsetpage.h"

class CPrintSetDlg3TitleScale : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg3TitleScale(CPrintSetDialog* parent);
    void OnInitDialog() override;

protected:
    void DoDataExchange(bool save) override;
};
