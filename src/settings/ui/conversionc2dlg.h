#pragma once
// Page of the calibration-table method: up to ten pairs of one jack's load and oil pressure,
// a least-squares line through them, and from it the group's oil-pressure equation and the
// jack rated working pressure.

#include "settings/ui/conversionpage.h"

class CConversionDlg;

class CConversionC2Dlg : public CConversionPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 151;
    static constexpr int kRows = 10;
    enum ControlId {
        IDC_FOCUS = 1004, IDC_AD_HIGH = 1173, IDC_AD_LOW = 1212, IDC_SENSOR_PA = 1256,
        IDC_JACK_PA = 1257, IDC_RATED_FORCE = 1006, IDC_EQUATION = 1267, IDC_SLOPE = 1216,
        IDC_OFFSET = 1217, IDC_SLOPE_LABEL = 1175, IDC_OFFSET_LABEL = 1268, IDC_MPA_LABEL = 1269,
    };
    // Cells of rows 1 to 10.
    static const int kPressureCell[kRows];
    static const int kLoadCell[kRows];

    explicit CConversionC2Dlg(QWidget* parent = nullptr);

    void UpdateData(bool save) override;
    void CheckFieldTexts() override;
    void OnInitDialog() override;
    float Recalc(bool derive);
    void SetEquationMode(bool on);
    // The host's OK with this page in view; false (message shown) keeps the dialog open.
    bool Confirm(CConversionDlg& block);

    int m_nAdHigh = 3716;
    int m_nAdLow = 456;
    float m_fSensorRatedPa = 70.0f;
    float m_fJackRatedPa = 63.0f;
    float m_fJackRatedForce = 200.0f;
    int m_nJackCount = 1;
    float m_fCalPa[kRows] = {};
    float m_fCalStress[kRows] = {};
    bool m_bOilEquation = false;
    float m_fOilSlope = 0.0f;
    float m_fOilOffset = 1.0f;

protected:
    void OnFieldLeft(int id) override;
    void OnKeypadEntered(int id) override;
    void OnJackCountPicked() override;

private:
    void EnableEquation(bool on);
    void OnEquationClicked();
};
