#include "acquisition/dlgspeedset.h"

#include "platform/cnum.h"
#include "record/mathoperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPercentMax = 100;
constexpr int kLowestOffered = 20;
constexpr int kOfferedStep = 10;
constexpr int kSpeedGap = 10;

} // namespace

int PercentFromText(const QString& text)
{
    int value = 0;
    for (QChar c : text) {
        const int digit = c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
        value = value * 10 + digit;
        if (value >= kPercentMax) {
            value = kPercentMax;
            break;
        }
    }
    return value == 0 ? 10 : value;
}

bool IsValidPercent(const QString& text)
{
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        value = value * 10 + (c.unicode() - '0');
        if (value > kPercentMax) return false;
    }
    return value >= 1 && value <= kPercentMax;
}

CDlgSpeedSet::CDlgSpeedSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("速度设置"));
    auto* grid = new QGridLayout;
    auto row = [&](int r, int checkId, const char* text, int comboId, QCheckBox*& check, QComboBox*& combo) {
        check = new QCheckBox(QString::fromUtf8(text), this);
        check->setObjectName(QString::number(checkId));
        combo = new QComboBox(this);
        combo->setObjectName(QString::number(comboId));
        combo->setEditable(true);
        // Touch mode: the keypad starts empty.
        AttachTouchKeypad(combo->lineEdit(), true);
        grid->addWidget(check, r, 0);
        grid->addWidget(combo, r, 1);
        grid->addWidget(new QLabel(QStringLiteral("%"), this), r, 2);
    };
    row(0, IDC_LOAD_SPEED_ON, "加载速度", IDC_LOAD_SPEED, m_checkLoad, m_comboLoad);
    row(1, IDC_TOPUP_SPEED_ON, "补载速度", IDC_TOPUP_SPEED, m_checkTopUp, m_comboTopUp);
    row(2, IDC_PROMPT_SPEED_ON, "及时速度", IDC_PROMPT_SPEED, m_checkPrompt, m_comboPrompt);
    m_checkPrompt->hide();
    m_comboPrompt->hide();
    if (QLayoutItem* percent = grid->itemAtPosition(2, 2)) percent->widget()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("将要修改的数据打勾，速度范围10-100"), this));
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"), [this] { OnOK(); }));
}

int CDlgSpeedSet::DoModal()
{
    OnInitDialog();
    return ModalRunner<CDlgSpeedSet>::Run(*this);
}

void CDlgSpeedSet::OnInitDialog()
{
    QStringList offered;
    for (int v = kLowestOffered; v <= kPercentMax; v += kOfferedStep) offered << cnum::qformat("%d", v);
    const std::tuple<QComboBox*, QCheckBox*, const QString*, int> rows[] = {
        {m_comboLoad, m_checkLoad, &m_strLoadSpeed, m_bLoadSpeed},
        {m_comboTopUp, m_checkTopUp, &m_strTopUpSpeed, m_bTopUpSpeed},
        {m_comboPrompt, m_checkPrompt, &m_strPromptSpeed, m_bPromptSpeed},
    };
    for (const auto& [combo, check, text, ticked] : rows) {
        combo->clear();
        combo->addItems(offered);
        combo->setEditText(*text);
        check->setChecked(ticked != 0);
    }
}

void CDlgSpeedSet::OnOK()
{
    m_bLoadSpeed = m_checkLoad->isChecked() ? 1 : 0;
    m_bTopUpSpeed = m_checkTopUp->isChecked() ? 1 : 0;
    m_bPromptSpeed = m_checkPrompt->isChecked() ? 1 : 0;
    m_strLoadSpeed = m_comboLoad->currentText();
    m_strTopUpSpeed = m_comboTopUp->currentText();
    m_strPromptSpeed = m_comboPrompt->currentText();
    const std::tuple<int, const QString*, const char*> checks[] = {
        {m_bLoadSpeed, &m_strLoadSpeed, "加载速度输入不合法"},
        {m_bTopUpSpeed, &m_strTopUpSpeed, "补载速度输入不合法"},
        {m_bPromptSpeed, &m_strPromptSpeed, "及时速度输入不合法"},
    };
    for (const auto& [ticked, text, message] : checks) {
        if (ticked && !IsValidPercent(*text)) {
            AfxMessageBox(QString::fromUtf8(message));
            return;
        }
    }
    int loading = 0, topUp = 0;
    MathOperation::CStringToInt(m_strLoadSpeed, &loading);
    MathOperation::CStringToInt(m_strTopUpSpeed, &topUp);
    if (loading < topUp + kSpeedGap) {
        AfxMessageBox(QStringLiteral("加载速度至少应该比补载速度大10"));
        return;
    }
    accept();
}
