#pragma once
// A bare up-down control: two arrows and no value of its own; every press reports the sign of
// its step, as the view's axis zoom controls want it.

#include <QAbstractSpinBox>

class CSpinButtonCtrl : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);

    void stepBy(int steps) override;

signals:
    // +1 for the up arrow, -1 for the down arrow.
    void deltaPos(int delta);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};
