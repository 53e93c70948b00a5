#pragma once
// Driving the project, gauge, wizard and unloading dialogs in tests: controls by id, typing,
// leaving a field, choosing from a list, and acting on a modal dialog once it is open.

#include "document/appcontext.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace sdtest {

template <typename T = QWidget> T* child(const QWidget* root, int id)
{
    return root->findChild<T*>(QString::number(id));
}

inline QLineEdit* edit(const QWidget* root, int id) { return child<QLineEdit>(root, id); }
inline QComboBox* combo(const QWidget* root, int id) { return child<QComboBox>(root, id); }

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
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Picks entry `index` of a drop-down list as the user does (the activated handler runs).
inline void choose(QComboBox* c, int index)
{
    c->setCurrentIndex(index);
    emit c->activated(index);
}

// Runs `act` on the next modal dialog once it is shown (the caller then starts it).
inline void whenModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, notThis]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != notThis && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// Touch mode on for the life of the object.
struct TouchMode {
    TouchMode() { AfxGetAppContext().m_bSoftKeyboard = 1; }
    ~TouchMode() { AfxGetAppContext().m_bSoftKeyboard = 0; }
};

} // namespace sdtest
