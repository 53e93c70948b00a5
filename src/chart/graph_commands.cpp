/*
 * Runs the chart's editing commands: reversing or shifting the whole curve, deleting or changing
 * the selected reading or level, moving a point, placing marks and writing a picture. Point edits
 * start from m_nSelIndex, which counts readings on the time chart (kSlgt) and levels on the kQs
 * and kSlgQ charts, so for a level LevelSearch or levelEnds first finds its run of readings. The
 * record's readings are then changed under a RecordEdit, the derived rows are brought into line
 * and the chart is redrawn. Where an undo step is saved, that happens before the data changes.
 */
#include "chart/graph.h"

#include "chart/dlg_change_hezai.h"
#include "chart/dlg_curve_move.h"
#include "chart/dlg_mark.h"
#include "chart/dlg_move_to.h"
#include "chart/graphhost.h"
#include "document/idocview.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/prompt.h"
#include "record/testrecord.h"

#include <QDialog>
#include <QDir>

#include <cmath>

namespace {

// Loads less than 0.1 apart count as one level: 100.00 and 100.05 match, 100.0 and 100.2 do not. A
// NaN matches nothing.
bool sameLevel(float a, float b) { return std::fabs(a - b) < 0.1f; }

bool oneGauge(int channel) { return channel >= 0 && channel <= 15; }

// Row rebuild: the derived rows are emptied and rebuilt from the readings.
void rebuildRows(CTestRecord& r)
{
    r.m_xtable.clear();
    r.m_ztable.clear();
    r.m_upXtable.clear();
    r.m_upZtable.clear();
    r.Recalculate();
}

// Level ends for one gauge shown: the last reading of each level, in order.
std::vector<int> levelEnds(const std::vector<Data_Struct>& data)
{
    // A level ends where the next reading's control differs by more than 0.1: controls 50, 50,
    // 100, 100, 100 give {1, 4}. Neighbours are compared, so a drift in smaller steps stays within
    // one level. The last reading closes the last level, and no readings give an empty list.
    std::vector<int> ends;
    const int n = int(data.size());
    for (int s = 0; s + 1 < n; ++s)
        if (std::fabs(data[size_t(s)].control - data[size_t(s + 1)].control) > 0.1f) ends.push_back(s);
    if (n > 0) ends.push_back(n - 1);
    return ends;
}

} // namespace

// ---------------------------------------------------------------- shared parts

CGraph::DialogRunner& CGraph::dialogRunner()
{
    // One runner serves all charts, and it is handed out by reference, so assigning to it changes
    // how every later runDialog call answers.
    static DialogRunner runner = [](QDialog& d) { return d.exec() == QDialog::Accepted ? IDOK : IDCANCEL; };
    return runner;
}

int CGraph::runDialog(QDialog& dialog) { return dialogRunner()(dialog); }

void CGraph::refreshView()
{
    Invalidate();
    refillTables();
}

// Finds the readings that belong to one summary row, as a first index and a count. The row's phase
// is settled first, because the same load can occur while loading and again while unloading. With
// controls 100, 100, 200, 200, 100 and row loads 100, 200, 100, level 2 lies past the peak row and
// gets first 4 and count 1, not the readings at 0 and 1.
CGraph::LevelReadings CGraph::LevelSearch(int level, LevelMode mode, bool secondGroup) const
{
    LevelReadings out;
    if (m_pRecord == nullptr) return out;
    const ReadingArray& data = m_pRecord->m_data;
    const std::vector<Ztable_Struct>& rows = secondGroup ? m_pRecord->m_upZtable : m_pRecord->m_ztable;
    const int n = int(data.size());
    if (level < 0 || level >= int(rows.size()) || n == 0) return out;
    const bool dip = mode == kDipAllowance;

    // End of the loading phase.
    int i = 0;
    // i stops at the last reading before control first falls; equal neighbours do not stop it.
    // With the dip allowance, a fall that initialLoadDip accepts is stepped over.
    while (i < n - 1) {
        if (!(data[size_t(i + 1)].control < data[size_t(i)].control)) ++i;
        else if (dip && initialLoadDip(i + 1)) ++i;
        else break;
    }
    // The peak level decides whether the level belongs to the loading or unloading phase.
    bool loadingLevel = true;
    // In kLoadingPhase every level counts as a loading level, so the search stays within readings
    // 0 to i.
    if (mode != kLoadingPhase) {
        int j = 0;
        while (j + 1 < int(rows.size())) {
            if (!(rows[size_t(j + 1)].load < rows[size_t(j)].load)) ++j;
            else if (dip && j == 0 && initialLoadDip(-1)) ++j;
            else break;
        }
        loadingLevel = level <= j;
    }
    const int from = loadingLevel ? 0 : i + 1;
    const int to = loadingLevel ? i : n - 1;
    const float load = rows[size_t(level)].load;
    // The level's own run of readings when it lies in the range: counting every reading of
    // the load would take a preload of the same load, and the dip after it, for the level.
    const std::vector<int> ends = levelEnds(data.vector());
    // The run with the level's number is taken only if it lies wholly within the phase and its
    // first reading carries the row's load; otherwise the numbering of runs and rows has parted
    // and the load alone decides below.
    if (level < int(ends.size())) {
        const int start = level == 0 ? 0 : ends[size_t(level - 1)] + 1;
        if (start >= from && ends[size_t(level)] <= to && sameLevel(data[size_t(start)].control, load)) {
            out.first = start;
            out.count = ends[size_t(level)] - start + 1;
            return out;
        }
    }
    bool found = false;
    for (int k = from; k <= to; ++k) {
        if (!sameLevel(data[size_t(k)].control, load)) continue;
        if (!found) out.first = k;
        found = true;
        ++out.count;
    }
    return out;
}

