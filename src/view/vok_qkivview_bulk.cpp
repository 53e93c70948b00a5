// Commands that change many recorded values at once: add to or multiply every following value
// of one column, displacement inversion and load normalisation; the time-offset routine and
// the unloading-state test that the row and unloading commands share; the command entry of
// all editing commands.

#include "view/vok_qkivview.h"

#include "chart/addafterdlg.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "record/testrecord.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Accepts only the ASCII digits, unlike QChar::isDigit, because digitPair subtracts u'0' to get
// the value.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Two-digit field at position pos; characters that are no digit (or lie past the text) count 0.
int digitPair(const QString& t, int pos)
{
    // The size test comes first, so a short text is never indexed past its end. A missing second
    // digit counts 0 in the ones place: "7" at position 0 gives 70.
    auto digit = [&t](int i) { return (i < t.size() && isDigit(t[i])) ? t[i].unicode() - u'0' : 0; };
    return 10 * digit(pos) + digit(pos + 1);
}

}  // namespace

// Returns a reference to one static runner shared by all views, so assigning to it replaces how
// every later editing dialog run through it is answered. The default shows the dialog modally and
// reduces its result to IDOK or IDCANCEL.
CVOK_QKIVView::EditDialogRunner& CVOK_QKIVView::editDialogRunner()
{
    static EditDialogRunner runner = [](QDialog& d) { return d.exec() == QDialog::Accepted ? IDOK : IDCANCEL; };
    return runner;
}

// True means that the id belongs here, even if the command then refused or changed nothing; false
// leaves the id to the caller.
bool CVOK_QKIVView::OnEditCommand(int id)
{
    switch (id) {
    case ID_ADD_FOLLOWING: OnAddToFollowing(); return true;
    case ID_MULTIPLY_FOLLOWING: OnMultiplyFollowing(); return true;
    case ID_INVERT_DISPLACEMENT: OnInvertDisplacement(); return true;
    case ID_NORMALISE_LOAD: OnNormaliseLoad(); return true;
    case ID_DELETE_ROW: OnDeleteRow(); return true;
    case ID_DELETE_LEVEL: OnDeleteLevel(); return true;
    case ID_INSERT_ROW_BEFORE: OnInsertRowBefore(); return true;
    case ID_INSERT_ROW_AFTER: OnInsertRowAfter(); return true;
    case ID_INSERT_LEVEL_BEFORE: OnInsertLevelBefore(); return true;
    case ID_INSERT_LEVEL_AFTER: OnInsertLevelAfter(); return true;
    case ID_ADD_UNLOADING: OnAddUnloadingData(); return true;
    case ID_RETIME_READINGS: OnRetimeReadings(); return true;
    default: return false;
    }
}

// The state is reset to its defaults before the id is looked at, so a false result also leaves a
// reset state behind.
bool CVOK_QKIVView::UpdateEditCommand(int id, CommandState& state)
{
    state = CommandState();
    switch (id) {
    case ID_ADD_UNLOADING: OnUpdateAddUnloadingData(state); return true;
    case ID_RETIME_READINGS: return true;
    default: return false;
    }
}

// Adds an offset to a time of day and wraps at midnight without reporting the change of day.
// Minutes may be negative: "00:10:00" with -30 gives m = -20, borrows one hour to reach 40, and h
// = -1 becomes 23, hence "23:40:00". Only a surplus of seconds is carried.
QString CVOK_QKIVView::AddToTime(const QString& time, int minutes, int seconds)
{
    int h = 0, m = 0, s = 0;
    const QStringList parts = time.split(QLatin1Char(':'));
    if (parts.size() == 3 && time.size() != 8) {
        // "8:20:05" and the like: the fields by their separators, not by position.
        h = cnum::atoi(parts[0].toLatin1().constData());
        m = cnum::atoi(parts[1].toLatin1().constData());
        s = cnum::atoi(parts[2].toLatin1().constData());
    } else {
        h = digitPair(time, 0);
        m = digitPair(time, 3);
        s = digitPair(time, 6);
    }
    s += seconds;
    if (minutes >= 0 || -minutes <= m) {
        m += minutes;
    } else {
        // The remainder of a negative number is negative or zero in C++, so whole hours go to q
        // and the rest is taken from m. For 01:10 and -130, q is 2 and m is 10 - 10 = 0, then h =
        // 1 - 2 wraps to 23.
        int q = -minutes / 60;
        m += minutes % 60;
        if (m < 0) {
            ++q;
            m += 60;
        }
        // q % 24 takes off at most 23 hours, so a single addition of 24 is enough to bring h back
        // to zero or more.
        h -= q % 24;
        if (h < 0) h += 24;
    }
    // Seconds carry in every case, so that no time shows 60 seconds or more.
    if (s >= 60) {
        m += s / 60;
        s %= 60;
    }
    // Must follow the carry of the seconds, which can itself push the minutes to 60: 10:59:75
    // becomes 10:60:15 and then 11:00:15.
    if (m >= 60) {
        h += m / 60;
        m %= 60;
    }
    h %= 24;
    return cnum::qformat("%02d:%02d:%02d", h, m, s);
}

