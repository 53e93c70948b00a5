// The output settings' block of the settings archive: its byte layout with the defaults,
// the round trip, the fields it does not carry, old 8-bit strings and archives cut short.
#include "platform/archive.h"
#include "platform/gbk.h"
#include "print/printsetdlg.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stores the dialog into an empty byte array and returns what was written. The const_cast is there
// because one Serialize serves both directions; the store mode of the archive makes this call a
// write.
QByteArray block(const CPrintSetDlg& dlg)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    const_cast<CPrintSetDlg&>(dlg).Serialize(ar);
    return bytes;
}

// The value is copied with memcpy because offsets need not be aligned: the int at 122, for one, is
// not on a multiple of four. No bounds are checked, so the caller makes sure that offset + 4 lies
// within the block, usually by asserting the size first.
int32_t intAt(const QByteArray& b, qsizetype offset)
{
    int32_t v = 0;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

float floatAt(const QByteArray& b, qsizetype offset)
{
    float v = 0;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// The bytes come by value because the archive wants a pointer to a modifiable array, and so the
// caller's block stays usable for another load. The check on the remainder makes every load also
// prove that the reader took exactly as much as the writer put out.
void load(CPrintSetDlg& dlg, QByteArray bytes)
{
    CArchive ar(&bytes, CArchive::load);
    dlg.Serialize(ar);
    EXPECT_EQ(ar.remaining(), 0);
}

// This offset holds only while the strings among the own items have their default lengths. A total
// pages text of "12" in place of "0" is one UTF-16 character longer and would move the style block
// to 156.
constexpr qsizetype kStyle = 154;   // the style block follows the 36 own items

TEST(OutputSettingsBlock, DefaultsGiveThe798ByteLayout)
{
    const QByteArray b = block(CPrintSetDlg());
    ASSERT_EQ(b.size(), 798);
    // Four little-endian ints: 1, 1, 1 and 2.
    EXPECT_EQ(b.left(16), QByteArray::fromHex("01000000010000000100000002000000"));
    EXPECT_EQ(intAt(b, 44), 1);                                  // detail header block
    EXPECT_EQ(floatAt(b, 68), 20.0f);
    EXPECT_EQ(intAt(b, 96), 2);                                  // reserved int 2
    // A Unicode string is the mark ff fe ff, a length byte counting characters, then UTF-16 in
    // little-endian order. "0" therefore takes 4 + 2 = 6 bytes, and the two characters at 114 take
    // 4 + 4 = 8.
    EXPECT_EQ(b.mid(100, 6), QByteArray::fromHex("fffeff013000"));   // total pages "0"
    EXPECT_EQ(b.mid(114, 8), QByteArray::fromHex("fffeff028b5b534f")); // "宋体"
    EXPECT_EQ(intAt(b, 122), 5);
    EXPECT_EQ(intAt(b, 150), 1);
    EXPECT_EQ(b.mid(kStyle, 8), QByteArray::fromHex("00008040cdcccc3d")); // 4.0, 0.1
    // Colours are stored as 0x00bbggrr, so in little-endian order the red byte comes first: blue,
    // 0x00ff0000, becomes 00 00 ff 00.
    EXPECT_EQ(b.mid(kStyle + 52, 4), QByteArray::fromHex("0000ff00"));   // blue loading line
    EXPECT_EQ(b.mid(kStyle + 64, 4), QByteArray::fromHex("ff000000"));   // red unloading line
    EXPECT_EQ(floatAt(b, kStyle + 232), 210.0f);
    EXPECT_EQ(intAt(b, kStyle + 328), 3);                        // curve layout
    // The titles begin right after this count, at kStyle + 404 = 558, and run up to the sign-off
    // mode at 794, which makes 236 bytes for the eleven defaults.
    EXPECT_EQ(intAt(b, kStyle + 400), 11);                       // title count
    EXPECT_EQ(intAt(b, kStyle + 640), 0);                        // sign-off mode, last
}

TEST(OutputSettingsBlock, ReservedItemsKeepTheirInterleavedOrder)
{
    CPrintSetDlg dlg;
    // Each element gets a value of its own, so that two exchanged items show up as a wrong number
    // and not as an equal one.
    dlg.m_reservedLengths = {1.0f, 2.0f, 3.0f, 4.0f};
    dlg.m_reservedInts = {11, 12, 13, 14, 15};
    dlg.m_reservedSwitches = {21, 22, 23, 24, 25, 26, 27};
    dlg.m_reservedOrder = {31, 32, 33, 34, 35, 36, 37};
    dlg.m_nReserved2 = 99;
    dlg.m_clrPrintPen = 0x00123456;
    const QByteArray b = block(dlg);
    // Switches and orders alternate, eight bytes a pair. Pair 4 thus starts at 4 * 8 = 32, with
    // the switch 25 there and the order 35 at 36.
    EXPECT_EQ(intAt(b, 0), 21);
    EXPECT_EQ(intAt(b, 4), 31);
    EXPECT_EQ(intAt(b, 32), 25);
    EXPECT_EQ(intAt(b, 36), 35);
    EXPECT_EQ(uint32_t(intAt(b, 60)), 0x00123456u);
    // The lengths are not archived in index order: the block holds elements 2, 0, 3 and 1.
    const float lengths[] = {3, 1, 4, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(floatAt(b, 68 + 4 * i), lengths[i]) << i;
    // The separate m_nReserved2 sits between the array's elements 0 and 4, and element 1 comes
    // last. Elements 2 and 3 do not appear in this run, which the round trip below relies on.
    const int ints[] = {11, 99, 15, 12};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(intAt(b, 84 + 4 * i), ints[i]) << i;
}

TEST(OutputSettingsBlock, RoundTripCarriesEveryArchivedFieldAndNoOther)
{
    CPrintSetDlg source;
    PrintStyle& s = source.m_applied;
    s.m_fMaxLineWidth = 5.5f;
    s.m_strHeadFont = QStringLiteral("黑体");
    s.m_nCurveHeadMode = 4;
    s.m_crBackground = 0x00010203;
    s.m_fPointDiameter = 1.25f;
    s.m_strHeader = QStringLiteral("页眉");
    s.m_bColObsTime = 0;
    s.m_bColRemarks = 1;
    s.m_strTableTitle = QStringLiteral("A");
    s.m_vecTableTitles = {QStringLiteral("x"), QStringLiteral("添加自定义")};
    s.m_nSignOffMode = 3;
    source.m_bReboundLine = 0;
    source.m_nPrintPenWidth = 7;
    source.m_strTotalPages = QStringLiteral("12");
    source.m_strFooterDlgTitle = QStringLiteral("脚");
    source.m_nFooterAlign = 2;
    source.m_reservedInts = {5, 6, 7, 8, 9};
    // This and the next two fields, like elements 2 and 3 of the reserved ints, are changed in the
    // source although the block does not carry them; the target must not receive these values.
    source.m_reservedSwitches[5] = 0;
    source.m_nFirstCurvePage = 4;
    source.m_working.m_nCurveLayout = 0;

    // The target gets values of its own in the fields outside the block, so that a load which
    // overwrote or reset them would be noticed.
    CPrintSetDlg target;
    target.m_nFirstCurvePage = 9;
    target.m_bCheck1280 = 0;
    target.m_bReservedFlag = 0;
    target.m_strReserved = QStringLiteral("kept");
    target.m_saved.m_nRowHeight = 17;
    target.m_working.m_nRowHeight = 18;
    load(target, block(source));

    EXPECT_EQ(target.m_applied, source.m_applied);
    EXPECT_EQ(target.m_bReboundLine, 0);
    EXPECT_EQ(target.m_nPrintPenWidth, 7);
    EXPECT_EQ(target.m_strTotalPages, u"12");
    EXPECT_EQ(target.m_strFooterDlgTitle, u"脚");
    EXPECT_EQ(target.m_nFooterAlign, 2);
    // Of {5, 6, 7, 8, 9} only elements 0, 1 and 4 travel. Elements 2 and 3 keep the target's
    // defaults, 2 and 0, instead of becoming 7 and 8.
    EXPECT_EQ(target.m_reservedInts[0], 5);
    EXPECT_EQ(target.m_reservedInts[1], 6);
    EXPECT_EQ(target.m_reservedInts[4], 9);
    // Not archived: what the target held before.
    EXPECT_EQ(target.m_reservedInts[2], 2);
    EXPECT_EQ(target.m_reservedInts[3], 0);
    EXPECT_EQ(target.m_reservedSwitches[5], 1);
    EXPECT_EQ(target.m_nFirstCurvePage, 9);
    EXPECT_EQ(target.m_bCheck1280, 0);
    EXPECT_EQ(target.m_bReservedFlag, 0);
    EXPECT_EQ(target.m_strReserved, u"kept");
    // Of the three style copies only m_applied is archived; the saved and the working one stay as
    // the target had them.
    EXPECT_EQ(target.m_saved.m_nRowHeight, 17);
    EXPECT_EQ(target.m_working.m_nRowHeight, 18);
}

// 保持表头一致 is kept in the int old archives hold after the reserved pairs (item 11): the
// block keeps its size and every other byte.
TEST(OutputSettingsBlock, HeadsTieSurvivesInTheReservedInt)
{
    CPrintSetDlg tied;
    tied.m_applied.m_bHeadsTied = true;
    const QByteArray on = block(tied), off = block(CPrintSetDlg());
    ASSERT_EQ(on.size(), 798);
    EXPECT_EQ(intAt(on, 40), 1);
    EXPECT_EQ(intAt(off, 40), 0);
    // Cuts the four bytes at 40 out of both blocks and compares what is left, so the flag may
    // change that int and nothing else.
    EXPECT_EQ(on.left(40) + on.mid(44), off.left(40) + off.mid(44));

    CPrintSetDlg fresh;
    load(fresh, on);
    EXPECT_TRUE(fresh.m_applied.m_bHeadsTied);
    // Loads into the same object on purpose: a stored 0 has to clear the flag that the previous
    // load set, not merely leave it alone.
    load(fresh, off);
    EXPECT_FALSE(fresh.m_applied.m_bHeadsTied);
}

TEST(OutputSettingsBlock, TitleListForms)
{
    CPrintSetDlg empty;
    empty.m_applied.m_vecTableTitles.clear();
    empty.m_applied.m_nSignOffMode = 4;
    const QByteArray b = block(empty);
    // The 236 bytes are those of the eleven default titles. The count itself stays in the block,
    // as 0.
    ASSERT_EQ(b.size(), 798 - 236);
    EXPECT_EQ(intAt(b, b.size() - 8), 0);      // the count, then directly the sign-off mode
    EXPECT_EQ(intAt(b, b.size() - 4), 4);
    CPrintSetDlg back;
    load(back, b);
    EXPECT_TRUE(back.m_applied.m_vecTableTitles.empty());
    EXPECT_EQ(back.m_applied.m_nSignOffMode, 4);

    CPrintSetDlg longTitle;
    longTitle.m_applied.m_vecTableTitles = {QString(300, QChar(u'题'))};
    const QByteArray l = block(longTitle);
    // A length of 300 does not fit the single length byte, so that byte becomes ff and a 16-bit
    // length follows: 2c 01 is 0x012c = 300.
    EXPECT_EQ(l.mid(kStyle + 404, 6), QByteArray::fromHex("fffeffff2c01"));
    CPrintSetDlg longBack;
    load(longBack, l);
    EXPECT_EQ(longBack.m_applied.m_vecTableTitles, longTitle.m_applied.m_vecTableTitles);
}

TEST(OutputSettingsBlock, ReadsEightBitStringsOfOldArchives)
{
    QByteArray b = block(CPrintSetDlg());
    // The header font stored as a length byte and GBK characters instead of the Unicode form.
    const QByteArray gbk = gbk::encode(QStringLiteral("黑体"));
    ASSERT_EQ(gbk.size(), 4);
    // The eight bytes of the Unicode form give way to five, a length byte and four GBK bytes, so
    // everything behind them moves up by three. The font size and the last field, the sign-off
    // mode, show that the reader advanced by the right amount.
    b.replace(kStyle + 8, 8, char(4) + gbk);
    CPrintSetDlg dlg;
    load(dlg, b);
    EXPECT_EQ(dlg.m_applied.m_strHeadFont, u"黑体");
    EXPECT_EQ(dlg.m_applied.m_nHeadFontSize, 16);   // the fields after it are in place
    EXPECT_EQ(dlg.m_applied.m_nSignOffMode, 0);
}

TEST(OutputSettingsBlock, ArchiveCutShortChangesNothing)
{
    CPrintSetDlg source;
    source.m_applied.m_vecTableTitles.push_back(QStringLiteral("custom"));
    source.m_nHeaderAlign = 2;
    const QByteArray full = block(source);

    // Inside the own items, at the style block, inside the title list, one byte short.
    for (qsizetype cut : {qsizetype(1), qsizetype(100), kStyle, kStyle + 420, full.size() - 1}) {
        // The target differs from the source in the fields checked below. At the last cut only one
        // byte of the final int is lacking and every earlier item could be read, yet none of them
        // may show: Serialize must not leave a half-loaded dialog behind when it throws.
        CPrintSetDlg dlg;
        dlg.m_nHeaderAlign = 0;
        dlg.m_applied.m_vecTableTitles = {QStringLiteral("old")};
        dlg.m_applied.m_nSignOffMode = 2;
        QByteArray bytes = full.left(cut);
        CArchive ar(&bytes, CArchive::load);
        EXPECT_THROW(dlg.Serialize(ar), CArchiveException) << cut;
        EXPECT_EQ(dlg.m_nHeaderAlign, 0) << cut;
        EXPECT_EQ(dlg.m_applied.m_vecTableTitles, std::vector<QString>{QStringLiteral("old")}) << cut;
        EXPECT_EQ(dlg.m_applied.m_nSignOffMode, 2) << cut;
    }
}

TEST(OutputSettingsBlock, TotalPagesTextAndItsNormalisation)
{
    CPrintSetDlg dlg;
    EXPECT_EQ(dlg.TotalPagesFor(7), 7);   // "0": the job's last page
    dlg.m_strTotalPages = QStringLiteral("12");
    EXPECT_EQ(dlg.TotalPagesFor(7), 12);

    // The text is cut down to its leading integer: blanks and leading zeros go, reading ends at
    // the first character that does not belong to the number, and a sign is kept. Text without a
    // number becomes "0", which stands for the job's own last page.
    const struct {
        const char16_t* typed;
        const char16_t* stored;
    } cases[] = {{u" 7", u"7"}, {u"07", u"7"}, {u"0012", u"12"}, {u"abc", u"0"},
                 {u"", u"0"},   {u"-3x", u"-3"}, {u"12.9", u"12"}};
    for (const auto& c : cases) {
        dlg.m_strTotalPages = QString::fromUtf16(c.typed);
        dlg.NormaliseTotalPages();
        EXPECT_EQ(dlg.m_strTotalPages, QString::fromUtf16(c.stored)) << QString::fromUtf16(c.typed).toStdString();
    }
}

} // namespace
