/*
 * Edits the speed percentages of a record, each as a tick box with an editable list. DoModal loads
 * the record into the rows through OnInitDialog and then runs the dialog. OnOK stores the rows and
 * asks the record to check them, and the dialog closes only if that check returns no message.
 */
#include "acquisition/ui/speedsetdialog.h"

#include "acquisition/ui/rundialogskit.h"
#include "platform/cnum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <tuple>

CSpeedSetDialog::CSpeedSetDialog(CDlgSpeedSet& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CDlgSpeedSet::IDD));
    setWindowTitle(QStringLiteral("速度设置"));
    auto* grid = new QGridLayout;
    // The check and combo parameters are references to the member pointers, so each call fills in
    // the members that the other methods use.
    auto row = [&](int r, int checkId, const char* text, int comboId, QCheckBox*& check, QComboBox*& combo) {
        check = new QCheckBox(QString::fromUtf8(text), this);
        check->setObjectName(QString::number(checkId));
        combo = new QComboBox(this);
        combo->setObjectName(QString::number(comboId));
        // Has to come before lineEdit(), which returns null while a combo box is not editable.
        combo->setEditable(true);
        // Touch mode: the keypad starts empty.
        AttachTouchKeypad(combo->lineEdit(), true);
        grid->addWidget(check, r, 0);
        grid->addWidget(combo, r, 1);
        grid->addWidget(new QLabel(QStringLiteral("%"), this), r, 2);
    };
    row(0, CDlgSpeedSet::IDC_LOAD_SPEED_ON, "加载速度", CDlgSpeedSet::IDC_LOAD_SPEED, m_checkLoad, m_comboLoad);
    row(1, CDlgSpeedSet::IDC_TOPUP_SPEED_ON, "补载速度", CDlgSpeedSet::IDC_TOPUP_SPEED, m_checkTopUp, m_comboTopUp);
    row(2, CDlgSpeedSet::IDC_PROMPT_SPEED_ON, "及时速度", CDlgSpeedSet::IDC_PROMPT_SPEED, m_checkPrompt, m_comboPrompt);
    m_checkPrompt->hide();
    m_comboPrompt->hide();
    // The "%" label has no member of its own, so it is reached through its grid cell: row 2,
    // column 2.
    if (QLayoutItem* percent = grid->itemAtPosition(2, 2)) percent->widget()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("将要修改的数据打勾，速度范围10-100"), this));
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"), [this] { OnOK(); }));
}

int CSpeedSetDialog::DoModal()
{
    OnInitDialog();
    return ExecDialog(*this);
}

void CSpeedSetDialog::OnInitDialog()
{
    QStringList offered;
    // The upper bound is included when the steps meet it. The list is only an offer, as other
    // values can be typed into the combo box.
    for (int v = CDlgSpeedSet::kLowestOffered; v <= CDlgSpeedSet::kPercentMax; v += CDlgSpeedSet::kOfferedStep)
        offered << cnum::qformat("%d", v);
    const std::tuple<QComboBox*, QCheckBox*, const QString*, int> rows[] = {
        {m_comboLoad, m_checkLoad, &m_record.m_strLoadSpeed, m_record.m_bLoadSpeed},
        {m_comboTopUp, m_checkTopUp, &m_record.m_strTopUpSpeed, m_record.m_bTopUpSpeed},
        {m_comboPrompt, m_checkPrompt, &m_record.m_strPromptSpeed, m_record.m_bPromptSpeed},
    };
    for (const auto& [combo, check, text, ticked] : rows) {
        combo->clear();
        combo->addItems(offered);
        // Comes after addItems, because adding items to an empty combo box selects the first one
        // and would replace the text. The record's text need not be one of the offered values.
        combo->setEditText(*text);
        check->setChecked(ticked != 0);
    }
}

void CSpeedSetDialog::OnOK()
{
    m_record.m_bLoadSpeed = m_checkLoad->isChecked() ? 1 : 0;
    m_record.m_bTopUpSpeed = m_checkTopUp->isChecked() ? 1 : 0;
    // The hidden row takes part too: OnInitDialog loaded it from the record, and with no way for
    // the user to reach it, its values come back as they were.
    m_record.m_bPromptSpeed = m_checkPrompt->isChecked() ? 1 : 0;
    m_record.m_strLoadSpeed = m_comboLoad->currentText();
    m_record.m_strTopUpSpeed = m_comboTopUp->currentText();
    m_record.m_strPromptSpeed = m_comboPrompt->currentText();
    // CheckSpeeds works on the record, so the rows have to be stored before this call. An empty
    // result means that the check passed.
    const QString failed = m_record.CheckSpeeds();
    if (!failed.isEmpty()) {
        AfxMessageBox(failed);
        return;
    }
    accept();
}
