/*
 * Runs the simple conversion page, where either the jack's rated pressure or the oil-pressure
 * equation is entered and the other side is recalculated. Values travel from the controls into the
 * members through UpdateData, then through a temporary CConversionDlg that applies the rule, and
 * back to the controls. The equation check box picks the direction, and Recalc receives its
 * inverse as the derive flag. The caller's block is written only in Confirm.
 */
#include "settings/ui/conversionc1dlg.h"

#include "platform/prompt.h"
#include "settings/conversiondlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CConversionC1Dlg::CConversionC1Dlg(QWidget* parent)
    : CConversionPage(kTemplate, QStringLiteral("简易换算"), IDC_FOCUS, parent)
{
    QGridLayout* g = Grid();
    const auto chars = CFieldFilter::anyChars;
    g->addWidget(MakeLabel(0, QStringLiteral("ADH:")), 0, 0);
    g->addWidget(MakeEdit(IDC_AD_HIGH, chars), 0, 1);
    g->addWidget(MakeLabel(0, QStringLiteral("ADL:")), 0, 2);
    g->addWidget(MakeEdit(IDC_AD_LOW, chars), 0, 3);
    g->addWidget(MakeLabel(0, QStringLiteral("传感器额定工作压强(MPa):")), 1, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_SENSOR_PA, chars), 1, 2, 1, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶额定工作压强(MPa):")), 2, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_JACK_PA, chars), 2, 2, 1, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶额定额定出力(kN):")), 3, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_RATED_FORCE, chars), 3, 2, 1, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶数目:")), 4, 0, 1, 2);
    g->addWidget(MakeJackCountCombo(), 4, 2, 1, 2);
    g->addWidget(MakeCheck(IDC_EQUATION, QString()), 5, 0);
    g->addWidget(MakeLabel(IDC_SLOPE_LABEL, QStringLiteral("油压(MPa)=")), 5, 1);
    g->addWidget(MakeEdit(IDC_SLOPE, chars), 5, 2);
    g->addWidget(MakeLabel(IDC_OFFSET_LABEL, QStringLiteral("压力(kN)+")), 5, 3);
    g->addWidget(MakeEdit(IDC_OFFSET, chars), 5, 4);
    g->addWidget(MakeLabel(IDC_MPA_LABEL, QStringLiteral("MPa")), 5, 5);
    FinishControls();

    // Qt emits activated only for a user's choice, so selecting an entry from code does not start
    // a recalculation.
    connect(Combo(IDC_JACK_COUNT), &QComboBox::activated, this, [this](int index) {
        m_nJackCount = index + 1;
        Recalc(!m_bOilEquation);
    });
    // Likewise clicked is not emitted by setChecked; code that sets the box must update the
    // enabled state and recalculate itself.
    connect(Check(IDC_EQUATION), &QCheckBox::clicked, this, [this] { OnEquationClicked(); });
}

void CConversionC1Dlg::UpdateData(bool save)
{
    // The jack count is not exchanged here, which is why Recalc and Confirm read it from the combo
    // box separately.
    ExchangeInt(save, IDC_AD_HIGH, m_nAdHigh);
    ExchangeInt(save, IDC_AD_LOW, m_nAdLow);
    ExchangeFloat(save, IDC_SENSOR_PA, m_fSensorRatedPa);
    ExchangeFloat(save, IDC_JACK_PA, m_fJackRatedPa);
    ExchangeFloat(save, IDC_RATED_FORCE, m_fJackRatedForce);
    ExchangeCheck(save, IDC_EQUATION, m_bOilEquation);
    ExchangeFloat(save, IDC_SLOPE, m_fOilSlope);
    ExchangeFloat(save, IDC_OFFSET, m_fOilOffset);
}

void CConversionC1Dlg::CheckFieldTexts()
{
    CheckField(IDC_AD_HIGH, QStringLiteral("3716"));
    CheckField(IDC_AD_LOW, QStringLiteral("456"));
    CheckField(IDC_JACK_PA, QStringLiteral("63"));
    CheckField(IDC_SENSOR_PA, QStringLiteral("70"));
    CheckField(IDC_RATED_FORCE, QStringLiteral("200"));
}

void CConversionC1Dlg::OnInitDialog()
{
    SetEnabled(IDC_AD_HIGH, false);
    SetEnabled(IDC_AD_LOW, false);
    SetEnabled(IDC_SENSOR_PA, false);
    QComboBox* combo = Combo(IDC_JACK_COUNT);
    combo->clear();
    // Entries run from 1 to 9 in order, so a count is always the entry's index plus 1: index 3
    // means four jacks. The list must be filled before a selection is made.
    for (int i = 1; i <= 9; ++i)
        combo->addItem(QString::number(i));
    SetJackCountSelection(m_nJackCount);
    Check(IDC_EQUATION)->setChecked(m_bOilEquation);
    // The edits must hold the members' values before OnEquationClicked, because its Recalc starts
    // by reading the controls back.
    UpdateData(false);
    OnEquationClicked();
}

