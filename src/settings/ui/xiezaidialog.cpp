/*
 * Edits one unloading record in a modal form, working directly on the caller's object. The
 * constructor builds the controls, prepares the record and fills the edits from it; typed
 * characters then pass through eventFilter. OK takes the edits back into the record and closes
 * only when the record's own check passes, while Cancel writes back the snapshot taken at
 * construction. The edits carry their numeric id as object name, which is how Edit finds them.
 */
#include "settings/ui/xiezaidialog.h"

#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString objectId(int id) { return QString::number(id); }

} // namespace

// The snapshot is copied before PrepareForOpen changes the record, so Cancel also undoes the mode,
// rebound and rate set on opening. The caller's object is held by reference and must outlive the
// dialog.
CXieZaiDialog::CXieZaiDialog(CXieZai& values, QWidget* parent)
    : QDialog(parent), m_rec(values), m_atOpen(values)
{
    setObjectName(objectId(CXieZai::IDD));
    setWindowTitle(QStringLiteral("卸载设置"));
    // eventFilter sees only the objects it was installed on, so an edit made without this helper
    // would accept any character.
    auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(objectId(id));
        e->installEventFilter(this);
        return e;
    };
    auto* group = new QGroupBox(QStringLiteral("卸载设置"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("卸载定时(分):"), group), 0, 0);
    auto* intervals = new QHBoxLayout;
    for (int i = 0; i < CXieZai::kIntervals; ++i) {
        QLineEdit* e = edit(IDC_TIMING_FIRST + i);
        e->setMaximumWidth(48);
        intervals->addWidget(e);
    }
    grid->addLayout(intervals, 0, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("卸载分级:"), group), 1, 0);
    grid->addWidget(edit(IDC_LEVELS), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("卸载时间(分):"), group), 1, 2);
    grid->addWidget(edit(IDC_UNLOAD_TIME), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("末级时间(分):"), group), 1, 4);
    grid->addWidget(edit(IDC_LAST_LEVEL_TIME), 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("最大回弹量:"), group), 2, 0);
    grid->addWidget(edit(IDC_MAX_REBOUND), 2, 1);
    // The rebound-rate alternative is present but never offered.
    auto* modeRebound = new QRadioButton(QStringLiteral("最大回弹量:"), group);
    modeRebound->setObjectName(objectId(IDC_MODE_REBOUND));
    auto* modeRate = new QRadioButton(QStringLiteral("回弹率:"), group);
    modeRate->setObjectName(objectId(IDC_MODE_RATE));
    // The rate edit joins no layout, but UpdateData fills and takes it like the others, so it must
    // exist.
    QLineEdit* rate = edit(IDC_REBOUND_RATE);
    auto* percent = new QLabel(QStringLiteral("%"), group);
    for (QWidget* w : std::initializer_list<QWidget*>{modeRebound, modeRate, rate, percent}) {
        w->hide();
        w->setEnabled(false);
    }

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(objectId(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(objectId(IDCANCEL));
    connect(ok, &QPushButton::clicked, this, &CXieZaiDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CXieZaiDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Opening.
    modeRebound->setChecked(true);
    // The record is prepared before UpdateData fills the edits; the other way round they would
    // show the rebound from before.
    m_rec.PrepareForOpen();
    Edit(IDC_MAX_REBOUND)->setEnabled(true);
    Edit(IDC_LEVELS)->setEnabled(m_rec.m_bLevelsEditable);
    UpdateData(false);
}

int CXieZaiDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

QLineEdit* CXieZaiDialog::Edit(int id) const { return findChild<QLineEdit*>(objectId(id)); }

// Taking runs in table order and stops at the first edit that fails, so earlier fields may already
// hold new values while the dialog stays open.
bool CXieZaiDialog::UpdateData(bool save)
{
    CXieZai& r = m_rec;
    struct IntField { int id; int* value; };
    const IntField ints[] = {
        {IDC_TIMING_FIRST + 0, &r.m_nUnloadTiming[0]}, {IDC_TIMING_FIRST + 1, &r.m_nUnloadTiming[1]},
        {IDC_TIMING_FIRST + 2, &r.m_nUnloadTiming[2]}, {IDC_TIMING_FIRST + 3, &r.m_nUnloadTiming[3]},
        {IDC_TIMING_FIRST + 4, &r.m_nUnloadTiming[4]}, {IDC_TIMING_FIRST + 5, &r.m_nUnloadTiming[5]},
        {IDC_TIMING_FIRST + 6, &r.m_nUnloadTiming[6]}, {IDC_TIMING_FIRST + 7, &r.m_nUnloadTiming[7]},
        {IDC_TIMING_FIRST + 8, &r.m_nUnloadTiming[8]}, {IDC_UNLOAD_TIME, &r.m_nUnloadTime},
        {IDC_LEVELS, &r.m_nUnloadLevels}, {IDC_LAST_LEVEL_TIME, &r.m_nLastLevelTime},
    };
    if (!save) {
        for (const IntField& f : ints) ddx::putText(Edit(f.id), cnum::qformat("%d", *f.value));
        ddx::putText(Edit(IDC_MAX_REBOUND), ddx::floatText(r.m_fMaxRebound));
        ddx::putText(Edit(IDC_REBOUND_RATE), ddx::floatText(r.m_fReboundRate));
        return true;
    }
    for (const IntField& f : ints)
        if (!ddx::takeInt(Edit(f.id), *f.value)) return false;
    return ddx::takeFloat(Edit(IDC_MAX_REBOUND), r.m_fMaxRebound)
           && ddx::takeFloat(Edit(IDC_REBOUND_RATE), r.m_fReboundRate);
}

// CheckOK reads the record, so the edits are taken first. A refused rebound stays in the record
// until it is corrected or Cancel restores the snapshot.
void CXieZaiDialog::accept()
{
    if (!UpdateData(true)) return;
    QString message;
    if (!m_rec.CheckOK(message)) {
        AfxMessageBox(message);
        return;
    }
    QDialog::accept();
}

// Escape and closing the window come here too, and restore the record like the Cancel button.
void CXieZaiDialog::reject()
{
    m_rec = m_atOpen;
    QDialog::reject();
}

bool CXieZaiDialog::eventFilter(QObject* watched, QEvent* event)
{
    QChar ch;
    auto* e = qobject_cast<QLineEdit*>(watched);
    // Returning true swallows the key before the edit gets it.
    if (e && ddx::typedChar(event, &ch) && !CXieZai::AcceptsChar(ch, e->text(), e->hasSelectedText()))
        return true;
    return QDialog::eventFilter(watched, event);
}