// ---------------------------------------------------------------- reverse and shift

void CGraph::OnReverseCurve()
{
    // Gauges in use change sign, and the rows of m_xtable and m_ztable are negated in place
    // instead of being recalculated. The view's flag flips in step, so a second call brings back
    // the first state.
    CVOK_QKIVDoc* doc = GetDocument();
    RecordEdit edit(*this);
    CTestRecord* r = m_pRecord;
    if (doc) doc->SaveUndo(8);
    if (IDocView* view = docView()) view->m_bCurveReversed = view->m_bCurveReversed ? 0 : 1;
    if (r) {
        r->ChangeAllReadings([r](Data_Struct& d) {
            for (int c = 0; c < 16; ++c)
                if (r->m_inUse[c]) d.gauge[c] = -d.gauge[c];
        });
        for (Xtable_Struct& x : r->m_xtable) {
            x.increment = -x.increment;
            x.average = -x.average;
            x.inLevel = -x.inLevel;
        }
        for (Ztable_Struct& z : r->m_ztable) {
            z.levelSettle = -z.levelSettle;
            z.totalSettle = -z.totalSettle;
        }
    }
    refreshView();
}

void CGraph::OnShiftCurve()
{
    CTestRecord* r = m_pRecord;
    if (r == nullptr || r->m_xtable.empty()) return;
    const bool both = r->HasUpAndDownGauges();
    CDlg_curve_move dlg(nullptr);
    if (runDialog(dlg) != IDOK) return;
    const float d = dlg.m_fOffset;
    CVOK_QKIVDoc* doc = GetDocument();
    RecordEdit edit(*this);
    // The pointer taken before the dialog served the early checks; it is read afresh here so that
    // the edit works on the chart's present record.
    r = m_pRecord;
    if (d != 0.0f && doc) doc->SaveUndo(0);

    r->ChangeAllReadings([&](Data_Struct& reading) {
        for (int c = 0; c < 16; ++c)
            if (r->m_inUse[c]) reading.gauge[c] += d;
    });
    const auto shiftDetail = [&](std::vector<Xtable_Struct>& rows) {
        if (rows.empty()) return;
        // A constant shift cancels out in the difference between two rows, so only row 0's
        // increment takes d, while every average does. Averages 1.0 and 1.5 shifted by 0.2 become
        // 1.2 and 1.7, still 0.5 apart.
        rows[0].increment += d;
        for (Xtable_Struct& x : rows) x.average += d;
        rows[0].inLevel += d;
        for (size_t k = 1; k < rows.size() && k < r->m_data.size(); ++k) {
            // Row k is paired with reading k. The shift enters inLevel only within the first
            // level, so the loop ends at the first change of control.
            if (!sameLevel(r->m_data[k].control, r->m_data[k - 1].control)) break;
            rows[k].inLevel += d;
        }
    };
    const auto shiftSummary = [&](std::vector<Ztable_Struct>& rows) {
        if (rows.empty()) return;
        rows[0].levelSettle += d;
        for (Ztable_Struct& z : rows) z.totalSettle += d;
    };
    shiftDetail(r->m_xtable);
    shiftSummary(r->m_ztable);
    if (both) {
        shiftDetail(r->m_upXtable);
        shiftSummary(r->m_upZtable);
    }
    r->RecalculateAll();

    m_bRescale = 1;
    refreshView();
    if (QWidget* parent = parentWidget()) {
        // The sibling charts are direct children of the same parent, and they must rescale too
        // because the shift changed the readings for all of them.
        for (CGraph* g : parent->findChildren<CGraph*>(QString(), Qt::FindDirectChildrenOnly)) {
            g->m_bRescale = 1;
            g->Invalidate();
        }
    }
    if (IDocView* view = docView()) {
        view->UpdateTableLayout();
        view->ApplyTestKind();
    }
}

