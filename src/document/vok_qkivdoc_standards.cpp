/*
 * Holds the built-in test standards as compact tables and expands them into the document's list of
 * kinds and standards. Rows refer by number to shared interval lists and criteria;
 * BuildStandardsTable turns them into blocks of ints, which InitStandards stores in m_vecExp. From
 * then on a standard is addressed by kind and position, both kept in the dialog records.
 * SelectStandard applies an entry to the scheme and WriteSchemeToStandard writes the scheme back
 * into its entry, so InitStandards has to run before either. The remaining functions answer
 * questions about the selected standard and the readings.
 */
#include "vok_qkivdoc.h"

#include "document/appcontext.h"
#include "print/printsetdlg.h"

#include <cmath>

namespace {

using Intervals = std::array<int, 9>;

// Reading-interval lists of the table (minutes), I1 .. I20; entry 0 unused.
const Intervals kIntervals[21] = {
    {},
    {5, 10, 15, 15, 15, 30, 30, 30, 30},          // I1
    {15, 15, 30, 30, 30, 30, 30, 30, 30},         // I2
    {5, 5, 5, 15, 15, 15, 30, 30, 30},            // I3
    {5, 10, 15, 15, 15, 15, 15, 15, 15},          // I4
    {5, 10, 15, 30, 30, 30, 30, 30, 30},          // I5
    {5, 5, 5, 5, 5, 5, 5, 5, 5},                  // I6
    {5, 10, 30, 30, 30, 30, 30, 30, 30},          // I7
    {10, 10, 10, 10, 10, 10, 10, 10, 10},         // I8
    {15, 15, 30, 60, 60, 60, 60, 60, 60},         // I9
    {5, 10, 15, 30, 60, 60, 60, 60, 60},          // I10
    {5, 5, 10, 10, 15, 15, 30, 30, 30},           // I11
    {5, 5, 10, 10, 30, 60, 60, 60, 60},           // I12
    {2, 3, 15, 20, 20, 60, 60, 60, 60},           // I13
    {2, 3, 15, 20, 20, 20, 20, 20, 20},           // I14
    {30, 30, 30, 30, 30, 30, 30, 30, 30},         // I15
    {30, 30, 120, 120, 120, 120, 120, 120, 120},  // I16
    {30, 30, 60, 60, 60, 60, 60, 60, 60},         // I17
    {10, 10, 10, 15, 15, 30, 30, 30, 30},         // I18
    {10, 20, 30, 60, 60, 60, 60, 60, 60},         // I19
    {1, 2, 2, 5, 10, 10, 10, 10, 10},             // I20
};

// Stability criteria and holding times of the table, C1 .. C20; entry 0 unused.
struct Criteria {
    float threshold;  // mm
    int count;
    int period;       // minutes
    int unloadTime;   // minutes per unloading level
    int lastTime;     // minutes after unloading to zero
    int holdTime;     // minutes per loading level, fast method
};
// Rows point here by position, so a new set belongs at the end, with the array size raised; one
// inserted in the middle would silently give other criteria to the rows that point past it. The
// same holds for the interval lists.
const Criteria kCriteria[21] = {
    {},
    {0.1f, 2, 60, 60, 180, 60},    // C1
    {0.1f, 2, 60, 15, 120, 60},    // C2
    {0.1f, 2, 10, 20, 40, 60},     // C3
    {0.1f, 2, 60, 30, 180, 60},    // C4
    {0.1f, 2, 60, 15, 60, 60},     // C5
    {0.1f, 1, 60, 30, 180, 60},    // C6
    {0.01f, 4, 5, 60, 60, 60},     // C7
    {0.1f, 1, 30, 60, 120, 60},    // C8
    {0.1f, 2, 30, 15, 60, 60},     // C9
    {0.1f, 1, 60, 60, 120, 60},    // C10
    {0.1f, 2, 60, 20, 60, 60},     // C11
    {0.1f, 2, 60, 15, 120, 30},    // C12
    {0.1f, 1, 60, 30, 120, 60},    // C13
    {0.1f, 1, 60, 60, 180, 60},    // C14
    {0.25f, 1, 60, 30, 180, 60},   // C15
    {0.1f, 2, 60, 30, 120, 60},    // C16
    {0.1f, 2, 60, 60, 0, 60},      // C17
    {0.01f, 3, 10, 60, 0, 60},     // C18
    {0.01f, 3, 10, 30, 30, 60},    // C19
    {0.03f, 2, 30, 30, 30, 60},    // C20
};

// A block as loading list / unloading list / criteria; all 0 for an empty block.
struct BlockRef {
    // {1, 2, 1} means loading list I1, unloading list I2 and criteria C1. The loading number
    // doubles as the mark for an empty block: with 0 here the other two are not looked at.
    int load = 0;
    int unload = 0;
    int criteria = 0;
};

struct StandardRow {
    const char16_t* code;
    const char16_t* title;
    bool slow;
    bool fast;
    BlockRef slowBlock;
    BlockRef fastBlock;
};

constexpr BlockRef kEmpty{};
constexpr bool Y = true;
constexpr bool N = false;

// The custom row closes the list of each kind, and InitStandards finds it as the last entry. New
// standards must go above it.
const char16_t kCustom[] = u"自定义";
const char16_t kPileCode[] = u"建筑基桩检测技术规范";
const char16_t kFoundationDesign[] = u"建筑地基基础设计规范";
const char16_t kGuangdong[] = u"广东省地基基础检侧规范";
const char16_t kGroundTreatment[] = u"建筑地基处理技术规范";

// A row's place becomes its standard index, which the scheme keeps in m_nStandard, so reordering
// rows changes what a kept index refers to. The codes also matter as text: SetLevelReadingCount
// and IsDBJ15Standard compare them.
const std::vector<StandardRow> kCompressionRows = {
    {u"JGJ106-2014", kPileCode, Y, N, {1, 2, 1}, kEmpty},
    {u"GB50007-2011", kFoundationDesign, Y, N, {3, 2, 1}, kEmpty},
    {u"DBJ15-60-2008快速", u"DBJ15-60-2008", N, Y, kEmpty, {4, 5, 2}},
    {u"DGJ32-2012收敛", u"江苏省地基基础检测规范", Y, N, {6, 6, 3}, kEmpty},
    {u"DB42/242-2014", u"Hubei", Y, N, {3, 2, 1}, kEmpty},
    {u"DG/TJ08-40-2010", kPileCode, Y, N, {1, 7, 4}, {1, 1, 5}},
    {u"SJG09-2015收敛", u"SJG09-2015", N, Y, kEmpty, {8, 5, 2}},
    {u"DB13(J)148-2012收敛", kFoundationDesign, N, Y, kEmpty, {4, 5, 2}},
    {u"JGJ340-2015", kPileCode, Y, N, {1, 9, 1}, {4, 10, 5}},
    {u"DLT5024-2005", kPileCode, Y, N, {1, 2, 1}, {11, 12, 6}},
    {u"TB10106-2010", kPileCode, Y, N, {1, 9, 1}, {11, 12, 6}},
    {u"DBJ15-60-2008慢速", kPileCode, Y, N, {1, 2, 1}, {4, 5, 5}},
    {u"JGJ106-2014(快速法)", kPileCode, N, Y, kEmpty, {4, 5, 5}},
    {kCustom, kCustom, Y, N, {1, 2, 1}, kEmpty},
};

const std::vector<StandardRow> kUpliftRows = {
    {u"GB50007-2011", u"GB50007-2011", Y, N, {3, 2, 1}, kEmpty},
    {u"JGJ106-2014", kPileCode, Y, N, {1, 2, 1}, kEmpty},
    {u"DBJ15-60-2008慢速", kPileCode, Y, N, {1, 2, 1}, {4, 5, 5}},
    {kCustom, kCustom, Y, Y, {3, 2, 1}, {3, 2, 1}},
};

const std::vector<StandardRow> kAnchorRows = {
    {u"GB50007-2011", u"GB50007-2011", Y, N, {6, 8, 7}, kEmpty},
    {kCustom, kCustom, Y, Y, {6, 8, 7}, {6, 8, 7}},
};

// The method flags and the blocks are independent. JGJ/T403-2017 has its fast flag off yet carries
// a fast block, and ORVA has its slow flag off yet carries a slow one; both blocks are filled.
const std::vector<StandardRow> kSelfBalancedRows = {
    {u"JT/T738-2009粗粒土", kGuangdong, Y, Y, {3, 3, 8}, {1, 1, 9}},
    {u"JT/T738-2009细粒土", kGuangdong, Y, Y, {3, 3, 10}, {1, 1, 5}},
    {u"下位移判稳", kGuangdong, Y, Y, {1, 2, 1}, {1, 1, 5}},
    {u"JGJ/T403-2017", kGuangdong, Y, N, {1, 2, 1}, {1, 2, 1}},
    {u"ORVA", kGuangdong, N, Y, {1, 2, 1}, {13, 14, 11}},
    {u"江西-自平衡", kGuangdong, Y, Y, {1, 2, 1}, {1, 1, 5}},
    {u"DBJ/T45-031-2016快速", kGuangdong, N, Y, kEmpty, {4, 5, 12}},
    {kCustom, kCustom, Y, Y, {3, 3, 8}, {1, 1, 9}},
};

const std::vector<StandardRow> kCompositeRows = {
    {u"JGJ79-2002", kGroundTreatment, Y, N, {15, 15, 6}, kEmpty},
    {u"JGJ79-2012", kGroundTreatment, Y, N, {15, 15, 6}, kEmpty},
    {u"DBJ15-60-2008", kGuangdong, Y, N, {1, 1, 13}, kEmpty},
    {u"JGJ340-2015", kGroundTreatment, Y, N, {15, 16, 14}, kEmpty},
    {u"DLT5024-2005(0.25)", kGroundTreatment, Y, N, {11, 12, 15}, kEmpty},
    {u"DLT5024-2005(0.10)", kGroundTreatment, Y, N, {11, 12, 6}, kEmpty},
    {u"TB10106-2010", kGroundTreatment, Y, N, {1, 17, 6}, kEmpty},
    {kCustom, kCustom, Y, Y, {15, 15, 6}, {15, 15, 6}},
};

// Shallow and deep plate tests share this list.
const std::vector<StandardRow> kPlateRows = {
    {u"GB50007-2011", kFoundationDesign, Y, N, {18, 1, 16}, kEmpty},
    {u"DBJ15-60-2008", kGuangdong, Y, N, {1, 1, 16}, kEmpty},
    {u"JGJ79-2012", kFoundationDesign, Y, N, {18, 1, 16}, kEmpty},
    {u"JGJ340-2015", kFoundationDesign, Y, N, {18, 19, 1}, kEmpty},
    {u"GB50007-2011(150判稳)", kFoundationDesign, Y, N, {18, 1, 16}, kEmpty},
    {u"JGJ79-2012(150判稳)", kFoundationDesign, Y, N, {18, 1, 16}, kEmpty},
    {u"JGJ340-2015(150判稳)", kFoundationDesign, Y, N, {18, 19, 1}, kEmpty},
    {kCustom, kCustom, Y, Y, {18, 1, 16}, {18, 1, 16}},
};

const std::vector<StandardRow> kInSituSoilRows = {
    {u"GB50021-2001", u"GB50021-2001", Y, N, {11, 15, 17}, kEmpty},
    {kCustom, kCustom, Y, Y, {11, 15, 17}, {11, 15, 17}},
};

const std::vector<StandardRow> kInSituRockRows = {
    {u"GB50021-2001", u"GB50021-2001", Y, N, {20, 15, 18}, kEmpty},
    {kCustom, kCustom, Y, Y, {20, 15, 18}, {20, 15, 18}},
};

const std::vector<StandardRow> kRockFoundationRows = {
    {u"GB50007-2011", kFoundationDesign, Y, N, {8, 8, 19}, kEmpty},
    {u"JGJ340-2015", kFoundationDesign, Y, N, {8, 8, 20}, kEmpty},
    {kCustom, kCustom, Y, Y, {8, 8, 19}, {8, 8, 19}},
};

// Indexed by test kind, so the order must follow the kind numbers in CExp. A kind added there
// needs its list here: a missing entry would be a null pointer, which BuildStandardsTable
// dereferences.
const std::vector<StandardRow>* const kKindRows[CExp::kKindCount] = {
    &kCompressionRows, &kUpliftRows, &kAnchorRows, &kSelfBalancedRows, &kCompositeRows,
    &kPlateRows, &kPlateRows, &kInSituSoilRows, &kInSituRockRows, &kRockFoundationRows,
};

// Expands one reference into a block. {4, 5, 2} writes 5, 10, 15, 15 and so on for loading, 5, 10,
// 15, 30 and so on for unloading, then C2: 0.1 mm, count 2, period 60, and times of 15, 120 and 60
// minutes.
void FillBlock(int* block, const BlockRef& ref)
{
    if (ref.load == 0)
        return;  // an empty block stays all 0
    CVOK_QKIVDoc::SetIntervalBlock(block + CExpGuiFan::kLoadIntervals, kIntervals[ref.load]);
    CVOK_QKIVDoc::SetIntervalBlock(block + CExpGuiFan::kUnloadIntervals, kIntervals[ref.unload]);
    const Criteria& c = kCriteria[ref.criteria];
    CVOK_QKIVDoc::SetCriteriaBlock(block, c.threshold, c.count, c.period, c.unloadTime,
                                   c.lastTime, c.holdTime);
}

// The entry at the scheme's standard index of a kind, or null when either lies outside.
const CExpGuiFan* EntryAt(const std::vector<CExp>& table, int kind, int index)
{
    if (kind < 0 || kind >= int(table.size()))
        return nullptr;
    const auto& list = table[size_t(kind)].m_vecStandards;
    if (index < 0 || index >= int(list.size()))
        return nullptr;
    // Points into the caller's table, so it is valid only while that table and its list stay
    // unchanged.
    return &list[size_t(index)];
}

} // namespace

