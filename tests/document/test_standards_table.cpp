// The table of test kinds and standards, checked against the published lists.
#include "document/vok_qkivdoc.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <optional>

namespace {

using Nine = std::array<int, 9>;
using Block = std::array<int, 24>;

// A block written out from its parts, independently of the table's own lists.
Block MakeBlock(const Nine& load, const Nine& unload, float threshold, int count, int period,
                int unloadTime, int lastTime, int holdTime)
{
    // A block is 24 ints: 0 to 8 the load intervals, 9 to 17 the unload intervals, 18 the
    // settlement threshold, 19 the stability count, 20 its period, 21 the unload time, 22 the last
    // unload time and 23 the hold time. The document's write-back fills the slots in the same
    // order.
    Block b{};
    for (int i = 0; i < 9; ++i) {
        b[size_t(i)] = load[size_t(i)];
        b[size_t(9 + i)] = unload[size_t(i)];
    }
    // The threshold keeps its float bits in an int slot; a plain conversion would turn 0.1 into 0.
    // Comparing blocks therefore compares thresholds bit for bit.
    b[18] = std::bit_cast<int>(threshold);
    b[19] = count;
    b[20] = period;
    b[21] = unloadTime;
    b[22] = lastTime;
    b[23] = holdTime;
    return b;
}

// Copies a raw entry array into a Block, so that EXPECT_EQ compares the 24 values rather than two
// pointers. The pointer has to lead to at least 24 ints.
Block AsBlock(const int* entries)
{
    Block b{};
    for (int i = 0; i < 24; ++i)
        b[size_t(i)] = entries[i];
    return b;
}

// Built on the first call and then shared by the tests as a const reference, so a test that wants
// to change an entry works on a copy.
const std::vector<CExp>& Table()
{
    static const std::vector<CExp> table = CVOK_QKIVDoc::BuildStandardsTable();
    return table;
}

TEST(StandardsTable, KindsInOrderWithTheirStandardCounts)
{
    const char16_t* names[10] = {u"单桩竖向抗压", u"单桩竖向抗拔", u"岩石锚杆抗拔", u"自平衡",
                                 u"复合地基", u"浅层平板", u"深层平板", u"原位试验-土层",
                                 u"原位试验-岩基", u"岩基荷载"};
    // The counts include the custom entry that closes each list: 14 + 4 + 2 + 4 × 8 + 2 + 2 + 3 =
    // 59.
    const size_t counts[10] = {14, 4, 2, 8, 8, 8, 8, 2, 2, 3};
    const auto& table = Table();
    ASSERT_EQ(table.size(), 10u);
    size_t total = 0;
    for (size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table[k].m_strName, QString::fromUtf16(names[k]));
        EXPECT_EQ(table[k].m_vecStandards.size(), counts[k]);
        // Calling back() on an empty list is undefined, hence the assertion before it.
        ASSERT_FALSE(table[k].m_vecStandards.empty());
        EXPECT_EQ(table[k].m_vecStandards.back().m_strCode, u"自定义");
        EXPECT_EQ(table[k].m_vecStandards.back().m_strTitle, u"自定义");
        total += table[k].m_vecStandards.size();
        EXPECT_EQ(CExp::KindIndex(QString::fromUtf16(names[k])), int(k));
    }
    EXPECT_EQ(total, 59u);
    // A trailing blank is enough for no match. The lookup itself reports -1, whereas the
    // document's InitStandards ends at index 0 for such names.
    EXPECT_EQ(CExp::KindIndex(QStringLiteral("单桩竖向抗压 ")), -1);
    EXPECT_EQ(CExp::KindIndex(QString()), -1);
}

