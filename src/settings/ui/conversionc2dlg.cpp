/*
 * Turns load and pressure pairs, or an equation typed by hand, into the oil-pressure equation and
 * the jack's rated pressure. Recalc is the centre: it reads the fields into the members, runs
 * DeriveEquation on a scratch CConversionDlg and writes the results back to members and fields.
 * Because it starts by reading the fields, members set from outside must be shown with
 * UpdateData(false) first, as OnInitDialog does. Confirm checks the values and hands them to the
 * host's block.
 */
#include "settings/ui/conversionc2dlg.h"

#include "platform/prompt.h"
#include "settings/conversiondlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

// Index i means the same row here, in kLoadCell and in the arrays m_fCalPa and m_fCalStress. The
// ids have gaps, so they cannot be reached by adding i to a first id.
const int CConversionC2Dlg::kPressureCell[kRows] = {1185, 1186, 1187, 1188, 1189,
                                                    1183, 1019, 1021, 1023, 1025};
const int CConversionC2Dlg::kLoadCell[kRows] = {1178, 1179, 1180, 1181, 1182,
                                                1184, 1020, 1022, 1024, 1026};

CConversionC2Dlg::CConversionC2Dlg(QWidget* parent)
    : CConversionPage(kTemplate, QStringLiteral("标定表换算"), IDC_FOCUS, parent)
{
    QGridLayout* g = Grid();
    const auto chars = CFieldFilter::digitsDotMinus;
    // Two blocks of five rows side by side, each with a pressure and a load column.
    for (int block = 0; block < 2; ++block) {
        // For example, block 1 with r = 2 gives row index 7: the number 8 goes to grid row 3,
        // column 3, its pressure to column 4 and its load to column 5.
        const int col = block * 3;
        g->addWidget(MakeLabel(0, QStringLiteral("压强(MPa):")), 0, col + 1);
        g->addWidget(MakeLabel(0, QStringLiteral("压力(kN):")), 0, col + 2);
        for (int r = 0; r < 5; ++r) {
            const int row = block * 5 + r;
            g->addWidget(MakeLabel(0, QString::number(row + 1)), r + 1, col);
            g->addWidget(MakeEdit(kPressureCell[row], chars), r + 1, col + 1);
            g->addWidget(MakeEdit(kLoadCell[row], chars), r + 1, col + 2);
        }
    }
    g->addWidget(MakeLabel(0, QStringLiteral("ADH:")), 6, 0);
    g->addWidget(MakeEdit(IDC_AD_HIGH, chars), 6, 1);
    g->addWidget(MakeLabel(0, QStringLiteral("ADL:")), 6, 3);
    g->addWidget(MakeEdit(IDC_AD_LOW, chars), 6, 4);
    g->addWidget(MakeLabel(0, QStringLiteral("传感器额定工作压强(MPa):")), 7, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_SENSOR_PA, chars), 7, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶额定工作压强(MPa):")), 7, 3, 1, 2);
    g->addWidget(MakeEdit(IDC_JACK_PA, chars), 7, 5);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶额定额定出力(kN):")), 8, 0, 1, 2);
    g->addWidget(MakeEdit(IDC_RATED_FORCE, chars), 8, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("千斤顶数目:")), 8, 3, 1, 2);
    g->addWidget(MakeJackCountCombo(), 8, 5);
    g->addWidget(MakeCheck(IDC_EQUATION, QString()), 9, 0);
    g->addWidget(MakeLabel(IDC_SLOPE_LABEL, QStringLiteral("油压(MPa)=")), 9, 1);
    g->addWidget(MakeEdit(IDC_SLOPE, chars), 9, 2);
    g->addWidget(MakeLabel(IDC_OFFSET_LABEL, QStringLiteral("压力(kN)+")), 9, 3);
    g->addWidget(MakeEdit(IDC_OFFSET, chars), 9, 4);
    g->addWidget(MakeLabel(IDC_MPA_LABEL, QStringLiteral("MPa")), 9, 5);
    SetEnabled(IDC_JACK_PA, false);
    FinishControls();

    // activated and clicked are emitted for user actions, not for setCurrentIndex or setChecked,
    // so code that sets these controls has to recalculate by itself.
    connect(Combo(IDC_JACK_COUNT), &QComboBox::activated, this, [this](int index) {
        m_nJackCount = index + 1;
        Recalc(!m_bOilEquation);
    });
    connect(Check(IDC_EQUATION), &QCheckBox::clicked, this, [this] { OnEquationClicked(); });
    connect(Edit(IDC_RATED_FORCE), &QLineEdit::textEdited, this, [this] { Recalc(!m_bOilEquation); });
}