// Takes six digits without separators or eight characters with them and answers with colons in
// both cases: "235500" plus 10 minutes gives "00:05:00". Any other length yields the text "ERROR",
// which a caller must test for before storing the result.
QString CVOK_QKIVView::ShiftTimeText(QString time, bool add, int minutes)
{
    int h = 0, m = 0, s = 0;
    if (time.size() == 6) {
        h = digitPair(time, 0);
        m = digitPair(time, 2);
        s = digitPair(time, 4);
    } else if (time.size() == 8) {
        h = digitPair(time, 0);
        m = digitPair(time, 3);
        s = digitPair(time, 6);
    } else {
        return QStringLiteral("ERROR");
    }
    if (add) {
        m += minutes;
        if (m > 59) {
            h += m / 60;
            m %= 60;
        }
    } else {
        m -= minutes;
        // Borrows one hour per pass: 00:10 less 130 minutes starts at m = -120 and ends after two
        // passes with m = 0 and h = -2.
        while (m < 0) {
            m += 60;
            --h;
        }
    }
    // The inner remainder can be negative, so 24 is added before the second one: -2 becomes 22.
    h = ((h % 24) + 24) % 24;
    return cnum::qformat("%02d:%02d:%02d", h, m, s);
}

// Walks back from the newest reading to the last change of control larger than 0.1. A rise there
// gives true, a fall gives false; smaller steps count as holding the load. Controls 200, 160, 160
// give steps 0 and then -40, hence false. Without an open document the previous answer stands.
bool CVOK_QKIVView::CheckUnloadingState()
{
    if (!m_pDocument || !m_pDocument->m_bOpened) return m_bCanAddUnload;
    const ReadingArray& data = m_pDocument->m_WorkRecord.m_data;
    m_bCanAddUnload = true;
    // The test runs before the decrement, so n goes from the last index down to 1 and n - 1 stays
    // valid. With no reading or one the body is skipped and the answer stays true.
    for (size_t n = data.size(); n-- > 1;) {
        const float d = data[n].control - data[n - 1].control;
        if (d > 0.1f) {
            m_bCanAddUnload = true;
            break;
        }
        if (d < -0.1f) {
            m_bCanAddUnload = false;
            break;
        }
    }
    return m_bCanAddUnload;
}

void CVOK_QKIVView::OnAddToFollowing() { FollowingCommand(true); }

void CVOK_QKIVView::OnMultiplyFollowing() { FollowingCommand(false); }