TEST(StandardsTable, CodesOfEveryKindInListOrder)
{
    // The order matters beyond display: a scheme holds its standard as a position in these lists,
    // so a code inserted in the middle would shift the meaning of the positions after it. Kinds 5
    // and 6 have the same list, as do 7 and 8.
    const std::vector<std::vector<const char16_t*>> codes = {
        {u"JGJ106-2014", u"GB50007-2011", u"DBJ15-60-2008快速", u"DGJ32-2012收敛",
         u"DB42/242-2014", u"DG/TJ08-40-2010", u"SJG09-2015收敛", u"DB13(J)148-2012收敛",
         u"JGJ340-2015", u"DLT5024-2005", u"TB10106-2010", u"DBJ15-60-2008慢速",
         u"JGJ106-2014(快速法)", u"自定义"},
        {u"GB50007-2011", u"JGJ106-2014", u"DBJ15-60-2008慢速", u"自定义"},
        {u"GB50007-2011", u"自定义"},
        {u"JT/T738-2009粗粒土", u"JT/T738-2009细粒土", u"下位移判稳", u"JGJ/T403-2017", u"ORVA",
         u"江西-自平衡", u"DBJ/T45-031-2016快速", u"自定义"},
        {u"JGJ79-2002", u"JGJ79-2012", u"DBJ15-60-2008", u"JGJ340-2015", u"DLT5024-2005(0.25)",
         u"DLT5024-2005(0.10)", u"TB10106-2010", u"自定义"},
        {u"GB50007-2011", u"DBJ15-60-2008", u"JGJ79-2012", u"JGJ340-2015",
         u"GB50007-2011(150判稳)", u"JGJ79-2012(150判稳)", u"JGJ340-2015(150判稳)", u"自定义"},
        {u"GB50007-2011", u"DBJ15-60-2008", u"JGJ79-2012", u"JGJ340-2015",
         u"GB50007-2011(150判稳)", u"JGJ79-2012(150判稳)", u"JGJ340-2015(150判稳)", u"自定义"},
        {u"GB50021-2001", u"自定义"},
        {u"GB50021-2001", u"自定义"},
        {u"GB50007-2011", u"JGJ340-2015", u"自定义"},
    };
    const auto& table = Table();
    for (size_t k = 0; k < codes.size(); ++k) {
        // A length mismatch ends the test before the inner loop could index past the shorter list.
        ASSERT_EQ(table[k].m_vecStandards.size(), codes[k].size()) << "kind " << k;
        for (size_t s = 0; s < codes[k].size(); ++s)
            EXPECT_EQ(table[k].m_vecStandards[s].m_strCode, QString::fromUtf16(codes[k][s]))
                << "kind " << k << " position " << s;
    }
}

// One expected entry, found by kind and position. The flags say which methods are offered and the
// blocks what is stored, and the two are checked apart: a block may be filled while its flag is
// false.
struct EntryCase {
    int kind;
    int position;
    const char16_t* code;
    const char16_t* title;
    bool slow;
    bool fast;
    std::optional<Block> slowBlock;   // nullopt: empty block
    std::optional<Block> fastBlock;
};

