#pragma once
// Scripts the next modal dialog of a shell test: a timer finds it once it is up and hands it
// to `fill`. What is known of it is kept, since the dialog is gone once its command returns.

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalScript {
public:
    explicit ModalScript(std::function<void(QWidget*)> fill) : m_fill(std::move(fill))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            m_timer.stop();
            seen = modal;
            title = modal->windowTitle();
            className = modal->metaObject()->className();
            parent = modal->parentWidget();
            m_fill(modal);
        });
        m_timer.start();
    }
    QWidget* seen = nullptr;
    QString title;
    QByteArray className;
    QWidget* parent = nullptr;

private:
    std::function<void(QWidget*)> m_fill;
    QTimer m_timer;
};