// ---------------------------------------------------------------- delete and change load

void CGraph::OnDeleteReading()
{
    RecordEdit edit(*this);
    CVOK_QKIVDoc* doc = GetDocument();
    if (doc) doc->SaveUndo(0);
    CTestRecord* r = m_pRecord;
    // The last remaining point cannot be deleted.
    if (r == nullptr || m_vecTimeSettle.size() == 1) return;
    const int L = m_nSelIndex;
    // A selection that no longer names a reading removes nothing.
    if (L < 0 || L >= int(r->m_data.size())) return;
    // Deleting the last point would leave the selection past the end, so it steps back: with 5
    // points, index 4 becomes 3. The test needs the old point count and therefore comes before the
    // tables are refilled.
    if (L == int(m_vecTimeSettle.size()) - 1) m_nSelIndex = L - 1;
    r->RemoveReadings(size_t(L), size_t(L));
    rebuildRows(*r);
    Invalidate();
    if (CGraphHost* host = GetHost())
        if (CGridCtrl* grid = host->DetailGrid()) grid->SetRowCount(grid->GetRowCount() - 1);
    refillTables();
}

void CGraph::OnDeleteLevel()
{
    if (m_nControlId != kQs && m_nControlId != kSlgQ) return;
    RecordEdit edit(*this);
    CVOK_QKIVDoc* doc = GetDocument();
    if (doc) doc->SaveUndo(0);
    CTestRecord* r = m_pRecord;
    const std::vector<Dot_Struct>& list = m_nControlId == kQs ? m_vecQs.edit() : m_vecQsLoading.edit();
    if (r == nullptr || list.size() == 1) return;
    const int L = m_nSelIndex;
    if (L < 0 || L >= int(list.size())) return;
    // The search needs the rows and readings as they were, so it comes before the removal. On kQs
    // the level may belong to the unloading phase; on kSlgQ it is sought among the loading
    // readings.
    const LevelReadings lv = LevelSearch(L, m_nControlId == kQs ? kDipAllowance : kLoadingPhase, false);
    if (L == int(list.size()) - 1) m_nSelIndex = L - 1;
    const int n = int(r->m_data.size());
    // The range is half-open here, while RemoveLevel takes its last index inclusively: first 4 and
    // count 3 remove readings 4 to 6. Clamping to n keeps both ends inside the data, and an empty
    // range removes nothing.
    const int first = std::min(lv.first, n);
    const int last = std::min(lv.first + lv.count, n);
    if (first < last) r->RemoveLevel(size_t(first), size_t(last - 1));
    rebuildRows(*r);
    if (CGraphHost* host = GetHost()) {
        // The grids keep two rows more than there are readings or levels.
        if (CGridCtrl* grid = host->DetailGrid()) grid->SetRowCount(int(r->m_data.size()) + 2);
        if (CGridCtrl* grid = host->SummaryGrid()) grid->SetRowCount(int(r->m_ztable.size()) + 2);
    }
    refreshView();
}

void CGraph::OnChangeLoad()
{
    if (m_nControlId != kQs && m_nControlId != kSlgQ) return;
    std::vector<Dot_Struct>& list = m_nControlId == kQs ? m_vecQs.edit() : m_vecQsLoading.edit();
    const int L = m_nSelIndex;
    if (L < 0 || L >= int(list.size())) return;
    const float current = list[size_t(L)].x;
    // The dialog talks in the chart's unit; the record keeps kN.
    const Env e = env();
    const float area = loadUnit(e);
    CDlg_Change_Hezai dlg(current / area, this, e.kPa ? QStringLiteral("kPa") : QStringLiteral("kN"));
    if (runDialog(dlg) != IDOK) return;
    // An untouched dialog value gives back the exact old load, since dividing by the unit and
    // multiplying again could change its last digits. With a unit factor of 0.5, 100 kN is shown
    // as 200, and an entry of 240 is stored as 120 kN.
    const float v = dlg.m_fLoad == current / area ? current : dlg.m_fLoad * area;
    RecordEdit edit(*this);
    CVOK_QKIVDoc* doc = GetDocument();
    if (v != current && doc) doc->SaveUndo(0);
    CTestRecord* r = m_pRecord;
    if (r && !m_bSelOnSecondCurve && L < int(r->m_ztable.size())) {
        // LevelSearch compares readings with the row's load, so it must run before that load is
        // overwritten below.
        const LevelReadings lv = LevelSearch(L, m_nControlId == kQs ? kDipAllowance : kLoadingPhase, false);
        const float old = r->m_ztable[size_t(L)].load;
        list[size_t(L)].x = v;
        r->m_ztable[size_t(L)].load = v;
        const int n = int(r->m_data.size());
        const int end = std::min(lv.first + lv.count, n);
        if (lv.first < end)
            r->ChangeLevel(size_t(lv.first), size_t(end - 1), [&](Data_Struct& d) {
                // The difference is added instead of the new load being set, which keeps the small
                // variations between the readings of the level.
                d.control += v - old;
                d.load += v - old;
            });
    }
    m_bRescale = 1;
    refreshView();
}

