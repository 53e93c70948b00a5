#pragma once
// Page of the calibration-equation method: up to five jacks, each with its own calibration
// equation P = a·Q + b and rated load, combined into one equation for their total load, or
// the combined equation entered directly.

#include "settings/ui/conversionpage.h"

class CConversionDlg;

class CConversionC4Dlg : public CConversionPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 241;
    static constexpr int kRows = 5;
    enum ControlId {
        IDC_FOCUS = 1004, IDC_ROW_FIRST = 1190, IDC_A_FIRST = 1261, IDC_B_FIRST = 1266,
        IDC_FORCE_FIRST = 1255, IDC_AD_HIGH = 1272, IDC_AD_LOW = 1274, IDC_SENSOR_PA = 1275,
        IDC_JACK_PA = 1276, IDC_RATED_FORCE = 1280, IDC_EQUATION = 1277, IDC_SLOPE = 1282,
        IDC_OFFSET = 1283, IDC_SLOPE_LABEL = 1281, IDC_OFFSET_LABEL = 1278, IDC_MPA_LABEL = 1279,
    };

    explicit CConversionC4Dlg(QWidget* parent = nullptr);

    void UpdateData(bool save) override;
    void CheckFieldTexts() override;
    void OnInitDialog() override;
    void Recalc();
    void UpdateRowState(int i);
    void UpdateAllRows();
    // Sets the box and applies the equation state; m_bOilEquation is left to the caller.
    void SetEquationMode(bool on);
    // The host's OK with this page in view; false (message shown) keeps the dialog open.
    bool Confirm(CConversionDlg& block);

    int m_bJackUse[kRows] = {};
    float m_fJackA[kRows] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float m_fJackB[kRows] = {};
    float m_fJackForce[kRows] = {200.0f, 200.0f, 200.0f, 200.0f, 200.0f};
    int m_nAdHigh = 3716;
    int m_nAdLow = 456;
    float m_fSensorRatedPa = 70.0f;
    float m_fJackRatedPa = 63.0f;
    float m_fJackRatedForce = 200.0f;
    bool m_bOilEquation = false;
    float m_fOilSlope = 1.0f;
    float m_fOilOffset = 1.0f;

protected:
    void OnFieldLeft(int id) override;
    bool AcceptKeypadText(int id, const QString& text) override;
    void OnKeypadEntered(int id) override;

private:
    void ApplyEquationState(bool on);
    static bool IsRowField(int id);
};
