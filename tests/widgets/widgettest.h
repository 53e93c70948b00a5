#pragma once
// Helpers of the widget tests: find controls by id, click them, and answer modal dialogs
// that the code under test runs with exec().

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

template <class T = QWidget>
T* ctrl(const QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QString::number(id));
}

inline void clickId(const QWidget* dialog, int id)
{
    auto* b = ctrl<QAbstractButton>(dialog, id);
    if (b) QTest::mouseClick(b, Qt::LeftButton);
}

// Runs act on the next modal dialog once it is shown (polls; gives up after 5 s).
inline void whenModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, notThis, tries, poll] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != notThis && w->isVisible()) {
            act(w);
            return;
        }
        if (++*tries < 500) QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}