void CConversionC2Dlg::UpdateData(bool save)
{
    ExchangeInt(save, IDC_AD_HIGH, m_nAdHigh);
    ExchangeInt(save, IDC_AD_LOW, m_nAdLow);
    ExchangeFloat(save, IDC_SENSOR_PA, m_fSensorRatedPa);
    ExchangeFloat(save, IDC_JACK_PA, m_fJackRatedPa);
    ExchangeFloat(save, IDC_RATED_FORCE, m_fJackRatedForce);
    for (int i = 0; i < kRows; ++i) {
        ExchangeFloat(save, kPressureCell[i], m_fCalPa[i]);
        ExchangeFloat(save, kLoadCell[i], m_fCalStress[i]);
    }
    ExchangeCheck(save, IDC_EQUATION, m_bOilEquation);
    ExchangeFloat(save, IDC_SLOPE, m_fOilSlope);
    ExchangeFloat(save, IDC_OFFSET, m_fOilOffset);
}

void CConversionC2Dlg::CheckFieldTexts()
{
    for (int id : kPressureCell)
        CheckField(id, QStringLiteral("0"));
    for (int id : kLoadCell)
        CheckField(id, QStringLiteral("0"));
    CheckField(IDC_AD_HIGH, QStringLiteral("3716"));
    CheckField(IDC_AD_LOW, QStringLiteral("456"));
    CheckField(IDC_SENSOR_PA, QStringLiteral("70"));
    CheckField(IDC_JACK_PA, QStringLiteral("63"));
    CheckField(IDC_RATED_FORCE, QStringLiteral("200"));
}

// The list is filled before the count is selected, and the members are shown before Recalc, which
// would otherwise read old field contents over them. OnEquationClicked then matches the enabled
// fields to the box.
void CConversionC2Dlg::OnInitDialog()
{
    SetEnabled(IDC_AD_HIGH, false);
    SetEnabled(IDC_AD_LOW, false);
    SetEnabled(IDC_SENSOR_PA, false);
    QComboBox* combo = Combo(IDC_JACK_COUNT);
    combo->clear();
    for (int i = 1; i <= 9; ++i)
        combo->addItem(QString::number(i));
    SetJackCountSelection(m_nJackCount);
    Check(IDC_EQUATION)->setChecked(m_bOilEquation);
    UpdateData(false);
    Recalc(!m_bOilEquation);
    OnEquationClicked();
}

// With derive true the block works from the table, otherwise from the entered equation. Callers
// that pass !m_bOilEquation have it evaluated before the fields are read here, so that member must
// already be current.
float CConversionC2Dlg::Recalc(bool derive)
{
    UpdateData(true);
    // With nothing selected the index is -1 and the count becomes 0.
    m_nJackCount = Combo(IDC_JACK_COUNT)->currentIndex() + 1;
    // The block's own rule of the table method.
    CConversionDlg block;
    block.m_nMethod = CConversionDlg::methodTable;
    block.m_bOilEquation = !derive;
    block.m_fJackRatedForce = m_fJackRatedForce;
    block.m_nJackCount = m_nJackCount;
    block.m_fOilSlope = m_fOilSlope;
    block.m_fOilOffset = m_fOilOffset;
    std::copy(std::begin(m_fCalStress), std::end(m_fCalStress), block.m_fCalStress);
    std::copy(std::begin(m_fCalPa), std::end(m_fCalPa), block.m_fCalPa);
    block.DeriveEquation();
    m_fJackRatedPa = block.m_fJackRatedPa;
    m_fOilSlope = block.m_fOilSlope;
    m_fOilOffset = block.m_fOilOffset;
    UpdateData(false);
    return m_fJackRatedPa;
}

// Table and entered equation exclude each other as input, so one group is enabled and the other
// disabled. The rated force stays editable, as Recalc passes it on in both modes.
void CConversionC2Dlg::EnableEquation(bool on)
{
    for (int id : {IDC_SLOPE_LABEL, IDC_OFFSET_LABEL, IDC_MPA_LABEL, IDC_SLOPE, IDC_OFFSET})
        SetEnabled(id, on);
    for (int i = 0; i < kRows; ++i) {
        SetEnabled(kPressureCell[i], !on);
        SetEnabled(kLoadCell[i], !on);
    }
}

// setChecked does not emit clicked, so the enabling and the new calculation have to be done here.
void CConversionC2Dlg::SetEquationMode(bool on)
{
    Check(IDC_EQUATION)->setChecked(on);
    EnableEquation(on);
    Recalc(!on);
}

