/*
 * Shows a frameless waiting window whose bar is driven by a timer, not by the real progress of the
 * work. The timer runs from show to hide, and the bar moves only while the thread's event loop
 * handles events.
 */
#include "app/progressdlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimerEvent>
#include <QVBoxLayout>

CprogressDlg::CprogressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QString::number(IDD));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(QStringLiteral("操作正在进行,请稍候……"), this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(15.8);
    m_text->setFont(f);
    layout->addWidget(m_text);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(IDC_PROGRESS));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
}

void CprogressDlg::OnTimer()
{
    // From 90 the bar goes to 100 and shows full for one tick; the next sum, 110, exceeds the
    // maximum and gives 0.
    const int next = m_progress->value() + 10;
    // Past the end the bar starts again from empty.
    m_progress->setValue(next > m_progress->maximum() ? m_progress->minimum() : next);
}

void CprogressDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_timer.start(100, this);
}

void CprogressDlg::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QDialog::hideEvent(event);
}

void CprogressDlg::timerEvent(QTimerEvent* event)
{
    // Timers with other ids are left to the base class.
    if (event->timerId() == m_timer.timerId()) OnTimer();
    else QDialog::timerEvent(event);
}
