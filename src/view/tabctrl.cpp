/*
 * Wraps a bottom tab bar and draws the frame of the page area above it. Changes made from code
 * raise a quiet flag around the bar's call, so the bar's change signal is passed on only when the
 * user causes it.
 */
#include "view/tabctrl.h"

#include <QPainter>
#include <QSignalBlocker>

CTabCtrl::CTabCtrl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setShape(QTabBar::RoundedSouth);
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    // Tabs fit the strip below the pages.
    m_bar->setStyleSheet(QStringLiteral("QTabBar::tab { height: 22px; padding: 0px 6px; }"));
    connect(m_bar, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_quiet) emit currentChanged(i);
    });
}

int CTabCtrl::insertTab(int index, const QString& text)
{
    // The bar selects the first tab inserted and signals at once, within the call, so the flag
    // need only span it.
    m_quiet = true;
    const int at = m_bar->insertTab(index, text);
    m_quiet = false;
    return at;
}

void CTabCtrl::removeTab(int index)
{
    m_quiet = true;
    m_bar->removeTab(index);
    m_quiet = false;
}

void CTabCtrl::setCurrentIndex(int index)
{
    m_quiet = true;
    m_bar->setCurrentIndex(index);
    m_quiet = false;
}

QRect CTabCtrl::tabRect(int index) const
{
    // The strip's tab sizes come from its style and font, known once it is polished.
    m_bar->ensurePolished();
    // The bar reports positions in its own coordinates; its offset turns them into the control's.
    return m_bar->tabRect(index).translated(m_bar->pos());
}

void CTabCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, height() - kStripHeight, width(), kStripHeight);
}

void CTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // A one pixel outline reaches one pixel past its width, so 100 columns need a width of 99.
    p.drawRect(rect().adjusted(0, 0, -1, -kStripHeight));
}
