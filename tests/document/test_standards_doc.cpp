// The document's operations around the standards table: building it with the project's kind
// and the custom write-back, selection, readings per level and the two queries.
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "print/printsetdlg.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the document's work on the table m_vecExp, indexed by kind and then by standard,
// together with the kind in m_dlgInitSet and the scheme in m_dlgDataSet. InitStandards finds the
// kind index from the kind name and, for a custom scheme, writes the scheme's values into the
// kind's last entry. SelectStandard goes the other way: it copies an entry's block into the scheme
// and sets load unit, curve family and table title. The remaining tests cover the readings per
// level, the DBJ15 query and the dip at the start of loading.
class StandardsDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Set before the document is constructed and removed only after it is destroyed, so its
        // whole life runs with the temporary home.
        qputenv("VOK_QKIV_HOME", m_home.path().toUtf8());
        m_doc = std::make_unique<CVOK_QKIVDoc>();
    }
    void TearDown() override
    {
        // The document goes first, because its destruction still writes the output settings. Only
        // then is the application's pointer to them cleared, so that it does not dangle into the
        // next test.
        m_doc.reset();
        AfxGetAppContext().m_pOutputSettings = nullptr;
        qunsetenv("VOK_QKIV_HOME");
    }

    // Keeps index and name in step, as some operations go by the index and others by the name. It
    // looks the name up, so kind has to be 0 to 9; tests of other kinds set m_nTestType directly.
    void SetKind(int kind)
    {
        m_doc->m_dlgInitSet.m_nTestType = kind;
        m_doc->m_dlgInitSet.m_strTestType = CExp::KindNames()[size_t(kind)];
    }

    const CExpGuiFan& Entry(int kind, int index) const
    {
        return m_doc->m_vecExp[size_t(kind)].m_vecStandards[size_t(index)];
    }

    QTemporaryDir m_home;
    // The document writes the output settings when it is destroyed: they outlive it.
    CPrintSetDlg m_output;
    std::unique_ptr<CVOK_QKIVDoc> m_doc;
};

TEST_F(StandardsDoc, ConstructionBuildsTheTable)
{
    ASSERT_EQ(m_doc->m_vecExp.size(), 10u);
    EXPECT_EQ(m_doc->m_vecExp[3].m_vecStandards.size(), 8u);
}

TEST_F(StandardsDoc, KindIndexFollowsTheKindName)
{
    struct Case {
        QString name;
        int index;
    };
    const Case cases[] = {
        {QStringLiteral("自平衡"), 3},
        {QStringLiteral("岩基荷载"), 9},
        {QStringLiteral("原位试验-土层"), 7},
        {QStringLiteral("自平衡 "), 0},    // exact comparison only
        {QStringLiteral("unknown"), 0},
        {QString(), 0},
    };
    for (const Case& c : cases) {
        m_doc->m_dlgInitSet.m_strTestType = c.name;
        // 5 is no expected result, so an index left alone would show. Names that match no kind end
        // at 0.
        m_doc->m_dlgInitSet.m_nTestType = 5;
        m_doc->InitStandards();
        EXPECT_EQ(m_doc->m_dlgInitSet.m_nTestType, c.index) << c.name.toStdString();
    }
}

