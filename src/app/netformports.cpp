/*
 * Turns port texts into device paths and builds the widgets that show and edit them. A port text
 * is either a path or a short number counting from 1 into the sorted list of ListPorts.
 * FillPortList and ResolvePort both read that list, so a number means the same port in each while
 * the set of ports is unchanged. The list is fetched anew on every call, so plugging or removing a
 * port can shift the numbers.
 */
#include "app/netformports.h"

#include "acquisition/netlib/portorder.h"
#include "platform/prompt.h"
#include "settings/ui/touchentry.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTimer>

#include <algorithm>

namespace netform {

namespace {

// An empty function stands for the machine's real ports; ListPorts tests for that.
PortLister& lister()
{
    static PortLister installed;
    return installed;
}

// A 1-based port number as older settings files hold it; 0 when the text is no number.
int portNumber(const QString& text)
{
    // Three digits at most keep toInt far from overflow. "12" gives 12, while "1234" and "COM3"
    // give 0 and so count as paths.
    if (text.isEmpty() || text.size() > 3) return 0;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    return text.toInt();
}

// Opens the keypad when a watched list takes the focus from the user.
class TouchKeypadFilter : public QObject {
public:
    TouchKeypadFilter(QDialog* dialog, const QList<QComboBox*>& combos) : QObject(dialog), m_dialog(dialog)
    {
        for (QComboBox* combo : combos) {
            combo->installEventFilter(this);
            if (QLineEdit* edit = combo->lineEdit()) edit->installEventFilter(this);
        }
    }

protected:
    // Only watches: each path returns false, so the list still handles its own focus event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !touchentry::active()) return false;
        // Coming back from the keypad or another window is no new request.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        auto* combo = qobject_cast<QComboBox*>(watched);
        // When the event comes from the inner line edit, the list is its parent.
        if (!combo) combo = qobject_cast<QComboBox*>(watched->parent());
        if (!combo) return false;
        QPointer<QComboBox> guard(combo);
        // The keypad waits for the next turn of the event loop, after the focus change has
        // finished. With m_dialog as context the call is dropped if the dialog goes first; guard
        // covers the list itself.
        QTimer::singleShot(0, m_dialog, [this, guard] {
            if (!guard) return;
            // The focus leaves the list so that the keypad's close does not ask again.
            m_dialog->setFocus(Qt::OtherFocusReason);
            QString value;
            // guard is tested again because the list may have been destroyed while the keypad was
            // open.
            if (touchentry::enterNumber(guard, &value) && guard) guard->setEditText(value);
        });
        return false;
    }

private:
    QPointer<QDialog> m_dialog;
};

} // namespace

void SetPortLister(PortLister l) { lister() = std::move(l); }

QList<PortItem> ListPorts()
{
    QList<PortItem> items;
    if (lister()) {
        items = lister()();
    } else {
        for (const QSerialPortInfo& p : netlib::PortsInNumberOrder()) items.append({p.systemLocation(), p.description()});
    }
    // An installed list is sorted too, so numbers follow name order whatever the source; ports
    // that compare equal keep their order.
    std::stable_sort(items.begin(), items.end(),
                     [](const PortItem& a, const PortItem& b) { return netlib::PortNameBefore(a.path, b.path); });
    return items;
}

void FillPortList(QComboBox* combo, const QString& current, bool selectLast)
{
    const QList<PortItem> ports = ListPorts();
    combo->clear();
    int selected = -1;
    for (int i = 0; i < ports.size(); ++i) {
        const PortItem& p = ports[i];
        combo->addItem(p.path);
        // The friendly name tells the ports apart; the path is what is opened.
        combo->setItemData(i, p.description.isEmpty() ? p.path : p.description, Qt::ToolTipRole);
        if (p.path == current) selected = i;
    }
    // A matching path wins over a number. With two ports listed, "2" selects index 1, and "3"
    // falls through to the default below.
    if (selected < 0) {
        const int n = portNumber(current);
        if (n >= 1 && n <= ports.size()) selected = n - 1;
    }
    if (selected < 0 && !ports.isEmpty()) selected = selectLast ? int(ports.size()) - 1 : 0;
    combo->setCurrentIndex(selected);
    // With no ports the index is -1, and text left in an editable list is cleared.
    if (selected < 0) combo->setEditText(QString());
}

void FillList(QComboBox* combo, const QStringList& items, const QString& current)
{
    combo->clear();
    combo->addItems(items);
    const int at = int(items.indexOf(current));
    combo->setCurrentIndex(at >= 0 ? at : (items.isEmpty() ? -1 : 0));
}

QString ResolvePort(const QString& text)
{
    const QString trimmed = text.trimmed();
    const int n = portNumber(trimmed);
    if (n == 0) return trimmed;
    const QList<PortItem> ports = ListPorts();
    // With three ports "3" gives ports[2] and "4" gives an empty path.
    return n <= ports.size() ? ports[n - 1].path : QString();
}

QLabel* MakeDeviceLine(QWidget* parent, QComboBox* port)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QStringLiteral("portDevice"));
    // The label is filled by this signal alone, so it stays blank until the port text changes
    // after the connection is made.
    QObject::connect(port, &QComboBox::currentTextChanged, line,
                     [line](const QString& text) { line->setText(netlib::DeviceLine(text, ResolvePort(text))); });
    return line;
}

QComboBox* MakeEditableList(QWidget* parent, int id)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->setEditable(true);
    // Typed text is not added as an item on Enter, so the items stay as they were filled.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QHBoxLayout* MakeOkCancelRow(QDialog* dialog, const std::function<void()>& onOk)
{
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QString::number(IDCANCEL));
    // OK does not close the dialog by itself; onOk has to accept it.
    QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent yet; the caller adds it to a layout, which takes ownership.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void InstallTouchKeypad(QDialog* dialog, const QList<QComboBox*>& combos)
{
    // The dialog is the filter's parent and deletes it.
    new TouchKeypadFilter(dialog, combos);
}

} // namespace netform
