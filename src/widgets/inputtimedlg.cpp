/*
 * Asks for a time of day in three fields and delivers it as six digits. OnOK reads the fields,
 * CheckTime validates and joins them, and the dialog closes only if no message came back. With the
 * soft keyboard in use, a field that gets the focus goes through eventFilter to RunKeypad, which
 * lets CInputNumDlg fill it. The fields start at "00" each time the program shows the dialog.
 */
#include "widgets/inputtimedlg.h"

#include "platform/prompt.h"
#include "widgets/inputnumdlg.h"
#include "widgets/touchmode.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Compares with '0' to '9' directly, so digits of other scripts are refused. An empty text passes,
// which is why CheckTime looks at the lengths first.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString twoDigits(const QString& s) { return s.length() == 1 ? QLatin1Char('0') + s : s; }

} // namespace

CInputTimeDlg::CInputTimeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("修改时间"));
    QFont f(QStringLiteral("MS Shell Dlg"));
    f.setPointSize(8);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入新的时间:"), this));
    auto* row = new QHBoxLayout;
    const int ids[3] = {IDC_HOUR, IDC_MINUTE, IDC_SECOND};
    for (int i = 0; i < 3; ++i) {
        if (i) row->addWidget(new QLabel(QStringLiteral(":"), this));
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::number(ids[i]));
        m_fields[i]->setAlignment(Qt::AlignCenter);
        // Also cuts what setText puts in, so a field holds at most two characters.
        m_fields[i]->setMaxLength(2);
        // Lets eventFilter see the field's FocusIn.
        m_fields[i]->installEventFilter(this);
        row->addWidget(m_fields[i]);
    }
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDC_OK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    connect(ok, &QPushButton::clicked, this, &CInputTimeDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Finds a field by the id stored as its object name; an id other than the three field ids gives
// null.
QLineEdit* CInputTimeDlg::Field(int id) const
{
    for (QLineEdit* e : m_fields)
        if (e->objectName() == QString::number(id)) return e;
    return nullptr;
}

int CInputTimeDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CInputTimeDlg::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) OnInitDialog();
    QDialog::showEvent(event);
}

void CInputTimeDlg::OnInitDialog()
{
    // The cell's current time is not taken over.
    m_strHour = m_strMinute = m_strSecond = QStringLiteral("00");
    for (QLineEdit* e : m_fields) e->setText(QStringLiteral("00"));
}

// Reports the first fault found: all three lengths come before all digit checks, and those before
// the ranges. On a fault time is left untouched.
QString CInputTimeDlg::CheckTime(const QString& hour, const QString& minute, const QString& second,
                                 QString& time)
{
    auto badLength = [](const QString& s) { return s.length() < 1 || s.length() > 2; };
    if (badLength(hour)) return QStringLiteral("小时:输入长度不正确,个数不能大于2或小于1!");
    if (badLength(minute)) return QStringLiteral("分钟:输入长度不正确,个数不能大于2或小于1!");
    if (badLength(second)) return QStringLiteral("秒:输入的长度不正确,个数不能大于2或小于1!");
    if (!allDigits(hour)) return QStringLiteral("小时:只能输入数字！");
    if (!allDigits(minute)) return QStringLiteral("分钟:只能输入数字！");
    if (!allDigits(second)) return QStringLiteral("秒:只能输入数字！");
    // Compares characters, which is enough once both are digits: "23" passes, "24" fails on its
    // second digit and "30" on its first. A single digit cannot be too large.
    if (hour.length() == 2 && (hour[0] > QLatin1Char('2') || (hour[0] == QLatin1Char('2') && hour[1] > QLatin1Char('3'))))
        return QStringLiteral("小时:输入的数不能大于23！");
    if (minute.length() == 2 && minute[0] > QLatin1Char('5')) return QStringLiteral("分钟:输入的数不能大于59！");
    if (second.length() == 2 && second[0] > QLatin1Char('5')) return QStringLiteral("秒:输入的数不能大于59！");
    // Single digits are padded here: "9", "5" and "30" give "090530".
    time = twoDigits(hour) + twoDigits(minute) + twoDigits(second);
    return {};
}

void CInputTimeDlg::OnOK()
{
    // These three take the raw texts even if the check fails; m_strTime changes only on success.
    m_strHour = m_fields[0]->text();
    m_strMinute = m_fields[1]->text();
    m_strSecond = m_fields[2]->text();
    QString time;
    const QString message = CheckTime(m_strHour, m_strMinute, m_strSecond, time);
    if (!message.isEmpty()) {
        AfxMessageBox(message, MB_OK);
        return;
    }
    m_strTime = time;
    // The base must be named, as this class's accept() leads back to OnOK.
    QDialog::accept();
}

bool CInputTimeDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The dialog takes the focus away from the field. Otherwise the field would get it again when
    // the keypad closes, and the keypad would reopen; this way a new tap on the same field also
    // counts as a focus change.
    if (edit && event->type() == QEvent::FocusIn && touch::softKeyboard()) {
        // The keypad runs after the focus change has settled, not inside it.
        setFocus(Qt::OtherFocusReason);
        // The call is queued, so the field could be gone by the time it runs; QPointer is null
        // then.
        QPointer<QLineEdit> target(edit);
        QMetaObject::invokeMethod(this, [this, target] { if (target) RunKeypad(target); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void CInputTimeDlg::RunKeypad(QLineEdit* edit)
{
    // The keypad expects its target in screen coordinates.
    const QPoint tl = edit->mapToGlobal(QPoint(0, 0));
    CInputNumDlg keypad;
    keypad.m_rcTarget = CRect(tl.x(), tl.y(), tl.x() + edit->width(), tl.y() + edit->height());
    // The keypad would start from "0" by default. Starting empty makes its OK insist on an entry,
    // and Cancel leaves the field as it was.
    keypad.m_strValue.clear();
    keypad.m_strCaption.clear();
    if (keypad.DoModal() != IDOK) return;
    QString text = keypad.m_strValue;
    // The keypad drops a leading zero, so 0 then 9 returns "9" and becomes "09" here. Longer
    // entries keep their first two characters: "1234" gives "12".
    if (text.length() == 1) text.prepend(QLatin1Char('0'));
    else if (text.length() > 2) text = text.left(2);
    edit->setText(text);
}