TEST_F(StandardsDoc, CustomSchemeIsWrittenIntoTheCustomEntry)
{
    CDataSetDlg& scheme = m_doc->m_dlgDataSet;
    m_doc->m_dlgInitSet.m_strTestType = QStringLiteral("单桩竖向抗拔");
    scheme.m_bCustomStandard = true;
    scheme.m_nStandard = 0;
    // Load slots get 1 to 9 and unload slots 20 to 28, so a value that landed in a wrong slot
    // would show.
    for (int i = 0; i < 9; ++i) {
        scheme.m_nLoadInterval[i] = 1 + i;
        scheme.m_nUnloadInterval[i] = 20 + i;
    }
    scheme.m_fStableSettle = 0.05f;
    scheme.m_nStableCount = 3;
    scheme.m_nStablePeriod = 45;
    scheme.m_nUnloadTime = 25;
    scheme.m_nLastUnloadTime = 90;
    scheme.m_nHoldTime = 75;
    scheme.m_bFastLoad = 1;
    m_doc->InitStandards();

    EXPECT_EQ(m_doc->m_dlgInitSet.m_nTestType, 1);
    // The index moves from 0 to 3, the last of the kind's four entries, which is the custom one.
    EXPECT_EQ(scheme.m_nStandard, 3);
    const CExpGuiFan& custom = Entry(1, 3);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(custom.m_nFast[i], 1 + i);
        EXPECT_EQ(custom.m_nFast[9 + i], 20 + i);
    }
    // Slot 18 holds the bits of a float in an int array, so it is read through BlockSettle and not
    // compared as a number.
    EXPECT_EQ(CExpGuiFan::BlockSettle(custom.m_nFast), 0.05f);
    EXPECT_EQ(custom.m_nFast[19], 3);
    EXPECT_EQ(custom.m_nFast[20], 45);
    EXPECT_EQ(custom.m_nFast[21], 25);
    EXPECT_EQ(custom.m_nFast[22], 90);
    EXPECT_EQ(custom.m_nFast[23], 75);
    // The slow block keeps the table's values; other entries are untouched.
    EXPECT_EQ(custom.m_nSlow[0], 5);
    EXPECT_EQ(custom.m_nSlow[23], 60);
    EXPECT_EQ(Entry(1, 0).m_nSlow[0], 5);

    // The slow method writes the slow block.
    scheme.m_bFastLoad = 0;
    scheme.m_nStableCount = 4;
    // The standard index is already 3 and the kind index 1, so the write-back finds the custom
    // entry without InitStandards. It touches one block: the fast count stays 3 while the slow one
    // becomes 4.
    m_doc->WriteSchemeToStandard();
    EXPECT_EQ(custom.m_nSlow[0], 1);
    EXPECT_EQ(custom.m_nSlow[19], 4);
    EXPECT_EQ(custom.m_nFast[19], 3);
}

TEST_F(StandardsDoc, NoCustomStandardLeavesTableAndIndex)
{
    m_doc->m_dlgInitSet.m_strTestType = QStringLiteral("复合地基");
    m_doc->m_dlgDataSet.m_nStandard = 2;
    m_doc->m_dlgDataSet.m_nLoadInterval[0] = 99;
    m_doc->InitStandards();
    EXPECT_EQ(m_doc->m_dlgDataSet.m_nStandard, 2);
    for (const CExpGuiFan& e : m_doc->m_vecExp[4].m_vecStandards)
        EXPECT_NE(e.m_nSlow[0], 99);
}

TEST_F(StandardsDoc, WriteBackIgnoresIndexesOutsideTheList)
{
    SetKind(2);
    // A copy, not a reference, so the table can be compared with its state before the calls. Kind
    // 2 has two entries, which makes 2 the first index past the end.
    const auto before = m_doc->m_vecExp[2].m_vecStandards;
    m_doc->m_dlgDataSet.m_nLoadInterval[0] = 99;
    for (int index : {-1, 2, 100}) {
        m_doc->m_dlgDataSet.m_nStandard = index;
        m_doc->WriteSchemeToStandard();
    }
    // With the standard index valid at 0, the kind index alone has to stop the write, above the
    // table at 10 and below it at -1.
    m_doc->m_dlgInitSet.m_nTestType = 10;
    m_doc->m_dlgDataSet.m_nStandard = 0;
    m_doc->WriteSchemeToStandard();
    m_doc->m_dlgInitSet.m_nTestType = -1;
    m_doc->WriteSchemeToStandard();
    for (size_t s = 0; s < before.size(); ++s)
        EXPECT_EQ(m_doc->m_vecExp[2].m_vecStandards[s].m_nSlow[0], before[s].m_nSlow[0]);
}

TEST_F(StandardsDoc, SelectStandardSetsTheLoadUnit)
{
    struct Case {
        int choice;
        int kind;
        int unit;
    };
    // Choice 0 lets the kind decide: kinds 0 and 3 give unit 0, kinds 4 and 9 unit 1. For the
    // kinds tried, choice 1 gives unit 0 and choice 2 unit 1.
    const Case cases[] = {
        {0, 0, 0}, {0, 3, 0}, {0, 4, 1}, {0, 9, 1},
        {1, 4, 0}, {1, 9, 0}, {1, 0, 0},
        {2, 0, 1}, {2, 4, 1},
    };
    for (const Case& c : cases) {
        SetKind(c.kind);
        m_doc->m_dlgInitSet.m_nLoadUnitChoice = c.choice;
        // Starts from the opposite unit, so a call that sets nothing fails.
        m_doc->m_dlgInitSet.m_nLoadUnit = 1 - c.unit;
        m_doc->SelectStandard(c.kind, 0);
        EXPECT_EQ(m_doc->m_dlgInitSet.m_nLoadUnit, c.unit) << "choice " << c.choice << " kind " << c.kind;
    }
}

