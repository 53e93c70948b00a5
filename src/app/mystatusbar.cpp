/*
 * Shows a status bar of four panes and rotates texts through the first two on a timer. The lists
 * behind the rotation are handed out by pointer, so callers edit them in place and the next tick
 * picks up the change. Moves and size changes of the last pane are passed on as a signal.
 */
#include "app/mystatusbar.h"

#include "res/resource.h"
#include "res/strings.h"

#include <QEvent>

namespace {
// Shared by every status bar of the process, as the rotation has always been.
int g_nInfoCounter = 0;
// With two bars open, both advance the same counter, so each shows only part of the sequence.
int g_nAlarmCounter = 0;
}

CMyStatusBar::CMyStatusBar(QWidget* parent) : QStatusBar(parent)
{
    m_arrInfo << QStringLiteral("VOK静载分析软件") << QStringLiteral("欢迎使用本系统")
              << QStringLiteral("VOK检测技术有限公司") << QStringLiteral("版本号:1.3.180104");
    setSizeGripEnabled(false);
    static constexpr int widths[kPaneCount] = {0, 120, 120, 200};
    for (int i = 0; i < kPaneCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("pane%1").arg(i));
        if (i == 0) {
            label->setText(res::loadString(res::IDS_IDLE_MESSAGE));
            // The stretch factor gives this pane the width the fixed ones leave; its idle text
            // stays until the first tick.
            addWidget(label, 1);
        } else {
            // Raised ("pop-out") borders on the fixed panes.
            label->setFrameStyle(QFrame::Panel | QFrame::Raised);
            label->setFixedWidth(widths[i]);
            if (i == 3) label->setText(res::loadString(res::IDS_PROGRESS_PANE));
            addPermanentWidget(label);
        }
        label->installEventFilter(this);
        m_panes[size_t(i)] = label;
    }
    m_timer.setInterval(kRotationMs);
    connect(&m_timer, &QTimer::timeout, this, &CMyStatusBar::OnTimer);
    m_timer.start();
}

CMyStatusBar::~CMyStatusBar() { m_timer.stop(); }

void CMyStatusBar::SetPaneText(int pane, const QString& text)
{
    if (pane < 0 || pane >= kPaneCount) return;
    // QStatusBar hides its normal widgets while a temporary message is up.
    if (pane == 0) clearMessage();   // the rotation replaces a menu prompt
    m_panes[size_t(pane)]->setText(text);
    // Paints at once, without waiting for the event loop.
    m_panes[size_t(pane)]->repaint();
}

QString CMyStatusBar::GetPaneText(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? m_panes[size_t(pane)]->text() : QString();
}

CRect CMyStatusBar::GetItemRect(int pane) const
{
    if (pane < 0 || pane >= kPaneCount) return {};
    // The rectangle is in the status bar's own coordinates.
    return CRect::fromQRect(m_panes[size_t(pane)]->geometry());
}

QStringList* CMyStatusBar::GetTextArray(int kind)
{
    switch (kind) {
    case 0: return &m_arrInfo;
    case 1: return &m_arrAlarm;
    case 2: return &m_arrSpare;
    default: return nullptr;
    }
}

void CMyStatusBar::OnTimer()
{
    // The wrap comes before the access, so a list that shrank since the last tick is still indexed
    // in range: counter 4 with four texts gives 0. The info list must hold at least one text, as
    // its size is the divisor.
    g_nInfoCounter %= int(m_arrInfo.size());
    SetPaneText(0, m_arrInfo[g_nInfoCounter]);
    ++g_nInfoCounter;
    if (!m_arrAlarm.isEmpty()) {
        g_nAlarmCounter %= int(m_arrAlarm.size());
        SetPaneText(1, m_arrAlarm[g_nAlarmCounter]);
        ++g_nAlarmCounter;
    }
}

bool CMyStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // All four labels carry this filter, but only the last one raises the signal; the event itself
    // still goes on to the label.
    if (watched == m_panes[3] && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        emit paneGeometryChanged();
    return QStatusBar::eventFilter(watched, event);
}
