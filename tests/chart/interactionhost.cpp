/*
 * Attaches itself to the document as its view and takes over the charts' shared dialog runner for
 * its lifetime, so that a test can answer dialogs from a function.
 */
#include "interactionhost.h"

#include "platform/prompt.h"

InteractionHost::InteractionHost()
{
    doc().AttachView(this);
    // With no answer set, a dialog counts as cancelled. The lambda holds `this`, so the destructor
    // has to replace it.
    CGraph::dialogRunner() = [this](QDialog& d) { return answer ? answer(d) : IDCANCEL; };
}

InteractionHost::~InteractionHost()
{
    CGraph::dialogRunner() = [](QDialog& d) { return d.exec() == QDialog::Accepted ? IDOK : IDCANCEL; };
}

void InteractionHost::compressionTest()
{
    setReadings({{100, 1.0f}, {100, 1.5f}, {200, 2.0f}, {200, 2.5f}, {300, 3.0f}, {300, 3.6f},
                 {400, 4.0f}, {400, 5.0f}, {200, 4.5f}, {0, 3.0f}});
    for (int g = 0; g < 16; ++g) {
        doc().m_dlgSensorSet.m_bEnable[g] = g == 0 ? 1 : 0;
        record().m_inUse[g] = g == 0;
    }
    record().m_gaugeKind[0] = '2';
    record().m_version = 1;  // the current layout: a recalculation keeps the gauge flags
    for (auto& c : charts) c->m_pRecord = &record();
}

CPoint InteractionHost::pixelOf(int id, const Dot_Struct& p, bool upper)
{
    CPoint px;
    chart(id).PointPixel(p, upper, px);
    return px;
}
