/*
 * Builds a label and an edit for each row of kFields, and moves values between those edits and the
 * record through the same table. The constructor fills the edits, OnOK takes them back, and reject
 * restores the copy made at opening.
 */
#include "settings/ui/initsetadddialog.h"

#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ties a control id to its label and to the float it edits. The pointer to member lets one loop
// serve all the rows, so a new parameter needs a row here and no exchange code.
struct Field {
    int id;
    const char16_t* label;
    float InitSetAdd::*member;
};

// Top to bottom as the dialog shows them; the exchange runs in the same order.
const Field kFields[] = {
    {CInitSetAddDialog::IDC_UPPER_LENGTH, u"上段桩桩长(m):", &InitSetAdd::m_fUpperPileLength},
    {CInitSetAddDialog::IDC_MODULUS, u"桩身弹模(kN/mm²):", &InitSetAdd::m_fPileModulus},
    {CInitSetAddDialog::IDC_DENSITY, u"混凝土密度(kg/m³):", &InitSetAdd::m_fConcreteDensity},
    {CInitSetAddDialog::IDC_RESISTANCE_RATIO, u"桩侧抗拔-抗压阻力比:", &InitSetAdd::m_fResistanceRatio},
    {CInitSetAddDialog::IDC_ADDED_WEIGHT, u"附加重量(KN):", &InitSetAdd::m_fAddedWeight},
    {CInitSetAddDialog::IDC_MIDDLE_LENGTH, u"中段桩桩长(m):", &InitSetAdd::m_fMiddlePileLength},
};

} // namespace

CInitSetAddDialog::CInitSetAddDialog(InitSetAdd& record, QWidget* parent)
    : CDialogExt(InitSetAdd::IDD, parent), m_rec(record), m_atOpen(record)
{
    setObjectName(QString::number(InitSetAdd::IDD));
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Field& f : kFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(f.id));
        grid->addWidget(new QLabel(QString::fromUtf16(f.label), this), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    connect(ok, &QPushButton::clicked, this, &CDialogExt::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Must come last: the edits are looked up by object name and have to exist by now.
    UpdateData(false);
}

// The object name is the decimal id set in the constructor; an id without an edit gives null.
QLineEdit* CInitSetAddDialog::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

bool CInitSetAddDialog::UpdateData(bool save)
{
    if (!save) {
        for (const Field& f : kFields) ddx::putText(Edit(f.id), ddx::floatText(m_rec.*f.member));
        return true;
    }
    // Stops at the first refused edit. If the third is refused, the first two are already in the
    // record and the rest keep their old values.
    for (const Field& f : kFields)
        if (!ddx::takeFloat(Edit(f.id), m_rec.*f.member)) return false;
    return true;
}

void CInitSetAddDialog::OnOK()
{
    // A refused number leaves the dialog open with the texts as typed. The qualified call goes
    // straight to QDialog, not back through this class's accept.
    if (UpdateData(true)) QDialog::accept();
}

void CInitSetAddDialog::reject()
{
    m_rec = m_atOpen;
    QDialog::reject();
}
