/*
 * Combines the calibration equations of the ticked jacks into one, or takes a combined equation
 * typed by the user, and shows the resulting rated pressure. Recalc does the work on a scratch
 * CConversionDlg, reading all fields first and writing the results back. UpdateRowState sets a
 * row's fields by its box, while ApplyEquationState switches the whole page between the two kinds
 * of input. Confirm checks the active kind and fills the host's block.
 */
#include "settings/ui/conversionc4dlg.h"

#include "platform/prompt.h"
#include "settings/conversiondlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

CConversionC4Dlg::CConversionC4Dlg(QWidget* parent)
    : CConversionPage(kTemplate, QStringLiteral("校准方程换算"), IDC_FOCUS, parent)
{
    QGridLayout* g = Grid();
    const auto coef = CFieldFilter::digitsDotMinus;
    const auto other = CFieldFilter::digitLimit;
    g->addWidget(MakeLabel(0, QStringLiteral("序号")), 0, 0);
    g->addWidget(MakeLabel(0, QStringLiteral("系数a")), 0, 1);
    g->addWidget(MakeLabel(0, QStringLiteral("系数b")), 0, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("额定出力")), 0, 3);
    for (int i = 0; i < kRows; ++i) {
        g->addWidget(MakeCheck(IDC_ROW_FIRST + i, QString::number(i + 1)), i + 1, 0);
        g->addWidget(MakeEdit(IDC_A_FIRST + i, coef), i + 1, 1);
        g->addWidget(MakeEdit(IDC_B_FIRST + i, coef), i + 1, 2);
        g->addWidget(MakeEdit(IDC_FORCE_FIRST + i, other), i + 1, 3);
    }
    g->addWidget(MakeLabel(0, QStringLiteral("ADH:")), 6, 0);
    g->addWidget(MakeEdit(IDC_AD_HIGH, other), 6, 1);
    g->addWidget(MakeLabel(0, QStringLiteral("ADL:")), 6, 2);
    g->addWidget(MakeEdit(IDC_AD_LOW, other), 6, 3);
    g->addWidget(MakeLabel(0, QStringLiteral("传感器额定工作压强(MPa):")), 7, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_SENSOR_PA, other), 7, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶额定工作压强(MPa):")), 8, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_JACK_PA, other), 8, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶额定额定出力(kN):")), 9, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_RATED_FORCE, other), 9, 2);
    g->addWidget(MakeCheck(IDC_EQUATION, QString()), 10, 0);
    g->addWidget(MakeLabel(IDC_SLOPE_LABEL, QStringLiteral("油压(MPa)=")), 10, 1);
    g->addWidget(MakeEdit(IDC_SLOPE, other), 10, 2);
    g->addWidget(MakeLabel(IDC_OFFSET_LABEL, QStringLiteral("压力(kN)+")), 10, 3);
    g->addWidget(MakeEdit(IDC_OFFSET, other), 10, 4);
    g->addWidget(MakeLabel(IDC_MPA_LABEL, QStringLiteral("MPa")), 10, 5);
    // The rated pressure is a result, written by Recalc and ApplyEquationState, so it is closed to
    // typing.
    SetEnabled(IDC_JACK_PA, false);
    FinishControls();

    for (int i = 0; i < kRows; ++i)
        connect(Check(IDC_ROW_FIRST + i), &QCheckBox::clicked, this, [this, i] { UpdateRowState(i); });
    connect(Check(IDC_EQUATION), &QCheckBox::clicked, this, [this](bool on) {
        m_bOilEquation = on;
        ApplyEquationState(on);
    });
    // textEdited is not emitted by setText, so showing a calculated force does not start another
    // round.
    connect(Edit(IDC_RATED_FORCE), &QLineEdit::textEdited, this, [this] { Recalc(); });
}

// The ids of a and b adjoin, 1261 to 1265 and 1266 to 1270, so one range test covers both. This
// holds while IDC_B_FIRST equals IDC_A_FIRST + kRows. The forces are 1255 to 1259.
bool CConversionC4Dlg::IsRowField(int id)
{
    return (id >= IDC_FORCE_FIRST && id < IDC_FORCE_FIRST + kRows)
           || (id >= IDC_A_FIRST && id < IDC_B_FIRST + kRows);
}

