/*
 * Drives one simulated live test in a fixed order: prepare creates the line that connectWired
 * dereferences, newTest makes the document, and runToEnd starts it and waits for an exit code.
 */
#include "liverun.h"

#include "acquisition/enterxiezai.h"

using namespace livescenario;

void LiveRun::prepare() { m_line.emplace(box); }

void LiveRun::connectWired(scenario::Scenario& s) { m_line->Link(s); }

CVOK_QKIVDoc* LiveRun::newTest(scenario::Scenario& s, std::function<void(CWizard&)> fill)
{
    // `fill` runs after the defaults, so it can replace any of them.
    CWizard::SetRunner([fill](CWizard& w) {
        w.m_initPage.m_strProjectName = QStringLiteral("P2");
        w.m_initPage.m_strPileNo = QStringLiteral("Z2");
        w.m_initPage.m_strDeviceIp = QStringLiteral("02");
        w.m_initPage.m_strDeviceId = QStringLiteral("0a0b0c0d");
        if (fill) fill(w);
        return int(IDOK);
    });
    s.frame().OnCommand(res::ID_FILE_NEW);
    CVOK_QKIVDoc* doc = s.document();
    if (!doc) return nullptr;
    // The empty deleter leaves the clock owned by LiveRun, which must therefore outlive the
    // document's use of it.
    doc->m_pRunClock = std::shared_ptr<RunClock>(&clock, [](RunClock*) {});
    singleLevel(*doc);
    return doc;
}

bool LiveRun::runToEnd(scenario::Scenario& s, CVOK_QKIVDoc* doc)
{
    startTitle = startAutomatic(s);
    runningAfterStart = doc->m_bTestRunning;
    // Set up before the wait, because the unloading prompt comes up during it.
    ModalScript unloading([](QWidget* dlg) {
        clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
        clickChild(dlg, IDOK);
    });
    const bool ended = pumpUntil([doc] { return doc->m_nRunExitCode != -1; }, kLiveStepMs);
    unloadTitle = unloading.title;
    return ended;
}
