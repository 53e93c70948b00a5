/*
 * Compares measured loads with shown ones row by row and gives the host the average of their
 * ratios. A row's box decides whether its two loads can be edited and whether Confirm counts it.
 * Leaving a load field or using the keypad runs UpdateRatio, which fills the ratio column; Confirm
 * averages what that column holds and does not divide again.
 */
#include "settings/ui/conversionc3dlg.h"

#include "platform/prompt.h"
#include "settings/conversiondlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

// A row's measured, shown and ratio ids follow each other, as 1006, 1007 and 1008 for row 2, but
// row 1 lies apart at 1195, so the ids are kept in tables.
const int CConversionC3Dlg::kMeasuredEdit[kRows] = {1195, 1006, 1009, 1012, 1015};
const int CConversionC3Dlg::kShownEdit[kRows] = {1196, 1007, 1010, 1013, 1016};
const int CConversionC3Dlg::kRatioEdit[kRows] = {1197, 1008, 1011, 1014, 1017};

CConversionC3Dlg::CConversionC3Dlg(QWidget* parent)
    : CConversionPage(kTemplate, QStringLiteral("实测值换算"), IDC_FOCUS, parent)
{
    QGridLayout* g = Grid();
    const auto chars = CFieldFilter::anyChars;
    g->addWidget(MakeLabel(0, QStringLiteral("序号")), 0, 0);
    g->addWidget(MakeLabel(0, QStringLiteral("实测(kN)")), 0, 1);
    g->addWidget(MakeLabel(0, QStringLiteral("显示(kN)")), 0, 2);
    g->addWidget(MakeLabel(0, QStringLiteral("比例")), 0, 3);
    for (int i = 0; i < kRows; ++i) {
        g->addWidget(MakeCheck(IDC_ROW_FIRST + i, QString::number(i + 1)), i + 1, 0);
        g->addWidget(MakeEdit(kMeasuredEdit[i], chars), i + 1, 1);
        g->addWidget(MakeEdit(kShownEdit[i], chars), i + 1, 2);
        g->addWidget(MakeEdit(kRatioEdit[i], chars), i + 1, 3);
        SetEnabled(kRatioEdit[i], false);
    }
    FinishControls();

    for (int i = 0; i < kRows; ++i) {
        connect(Check(IDC_ROW_FIRST + i), &QCheckBox::clicked, this, [this, i] {
            CheckFieldTexts();
            UpdateData(true);
            SetEnabled(kMeasuredEdit[i], m_bMeasUse[i] != 0);
            SetEnabled(kShownEdit[i], m_bMeasUse[i] != 0);
        });
    }
}

void CConversionC3Dlg::UpdateData(bool save)
{
    for (int i = 0; i < kRows; ++i) {
        ExchangeCheck(save, IDC_ROW_FIRST + i, m_bMeasUse[i]);
        ExchangeFloat(save, kMeasuredEdit[i], m_fMeasLoad[i]);
        ExchangeFloat(save, kShownEdit[i], m_fShownLoad[i]);
        ExchangeFloat(save, kRatioEdit[i], m_fMeasRatio[i]);
    }
}

void CConversionC3Dlg::CheckFieldTexts()
{
    for (int id : kMeasuredEdit)
        CheckField(id, QStringLiteral("0"));
    for (int id : kShownEdit)
        CheckField(id, QStringLiteral("0"));
}

// UpdateRowState looks at the boxes, not the members, so the members have to be shown first.
void CConversionC3Dlg::OnInitDialog()
{
    UpdateData(false);
    UpdateRowState();
}

void CConversionC3Dlg::UpdateRowState()
{
    for (int i = 0; i < kRows; ++i) {
        const bool on = Check(IDC_ROW_FIRST + i)->isChecked();
        SetEnabled(kMeasuredEdit[i], on);
        SetEnabled(kShownEdit[i], on);
    }
}

void CConversionC3Dlg::UpdateRatio(int i)
{
    CheckFieldTexts();
    UpdateData(true);
    // Measured 210 against shown 200 gives 1.05. A shown load of 0 gives ratio 0 to avoid the
    // division; Confirm refuses such a row if it is in use.
    m_fMeasRatio[i] = m_fShownLoad[i] == 0.0f ? 0.0f : m_fMeasLoad[i] / m_fShownLoad[i];
    UpdateData(false);
}

void CConversionC3Dlg::OnFieldLeft(int id)
{
    for (int i = 0; i < kRows; ++i) {
        if (id == kMeasuredEdit[i] || id == kShownEdit[i])
            UpdateRatio(i);
    }
}

// The id is not used, so all rows are refreshed, including those not ticked.
void CConversionC3Dlg::OnKeypadEntered(int /*id*/)
{
    for (int i = 0; i < kRows; ++i)
        UpdateRatio(i);
}

bool CConversionC3Dlg::Confirm(CConversionDlg& block)
{
    CheckFieldTexts();
    UpdateData(true);
    block.m_nMethod = CConversionDlg::methodMeasured;
    // All rows are copied, ticked or not, and before the checks, so the block is changed even when
    // false is returned.
    std::copy(std::begin(m_bMeasUse), std::end(m_bMeasUse), block.m_bMeasUse);
    std::copy(std::begin(m_fMeasLoad), std::end(m_fMeasLoad), block.m_fMeasLoad);
    std::copy(std::begin(m_fShownLoad), std::end(m_fShownLoad), block.m_fShownLoad);
    std::copy(std::begin(m_fMeasRatio), std::end(m_fMeasRatio), block.m_fMeasRatio);
    float sum = 0.0f;
    int used = 0;
    for (int i = 0; i < kRows; ++i) {
        if (!m_bMeasUse[i])
            continue;
        if (m_fShownLoad[i] == 0.0f) {
            AfxMessageBox(QStringLiteral("选择组中的显示值不能为零!"));
            return false;
        }
        // The ratios are averaged with equal weight, whatever the size of the loads: 1.05 and 0.95
        // give 1.00.
        sum += m_fMeasRatio[i];
        ++used;
    }
    // This also keeps the division below from having a zero divisor.
    if (used == 0) {
        AfxMessageBox(QStringLiteral("请至少输入一组值!"));
        return false;
    }
    block.m_fMeanRatio = sum / used;
    return true;
}
