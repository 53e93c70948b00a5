#pragma once
// A live test as the engineer runs it in the program, on a simulated data box behind a
// pseudo-terminal: the single wired link, a new test through the wizard, "开始实验"
// (automatic, no protection) and electric unloading at the prompt after the last level, on
// the run's virtual clock. Declare it before the Scenario: the box and the clock outlast the
// program, which closes the test at its end.

#include "livescenario.h"

#include <QString>

#include <functional>
#include <optional>

class CVOK_QKIVDoc;
class CWizard;
namespace scenario { class Scenario; }

class LiveRun {
public:
    LiveRun() = default;
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    // Speeds the run up and gives the box one gauge; call once the Scenario has started.
    void prepare();
    // "单个有线" to the box's port.
    void connectWired(scenario::Scenario& s);
    // "新建" through the wizard (project P2, pile Z2, the box's address and ID, then whatever
    // `fill` sets on its pages): the new test on the run's clock, one level of 200 kN and one
    // unloading level; null when it failed.
    CVOK_QKIVDoc* newTest(scenario::Scenario& s, std::function<void(CWizard&)> fill = {});
    // "开始实验" and the run to its end, with electric unloading at its prompt; false when the
    // run did not end within a minute.
    bool runToEnd(scenario::Scenario& s, CVOK_QKIVDoc* doc);

    VirtualClock clock;
    SimDataBox box{livescenario::kAddress, clock};
    QString startTitle;    // the titles of the start and unloading windows the run showed
    QString unloadTitle;
    bool runningAfterStart = false;

private:
    std::optional<livescenario::LiveLine> m_line;  // goes first, putting the settings back
};
