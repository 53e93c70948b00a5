/*
 * Stacks two arrow buttons without a gap and turns a click on either one into stepRequested.
 */
#include "print/ui/printspinbutton.h"

#include <QToolButton>
#include <QVBoxLayout>

CPrintSpinButton::CPrintSpinButton(int id, QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    setObjectName(QString::number(id));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // With auto-repeat on, a held arrow keeps emitting clicked, so one long press gives a series
    // of steps.
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_up);
    box->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepRequested(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepRequested(-1); });
}