void CConversionC4Dlg::UpdateData(bool save)
{
    for (int i = 0; i < kRows; ++i) {
        ExchangeCheck(save, IDC_ROW_FIRST + i, m_bJackUse[i]);
        ExchangeFloat(save, IDC_A_FIRST + i, m_fJackA[i]);
        ExchangeFloat(save, IDC_B_FIRST + i, m_fJackB[i]);
        ExchangeFloat(save, IDC_FORCE_FIRST + i, m_fJackForce[i]);
    }
    ExchangeInt(save, IDC_AD_HIGH, m_nAdHigh);
    ExchangeInt(save, IDC_AD_LOW, m_nAdLow);
    ExchangeFloat(save, IDC_SENSOR_PA, m_fSensorRatedPa);
    ExchangeFloat(save, IDC_JACK_PA, m_fJackRatedPa);
    ExchangeFloat(save, IDC_RATED_FORCE, m_fJackRatedForce);
    ExchangeCheck(save, IDC_EQUATION, m_bOilEquation);
    ExchangeFloat(save, IDC_SLOPE, m_fOilSlope);
    ExchangeFloat(save, IDC_OFFSET, m_fOilOffset);
}

void CConversionC4Dlg::CheckFieldTexts()
{
    for (int i = 0; i < kRows; ++i)
        CheckField(IDC_A_FIRST + i, QStringLiteral("1"), false);
    for (int i = 0; i < kRows; ++i)
        CheckField(IDC_B_FIRST + i, QStringLiteral("0"), false);
    for (int i = 0; i < kRows; ++i)
        CheckField(IDC_FORCE_FIRST + i, QString::number(i + 1), false);
    CheckField(IDC_AD_HIGH, QStringLiteral("3716"));
    CheckField(IDC_AD_LOW, QStringLiteral("456"));
    CheckField(IDC_SENSOR_PA, QStringLiteral("70"));
    CheckField(IDC_JACK_PA, QStringLiteral("63"));
    CheckField(IDC_RATED_FORCE, QStringLiteral("200"));
}

// The members are shown first because UpdateAllRows and Recalc read the fields back.
// ApplyEquationState has to come last: UpdateRowState enables a ticked row even in equation mode,
// and this closes it again.
void CConversionC4Dlg::OnInitDialog()
{
    SetEnabled(IDC_AD_HIGH, false);
    SetEnabled(IDC_AD_LOW, false);
    SetEnabled(IDC_SENSOR_PA, false);
    UpdateData(false);
    UpdateAllRows();
    Recalc();
    m_bOilEquation = Check(IDC_EQUATION)->isChecked();
    ApplyEquationState(m_bOilEquation);
}

void CConversionC4Dlg::Recalc()
{
    UpdateData(true);
    // The block's own rule of the equation method.
    CConversionDlg block;
    block.m_nMethod = CConversionDlg::methodEquation;
    block.m_bOilEquation = m_bOilEquation;
    block.m_fJackRatedForce = m_fJackRatedForce;
    block.m_fOilSlope = m_fOilSlope;
    block.m_fOilOffset = m_fOilOffset;
    std::copy(std::begin(m_bJackUse), std::end(m_bJackUse), block.m_bJackUse);
    std::copy(std::begin(m_fJackA), std::end(m_fJackA), block.m_fJackA);
    std::copy(std::begin(m_fJackB), std::end(m_fJackB), block.m_fJackB);
    std::copy(std::begin(m_fJackForce), std::end(m_fJackForce), block.m_fJackForce);
    block.DeriveEquation();
    m_fOilSlope = block.m_fOilSlope;
    m_fOilOffset = block.m_fOilOffset;
    // The rated force is taken back as well, unlike on the table page, so the field shows the
    // value the block ends up with.
    m_fJackRatedForce = block.m_fJackRatedForce;
    m_fJackRatedPa = block.m_fJackRatedPa;
    UpdateData(false);
}

// Goes by the row's box alone and ignores the equation mode. The fields are checked and read
// before the box is used, and Recalc follows because ticking a jack changes the group.
void CConversionC4Dlg::UpdateRowState(int i)
{
    CheckFieldTexts();
    UpdateData(true);
    const bool on = m_bJackUse[i] != 0;
    SetEnabled(IDC_A_FIRST + i, on);
    SetEnabled(IDC_B_FIRST + i, on);
    SetEnabled(IDC_FORCE_FIRST + i, on);
    Recalc();
}

void CConversionC4Dlg::UpdateAllRows()
{
    for (int i = 0; i < kRows; ++i)
        UpdateRowState(i);
}

// setChecked does not emit clicked, so the state is applied here directly.
void CConversionC4Dlg::SetEquationMode(bool on)
{
    Check(IDC_EQUATION)->setChecked(on);
    ApplyEquationState(on);
}

