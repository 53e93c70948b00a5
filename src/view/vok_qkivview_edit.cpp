// A value typed into the detail table: checked, stored in the working record with an undo
// snapshot, logged in acquisition documents, recomputed and shown.

#include "view/vok_qkivview.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "record/testrecord.h"
#include "view/detailrowsource.h"

#include <cmath>

namespace {

// True while no commit is being processed; one commit at a time in the whole program.
bool g_bCellEditIdle = true;

const QString kLengthMessage = QStringLiteral("输入数值的长度太长,修改失败!");
const QString kLoadRangeMessage = QStringLiteral("输入的值不在范围(0~200000)内，修改失败！");
const QString kDisplacementMessage = QStringLiteral("输入的位移值超过最大范围，修改失败！");
const QString kNotNumberMessage = QStringLiteral("输入的内容不是数字，修改失败！");
const QString kUntypeableMessage = QStringLiteral("只能输入数字、小数点、负号和冒号");

// Turns a time into the fraction of a day, because log entries carry their old and new values as
// numbers. 06:00:00 gives 0.25; a date part is dropped with the whole days, and a text that cannot
// be parsed gives 0.
float dayFraction(const QString& time)
{
    COleDateTime t;
    if (!t.ParseDateTime(time)) return 0.0f;
    return float(t.m_dt - std::floor(t.m_dt));
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Marks a table row without a reading. It is the largest size_t, so it must be tested for before
// it is used as an index.
constexpr size_t kNoReading = size_t(-1);

}  // namespace

// Accepts a text only if all of it, apart from outer spaces, is a plain decimal number. "-1.5",
// ".5" and "12." pass; "1e5", "1.2.3" and a lone sign are refused. On a refused character or a
// lack of digits, value keeps what it held.
bool CVOK_QKIVView::ParseWholeNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    int digits = 0, points = 0;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) ++digits;
        else if (t[i] == QLatin1Char('.') && points == 0) ++points;
        else return false;
    }
    if (digits == 0) return false;
    value = cnum::atof(t.toLatin1().constData());
    return std::isfinite(value);
}

// Up to eight characters pass, sign, point and spaces included: "-1234.56" is accepted, a ninth
// character is not. The message is given here, so callers just return on "ERROR".
QString CVOK_QKIVView::CheckValueLength(QString text)
{
    if (text.size() < 9) return QStringLiteral("OK");
    Message(kLengthMessage);
    return QStringLiteral("ERROR");
}

// Checks the number in the unit the table shows, before StoredLoad converts it. Both ends of the
// range are allowed.
QString CVOK_QKIVView::CheckLoadRange(double shown)
{
    if (shown >= 0.0 && shown <= kLoadLimit) return QStringLiteral("OK");
    Message(kLoadRangeMessage);
    return QStringLiteral("ERROR");
}

QString CVOK_QKIVView::CheckDisplacementRange(double mm)
{
    if (mm >= -kDisplacementLimit && mm <= kDisplacementLimit) return QStringLiteral("OK");
    Message(kDisplacementMessage);
    return QStringLiteral("ERROR");
}