TEST(StandardsTable, SampleEntriesFieldByField)
{
    // Interval lists in minutes. Their running sums give the reading times: i1 stands for 5, 15,
    // 30, 45, 60, 90, 120, 150 and 180.
    const Nine i1{5, 10, 15, 15, 15, 30, 30, 30, 30};
    const Nine i2{15, 15, 30, 30, 30, 30, 30, 30, 30};
    const Nine i3{5, 5, 5, 15, 15, 15, 30, 30, 30};
    const Nine i4{5, 10, 15, 15, 15, 15, 15, 15, 15};
    const Nine i5{5, 10, 15, 30, 30, 30, 30, 30, 30};
    const Nine i7{5, 10, 30, 30, 30, 30, 30, 30, 30};
    const Nine i8{10, 10, 10, 10, 10, 10, 10, 10, 10};
    const Nine i10{5, 10, 15, 30, 60, 60, 60, 60, 60};
    const Nine i11{5, 5, 10, 10, 15, 15, 30, 30, 30};
    const Nine i12{5, 5, 10, 10, 30, 60, 60, 60, 60};
    const Nine i13{2, 3, 15, 20, 20, 60, 60, 60, 60};
    const Nine i14{2, 3, 15, 20, 20, 20, 20, 20, 20};
    const Nine i15{30, 30, 30, 30, 30, 30, 30, 30, 30};
    const Nine i16{30, 30, 120, 120, 120, 120, 120, 120, 120};
    const Nine i18{10, 10, 10, 15, 15, 30, 30, 30, 30};
    const Nine i19{10, 20, 30, 60, 60, 60, 60, 60, 60};
    const Nine i20{1, 2, 2, 5, 10, 10, 10, 10, 10};
    const Nine i6{5, 5, 5, 5, 5, 5, 5, 5, 5};

    const char16_t* pile = u"建筑基桩检测技术规范";
    const char16_t* gd = u"广东省地基基础检侧规范";
    const char16_t* design = u"建筑地基基础设计规范";
    const char16_t* treat = u"建筑地基处理技术规范";

    // Kind 0 position 5 offers the slow method alone but carries a fast block, and kind 3 position
    // 4 does the reverse. Kind 7 has a last unload time of 0, so a zero in one slot does not make
    // a block empty.
    const std::vector<EntryCase> cases = {
        {0, 0, u"JGJ106-2014", pile, true, false, MakeBlock(i1, i2, 0.1f, 2, 60, 60, 180, 60), {}},
        {0, 2, u"DBJ15-60-2008快速", u"DBJ15-60-2008", false, true, {},
         MakeBlock(i4, i5, 0.1f, 2, 60, 15, 120, 60)},
        {0, 3, u"DGJ32-2012收敛", u"江苏省地基基础检测规范", true, false,
         MakeBlock(i6, i6, 0.1f, 2, 10, 20, 40, 60), {}},
        {0, 4, u"DB42/242-2014", u"Hubei", true, false, MakeBlock(i3, i2, 0.1f, 2, 60, 60, 180, 60), {}},
        {0, 5, u"DG/TJ08-40-2010", pile, true, false, MakeBlock(i1, i7, 0.1f, 2, 60, 30, 180, 60),
         MakeBlock(i1, i1, 0.1f, 2, 60, 15, 60, 60)},
        {0, 6, u"SJG09-2015收敛", u"SJG09-2015", false, true, {},
         MakeBlock(i8, i5, 0.1f, 2, 60, 15, 120, 60)},
        {0, 8, u"JGJ340-2015", pile, true, false,
         MakeBlock(Nine{5, 10, 15, 15, 15, 30, 30, 30, 30}, Nine{15, 15, 30, 60, 60, 60, 60, 60, 60},
                   0.1f, 2, 60, 60, 180, 60),
         MakeBlock(i4, i10, 0.1f, 2, 60, 15, 60, 60)},
        {0, 10, u"TB10106-2010", pile, true, false,
         MakeBlock(i1, Nine{15, 15, 30, 60, 60, 60, 60, 60, 60}, 0.1f, 2, 60, 60, 180, 60),
         MakeBlock(i11, i12, 0.1f, 1, 60, 30, 180, 60)},
        {0, 12, u"JGJ106-2014(快速法)", pile, false, true, {},
         MakeBlock(i4, i5, 0.1f, 2, 60, 15, 60, 60)},
        {0, 13, u"自定义", u"自定义", true, false, MakeBlock(i1, i2, 0.1f, 2, 60, 60, 180, 60), {}},
        {1, 0, u"GB50007-2011", u"GB50007-2011", true, false,
         MakeBlock(i3, i2, 0.1f, 2, 60, 60, 180, 60), {}},
        {1, 2, u"DBJ15-60-2008慢速", pile, true, false, MakeBlock(i1, i2, 0.1f, 2, 60, 60, 180, 60),
         MakeBlock(i4, i5, 0.1f, 2, 60, 15, 60, 60)},
        {1, 3, u"自定义", u"自定义", true, true, MakeBlock(i3, i2, 0.1f, 2, 60, 60, 180, 60),
         MakeBlock(i3, i2, 0.1f, 2, 60, 60, 180, 60)},
        {2, 0, u"GB50007-2011", u"GB50007-2011", true, false,
         MakeBlock(i6, i8, 0.01f, 4, 5, 60, 60, 60), {}},
        {3, 0, u"JT/T738-2009粗粒土", gd, true, true, MakeBlock(i3, i3, 0.1f, 1, 30, 60, 120, 60),
         MakeBlock(i1, i1, 0.1f, 2, 30, 15, 60, 60)},
        {3, 1, u"JT/T738-2009细粒土", gd, true, true, MakeBlock(i3, i3, 0.1f, 1, 60, 60, 120, 60),
         MakeBlock(i1, i1, 0.1f, 2, 60, 15, 60, 60)},
        {3, 3, u"JGJ/T403-2017", gd, true, false, MakeBlock(i1, i2, 0.1f, 2, 60, 60, 180, 60),
         MakeBlock(i1, i2, 0.1f, 2, 60, 60, 180, 60)},
        {3, 4, u"ORVA", gd, false, true, MakeBlock(i1, i2, 0.1f, 2, 60, 60, 180, 60),
         MakeBlock(i13, i14, 0.1f, 2, 60, 20, 60, 60)},
        {3, 6, u"DBJ/T45-031-2016快速", gd, false, true, {},
         MakeBlock(i4, i5, 0.1f, 2, 60, 15, 120, 30)},
        {3, 7, u"自定义", u"自定义", true, true, MakeBlock(i3, i3, 0.1f, 1, 30, 60, 120, 60),
         MakeBlock(i1, i1, 0.1f, 2, 30, 15, 60, 60)},
        {4, 2, u"DBJ15-60-2008", gd, true, false, MakeBlock(i1, i1, 0.1f, 1, 60, 30, 120, 60), {}},
        {4, 3, u"JGJ340-2015", treat, true, false, MakeBlock(i15, i16, 0.1f, 1, 60, 60, 180, 60), {}},
        {4, 4, u"DLT5024-2005(0.25)", treat, true, false,
         MakeBlock(i11, i12, 0.25f, 1, 60, 30, 180, 60), {}},
        {4, 6, u"TB10106-2010", treat, true, false,
         MakeBlock(i1, Nine{30, 30, 60, 60, 60, 60, 60, 60, 60}, 0.1f, 1, 60, 30, 180, 60), {}},
        {5, 0, u"GB50007-2011", design, true, false, MakeBlock(i18, i1, 0.1f, 2, 60, 30, 120, 60), {}},
        {5, 3, u"JGJ340-2015", design, true, false, MakeBlock(i18, i19, 0.1f, 2, 60, 60, 180, 60), {}},
        {6, 1, u"DBJ15-60-2008", gd, true, false, MakeBlock(i1, i1, 0.1f, 2, 60, 30, 120, 60), {}},
        {6, 7, u"自定义", u"自定义", true, true, MakeBlock(i18, i1, 0.1f, 2, 60, 30, 120, 60),
         MakeBlock(i18, i1, 0.1f, 2, 60, 30, 120, 60)},
        {7, 0, u"GB50021-2001", u"GB50021-2001", true, false,
         MakeBlock(i11, i15, 0.1f, 2, 60, 60, 0, 60), {}},
        {8, 1, u"自定义", u"自定义", true, true, MakeBlock(i20, i15, 0.01f, 3, 10, 60, 0, 60),
         MakeBlock(i20, i15, 0.01f, 3, 10, 60, 0, 60)},
        {9, 0, u"GB50007-2011", design, true, false, MakeBlock(i8, i8, 0.01f, 3, 10, 30, 30, 60), {}},
        {9, 1, u"JGJ340-2015", design, true, false, MakeBlock(i8, i8, 0.03f, 2, 30, 30, 30, 60), {}},
    };

    const auto& table = Table();
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " position " << c.position);
        const CExpGuiFan& e = table[size_t(c.kind)].m_vecStandards[size_t(c.position)];
        EXPECT_EQ(e.m_strCode, QString::fromUtf16(c.code));
        EXPECT_EQ(e.m_strTitle, QString::fromUtf16(c.title));
        EXPECT_EQ(e.m_bSlow, c.slow);
        EXPECT_EQ(e.m_bFast, c.fast);
        // A missing expectation becomes 24 zeros, so a block expected to be empty is compared too
        // and not skipped.
        EXPECT_EQ(AsBlock(e.m_nSlow), c.slowBlock.value_or(Block{}));
        EXPECT_EQ(AsBlock(e.m_nFast), c.fastBlock.value_or(Block{}));
    }
}