// Shared body of both commands. A refused cell returns at once, whereas a cancelled dialog still
// reaches the chart refresh at the end.
void CVOK_QKIVView::FollowingCommand(bool add)
{
    if (!m_pDocument || !m_pDetailGrid) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    if (m_bTableTabShown[0] && doc->m_bOpened) {
        // The n readings fill grid rows 2 to n + 1, so three readings allow rows 2 to 4, and
        // reading i stands in row i + 2.
        const int n = int(rec.m_data.size());
        const CCellID focus = m_pDetailGrid->GetFocusCell();
        // Header rows and the empty rows below the readings hold no value to change.
        if (focus.row < 2 || focus.row > n + 1) {
            Message(add ? QStringLiteral("请选择加入点") : QStringLiteral("请选择乘入点"));
            return;
        }
        const int c = focus.col;
        const LeadColumns lead = Lead(m_nColumnMode);
        const int L = LeadCount(m_nColumnMode);
        // A time can only be added to, so multiplying leaves this false. A negative lead.time
        // means that the layout has no time column.
        const bool timeColumn = add && lead.time >= 0 && c == lead.time;
        const int c0 = lead.load;
        // Accepts the load column and the gauge columns to its right. The last condition keeps c -
        // L below the size of m_detailOrder, which is indexed with it further down.
        if (!timeColumn && (c < c0 || c > c0 + m_nGaugeColumns || (c > c0 && c - L >= int(m_detailOrder.size())))) {
            Message(add ? QStringLiteral("该列不可执行\"以后全加\"操作") : QStringLiteral("该列不可执行\"以后全乘\"操作"));
            return;
        }
        CAddAfterDlg dlg(this, add);
        if (add) {
            dlg.m_strPrompt = timeColumn      ? QStringLiteral("请输入要加的数(min):")
                            : c == c0 && LoadInKPa() ? QStringLiteral("请输入要加的数(kPa):")
                            : c == c0         ? QStringLiteral("请输入要加的数(kN):")
                                              : QStringLiteral("请输入要加的数(mm):");
        }
        if (editDialogRunner()(dlg) == IDOK) {
            const float v = dlg.m_fValue;
            // The values themselves change, never their display texts, so that loads keep
            // their decimals and displacements their third digit.
            bool changed = false;
            {
                // The undo step, the edit and the recalculation stay under one lock, so that a
                // thread taking the same lock never meets changed readings with old derived
                // values.
                std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
                CUndoTicket ticket;
                if (v != 0.0f) ticket = doc->BeginUndo(0);
                // m_detailOrder turns the column into the gauge index, since columns need not
                // stand in gauge order; -1 means the load.
                const int channel = c > c0 ? m_detailOrder[size_t(c - L)] : -1;
                // Every reading from the chosen one on, those the standard does not show too.
                rec.ChangeReadingsFrom(size_t(focus.row - 2), [&](Data_Struct& d) {
                    // The entered number is cut to whole minutes toward zero, so 2.7 adds 2.
                    if (timeColumn) {
                        const QString t = AddToTime(d.time, int(v), 0);
                        changed |= t != d.time;
                        d.time = t;
                        return;
                    }
                    float& x = channel >= 0 ? d.gauge[channel] : d.load;
                    const float before = x;
                    // A summand is typed in the unit shown and must be converted to the stored
                    // one; a factor has no unit and applies directly.
                    if (add) x = channel >= 0 ? x + v : x + StoredLoad(v);
                    else x = x * v;
                    changed |= x != before;
                });
                // An edit without effect, such as multiplying by 1, must not leave an empty undo
                // step.
                if (!changed) doc->WithdrawUndo(ticket);
                if (doc->m_bOpened) rec.Recalculate();
            }
            if (changed) doc->SetModifiedFlag(true);
            ExchangeTableData(true);
            m_pDetailGrid->Invalidate();
        }
    }
    if (m_pDocument->m_dlgInitSet.m_nTestType == 3) {
        const int last = add ? 5 : 6;
        const PointBatch batch(*this);
        for (int i = 0; i <= last; ++i) m_graph[size_t(i)]->SetData(&rec);
    }
    for (CGraph* g : m_graph) {
        g->m_bRescale = 1;
        g->Invalidate();
    }
}

// Negates readings and derived rows in place instead of recalculating. A second run restores both
// the values and the reversed flag.
void CVOK_QKIVView::OnInvertDisplacement()
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        // Saved before the flag and the readings change, so that the undo step holds the state
        // before the inversion.
        doc->SaveUndo(8);
        m_bCurveReversed = m_bCurveReversed ? 0 : 1;
        // 0 - x rather than -x: a zero stays "0.00", not "-0.00".
        rec.ChangeAllReadings([&rec](Data_Struct& d) {
            for (int g = 0; g < 16; ++g)
                if (rec.m_inUse[g]) d.gauge[g] = 0.0f - d.gauge[g];
        });
        // Every gauge group's derived rows, so that the tables of the upward and pile-top
        // groups agree with the negated readings too.
        for (auto* rows : {&rec.m_xtable, &rec.m_upXtable, &rec.m_topXtable})
            for (Xtable_Struct& x : *rows) {
                x.increment = 0.0f - x.increment;
                x.average = 0.0f - x.average;
                x.inLevel = 0.0f - x.inLevel;
            }
        for (auto* rows : {&rec.m_ztable, &rec.m_upZtable})
            for (Ztable_Struct& z : *rows) {
                z.levelSettle = 0.0f - z.levelSettle;
                z.totalSettle = 0.0f - z.totalSettle;
            }
    }
    doc->SetModifiedFlag(true);
    for (CGraph* g : m_graph) g->Invalidate();
    ExchangeTableData(true);
}

// Overwrites the recorded load of each reading with its control value, so only the undo step keeps
// the former loads. A control of 199.8 gives a load of 199.
void CVOK_QKIVView::OnNormaliseLoad()
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        doc->SaveUndo(0);
        // Whole kN toward zero.
        doc->m_WorkRecord.ChangeAllReadings([](Data_Struct& d) { d.load = float(int(d.control)); });
    }
    doc->SetModifiedFlag(true);
    ExchangeTableData(true);
    if (m_pDetailGrid) m_pDetailGrid->Invalidate();
    m_graph[2]->Invalidate();
}
