#pragma once
// Page of the simple method: the jack group described by its rated values alone, from which
// the oil-pressure equation is derived, or the equation entered directly.

#include "settings/ui/conversionpage.h"

class CConversionDlg;

class CConversionC1Dlg : public CConversionPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 150;
    enum ControlId {
        IDC_FOCUS = 1006, IDC_AD_HIGH = 1173, IDC_AD_LOW = 1212, IDC_SENSOR_PA = 1004,
        IDC_JACK_PA = 1003, IDC_RATED_FORCE = 1005, IDC_EQUATION = 1267, IDC_SLOPE = 1216,
        IDC_OFFSET = 1217, IDC_SLOPE_LABEL = 1175, IDC_OFFSET_LABEL = 1268, IDC_MPA_LABEL = 1269,
    };

    explicit CConversionC1Dlg(QWidget* parent = nullptr);

    void UpdateData(bool save) override;
    void CheckFieldTexts() override;
    void OnInitDialog() override;
    // Recomputes the slope (derive) or the rated pressure from the entered equation; returns it.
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
    bool m_bOilEquation = false;
    float m_fOilSlope = 1.0f;
    float m_fOilOffset = 1.0f;

protected:
    void OnFieldLeft(int id) override;
    void OnJackCountPicked() override { OnEquationClicked(); }

private:
    void EnableEquation(bool on);
    void OnEquationClicked();
};