void CVOK_QKIVDoc::SetIntervalBlock(int* block, const std::array<int, 9>& values)
{
    for (int i = 0; i < 9; ++i)
        block[i] = values[size_t(i)];
}

// The threshold is a float in a block of ints and therefore goes through SetBlockSettle. The other
// values are all plain ints, so swapped arguments would compile without notice.
void CVOK_QKIVDoc::SetCriteriaBlock(int* block, float threshold, int count, int period,
                                    int unloadTime, int lastTime, int holdTime)
{
    CExpGuiFan::SetBlockSettle(block, threshold);
    block[CExpGuiFan::kStableCount] = count;
    block[CExpGuiFan::kStablePeriod] = period;
    block[CExpGuiFan::kUnloadTime] = unloadTime;
    block[CExpGuiFan::kLastUnloadTime] = lastTime;
    block[CExpGuiFan::kHoldTime] = holdTime;
}

std::vector<CExp> CVOK_QKIVDoc::BuildStandardsTable()
{
    std::vector<CExp> table;
    table.reserve(CExp::kKindCount);
    for (int kind = 0; kind < CExp::kKindCount; ++kind) {
        CExp exp;
        exp.m_nId = kind;
        exp.m_strName = CExp::KindNames()[size_t(kind)];
        int position = 0;
        for (const StandardRow& row : *kKindRows[kind]) {
            CExpGuiFan entry;
            // Has to come before the fields are set; FillBlock leaves an empty block untouched and
            // relies on the zeros being there.
            entry.Reset();
            entry.m_nId = position++;
            entry.m_strCode = QString::fromUtf16(row.code);
            entry.m_strTitle = QString::fromUtf16(row.title);
            entry.m_bSlow = row.slow;
            entry.m_bFast = row.fast;
            FillBlock(entry.m_nSlow, row.slowBlock);
            FillBlock(entry.m_nFast, row.fastBlock);
            exp.m_vecStandards.push_back(entry);
        }
        table.push_back(exp);
    }
    return table;
}