TEST_F(StandardsDoc, SelectStandardGivesTheChartsTheirCurveFamily)
{
    QSignalSpy spy(m_doc.get(), &CVOK_QKIVDoc::curveFamilyChanged);
    const int families[10] = {0, 1, 1, 2, 0, 0, 0, 0, 0, 0};
    for (int kind = 0; kind < 10; ++kind) {
        SetKind(kind);
        m_doc->SelectStandard(kind, 0);
        EXPECT_EQ(m_doc->m_nCurveFamily, families[kind]) << kind;
        // takeFirst below empties the spy, so each round must bring exactly one signal, also when
        // the family is the same as in the round before, as for kinds 5 to 9.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), families[kind]);
    }
}

TEST_F(StandardsDoc, SelectStandardTakesTheKindsTitleIntoTheOutputSettings)
{
    CPrintSetDlg& output = m_output;
    // Without a main window nothing is touched (and nothing fails).
    SetKind(4);
    m_doc->SelectStandard(4, 0);
    EXPECT_EQ(output.m_applied.m_strTableTitle, u"单桩竖向抗压静载试验");

    AfxGetAppContext().m_pOutputSettings = &output;
    m_doc->SelectStandard(4, 0);
    EXPECT_EQ(output.m_applied.m_strTableTitle, u"复合地基静载试验");
    EXPECT_EQ(output.m_working.m_strTableTitle, u"单桩竖向抗压静载试验");

    // A kind beyond the title list leaves the title.
    output.m_applied.m_vecTableTitles.resize(3);
    SetKind(5);
    m_doc->SelectStandard(5, 0);
    // The list now ends at index 2, so kind 5 finds no title and the one of kind 4 stays. Kind 2
    // is the last that still finds its own.
    EXPECT_EQ(output.m_applied.m_strTableTitle, u"复合地基静载试验");
    SetKind(2);
    m_doc->SelectStandard(2, 0);
    EXPECT_EQ(output.m_applied.m_strTableTitle, u"岩石锚杆抗拔静载试验");
}

TEST_F(StandardsDoc, SelectStandardAppliesTheEntrysBlock)
{
    CDataSetDlg& scheme = m_doc->m_dlgDataSet;
    SetKind(0);
    // Fast-only entry: the fast block is applied.
    m_doc->SelectStandard(0, 2);
    EXPECT_EQ(scheme.m_nStandard, 2);
    EXPECT_EQ(scheme.m_bFastLoad, 1);
    EXPECT_FALSE(scheme.m_bCustomStandard);
    EXPECT_EQ(scheme.m_nLoadInterval[5], 15);   // I4
    EXPECT_EQ(scheme.m_nUnloadInterval[3], 30); // I5
    EXPECT_EQ(scheme.m_nLastUnloadTime, 120);

    // Beyond the list: the custom entry with its slow block.
    SetKind(2);
    m_doc->SelectStandard(2, 2);
    // Index 2 is past kind 2's two entries and lands on the last. That entry offers both methods,
    // and the slow one wins.
    EXPECT_EQ(scheme.m_nStandard, 1);
    EXPECT_TRUE(scheme.m_bCustomStandard);
    EXPECT_EQ(scheme.m_bFastLoad, 0);
    EXPECT_EQ(scheme.m_fStableSettle, 0.01f);
    EXPECT_EQ(scheme.m_nStableCount, 4);
    EXPECT_EQ(scheme.m_nUnloadInterval[0], 10);

    // A negative index selects the first standard.
    SetKind(9);
    m_doc->SelectStandard(9, -1);
    EXPECT_EQ(scheme.m_nStandard, 0);
    EXPECT_EQ(scheme.m_nStableCount, 3);

    // A kind outside the table changes no scheme value.
    scheme.m_nStandard = 1;
    m_doc->SelectStandard(10, 0);
    m_doc->SelectStandard(-1, 0);
    EXPECT_EQ(scheme.m_nStandard, 1);
}