TEST(StandardsTable, ThresholdsAreTheNearestSingles)
{
    const auto& table = Table();
    EXPECT_EQ(CExpGuiFan::BlockSettle(table[0].m_vecStandards[0].m_nSlow), 0.1f);
    // The nearest single to 0.1 is rounded up in its last bit; cutting the value off would give
    // 0x3DCCCCCC. 0.25 further down is exact.
    EXPECT_EQ(table[0].m_vecStandards[0].m_nSlow[18], 0x3DCCCCCD);
    EXPECT_EQ(table[2].m_vecStandards[0].m_nSlow[18], 0x3C23D70A);   // 0.01
    EXPECT_EQ(table[4].m_vecStandards[4].m_nSlow[18], 0x3E800000);   // 0.25
    EXPECT_EQ(table[9].m_vecStandards[1].m_nSlow[18], 0x3CF5C28F);   // 0.03
}

// The custom entry has values to apply even before a scheme is written into it. Its slow block is
// the first entry's in every kind, while flags and fast block follow one of three rules.
TEST(StandardsTable, CustomEntryStartsAsACopyOfTheFirst)
{
    const auto& table = Table();
    for (size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(k);
        const CExpGuiFan& first = table[k].m_vecStandards.front();
        const CExpGuiFan& custom = table[k].m_vecStandards.back();
        EXPECT_EQ(AsBlock(custom.m_nSlow), AsBlock(first.m_nSlow));
        // Kind 0 gets the slow method alone, although some of its other entries are fast.
        if (k == 0) {
            EXPECT_TRUE(custom.m_bSlow);
            EXPECT_FALSE(custom.m_bFast);
            EXPECT_TRUE(CExpGuiFan::IsEmptyBlock(custom.m_nFast));
        } else if (k == 3) {
            // Kind 3 takes over both flags and both blocks; its first entry offers both methods
            // with different values.
            EXPECT_EQ(custom.m_bSlow, first.m_bSlow);
            EXPECT_EQ(custom.m_bFast, first.m_bFast);
            EXPECT_EQ(AsBlock(custom.m_nFast), AsBlock(first.m_nFast));
        } else {
            EXPECT_TRUE(custom.m_bSlow);
            EXPECT_TRUE(custom.m_bFast);
            // The source is the first entry's slow block, not its fast one. For kind 1 the custom
            // fast block begins 5, 5, 5, 15, while the first entry has an empty fast block.
            EXPECT_EQ(AsBlock(custom.m_nFast), AsBlock(first.m_nSlow));
        }
    }
}