// Builds the table afresh, which drops a custom scheme written into the earlier one. With a custom
// standard in use, its index is therefore set to the last entry of the kind, 13 for the 14
// compression rows, and the scheme is written into it again. The test kind must be settled first,
// as both steps use it; an unknown name counts as kind 0.
void CVOK_QKIVDoc::InitStandards()
{
    m_vecExp = BuildStandardsTable();
    const int kind = CExp::KindIndex(m_dlgInitSet.m_strTestType);
    m_dlgInitSet.m_nTestType = kind < 0 ? 0 : kind;
    if (m_dlgDataSet.m_bCustomStandard) {
        m_dlgDataSet.m_nStandard =
            int(m_vecExp[size_t(m_dlgInitSet.m_nTestType)].m_vecStandards.size()) - 1;
        WriteSchemeToStandard();
    }
}

// Writes the block of the method in use, fast or slow, and leaves the other as it was. It does not
// ask whether the entry is the custom one; InitStandards and OnDataSet check that before calling.
// An index outside the table writes nothing.
void CVOK_QKIVDoc::WriteSchemeToStandard()
{
    const int kind = m_dlgInitSet.m_nTestType;
    const int index = m_dlgDataSet.m_nStandard;
    if (!EntryAt(m_vecExp, kind, index))
        return;
    CExpGuiFan& entry = m_vecExp[size_t(kind)].m_vecStandards[size_t(index)];
    int* block = m_dlgDataSet.m_bFastLoad ? entry.m_nFast : entry.m_nSlow;
    for (int i = 0; i < CExpGuiFan::kIntervalCount; ++i) {
        block[CExpGuiFan::kLoadIntervals + i] = m_dlgDataSet.m_nLoadInterval[i];
        block[CExpGuiFan::kUnloadIntervals + i] = m_dlgDataSet.m_nUnloadInterval[i];
    }
    CExpGuiFan::SetBlockSettle(block, m_dlgDataSet.m_fStableSettle);
    block[CExpGuiFan::kStableCount] = m_dlgDataSet.m_nStableCount;
    block[CExpGuiFan::kStablePeriod] = m_dlgDataSet.m_nStablePeriod;
    block[CExpGuiFan::kUnloadTime] = m_dlgDataSet.m_nUnloadTime;
    block[CExpGuiFan::kLastUnloadTime] = m_dlgDataSet.m_nLastUnloadTime;
    block[CExpGuiFan::kHoldTime] = m_dlgDataSet.m_nHoldTime;
}

