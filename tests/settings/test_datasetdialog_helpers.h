#pragma once
// Driving the settings dialogs in tests: controls by id, typing, leaving a field, and
// acting on a modal dialog once it is open.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace dlgtest {

template <typename T = QWidget> T* child(const QWidget* root, int id)
{
    return root->findChild<T*>(QString::number(id));
}

inline QLineEdit* edit(const QWidget* root, int id) { return child<QLineEdit>(root, id); }

inline void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}

// Replaces the field's text by typing, as the user would after selecting it all.
inline void type(QLineEdit* e, const QString& text)
{
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, text);
}

// Moves the focus on with Tab and lets the checks that follow a focus loss run.
inline void leave(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

inline void typeAndLeave(QLineEdit* e, const QString& text)
{
    type(e, text);
    leave(e);
}

// A click on the button (its indicator, for a check box).
inline void click(QAbstractButton* b) { b->click(); }

// Picks entry `index` of a drop-down list as the user does (the activated handler runs).
inline void choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Runs `act` on the next modal dialog once it is shown (the caller then starts it).
inline void whenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

} // namespace dlgtest
