#pragma once
// What is wrong with the layout of a dialog as it is shown: controls side by side that overlap,
// controls that stick out of their parent, captions cut (a label, check box, radio button,
// push button or group-box title that needs more room than it has), fields whose text is
// scrolled. A group box may stand behind the controls it frames, as the older dialogs place
// them.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace dialoglayout {

inline QString nameOf(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    else if (auto* e = qobject_cast<const QLineEdit*>(w)) text = e->displayText();
    return QStringLiteral("%1 #%2 \"%3\" at %4,%5 %6x%7")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text)
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// Controls whose children are their own parts, not controls of the dialog.
inline bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// The part of a group box that holds its controls: below its title.
inline QRect groupInside(const QGroupBox* g)
{
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    QRect inside = g->rect();
    inside.setTop(label.bottom() + 1);
    return inside.translated(g->pos());
}

// A group box drawn behind the controls it frames, as the older dialogs place them.
inline bool frames(const QWidget* outer, const QWidget* inner)
{
    auto* g = qobject_cast<const QGroupBox*>(outer);
    return g && groupInside(g).contains(inner->geometry());
}

inline bool textCut(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return false;
        if (l->wordWrap()) return l->heightForWidth(l->width()) > l->height();
        return l->sizeHint().width() > l->width() || l->fontMetrics().height() > l->height();
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return false;
        return b->sizeHint().width() > b->width() || b->fontMetrics().height() > b->height();
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // The field's text scrolled: the part before the cursor or after it out of view.
        QStyleOptionFrame option;
        option.initFrom(e);
        const QRect inside = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e)
                                 .marginsRemoved(e->textMargins());
        return e->isVisible() && e->fontMetrics().horizontalAdvance(e->displayText()) + 4 > inside.width();
    }
    if (auto* p = qobject_cast<const QPushButton*>(w))   // a button of no size is not meant to show
        return !p->text().isEmpty() && p->width() > 0 && p->sizeHint().width() > p->width();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return false;
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        return label.x() + g->fontMetrics().horizontalAdvance(g->title()) > g->width();
    }
    return false;
}

// Whether a control holds another inside it by design (a tab strip its pages, say).
using Holds = std::function<bool(const QWidget* outer, const QWidget* inner)>;

// Adds the faults among the children of parent (and theirs) inside the window top.
inline void collectFaults(const QWidget* parent, const QWidget* top, QStringList& faults, const Holds& holds = {})
{
    QList<const QWidget*> shown;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(top)) continue;
        shown << w;
    }
    const QRect inside = parent->rect();
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        if (!a->size().isEmpty() && !inside.contains(a->geometry()))
            faults << QStringLiteral("outside %1: %2").arg(nameOf(parent), nameOf(a));
        if (textCut(a)) faults << QStringLiteral("cut: %1").arg(nameOf(a));
        for (int j = i + 1; j < shown.size(); ++j) {
            const QWidget* b = shown[j];
            const bool held = holds && (holds(a, b) || holds(b, a));
            if (a->geometry().intersects(b->geometry()) && !frames(a, b) && !frames(b, a) && !held)
                faults << QStringLiteral("overlap: %1 / %2").arg(nameOf(a), nameOf(b));
        }
        if (!isControl(a)) collectFaults(a, top, faults, holds);
    }
}

// What is wrong with a dialog (or a form) as it is shown now.
inline QStringList shownFaults(const QWidget& dialog, const Holds& holds = {})
{
    QStringList faults;
    collectFaults(&dialog, &dialog, faults, holds);
    return faults;
}

// Shows the dialog as it opens and lists what is wrong with its layout.
inline QStringList layoutFaults(QWidget& dialog)
{
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    return shownFaults(dialog);
}

} // namespace dialoglayout