// Kinds 5 and 6 have to agree position by position, so a change to one list must be made in the
// other as well. The DBJ15 query test leans on this, expecting position 1 for both.
TEST(StandardsTable, PlateKindsShareTheirList)
{
    const auto& shallow = Table()[5].m_vecStandards;
    const auto& deep = Table()[6].m_vecStandards;
    ASSERT_EQ(shallow.size(), deep.size());
    for (size_t s = 0; s < shallow.size(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(deep[s].m_strCode, shallow[s].m_strCode);
        EXPECT_EQ(deep[s].m_strTitle, shallow[s].m_strTitle);
        EXPECT_EQ(deep[s].m_bSlow, shallow[s].m_bSlow);
        EXPECT_EQ(deep[s].m_bFast, shallow[s].m_bFast);
        EXPECT_EQ(AsBlock(deep[s].m_nSlow), AsBlock(shallow[s].m_nSlow));
        EXPECT_EQ(AsBlock(deep[s].m_nFast), AsBlock(shallow[s].m_nFast));
    }
}

// Every offered method has values to apply: a method flag never points at an empty block.
TEST(StandardsTable, OfferedMethodsHaveValues)
{
    for (const CExp& kind : Table())
        for (const CExpGuiFan& e : kind.m_vecStandards) {
            SCOPED_TRACE(e.m_strCode.toStdString());
            // With neither flag set, selecting the entry would have no method to apply.
            EXPECT_TRUE(e.m_bSlow || e.m_bFast);
            // The check runs in this direction only: a filled block behind a false flag is
            // allowed, as in kind 0 position 5.
            if (e.m_bSlow) {
                EXPECT_FALSE(CExpGuiFan::IsEmptyBlock(e.m_nSlow));
            }
            if (e.m_bFast) {
                EXPECT_FALSE(CExpGuiFan::IsEmptyBlock(e.m_nFast));
            }
        }
}

TEST(StandardsTable, ResetClearsAnEntry)
{
    // A copy, since the shared table is const. This entry has both blocks filled, so the test can
    // see both being emptied.
    CExpGuiFan e = Table()[0].m_vecStandards[5];
    // The flags are turned to the opposite of what Reset leaves.
    e.m_bSlow = false;
    e.m_bFast = true;
    e.m_nId = 7;
    e.Reset();
    EXPECT_EQ(e.m_nId, 0);
    EXPECT_TRUE(e.m_strCode.isEmpty());
    EXPECT_TRUE(e.m_strTitle.isEmpty());
    // A reset entry offers the slow method with an empty block, so that block needs values before
    // the entry can meet the rule of the test above.
    EXPECT_TRUE(e.m_bSlow);
    EXPECT_FALSE(e.m_bFast);
    EXPECT_TRUE(CExpGuiFan::IsEmptyBlock(e.m_nSlow));
    EXPECT_TRUE(CExpGuiFan::IsEmptyBlock(e.m_nFast));
}

} // namespace