// With unit choice 0 the kind decides: kinds 0 to 3 give unit 0, higher ones unit 1. Otherwise
// choice 2 gives unit 1 and another choice unit 0. Unit, curve family and table title are updated
// even for a kind without standards, since the range check comes after them.
void CVOK_QKIVDoc::SelectStandard(int kind, int standardIndex)
{
    CInitSetDlg& project = m_dlgInitSet;
    if (project.m_nLoadUnitChoice == 0)
        project.m_nLoadUnit = kind > 3 ? 1 : 0;
    else
        project.m_nLoadUnit = project.m_nLoadUnitChoice == 2 ? 1 : 0;

    // Curve family and title follow the project's test type, not the kind argument, so the caller
    // must have stored the new type already.
    const int testType = project.m_nTestType;
    m_nCurveFamily = (testType == CExp::kUplift || testType == CExp::kAnchor) ? 1
                     : testType == CExp::kSelfBalanced                        ? 2
                                                                              : 0;
    emit curveFamilyChanged(m_nCurveFamily);

    PrintStyle& applied = AfxGetOutputSettings().m_applied;
    if (testType >= 0 && testType < int(applied.m_vecTableTitles.size()))
        applied.m_strTableTitle = applied.m_vecTableTitles[size_t(testType)];

    // A kind outside the table has no standards to apply; a negative index (a damaged file
    // or archive) selects the first standard.
    if (kind < 0 || kind >= int(m_vecExp.size()))
        return;
    m_dlgDataSet.SelectStandard(m_vecExp[size_t(kind)], kind, standardIndex < 0 ? 0 : standardIndex);
}