float CConversionC1Dlg::Recalc(bool derive)
{
    UpdateData(true);
    // With nothing selected, currentIndex is -1 and the count becomes 0.
    m_nJackCount = Combo(IDC_JACK_COUNT)->currentIndex() + 1;
    // The block's own rule of the simple method.
    CConversionDlg block;
    block.m_nMethod = CConversionDlg::methodSimple;
    block.m_bOilEquation = !derive;
    block.m_fJackRatedPa = m_fJackRatedPa;
    block.m_fJackRatedForce = m_fJackRatedForce;
    block.m_nJackCount = m_nJackCount;
    block.m_fOilSlope = m_fOilSlope;
    block.m_fOilOffset = m_fOilOffset;
    block.DeriveEquation();
    // Only these three values are taken back, as the rule may change the pressure or the equation
    // depending on the mode; force and count remain inputs.
    m_fJackRatedPa = block.m_fJackRatedPa;
    m_fOilSlope = block.m_fOilSlope;
    m_fOilOffset = block.m_fOilOffset;
    UpdateData(false);
    // Gives back the slope when deriving, otherwise the jack's rated pressure.
    return derive ? m_fOilSlope : m_fJackRatedPa;
}

void CConversionC1Dlg::EnableEquation(bool on)
{
    for (int id : {IDC_SLOPE_LABEL, IDC_OFFSET_LABEL, IDC_MPA_LABEL, IDC_SLOPE, IDC_OFFSET})
        SetEnabled(id, on);
    // Pressure and equation are never editable together, so the user cannot type into the side
    // being calculated.
    SetEnabled(IDC_JACK_PA, !on);
}

void CConversionC1Dlg::SetEquationMode(bool on)
{
    // The box is set before Recalc, whose exchange includes the check state along with the edits.
    Check(IDC_EQUATION)->setChecked(on);
    EnableEquation(on);
    Recalc(!on);
}

void CConversionC1Dlg::OnEquationClicked()
{
    // Updated first, since both calls below take their direction from it.
    m_bOilEquation = Check(IDC_EQUATION)->isChecked();
    EnableEquation(m_bOilEquation);
    Recalc(!m_bOilEquation);
}

void CConversionC1Dlg::OnFieldLeft(int id)
{
    // The two AD edits do not enter the simple rule, so leaving them recalculates nothing.
    switch (id) {
    case IDC_JACK_PA:
    case IDC_SENSOR_PA:
    case IDC_RATED_FORCE:
    case IDC_SLOPE:
    case IDC_OFFSET:
        Recalc(!m_bOilEquation);
        break;
    default:
        break;
    }
}

bool CConversionC1Dlg::Confirm(CConversionDlg& block)
{
    // Stored ahead of the checks, so the method is set on the block even when the page refuses.
    block.m_nMethod = CConversionDlg::methodSimple;
    // Has to precede UpdateData, so that the exchange reads the field texts after they were
    // checked.
    CheckFieldTexts();
    UpdateData(true);
    m_nJackCount = Combo(IDC_JACK_COUNT)->currentIndex() + 1;
    // A count the list does not hold (from a file) would divide the equation by zero.
    if (!Passes({JackCountCheck(m_nJackCount), {m_fJackRatedForce < 0.0001f, "请填写千斤顶压强值"},
                 JackPressureCheck(m_fJackRatedPa), SensorPressureCheck(m_fSensorRatedPa)}))
        return false;
    block.m_nAdHigh = m_nAdHigh;
    block.m_nAdLow = m_nAdLow;
    if (!AdCountsPass(m_nAdHigh, m_nAdLow, "参数上限为0!!")) return false;
    // From here on nothing can refuse. Pressure, slope and offset are handed over as the controls
    // hold them, without another Recalc.
    block.m_fJackRatedForce = m_fJackRatedForce;
    block.m_fJackRatedPa = m_fJackRatedPa;
    block.m_fSensorRatedPa = m_fSensorRatedPa;
    block.m_nJackCount = m_nJackCount;
    block.m_bOilEquation = m_bOilEquation;
    block.m_fOilSlope = m_fOilSlope;
    block.m_fOilOffset = m_fOilOffset;
    return true;
}