void CConversionC4Dlg::ApplyEquationState(bool on)
{
    for (int id : {IDC_RATED_FORCE, IDC_SLOPE_LABEL, IDC_OFFSET_LABEL, IDC_MPA_LABEL, IDC_SLOPE,
                   IDC_OFFSET})
        SetEnabled(id, on);
    if (on) {
        for (int i = 0; i < kRows; ++i) {
            // The boxes are closed along with the row fields, since a click on one would run
            // UpdateRowState and open its row again.
            for (int id : {IDC_ROW_FIRST + i, IDC_FORCE_FIRST + i, IDC_A_FIRST + i, IDC_B_FIRST + i})
                SetEnabled(id, false);
        }
        UpdateData(true);
        // A slope of 0.3, a force of 200 and an offset of 1 give 61 MPa; a negative result is
        // shown as 0.
        m_fJackRatedPa = std::max(0.0f, m_fOilSlope * m_fJackRatedForce + m_fOilOffset);
        UpdateData(false);
        return;
    }
    // The boxes are opened first, then UpdateAllRows opens the fields of the ticked rows and
    // leaves the others closed.
    for (int i = 0; i < kRows; ++i)
        SetEnabled(IDC_ROW_FIRST + i, true);
    UpdateAllRows();
    Recalc();
}

void CConversionC4Dlg::OnFieldLeft(int id)
{
    if (!IsRowField(id))
        return;
    CheckFieldTexts();
    Recalc();
}

// Refuses a zero for coefficient a, with which the pressure would no longer depend on the load.
// Other fields pass. The comparison is on text: 0.0001 is accepted, while 0.00005 begins with
// 0.0000 and is refused. Confirm tests the number itself again for the ticked rows.
bool CConversionC4Dlg::AcceptKeypadText(int id, const QString& text)
{
    if (id < IDC_A_FIRST || id >= IDC_A_FIRST + kRows)
        return true;
    static const QStringList zeros = {QStringLiteral("0"), QStringLiteral("0."),
                                      QStringLiteral("0.0"), QStringLiteral("0.00"),
                                      QStringLiteral("0.000"), QStringLiteral("0.0000")};
    if (zeros.contains(text) || text.left(6) == QStringLiteral("0.0000")) {
        AfxMessageBox(QStringLiteral("系数a不能输入为0!"));
        return false;
    }
    return true;
}

void CConversionC4Dlg::OnKeypadEntered(int /*id*/) { Recalc(); }

bool CConversionC4Dlg::Confirm(CConversionDlg& block)
{
    CheckFieldTexts();
    UpdateData(true);
    if (!Passes({JackPressureCheck(m_fJackRatedPa), SensorPressureCheck(m_fSensorRatedPa),
                 ComputedJackPressureCheck(m_fJackRatedForce)}))
        return false;
    // The AD limits are stored before they are tested, so a false return can leave them in the
    // block.
    block.m_nAdHigh = m_nAdHigh;
    block.m_nAdLow = m_nAdLow;
    if (!AdCountsPass(m_nAdHigh, m_nAdLow, "参数上限为0!")) return false;
    block.m_nMethod = CConversionDlg::methodEquation;
    // With an entered equation the rows play no part, so neither a ticked row nor a nonzero a is
    // required.
    if (!m_bOilEquation) {
        bool any = false;
        for (int i = 0; i < kRows; ++i) {
            if (!m_bJackUse[i])
                continue;
            any = true;
            if (m_fJackA[i] == 0.0f) {
                AfxMessageBox(QStringLiteral("选择组中的系数a不能为零!"));
                return false;
            }
        }
        if (!any) {
            AfxMessageBox(QStringLiteral("请至少输入一组值!"));
            return false;
        }
    }
    for (int i = 0; i < kRows; ++i) {
        // An entered equation clears the use marks of all rows in the block. For a row not in use
        // the block keeps the force and coefficients it had before.
        block.m_bJackUse[i] = m_bOilEquation ? 0 : m_bJackUse[i];
        if (block.m_bJackUse[i]) {
            block.m_fJackForce[i] = m_fJackForce[i];
            block.m_fJackA[i] = m_fJackA[i];
            block.m_fJackB[i] = m_fJackB[i];
        }
    }
    block.m_fJackRatedForce = m_fJackRatedForce;
    block.m_fJackRatedPa = m_fJackRatedPa;
    block.m_fSensorRatedPa = m_fSensorRatedPa;
    block.m_bOilEquation = m_bOilEquation;
    // The page has no count field: the equation already stands for the total load of the group, so
    // it is stored as one jack.
    block.m_nJackCount = 1;
    block.m_fOilSlope = m_fOilSlope;
    block.m_fOilOffset = m_fOilOffset;
    return true;
}