struct ReadingCountCase {
    const char16_t* kindName;
    int standard;
    bool zeroIntervals;       // all scheme intervals 0
    int count;                // expected m_nLevelReadings; -1: unchanged
};

// The intervals are summed until they reach a period T that depends on kind and standard, and the
// result is the number of values used plus one. For T 60 the running sums 5, 15, 30, 45, 60 take
// five values, giving 6. If the scheme's intervals are all zero, those of the standard are summed
// instead. Kinds and codes without a T leave the count alone.
TEST_F(StandardsDoc, ReadingsPerLevelFromKindAndStandard)
{
    const ReadingCountCase cases[] = {
        {u"单桩竖向抗压", 0, false, 8},     // JGJ106-2014, T 120: 5 ... 120 after 7 values
        {u"单桩竖向抗压", 1, false, 8},     // GB50007-2011
        {u"单桩竖向抗压", 2, false, -1},    // "DBJ15-60-2008快速" is not the plain code
        {u"单桩竖向抗压", 8, false, -1},
        {u"单桩竖向抗拔", 1, false, 8},
        {u"单桩竖向抗拔", 2, false, -1},
        {u"岩石锚杆抗拔", 0, true, 5},      // the standard's 5-minute intervals reach 20
        {u"岩石锚杆抗拔", 0, false, 4},     // 5, 15, 30
        {u"自平衡", 4, false, 8},
        {u"复合地基", 2, false, 6},         // DBJ15-60-2008, T 60: 5, 15, 30, 45, 60
        {u"复合地基", 0, false, 6},
        {u"复合地基", 0, true, 3},          // I15: 30, 60
        {u"浅层平板", 0, false, 8},
        {u"浅层平板", 1, false, 6},
        {u"深层平板", 1, false, 6},
        {u"深层平板", 2, false, -1},
        {u"原位试验-土层", 0, false, -1},
        {u"原位试验-岩基", 0, false, -1},
        {u"岩基荷载", 0, false, -1},
        {u"unknown", 0, false, -1},
        {u"复合地基", 20, false, 6},        // no entry: T from the kind alone
        {u"复合地基", 20, true, 11},        // and nothing to sum
    };
    for (const ReadingCountCase& c : cases) {
        CDataSetDlg scheme;
        scheme.m_nStandard = c.standard;
        // No row expects 42, so it tells an untouched count from a written one.
        scheme.m_nLevelReadings = 42;
        if (c.zeroIntervals)
            for (int i = 0; i < 9; ++i)
                scheme.m_nLoadInterval[i] = scheme.m_nUnloadInterval[i] = 0;
        m_doc->m_dlgInitSet.m_strTestType = QString::fromUtf16(c.kindName);
        m_doc->m_dlgInitSet.m_nTestType = 0;   // the name decides, not the index
        m_doc->SetLevelReadingCount(nullptr, &scheme, m_doc->m_vecExp);
        EXPECT_EQ(scheme.m_nLevelReadings, c.count == -1 ? 42 : c.count)
            << QString::fromUtf16(c.kindName).toStdString() << " standard " << c.standard;
    }
}

TEST_F(StandardsDoc, ReadingsPerLevelSumsAtMostTenIntervals)
{
    m_doc->m_dlgInitSet.m_strTestType = QStringLiteral("自平衡");
    CDataSetDlg scheme;
    for (int i = 0; i < 9; ++i)
        scheme.m_nLoadInterval[i] = 1;
    scheme.m_nUnloadInterval[0] = 1;
    m_doc->SetLevelReadingCount(nullptr, &scheme, m_doc->m_vecExp);
    // Nine load intervals and the first unload interval sum to 10, far below 120, so the limit of
    // ten values ends the sum: 10 + 1.
    EXPECT_EQ(scheme.m_nLevelReadings, 11);

    // The first unloading interval is the tenth value: 9 × 10 + 30 reaches 120.
    for (int i = 0; i < 9; ++i)
        scheme.m_nLoadInterval[i] = 10;
    scheme.m_nUnloadInterval[0] = 30;
    m_doc->SetLevelReadingCount(nullptr, &scheme, m_doc->m_vecExp);
    EXPECT_EQ(scheme.m_nLevelReadings, 11);

    // One positive interval among zeros keeps the scheme's list: 0 ... 0 then 200.
    for (int i = 0; i < 9; ++i)
        scheme.m_nLoadInterval[i] = 0;
    scheme.m_nLoadInterval[3] = 200;
    m_doc->SetLevelReadingCount(nullptr, &scheme, m_doc->m_vecExp);
    EXPECT_EQ(scheme.m_nLevelReadings, 5);
}

