#pragma once
// Document tests of the live-test side: a program folder of its own, scripted prompts, and
// a view that records what the document asks of it and on which thread.

#include "document/docfixture.h"
#include "document/test_undo_fakeview.h"

#include "pumpuntil.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>

class AcqFakeView : public FakeDocView {
public:
    void ExchangeTableData(bool fill) override { note(QStringLiteral("ExchangeTableData %1").arg(fill)); }
    void ShowGeneratedRecord(bool lock) override { note(QStringLiteral("ShowGeneratedRecord %1").arg(lock)); }
    void SetChartsDrawEnabled(bool on) override { note(QStringLiteral("SetChartsDrawEnabled %1").arg(on)); }
    void ResetCharts(bool withData) override { note(QStringLiteral("ResetCharts %1").arg(withData)); }
    void OnAlarmFlash(int kind) override { note(QStringLiteral("OnAlarmFlash %1").arg(kind)); }
    void OnSensorState(const QString& pileNo, int state, int gauge) override
    {
        note(QStringLiteral("OnSensorState %1 %2 %3").arg(pileNo).arg(state).arg(gauge));
    }
    // Every call came on the window thread.
    bool offThread = false;

private:
    void note(const QString& call)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) offThread = true;
        calls << call;
    }
};