// Derives how many readings a level needs to last its minimum time. Codes are matched as whole
// texts, so in compression "JGJ106-2014" gets 120 minutes while its fast variant gets none.
// Without a minimum the earlier count stays.
void CVOK_QKIVDoc::SetLevelReadingCount(CInitSetDlg*, CDataSetDlg* scheme, std::vector<CExp> table)
{
    const int kind = CExp::KindIndex(m_dlgInitSet.m_strTestType);
    if (kind < 0)
        return;
    const CExpGuiFan* entry = EntryAt(table, kind, scheme->m_nStandard);
    const QString code = entry ? entry->m_strCode : QString();

    int minutes = 0;  // minimum level time; 0 for none
    switch (kind) {
    case CExp::kCompression:
    case CExp::kUplift:
        if (code == u"JGJ106-2014" || code == u"GB50007-2011")
            minutes = 120;
        break;
    case CExp::kAnchor: minutes = 20; break;
    case CExp::kSelfBalanced: minutes = 120; break;
    case CExp::kComposite: minutes = 60; break;
    case CExp::kShallowPlate:
    case CExp::kDeepPlate:
        if (code == u"GB50007-2011")
            minutes = 120;
        else if (code == u"DBJ15-60-2008")
            minutes = 60;
        break;
    default: break;
    }
    if (code == u"DBJ15-60-2008")
        minutes = 60;
    if (minutes == 0)
        return;

    // The scheme's nine loading intervals and its first unloading interval, unless all are
    // 0; then the selected standard's slow block.
    int intervals[10];
    for (int i = 0; i < 9; ++i)
        intervals[i] = scheme->m_nLoadInterval[i];
    intervals[9] = scheme->m_nUnloadInterval[0];
    bool anyPositive = false;
    for (int v : intervals)
        anyPositive = anyPositive || v > 0;
    if (!anyPositive)
        for (int i = 0; i < 10; ++i)
            intervals[i] = entry ? entry->m_nSlow[i] : 0;

    // Adds intervals until the minimum is reached; the count is one more than the intervals used.
    // For 120 minutes, 5, 10, 15, 15, 15, 30, 30 reach 120 after seven, giving 8 readings. If all
    // ten fall short, the result is 11.
    int sum = 0;
    int summed = 0;
    while (summed < 10) {
        sum += intervals[summed++];
        if (sum >= minutes)
            break;
    }
    scheme->m_nLevelReadings = summed + 1;
}