TEST_F(StandardsDoc, DBJ15QueryCoversExactlyTheDBJ15Standards)
{
    for (int kind = 0; kind < 10; ++kind) {
        SetKind(kind);
        const int n = int(m_doc->m_vecExp[size_t(kind)].m_vecStandards.size());
        for (int s = 0; s < n; ++s) {
            m_doc->m_dlgDataSet.m_nStandard = s;
            // Positions of the codes that begin with DBJ15. Kind 3 has DBJ/T45-031-2016 in its
            // list, which does not count as one.
            const bool expected = (kind == 0 && (s == 2 || s == 11)) || (kind == 1 && s == 2)
                                  || ((kind == 4) && s == 2) || ((kind == 5 || kind == 6) && s == 1);
            EXPECT_EQ(m_doc->IsDBJ15Standard(), expected) << "kind " << kind << " standard " << s;
        }
        for (int s : {-1, n, 1000}) {
            m_doc->m_dlgDataSet.m_nStandard = s;
            EXPECT_FALSE(m_doc->IsDBJ15Standard()) << "kind " << kind << " standard " << s;
        }
    }
    // A self-balanced test is never DBJ15, even with a DBJ-coded custom entry.
    SetKind(3);
    m_doc->m_vecExp[3].m_vecStandards[7].m_strCode = QStringLiteral("DBJ15-60-2008");
    m_doc->m_dlgDataSet.m_nStandard = 7;
    EXPECT_FALSE(m_doc->IsDBJ15Standard());
    for (int kind : {-1, 10}) {
        m_doc->m_dlgInitSet.m_nTestType = kind;
        m_doc->m_dlgDataSet.m_nStandard = 0;
        EXPECT_FALSE(m_doc->IsDBJ15Standard());
    }
}

// Readings within 0.1 of a level's first value belong to that level. There is a dip when the
// second level lies below the first and a third one above the second, as in 100, 50, 50, 200.
// Index -1 asks about the record as a whole, an index from 0 up whether that reading lies in the
// second level, so 1 and 2 are true there and 0 and 3 false.
TEST_F(StandardsDoc, InitialLoadDip)
{
    struct Case {
        std::vector<float> controls;
        int index;
        bool dip;
    };
    const Case cases[] = {
        {{100, 50, 50, 200}, -1, true},
        {{100, 50, 50, 200}, 0, false},
        {{100, 50, 50, 200}, 1, true},
        {{100, 50, 50, 200}, 2, true},
        {{100, 50, 50, 200}, 3, false},
        {{100, 50, 50, 200}, -2, false},
        {{100, 50}, -1, false},                    // fewer than three readings
        {{100, 50, 50}, -1, false},                // two levels only
        {{0, 100, 200}, -1, false},                // rising from the start
        {{100, 50, 20}, -1, false},                // still falling
        {{100, 50.05f, 50, 200}, -1, true},        // 50 stays in the level begun at 50.05
        {{100, 100.05f, 50, 50, 200, 300}, -1, true},   // within 0.1: the same level
        {{100, 100.05f, 50, 50, 200, 300}, 1, false},
        {{100, 100.05f, 50, 50, 200, 300}, 3, true},
        {{100, 100.05f, 50, 50, 200, 300}, 4, false},
        {{100, 50, 50.08f, 200}, 2, true},         // 50.08 stays in the second level
        {{100, 50, 50.2f, 200}, -1, true},         // 50.2 starts the third level, above 50
        {{100, 50, 50.2f, 200}, 2, false},
    };
    for (const Case& c : cases) {
        // The cases share one document, so the readings of the previous case are dropped first.
        m_doc->m_WorkRecord.ReplaceReadings({});
        for (float control : c.controls) {
            Data_Struct d;
            d.control = control;
            m_doc->m_WorkRecord.InsertReadings(m_doc->m_WorkRecord.m_data.size(), true, {d});
        }
        std::string trace;
        for (float v : c.controls)
            trace += std::to_string(v) + " ";
        EXPECT_EQ(m_doc->IsInitialLoadDip(c.index), c.dip) << trace << "index " << c.index;
    }
}

} // namespace
