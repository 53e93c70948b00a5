// The Word report's detail table of a self-balanced test: the gauges in use by group
// (upward, downward, pile top) and a mean group per gauge group, from the record's detail
// rows of that group.

#include "report/worddetaillayout.h"

#include "document/vok_qkivdoc.h"
#include "report/reportvalues.h"
#include "settings/sensorsetdlg.h"

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// Builds the layout that both public writers pass on to writeDetail; they differ here only in v9.
// pDoc is dereferenced for the record, so it must not be null, and directions must reach as far as
// channelInUse does.
CWordOffice::DetailLayout selfBalancedLayout(const std::vector<int>& loadIntervals,
                                             const std::vector<int>& unloadIntervals,
                                             const std::vector<Data_Struct>& readings,
                                             const std::vector<Xtable_Struct>& detailRows,
                                             const char* channelInUse, const int* directions,
                                             int channelCount, CVOK_QKIVDoc* pDoc, bool v9)
{
    const reportvalues::TestFacts f = reportvalues::Facts(pDoc);
    CWordOffice::DetailLayout l;
    l.v9 = v9;
    // The switches are read from the document for the plain table alone; the V9 table keeps the
    // layout's own defaults.
    if (!v9) l.TakeSwitches(pDoc);
    l.unit = reportvalues::UnitText(f);
    l.minutes = reportvalues::ScheduledMinutes(readings, loadIntervals, unloadIntervals, f.dbj15);

    // Collects channel numbers in ascending order. A channel counts only if its flag is exactly 1,
    // and channels from 16 up are ignored whatever channelCount says. With flags 1,0,1 and a test
    // that accepts each direction the result is 0,2.
    const auto channels = [&](auto wanted) {
        std::vector<int> out;
        for (int c = 0; c < channelCount && c < 16; ++c)
            if (channelInUse[c] == 1 && wanted(directions[c])) out.push_back(c);
        return out;
    };
    const std::vector<int> top = channels([](int d) { return d == CSensorSetDlg::kPileTop; });
    const CTestRecord& rec = pDoc->ReportRecord();
    // The gauge groups go in as upward, downward, pile top, and the mean groups below follow the
    // same order, so keep the two blocks in step.
    if (f.bothGroups) {
        l.gauges.push_back({u("向上位移(mm)"), channels([](int d) { return d == CSensorSetDlg::kUpward; })});
        l.gauges.push_back({u("向下位移(mm)"), channels([](int d) { return d == CSensorSetDlg::kDownward; })});
    } else {
        // With one group, f.up picks just the heading. The gauges are all those in use that are
        // not at the pile top, so one whose direction disagrees with f.up is still listed here.
        l.gauges.push_back({f.up >= 1 ? u("向上位移(mm)") : u("向下位移(mm)"),
                            channels([](int d) { return d != CSensorSetDlg::kPileTop; })});
    }
    if (!top.empty())
        l.gauges.push_back({u("桩顶位移(mm)"), top});
    // Asked after the gauge groups have been added to the layout; with no figures to show, no mean
    // group is added.
    if (l.figureCount() > 0) {
        if (f.bothGroups) {
            // In a test with both groups the caller's detailRows are the downward ones, and the
            // upward means come from the record. With one group detailRows serve whichever
            // direction the test has.
            l.means.push_back({u("平均向上位移(mm)"), rec.m_upXtable});
            l.means.push_back({u("平均向下位移(mm)"), detailRows});
        } else {
            l.means.push_back({f.up >= 1 ? u("平均向上位移(mm)") : u("平均向下位移(mm)"), detailRows});
        }
        if (!top.empty())
            l.means.push_back({u("平均桩顶位移(mm)"), rec.m_topXtable});
    }
    return l;
}

} // namespace

void CWordOffice::WriteSelfBalancedDetailTable(std::vector<int> loadIntervals,
                                               std::vector<int> unloadIntervals,
                                               std::vector<Data_Struct> readings,
                                               std::vector<Xtable_Struct> detailRows,
                                               const char* channelInUse, const int* directions,
                                               int channelCount, QString bookmarkName,
                                               CVOK_QKIVDoc* pDoc)
{
    writeDetail(selfBalancedLayout(loadIntervals, unloadIntervals, readings, detailRows,
                                   channelInUse, directions, channelCount, pDoc, false),
                readings, bookmarkName, pDoc);
}

void CWordOffice::WriteSelfBalancedDetailTableV9(std::vector<int> loadIntervals,
                                                 std::vector<int> unloadIntervals,
                                                 std::vector<Data_Struct> readings,
                                                 std::vector<Xtable_Struct> detailRows,
                                                 const char* channelInUse, const int* directions,
                                                 int channelCount, QString bookmarkName,
                                                 CVOK_QKIVDoc* pDoc)
{
    writeDetail(selfBalancedLayout(loadIntervals, unloadIntervals, readings, detailRows,
                                   channelInUse, directions, channelCount, pDoc, true),
                readings, bookmarkName, pDoc);
}