// Returns the time as HH:MM:SS, or "ERROR" after giving the message. With the soft keyboard the
// input is digits without colons; otherwise it needs two colons and parts of one or two
// characters.
QString CVOK_QKIVView::ValidateTimeText(QString t)
{
    const QString example = QStringLiteral("例如： 08:20:05");
    auto refuse = [this](const QString& m) {
        Message(m);
        return QStringLiteral("ERROR");
    };
    if (AfxGetAppContext().m_bSoftKeyboard) {
        if (t.size() != 5 && t.size() != 6)
            return refuse(QStringLiteral("修改失败！输入的时间的长度不正确，长度为5或6，例如，要显示时间 08:20:05，则要输入08:20:05！"));
        for (QChar c : t)
            if (!isDigit(c))
                return refuse(QStringLiteral("修改失败！输入的内容只能为数字，例如，要显示时间 08:20:05，则要输入08:20:05！"));
        // Six digits are hour, minute and second in pairs: 082005 becomes 08:20:05. The second
        // digit is limited to 3 only after a leading 2, so 195959 passes and 245959 does not.
        if (t.size() == 6) {
            if (t[0] > QLatin1Char('2')) return refuse(QStringLiteral("修改失败！小时不能大于23，即：输入的第一位不能大于2！"));
            if (t[0] == QLatin1Char('2') && t[1] > QLatin1Char('3'))
                return refuse(QStringLiteral("修改失败！小时不能大于23，即：输入的第二位不能大于3！"));
            if (t[2] > QLatin1Char('5')) return refuse(QStringLiteral("修改失败！分钟不能大于59，即：输入的第三位不能大于5！"));
            if (t[4] > QLatin1Char('5')) return refuse(QStringLiteral("修改失败！秒不能大于59，即：输入的第5位不能大于5！"));
            return t.mid(0, 2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.mid(4, 2);
        }
        // Five digits mean a one-digit hour, which needs no range check: 82005 becomes 08:20:05.
        // The tens of minutes and seconds are therefore at positions 1 and 3.
        if (t[1] > QLatin1Char('5')) return refuse(QStringLiteral("修改失败！分钟不能大于59，即：输入的第2位不能大于5！"));
        if (t[3] > QLatin1Char('5')) return refuse(QStringLiteral("修改失败！秒不能大于59，即：输入的第4位不能大于5！"));
        return QStringLiteral("0") + t[0] + QLatin1Char(':') + t.mid(1, 2) + QLatin1Char(':') + t.mid(3, 2);
    }

    // The limits follow from the format: "8:2:5" has 5 characters and "08:20:05" has 8.
    if (t.size() > 8 || t.size() < 5)
        return refuse(QStringLiteral("修改失败！输入时间的长度不正确，请按正确格式输入,") + example);
    // Exactly two colons make split return exactly three parts, which the loop below relies on
    // when it indexes them.
    if (t.count(QLatin1Char(':')) != 2)
        return refuse(QStringLiteral("修改失败！请按正确格式输入(两个冒号为英文冒号)，") + example);
    const QStringList parts = t.split(QLatin1Char(':'));
    const char* const partMessages[3] = {"修改失败！小时输入错误,请按正确格式输入，", "修改失败！分钟输入错误,请按正确格式输入，",
                                         "修改失败！秒输入错误,请按正确格式输入，"};
    QString fixed[3];
    for (int k = 0; k < 3; ++k) {
        const QString& p = parts[k];
        if (p.size() < 1 || p.size() > 2) return refuse(QString::fromUtf8(partMessages[k]) + example);
        // Each part is padded to two characters, so 8:2:5 becomes 08:02:05 and the checks below
        // can use fixed positions: hour at 0, minute at 3, second at 6.
        fixed[k] = p.size() == 1 ? QStringLiteral("0") + p : p;
    }
    const QString s = fixed[0] + QLatin1Char(':') + fixed[1] + QLatin1Char(':') + fixed[2];
    const QString hourMessage = QStringLiteral("修改失败！小时不能大于23且不能小于0，例如： 23:20:05");
    const QString digitsMessage = QStringLiteral("修改失败！输入只能为数字，例如： 08:20:05");
    if (s[0] < QLatin1Char('0') || s[0] > QLatin1Char('2')) return refuse(hourMessage);
    if (s[0] == QLatin1Char('2')) {
        if (s[1] < QLatin1Char('0') || s[1] > QLatin1Char('3')) return refuse(hourMessage);
    } else if (!isDigit(s[1])) {
        return refuse(QStringLiteral("修改失败！只能输入数字，例如： 08:20:05"));
    }
    // Comparing with '0' and '5' turns away letters as well as values of 60 and more, so no
    // separate digit check is needed for this place.
    if (s[3] < QLatin1Char('0') || s[3] > QLatin1Char('5'))
        return refuse(QStringLiteral("修改失败！输入只能为数字且分钟输入不能大于59且不能小于0，例如： 23:20:05"));
    if (!isDigit(s[4])) return refuse(digitsMessage);
    if (s[6] < QLatin1Char('0') || s[6] > QLatin1Char('5'))
        return refuse(QStringLiteral("修改失败！输入只能为数字且秒不能大于59且不能小于0，例如： 13:20:05"));
    if (!isDigit(s[7])) return refuse(digitsMessage);
    return s;
}

// A single edit is a commit of one cell. The result is 0 whether the value was stored or refused;
// refusals reach the user as a message.
int CVOK_QKIVView::OnGridCellEdited(int r, int c)
{
    CommitCells({CCellID(r, c)});
    return 0;
}

void CVOK_QKIVView::OnGridCellsEdited(const QList<CCellID>& cells, const QList<RefusedField>& refused)
{
    CommitCells(cells, refused);
}

void CVOK_QKIVView::CommitOpenCellEdit()
{
    if (m_pDetailGrid) m_pDetailGrid->CommitCellEdit();
}

// Gives the index of the row's reading in the record's full set, or kNoReading when there is no
// row source.
size_t CVOK_QKIVView::DetailRowReading(int row) const
{
    return m_pDetailSource ? m_pDetailSource->ShownReading(row) : kNoReading;
}

QString CVOK_QKIVView::ShownCellText(const CCellID& cell) const
{
    return m_pDetailSource ? m_pDetailSource->CellText(cell.row, cell.col) : QString();
}

// Builds one line naming row, column, typed text and reasons. Rows are counted from 1 below the
// two header rows, so grid row 2 is reported as row 1.
QString CVOK_QKIVView::CellRefusal(const CCellID& cell, const QString& text, const QStringList& messages) const
{
    // Gauge and average columns have their own title in the second header row. Lead columns are
    // blank there and take theirs from the first.
    QString column = m_pDetailGrid->GetItemText(1, cell.col).trimmed();
    if (column.isEmpty()) column = m_pDetailGrid->GetItemText(0, cell.col).trimmed();
    return cnum::qformat("第%d行", cell.row - 1) + QStringLiteral(" ") + column + QStringLiteral(" “") + text
           + QStringLiteral("”：") + messages.join(QLatin1Char(' '));
}

// Takes the typed texts, stores them cell by cell through CommitCell under the record lock,
// recalculates once, then refills the table and reports refusals. Undo step, recalculation and
// message are shared by the whole commit, however many cells it has.
void CVOK_QKIVView::CommitCells(const QList<CCellID>& cells, const QList<RefusedField>& refused)
{
    if (!g_bCellEditIdle || !m_pDocument || !m_pDetailGrid || !m_pDetailSource) return;
    // Both ways out below must set the flag back, or no later edit would be taken.
    g_bCellEditIdle = false;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    // A row names the reading the table shows in it, whatever a running test's samples or the
    // earlier cells of this commit did to the record's rows meanwhile.
    auto isReadingRow = [&](const CCellID& cell) { return DetailRowReading(cell.row) != kNoReading; };

    // Every text is taken before the first value is stored: the refill at the end shows the
    // record again in every cell. A text that is the one shown is no edit: the stored value
    // stays unrounded.
    std::vector<std::pair<CCellID, QString>> typed;
    for (const CCellID& cell : cells) {
        if (!isReadingRow(cell)) continue;
        const QString text = m_pDetailGrid->GetItemText(cell.row, cell.col);
        if (text != ShownCellText(cell)) typed.emplace_back(cell, text);
    }
    QStringList refusals;
    // Fields refused while typing carry no value to store; they are just reported, and only for
    // rows that show a reading.
    for (const RefusedField& field : refused)
        if (isReadingRow(field.cell)) refusals += CellRefusal(field.cell, field.text, {kUntypeableMessage});
    if (typed.empty() && refusals.isEmpty()) {
        g_bCellEditIdle = true;
        return;
    }

    CellEditBatch batch;
    {
        // The lock spans storing and recalculating, so no other holder of it sees new values
        // beside old results. The block ends before the table is refilled and the message shown,
        // so a waiting user does not hold the record.
        std::unique_lock<std::recursive_mutex> lock(doc->m_recordLock);
        for (const auto& [cell, text] : typed) {
            // The checks' messages are held back until the record is free again.
            QStringList messages;
            // The pointer refers to a list local to this round, so it has to be cleared before the
            // round ends.
            m_pHeldMessages = &messages;
            CommitCell(cell.row, cell.col, text, batch);
            m_pHeldMessages = nullptr;
            // No message means the value passed, even if it equalled the stored one. Hence
            // accepted and stored are kept apart: the first leads to recalculation, the second to
            // the modified flag and the undo step.
            if (messages.isEmpty()) {
                batch.accepted = true;
                continue;
            }
            // A lone edit needs no cell name, as the user has just typed it; with several cells
            // each refusal says where it belongs.
            refusals += typed.size() == 1 && refused.isEmpty() ? messages.join(QLatin1Char('\n'))
                                                                : CellRefusal(cell, text, messages);
        }
        if (batch.accepted) {
            // Recalculation waits until the last cell is stored, so values that belong together
            // are never evaluated half changed.
            if (doc->m_bOpened) rec.Recalculate();
            else if (doc->m_bAcquisition) rec.RecalculateAll();
        }
    }
    if (typed.size() + refused.size() > 1 && !refusals.isEmpty())
        refusals.prepend(QStringLiteral("以下单元格的值未能写入："));

    // A commit that changed nothing leaves no undo step behind.
    if (batch.undoBegun && !batch.stored) doc->WithdrawUndo(batch.ticket);
    if (batch.stored) doc->SetModifiedFlag(true);
    // The refused cells show their readings again before the message says why.
    ExchangeTableData(true);
    m_pDetailGrid->Invalidate();
    if (batch.accepted) {
        m_graph[2]->m_bRescale = 1;
        m_graph[2]->Invalidate();
    }
    if (!refusals.isEmpty()) Message(refusals.join(QLatin1Char('\n')));
    g_bCellEditIdle = true;
}

// Checks one text and stores it by its column: control load, load, gauge or time. Other columns
// match no branch and change nothing. CommitCells calls it with the record locked and messages
// held back, and does the recalculation itself; the outcome is passed back through batch and those
// messages.
void CVOK_QKIVView::CommitCell(int r, int c, const QString& t, CellEditBatch& batch)
{
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    // The reading's index in the full set, which no edit of a value moves.
    const size_t index = m_pDetailSource->ShownReading(r);
    if (index == kNoReading) return;
    // The reading is looked up at each use, so no reference to it is kept across a change of the
    // record.
    auto reading = [&]() -> const Data_Struct& { return rec.m_allData[index]; };
    const int L = LeadCount(m_nColumnMode);
    const LeadColumns lead = Lead(m_nColumnMode);
    const bool log = doc->m_bAcquisition;

    // One undo step for all cells of the commit, taken once the first value has passed.
    auto passed = [&] {
        // Called after the checks and before the change, so the snapshot holds the old values and
        // a refused text creates no undo step. Later cells of the same commit find undoBegun set
        // and share the ticket.
        if (!batch.undoBegun) batch.ticket = doc->BeginUndo(0);
        batch.undoBegun = true;
    };
    // A number typed into a load cell, in stored kN; false after the refusal message.
    auto typedLoad = [&](double& shown, double& kn) {
        // Length, number and range are checked in this order, so one refusal gives one message.
        // The caller gets the value twice: as shown, for comparison and log, and in kN, for
        // storage.
        if (CheckValueLength(t) == QLatin1String("ERROR")) return false;
        if (!ParseWholeNumber(t, shown)) {
            Message(kNotNumberMessage);
            return false;
        }
        if (CheckLoadRange(shown) == QLatin1String("ERROR")) return false;
        kn = StoredLoad(shown);
        return true;
    };
    auto addLog = [&](const QString& text, float before, float after) {
        if (!log) return;
        LogEntry_Struct e;
        e.kind = 0;
        e.text = text;
        e.oldValue = before;
        e.newValue = after;
        doc->m_FileRecord.AddLog(e);
    };

    if (c == 0) {
        double v = 0, kn = 0;
        if (!typedLoad(v, kn)) return;
        passed();
        // The comparison is made in the shown unit with a tolerance, because a stored float seldom
        // equals the typed double: 123.4 is held as about 123.4000015 and must not count as
        // changed.
        if (std::fabs(ShownLoad(reading().control) - v) > 0.001) {
            // The level's rows share one merged control-load cell; the edit applies to all.
            const CGridCell* cell = m_pDetailGrid->GetCell(r, 0);
            // The span counts the rows below the first one, as GroupDetailRows set it; an unmerged
            // cell gives 0. Rows at the end that show no reading are then taken off, so the last
            // index used below is a valid one.
            int extra = cell ? std::max(cell->m_nRowSpan, 0) : 0;
            while (extra > 0 && m_pDetailSource->ShownReading(r + extra) == kNoReading) --extra;
            // Each row of the level gets its own log entry with its own old load. This must come
            // before the change, which overwrites those loads.
            for (int k = 0; k <= extra; ++k)
                addLog(cnum::qformat("控载: %d行", r - 1 + k),
                       ShownLoad(rec.m_allData[m_pDetailSource->ShownReading(r + k)].control), float(v));
            // The level's reading that the standard leaves out takes the new load with it.
            const size_t first = rec.LevelStartOf(index, m_pDetailSource->HidesReadingBefore(r));
            // The range includes both ends, which is why edits of a single reading pass the same
            // index twice.
            rec.ChangeFullRange(first, m_pDetailSource->ShownReading(r + extra),
                                [&](Data_Struct& d) { d.control = float(kn); });
            batch.stored = true;
        }
    } else if (c == lead.load) {
        double v = 0, kn = 0;
        if (!typedLoad(v, kn)) return;
        passed();
        // The old load is copied before the change, since the log and the comparison both need it.
        const float before = reading().load;
        if (std::fabs(ShownLoad(before) - v) > 0.001) {
            addLog(cnum::qformat("荷载: %d行", r - 1), ShownLoad(before), float(v));
            // A typed load takes its pressure from the jack equation.
            const float pressure = doc->LoadToOilPressure(float(kn), true);
            rec.ChangeFullRange(index, index, [&](Data_Struct& d) {
                d.load = float(kn);
                d.pressure = pressure;
            });
            batch.stored = true;
        }
    } else if (c >= L && c < L + m_nGaugeColumns && c - L < int(m_detailOrder.size())) {
        double v = 0;
        if (CheckValueLength(t) == QLatin1String("ERROR")) return;
        if (!ParseWholeNumber(t, v)) {
            Message(kNotNumberMessage);
            return;
        }
        if (CheckDisplacementRange(v) == QLatin1String("ERROR")) return;
        passed();
        // Turns the column back into its sensor channel. With L = 5 and the order 1, 3, 0, 2,
        // column 7 is entry 2, which is channel 0 and is logged as gauge 1.
        const int channel = m_detailOrder[size_t(c - L)];
        const float before = reading().gauge[channel];
        if (std::fabs(before - v) > 0.001) {
            addLog(cnum::qformat("表%d: %d行", channel + 1, r - 1), before, float(v));
            rec.ChangeFullRange(index, index, [&](Data_Struct& d) { d.gauge[channel] = float(v); });
            batch.stored = true;
        }
    } else if (c == lead.time && lead.time >= 0) {
        const QString before = reading().time;
        // An unchanged time leaves before validation. With the soft keyboard the stored form with
        // colons would otherwise be refused for its length.
        if (t == before) return;
        const QString fixed = ValidateTimeText(t);
        if (fixed == QLatin1String("ERROR")) return;
        passed();
        // The completed text can equal the stored one although the typed text did not: 8:20:05
        // over 08:20:05 stores nothing, and CommitCells withdraws the undo step if no other cell
        // changed.
        if (fixed != before) {
            addLog(cnum::qformat("观测时间: %d行", r - 1), dayFraction(before), dayFraction(fixed));
            rec.ChangeFullRange(index, index, [&](Data_Struct& d) { d.time = fixed; });
            batch.stored = true;
        }
    }
}
