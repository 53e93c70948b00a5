/*
 * Routes number entry and list choice in touch mode to an installed function, or to a built-in
 * dialog when none is installed. The two functions are kept for the whole process, and the setters
 * return the previous one so that a caller can put it back.
 */
#include "settings/ui/touchentry.h"

#include "document/appcontext.h"
#include "platform/prompt.h"
#include "widgets/inputnumdlg.h"

#include <QInputDialog>
#include <QWidget>

namespace touchentry {

namespace {

// The on-screen keypad beside the field, starting empty, with the field's title.
bool keypadEntry(QWidget* field, const QString& title, QString* value)
{
    CInputNumDlg keypad(field ? field->window() : nullptr);
    keypad.m_strValue.clear();
    keypad.m_strCaption = title;
    if (field) {
        // The target is in screen coordinates: a field 80 by 24 at (200, 100) gives 200, 100, 280,
        // 124.
        const QPoint topLeft = field->mapToGlobal(QPoint(0, 0));
        keypad.m_rcTarget = CRect(topLeft.x(), topLeft.y(), topLeft.x() + field->width(),
                                  topLeft.y() + field->height());
    }
    if (keypad.DoModal() != IDOK)
        return false;
    *value = keypad.m_strValue;
    return true;
}

NumberEntry& numberEntry()
{
    // Created on first use, so it can be set even while other static objects are being
    // initialized.
    static NumberEntry entry;
    return entry;
}

Picker& picker()
{
    static Picker installed;
    return installed;
}

} // namespace

bool active() { return AfxGetAppContext().m_bSoftKeyboard != 0; }

NumberEntry setNumberEntry(NumberEntry entry)
{
    NumberEntry old = std::move(numberEntry());
    numberEntry() = std::move(entry);
    return old;
}

Picker setPicker(Picker p)
{
    Picker old = std::move(picker());
    picker() = std::move(p);
    return old;
}

bool enterNumber(QWidget* field, QString* value, const QString& title)
{
    value->clear();
    return numberEntry() ? numberEntry()(field, title, value) : keypadEntry(field, title, value);
}

QString pick(QWidget* field, const QString& title, const QStringList& items)
{
    return picker() ? picker()(field, title, items) : pickFromList(field, title, items);
}

QString pickFromList(QWidget* field, const QString& title, const QStringList& items)
{
    QStringList offer;
    // Empty items are left out, so an empty result means no choice. Positions shift with them:
    // from "A", "", "B" the second offer is "B", and callers must look the text up again.
    for (const QString& item : items)
        if (!item.isEmpty())
            offer << item;
    bool ok = false;
    const QString text = QInputDialog::getItem(field ? field->window() : nullptr, title, title,
                                               offer, 0, false, &ok);
    return ok ? text : QString();
}

} // namespace touchentry
