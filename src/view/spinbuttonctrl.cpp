/*
 * Reduces each step, whatever its size, to a deltaPos signal of +1 or -1, and keeps the field
 * read-only and out of the focus order.
 */
#include "view/spinbuttonctrl.h"

#include <QLineEdit>

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(UpDownArrows);
    lineEdit()->setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
}

void CSpinButtonCtrl::stepBy(int steps)
{
    if (steps != 0) emit deltaPos(steps > 0 ? 1 : -1);
}
