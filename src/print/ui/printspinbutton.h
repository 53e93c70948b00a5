#pragma once
// The small up/down arrow pair beside a width edit: it keeps no position of its own and only
// asks its page for one step up or down.

#include <QWidget>

class QToolButton;

class CPrintSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit CPrintSpinButton(int id, QWidget* parent = nullptr);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    // +1 for the up arrow, -1 for the down arrow.
    void stepRequested(int step);

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
