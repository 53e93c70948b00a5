#pragma once
// Page "曲线样式": loading and unloading curve colour, line style and width, data points,
// and the picture format of the report curves.

#include "print/ui/printsetpage.h"

class CPrintSetDlg2WaveType : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg2WaveType(CPrintSetDialog* parent);
    void OnInitDialog() override;

    // The three line styles of the style lists, solid, dashed, dotted.
    static const std::vector<QString>& LineStyles();

protected:
    void DoDataExchange(bool save) override;
};