// ---------------------------------------------------------------- move to

void CGraph::OnMoveTo()
{
    const int id = m_nControlId;
    if (id != kQs && id != kSlgQ && id != kSlgt) return;
    // The series is looked up anew on each call, so the code after the dialog works on the points
    // the chart holds by then.
    const auto series = [this, id]() -> SharedSeries<Dot_Struct>& {
        return id == kQs ? m_vecQs : id == kSlgQ ? m_vecQsLoading : m_vecTimeSettle;
    };
    const int L = m_nSelIndex;
    if (L < 0 || L >= int(series().size())) return;
    const float old = series()[size_t(L)].y;
    CDlg_Move_To dlg(old, this);
    if (runDialog(dlg) != IDOK) return;
    // While the dialog was open a running test's refresh may have given the chart new points.
    std::vector<Dot_Struct>& list = series().edit();
    if (L >= int(list.size())) return;
    float v = dlg.m_fSettle;
    RecordEdit edit(*this);
    CVOK_QKIVDoc* doc = GetDocument();
    if (std::fabs(old - v) > 0.1f && doc) doc->SaveUndo(0);

    const Env e = env();
    CTestRecord* r = m_pRecord;
    const int n = r ? int(r->m_data.size()) : 0;
    // Adds d to the readings of a level, clamped to the data; a level without readings is left
    // alone.
    const auto addToLevel = [&](const LevelReadings& lv, float d, bool upper) {
        const int end = std::min(lv.first + lv.count, n);
        if (lv.first < end)
            r->ChangeLevel(size_t(lv.first), size_t(end - 1), [&](Data_Struct& x) { addToCurveChannels(x, d, upper, e); });
    };

    if (oneGauge(m_nChannel)) {
        const int c = m_nChannel;
        // A single gauge's curve takes no negative settlement; such an entry becomes 0.01.
        if (v < 0.0f) v = 0.01f;
        if (id == kSlgt) {
            list[size_t(L)].y = v;
            // On the time chart the point number is the reading number, so the gauge is set
            // outright.
            if (r && L < n) {
                r->ChangeReading(size_t(L), [&](Data_Struct& x) { x.gauge[c] = v; });
                r->Recalculate();
            }
        } else if (r || id == kSlgQ) {
            const float d = v - list[size_t(L)].y;
            list[size_t(L)].y = v;
            if (r) {
                // Here the point stands for a level, so all its readings move by the same d. With
                // ends {1, 4}, level 1 covers readings 2 to 4.
                const std::vector<int> ends = levelEnds(r->m_data.vector());
                if (L < int(ends.size())) {
                    const int start = L == 0 ? 0 : ends[size_t(L - 1)] + 1;
                    r->ChangeLevel(size_t(start), size_t(ends[size_t(L)]), [&](Data_Struct& x) { x.gauge[c] += d; });
                }
                AdjustViewScale(r);
                r->Recalculate();
            }
        }
    } else if (id == kSlgt) {
        list[size_t(L)].y = v;
        if (r && L < int(r->m_xtable.size()) && L < n) {
            // The distance is taken from the row before its average is overwritten. Adding it to
            // each gauge in use moves their mean by the same amount: gauges 2.0 and 4.0 moved from
            // 3.0 to 3.5 become 2.5 and 4.5.
            const float d = v - r->m_xtable[size_t(L)].average;
            r->m_xtable[size_t(L)].average = v;
            if (d != 0.0f)
                r->ChangeReading(size_t(L), [&](Data_Struct& x) {
                    for (int c = 0; c < 16; ++c)
                        if (r->m_inUse[c]) x.gauge[c] += d;
                });
            AdjustViewScale(r);
            rebuildRows(*r);
        }
    } else {
        const bool second = m_nCurveFamily == 2 && m_bSelOnSecondCurve;
        // A point picked on the second curve may live in the record's balance points instead of
        // the chart's own list; the new value goes to one of the two.
        const bool onBalance = second && (id == kQs || e.bothGroups);
        float stored = v;
        if (m_nCurveFamily == 2 && stored < 0.0f) stored = 0.01f;
        if (onBalance) {
            if (r && L < int(r->m_balancePoints.size())) r->m_balancePoints[size_t(L)].y = stored;
        } else {
            list[size_t(L)].y = stored;
        }
        if (r && !second && L < int(r->m_ztable.size())) {
            // As above, the old row value is needed for d, so it is read before the row is
            // changed. rebuildRows then derives the rows again from the moved readings.
            const float d = stored - r->m_ztable[size_t(L)].totalSettle;
            r->m_ztable[size_t(L)].totalSettle = stored;
            addToLevel(LevelSearch(L, id == kQs ? kDipAllowance : kLoadingPhase, false), d, false);
            rebuildRows(*r);
        } else if (r && second && e.bothGroups && L < int(r->m_upZtable.size())) {
            const float d = stored - r->m_upZtable[size_t(L)].totalSettle;
            // The second group has its own summary rows, and the final true makes
            // addToCurveChannels act on the upper channels.
            r->m_upZtable[size_t(L)].totalSettle = stored;
            addToLevel(LevelSearch(L, id == kQs ? kPeakPhase : kLoadingPhase, true), d, true);
            rebuildRows(*r);
        }
    }
    m_bRescale = 1;
    refreshView();
}

