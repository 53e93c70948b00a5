// The output settings as the document uses them: three style copies and their block at the
// end of the settings archive.
#include "platform/archive.h"
#include "print/printsetdlg.h"

#include <gtest/gtest.h>

namespace {

// Checks the output settings and their block in the settings archive. The object keeps three
// copies of the style, all starting with the defaults; Serialize carries m_applied, while
// m_working stays out of it. On loading, the rest of the archive decides: a full block is taken,
// no bytes at all leave the settings as they are, and a block that breaks off throws without
// changing them.
TEST(OutputSettings, StartsWithTheDefaultStyleInAllThreeCopies)
{
    CPrintSetDlg dlg;
    for (const PrintStyle* style : {&dlg.m_applied, &dlg.m_saved, &dlg.m_working}) {
        EXPECT_EQ(style->m_bColObsTime, 1);
        EXPECT_EQ(style->m_bColOilPressure, 1);
        EXPECT_EQ(style->m_strTableTitle, u"单桩竖向抗压静载试验");
        ASSERT_EQ(style->m_vecTableTitles.size(), 11u);
        EXPECT_EQ(style->m_vecTableTitles[4], u"复合地基静载试验");
        EXPECT_EQ(style->m_vecTableTitles[10], u"添加自定义");
    }
}

TEST(OutputSettings, BlockRoundTripsAfterOtherSettings)
{
    CPrintSetDlg source;
    source.m_applied.m_bColObsTime = 0;
    source.m_applied.m_bColOilPressure = 1;
    source.m_applied.m_strTableTitle = QStringLiteral("岩基荷载静载试验");
    source.m_working.m_strTableTitle = QStringLiteral("not archived");

    QByteArray bytes;
    {
        // The storing archive is destroyed at the end of this scope, before its bytes are measured
        // and read.
        CArchive ar(&bytes, CArchive::store);
        ar << int32_t(77);   // the blocks before it
        source.Serialize(ar);
    }
    // The full block is 798 bytes with the defaults; this title is two characters shorter.
    EXPECT_EQ(bytes.size(), 4 + 798 - 4);

    CPrintSetDlg target;
    // Set against the stored 1, so that the loaded flag shows as a change.
    target.m_applied.m_bColOilPressure = 0;
    CArchive ar(&bytes, CArchive::load);
    int32_t before = 0;
    ar >> before;
    target.Serialize(ar);
    EXPECT_EQ(before, 77);
    EXPECT_EQ(target.m_applied.m_bColObsTime, 0);
    EXPECT_EQ(target.m_applied.m_bColOilPressure, 1);
    EXPECT_EQ(target.m_applied.m_strTableTitle, u"岩基荷载静载试验");
    EXPECT_EQ(target.m_working.m_strTableTitle, u"单桩竖向抗压静载试验");
    EXPECT_EQ(ar.remaining(), 0);
}

TEST(OutputSettings, ArchiveWithoutTheBlockKeepsTheSettings)
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        ar << int32_t(5);
    }
    CPrintSetDlg dlg;
    dlg.m_applied.m_bColObsTime = 0;
    dlg.m_applied.m_strTableTitle = QStringLiteral("自平衡静载试验");
    CArchive ar(&bytes, CArchive::load);
    int32_t value = 0;
    ar >> value;
    EXPECT_NO_THROW(dlg.Serialize(ar));
    EXPECT_EQ(dlg.m_applied.m_bColObsTime, 0);
    EXPECT_EQ(dlg.m_applied.m_bColOilPressure, 1);
    EXPECT_EQ(dlg.m_applied.m_strTableTitle, u"自平衡静载试验");
}

TEST(OutputSettings, BlockCutShortThrowsForTheArchiveReader)
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        // Four bytes are too few for a block, yet they are not an empty rest, which would be
        // accepted.
        ar << int32_t(0);
    }
    CPrintSetDlg dlg;
    CArchive ar(&bytes, CArchive::load);
    EXPECT_THROW(dlg.Serialize(ar), CArchiveException);
    EXPECT_EQ(dlg.m_applied.m_bColObsTime, 1);   // nothing of a cut block is taken
    EXPECT_EQ(dlg.m_applied.m_strTableTitle, u"单桩竖向抗压静载试验");
}

} // namespace