void CConversionC2Dlg::OnEquationClicked()
{
    m_bOilEquation = Check(IDC_EQUATION)->isChecked();
    EnableEquation(m_bOilEquation);
    Recalc(!m_bOilEquation);
}

// A new calculation starts just for fields that Recalc hands to the block.
void CConversionC2Dlg::OnFieldLeft(int id)
{
    const bool cell = std::find(std::begin(kPressureCell), std::end(kPressureCell), id)
                          != std::end(kPressureCell)
                      || std::find(std::begin(kLoadCell), std::end(kLoadCell), id)
                             != std::end(kLoadCell);
    if (cell || id == IDC_RATED_FORCE || id == IDC_SLOPE || id == IDC_OFFSET)
        Recalc(!m_bOilEquation);
}

void CConversionC2Dlg::OnKeypadEntered(int /*id*/) { Recalc(!m_bOilEquation); }

void CConversionC2Dlg::OnJackCountPicked()
{
    m_nJackCount = Combo(IDC_JACK_COUNT)->currentIndex() + 1;
    Recalc(!m_bOilEquation);
}

// The rated pressure stored is the one shown in its field, not worked out anew. After a false
// return the block may already hold some of the page's values, such as the AD limits.
bool CConversionC2Dlg::Confirm(CConversionDlg& block)
{
    CheckFieldTexts();
    UpdateData(true);
    m_nJackCount = Combo(IDC_JACK_COUNT)->currentIndex() + 1;
    // A count the list does not hold (from a file) would divide the equation by zero.
    if (!Passes({JackCountCheck(m_nJackCount), JackPressureCheck(m_fJackRatedPa),
                 SensorPressureCheck(m_fSensorRatedPa), ComputedJackPressureCheck(m_fJackRatedForce)}))
        return false;
    block.m_nAdHigh = m_nAdHigh;
    block.m_nAdLow = m_nAdLow;
    if (!AdCountsPass(m_nAdHigh, m_nAdLow, "参数上限为0!")) return false;
    block.m_nMethod = CConversionDlg::methodTable;
    for (int i = 0; i < kRows; ++i) {
        // Two zeros mark an unused row and pass; a load of 500 with pressure 0 is refused. The
        // test also runs for an entered equation, so either mode needs at least one pair.
        if ((m_fCalStress[i] == 0.0f) != (m_fCalPa[i] == 0.0f)) {
            AfxMessageBox(QStringLiteral("压力压强值必须成对填写!"));
            return false;
        }
        // The exchange pass below relies on this: a negative load would rank under an empty row's
        // 0.
        if (m_fCalStress[i] < 0.0f || m_fCalPa[i] < 0.0f) {
            AfxMessageBox(QStringLiteral("压力压强值必须大于0!"));
            return false;
        }
    }
    std::copy(std::begin(m_fCalStress), std::end(m_fCalStress), block.m_fCalStress);
    std::copy(std::begin(m_fCalPa), std::end(m_fCalPa), block.m_fCalPa);
    // An exchange pass that brings the filled pairs to the front.
    for (int j = 0; j < kRows; ++j) {
        // m ends at the last load that is larger than the one before it. Loads 0, 5, 0, 3 followed
        // by zeros rise last at index 3, so the first swap gives 3, 5, 0, 0. The gaps are gone,
        // but the loads are not sorted by size.
        int m = j;
        for (int k = j; k < kRows - 1; ++k) {
            if (block.m_fCalStress[k + 1] > block.m_fCalStress[k])
                m = k + 1;
        }
        if (m != j) {
            std::swap(block.m_fCalStress[j], block.m_fCalStress[m]);
            std::swap(block.m_fCalPa[j], block.m_fCalPa[m]);
        }
    }
    // The filled pairs now lie at the front, so this count is also the end of the used part of
    // both arrays.
    block.m_nCalPairs = int(std::count_if(std::begin(block.m_fCalStress),
                                          std::end(block.m_fCalStress),
                                          [](float load) { return load != 0.0f; }));
    if (block.m_nCalPairs == 0) {
        AfxMessageBox(QStringLiteral("请至少输入一组值!"));
        return false;
    }
    block.m_fJackRatedForce = m_fJackRatedForce;
    block.m_fJackRatedPa = m_fJackRatedPa;
    block.m_fSensorRatedPa = m_fSensorRatedPa;
    block.m_nJackCount = m_nJackCount;
    block.m_bOilEquation = m_bOilEquation;
    block.m_fOilSlope = m_fOilSlope;
    block.m_fOilOffset = m_fOilOffset;
    return true;
}
