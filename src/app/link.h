#pragma once
// A second link-like static text: red while hovered, else dark blue, with a tooltip and a
// settable cursor. Nothing in the program creates one.

#include <QBasicTimer>
#include <QColor>
#include <QCursor>
#include <QLabel>

class CLink : public QLabel {
    Q_OBJECT
public:
    explicit CLink(QWidget* parent = nullptr);

    void PreSubclassWindow();
    void SetToolTipText(const QString& text) { setToolTip(text); }
    // No cursor given: the pointing hand.
    void SetLinkCursor(const QCursor* cursor);
    bool IsHover() const { return m_bHover; }
    QColor CurrentColor() const { return m_bHover ? QColor(255, 0, 0) : QColor(0, 0, 238); }
    // One tick of the 100 ms hover check.
    void OnTimer();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void UpdateColor();

    bool m_bHover = false;
    QBasicTimer m_timer;
};