// Searches for the code within the text, so the variants with a slow or fast suffix count too.
// Kinds outside the list, or an index without an entry, give false.
bool CVOK_QKIVDoc::IsDBJ15Standard() const
{
    const int kind = m_dlgInitSet.m_nTestType;
    if (kind != CExp::kCompression && kind != CExp::kUplift && kind != CExp::kComposite
        && kind != CExp::kShallowPlate && kind != CExp::kDeepPlate)
        return false;
    const CExpGuiFan* entry = EntryAt(m_vecExp, kind, m_dlgDataSet.m_nStandard);
    return entry && entry->m_strCode.contains(u"DBJ15-60-2008");
}

bool CVOK_QKIVDoc::IsInitialLoadDip(int index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    return IsInitialLoadDip(m_WorkRecord.m_data.vector(), index);
}

// Finds the first three load levels and tells whether the second lies below both neighbours.
// Controls 200, 200, 100, 100, 300 give levels 200, 100 and 300, with the second spanning readings
// 2 and 3: index 2 or 3 gives true, index 0 gives false, and -1 asks about the data as a whole.
bool CVOK_QKIVDoc::IsInitialLoadDip(const std::vector<Data_Struct>& data, int index)
{
    if (data.size() < 3)
        return false;
    float levels[3] = {data[0].control, 0.0f, 0.0f};
    int known = 1;
    int first = -1;  // first reading of the second level
    int last = -1;   // last reading of the second level
    for (size_t i = 0; i < data.size() && known < 3; ++i) {
        const float control = data[i].control;
        // Compares with the control that opened the current level, not with the previous reading,
        // so a slow drift also starts a new level once it exceeds 0.1.
        if (std::fabs(control - levels[known - 1]) > 0.1) {
            levels[known++] = control;
            if (known == 2)
                first = int(i);
            else
                last = int(i) - 1;
        }
    }
    if (known < 3)
        return false;
    if (index != -1 && (index < first || index > last))
        return false;
    return levels[0] - levels[1] > 0.1 && levels[2] - levels[1] > 0.1;
}