// ---------------------------------------------------------------- marks

void CGraph::OnMark()
{
    const Env e = env();
    CDlg_Mark dlg(this);
    dlg.m_bKPa = e.kPa;
    dlg.m_fArea = e.plateArea;
    if (runDialog(dlg) != IDOK) return;
    const float Q = dlg.m_fLoad, s = dlg.m_fSettle;
    // The mark's load is in kN, so a kPa axis limit is converted first: 400 kPa on a plate area of
    // 0.5 allows 200 kN.
    const float loadLimit = e.kPa ? m_fLoadAxisMax * e.plateArea : m_fLoadAxisMax;
    // The negated comparisons also turn away NaN entries. The undo step follows this test, so a
    // refused mark leaves none.
    if (!(std::fabs(Q) >= 1.0f) || !(std::fabs(s) >= 0.01f) || Q > loadLimit || s > m_fSettleAxisMax) return;
    if (CVOK_QKIVDoc* doc = GetDocument()) doc->SaveUndo(32);
    Mark_Struct mark;
    mark.load = Q;
    mark.displacement = s;
    mark.text = dlg.m_strText;
    m_marks.push_back(mark);
    Invalidate();
}

void CGraph::OnClearMarks()
{
    if (m_marks.empty()) return;
    m_marks.clear();
    Invalidate();
}

// ---------------------------------------------------------------- pictures

void CGraph::savePicture()
{
    m_bSaveEmf = 0;
    m_strPictureFile.clear();
    FileChoice choice;
    choice.fileName = PictureCurveName();
    choice.defaultExt = QStringLiteral("bmp");
    choice.filter = QStringLiteral("位图文件(*.bmp)|*.bmp|");
    QString file = prompt().GetSaveFileName(choice);
    if (file.isEmpty()) {
        m_bSavePicture = 0;
        return;
    }
    // SaveBitmapFile writes to m_strPictureFile only while this flag is set, so the name must be
    // in place before OnPaint and the flag is cleared right after it; later paints then do not
    // write the file again.
    m_bSavePicture = 1;
    // The suffix test ignores case: "a.BMP" stays as it is, "a" becomes "a.bmp".
    if (!file.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) file += QStringLiteral(".bmp");
    m_strPictureFile = file;
    OnPaint();
    m_bSavePicture = 0;
    if (!m_bPictureWritten)
        AfxMessageBox(QStringLiteral("图片无法保存到文件\"%1\"。\n请检查该文件夹是否可写、磁盘是否已满。")
                          .arg(QDir::toNativeSeparators(file)),
                      MB_OK | MB_ICONEXCLAMATION);
}

// The four commands share one path; the picture is of the chart that receives the command.
void CGraph::OnSaveQsPicture() { savePicture(); }
void CGraph::OnSaveSlgQPicture() { savePicture(); }
void CGraph::OnSaveSlgtPicture() { savePicture(); }
void CGraph::OnSaveEqQsPicture() { savePicture(); }
