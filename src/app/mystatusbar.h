#pragma once
// The frame's status bar: pane 0 is the message pane and rotates the program's texts, pane 1
// rotates the sensor alarm texts, pane 2 shows link states and pane 3 holds the progress bar.

#include "platform/wintypes.h"

#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include <array>

class CMyStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kPaneCount = 4;
    static constexpr int kRotationMs = 2000;   // timer 0

    explicit CMyStatusBar(QWidget* parent = nullptr);
    ~CMyStatusBar() override;

    void SetPaneText(int pane, const QString& text);
    QString GetPaneText(int pane) const;
    // The pane's rectangle in the status bar's coordinates.
    CRect GetItemRect(int pane) const;
    QLabel* Pane(int pane) const { return m_panes[size_t(pane)]; }

    // Kind 0 the program texts, 1 the alarm texts, 2 the spare list; null for another kind.
    QStringList* GetTextArray(int kind);
    void SetText(const QString& text) { m_strText = text; }

    // One rotation step (timer 0).
    void OnTimer();

signals:
    void paneGeometryChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_strText;
    QStringList m_arrInfo;
    QStringList m_arrAlarm;
    QStringList m_arrSpare;
    std::array<QLabel*, kPaneCount> m_panes{};
    QTimer m_timer;
};
