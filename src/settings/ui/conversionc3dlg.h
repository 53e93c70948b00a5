#pragma once
// Page of the measured-value method: up to five loads measured by a reference against the
// loads the system showed; confirming stores the mean ratio of the rows in use.

#include "settings/ui/conversionpage.h"

class CConversionDlg;

class CConversionC3Dlg : public CConversionPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 152;
    static constexpr int kRows = 5;
    enum ControlId { IDC_FOCUS = 1004, IDC_ROW_FIRST = 1190 };
    static const int kMeasuredEdit[kRows];
    static const int kShownEdit[kRows];
    static const int kRatioEdit[kRows];

    explicit CConversionC3Dlg(QWidget* parent = nullptr);

    void UpdateData(bool save) override;
    void CheckFieldTexts() override;
    void OnInitDialog() override;
    void UpdateRowState();
    void UpdateRatio(int i);
    bool Confirm(CConversionDlg& block);

    int m_bMeasUse[kRows] = {};
    float m_fMeasLoad[kRows] = {};
    float m_fShownLoad[kRows] = {};
    float m_fMeasRatio[kRows] = {};

protected:
    void OnFieldLeft(int id) override;
    void OnKeypadEntered(int id) override;
};
