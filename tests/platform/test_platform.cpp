/*
 * Pins down the platform layer's observable behaviour: GBK text, C-locale numbers, OLE dates,
 * archive bytes, rectangles, message prompts, the on-screen keyboard and suspended threads. The
 * text, number and archive tests compare exact bytes or strings, because output and stored data
 * must match a fixed layout. Prompt tests depend on which prompt object is alive, and a keyboard
 * test passes its command through an environment variable, so both undo their setup before later
 * tests run.
 */
#include "platform/archive.h"
#include "platform/cnum.h"
#include "platform/gbk.h"
#include "platform/oledatetime.h"
#include "platform/prompt.h"
#include "platform/wintypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

TEST(Gbk, RoundTripAndByteLengths)
{
    // The literal is split because a hex escape takes every hex digit that follows, so an unsplit
    // "1" would be read as part of the \xED escape.
    EXPECT_EQ(gbk::encode(QStringLiteral("表1")), QByteArray("\xB1\xED" "1"));
    EXPECT_EQ(gbk::decode(QByteArray("\xB1\xED" "1")), QStringLiteral("表1"));
    // Nine Chinese characters at two bytes each plus two one-byte parentheses make 20.
    EXPECT_EQ(gbk::byteLength(QStringLiteral("允许掉载值(补载下限)")), 20);
    // The emoji is a surrogate pair, two QChars, yet yields a single question mark.
    EXPECT_EQ(gbk::encode(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
}

TEST(Gbk, CutsOnCharacterBoundary)
{
    const QString text = QStringLiteral("a表表");  // 1 + 2 + 2 bytes
    // After "a" one byte of room is left, half of the next character, so that character is dropped
    // whole.
    EXPECT_EQ(gbk::encodeCut(text, 2), QByteArray("a"));
    EXPECT_EQ(gbk::encodeCut(text, 3).size(), 3);
    EXPECT_EQ(gbk::encodeCut(text, 4).size(), 3);
    // The cut leaves three bytes and a space, the default filler, brings the field to exactly
    // four.
    EXPECT_EQ(gbk::fixedField(text, 4), QByteArray("a\xB1\xED "));
    EXPECT_EQ(gbk::fixedField(QString(), 3, '\0'), QByteArray(3, '\0'));
}

TEST(CNum, FormatsInTheCLocaleWhateverTheUserLocale)
{
    // The float nearest 1.005 lies slightly below it, about 1.004999995, so two decimals give 1.00
    // and not 1.01.
    EXPECT_EQ(cnum::format("%.2f", 1.005f), "1.00");
    EXPECT_EQ(cnum::format("%-8.2f|", 12.5), "12.50   |");
    EXPECT_EQ(cnum::format("%.4f", 1.23456 + 0.0001), "1.2347");
    EXPECT_EQ(cnum::qformat("%02x %08x", 10, 255), QStringLiteral("0a 000000ff"));
}

// The cell and label forms take a quicker road than printf; they must write what printf
// writes, ties of the binary value, negative zero and huge values included.
TEST(CNum, QuickFormsWriteWhatPrintfWrites)
{
    // 0.125 and 0.375 are exact binary ties at two decimals, while 2.675 only looks like one.
    // -0.004 must keep its sign as "-0.00", and 16777217 is the first whole number a float cannot
    // hold.
    std::vector<double> values = {0.0, -0.0, 0.125, 0.375, 2.675, 1.005, -0.004, -0.005, 0.5, 1.5, 2.5,
                                  1e-7, 123456789.125, 1e15, 1e22, -1e300, 4.35f, 0.1f, 16777217.0,
                                  double(std::numeric_limits<float>::max())};
    // A fixed seed repeats the same values on each run with a given standard library, so a
    // mismatch can be reproduced.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
    for (int i = 0; i < 20000; ++i) values.push_back(double(float(spread(random))));
    for (const char* form : {"%.0f", "%.1f", "%.2f", "%.3f", "%.6f"}) {
        for (double v : values) {
            // The longest text is -1e300 with six decimals: a sign, 301 digits, the point and six
            // more, 309 characters before the terminator.
            char expected[512];
            std::snprintf(expected, sizeof expected, form, v);
            ASSERT_EQ(cnum::format(form, v), expected) << form << " " << v;
            ASSERT_EQ(cnum::qformat(form, v), QString::fromLatin1(expected)) << form << " " << v;
        }
    }
    // INT_MIN has no positive counterpart in int, so a conversion that simply negates first would
    // overflow.
    for (int v : {0, -1, 42, INT_MIN, INT_MAX}) EXPECT_EQ(cnum::qformat("%d", v), QString::number(v));
    EXPECT_EQ(cnum::qformat("%.2f", std::nan("")), QStringLiteral("nan"));
    EXPECT_EQ(cnum::qformat("%.1f", -std::numeric_limits<double>::infinity()), QStringLiteral("-inf"));
}

TEST(CNum, ParsesLikeAtofAndAtoi)
{
    struct Case { const char* text; double value; int integer; };
    // Each text goes through both parsers: "1e3x" is 1000 as a double but 1 as an integer, which
    // stops at the "e". An exponent without digits is ignored, and "inf", "nan" and hex give 0,
    // unlike C99 atof.
    const Case cases[] = {
        {"12.5", 12.5, 12}, {"  3abc", 3.0, 3}, {"2.9", 2.9, 2}, {"-15", -15.0, -15},
        {"", 0.0, 0}, {"abc", 0.0, 0}, {".5", 0.5, 0}, {"1e3x", 1000.0, 1}, {"1e", 1.0, 1},
        {"inf", 0.0, 0}, {"nan", 0.0, 0}, {"0x10", 0.0, 0}, {"-", 0.0, 0}, {".", 0.0, 0},
        {"1-2", 1.0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(cnum::atof(c.text), c.value) << c.text;
        EXPECT_EQ(cnum::atoi(c.text), c.integer) << c.text;
    }
    // An integer too large for int stops at the limit instead of wrapping.
    EXPECT_EQ(cnum::atoi("99999999999"), INT_MAX);
}

TEST(OleDateTime, KeepsTheDayCountAndFormats)
{
    COleDateTime d(2012, 11, 5, 13, 5, 10);
    EXPECT_TRUE(d.IsValid());
    EXPECT_EQ(d.Format("%Y-%m-%d %H:%M:%S"), QStringLiteral("2012-11-05 13:05:10"));
    EXPECT_EQ(d.Format("%Y%m%d"), QStringLiteral("20121105"));
    // Day zero is 30 December 1899, so noon on 1 January 1900 is two days and a half later, 2.5.
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).m_dt, 0.0);
    EXPECT_DOUBLE_EQ(COleDateTime(1900, 1, 1, 12, 0, 0).m_dt, 2.5);
    // Negative dates count their fraction forward from their day.
    COleDateTime before(-1.25);
    // The whole part, -1, selects 29 December; the fraction 0.25 then adds six hours to it.
    EXPECT_EQ(before.Format("%Y-%m-%d %H:%M:%S"), QStringLiteral("1899-12-29 06:00:00"));
}

TEST(OleDateTime, ParsesFixedForms)
{
    COleDateTime d;
    ASSERT_TRUE(d.ParseDateTime(QStringLiteral("2010-02-03")));
    EXPECT_EQ(d.Format("%Y-%m-%d %H:%M:%S"), QStringLiteral("2010-02-03 00:00:00"));
    ASSERT_TRUE(d.ParseDateTime(QStringLiteral("2010-2-3 7:08:09")));
    EXPECT_EQ(d.Format("%Y-%m-%d %H:%M:%S"), QStringLiteral("2010-02-03 07:08:09"));
    ASSERT_TRUE(d.ParseDateTime(QStringLiteral("13:05:10")));
    EXPECT_EQ(d.GetHour(), 13);
    // The object still holds a valid time from the parse before, so a failed parse has to change
    // the status as well as return false.
    EXPECT_FALSE(d.ParseDateTime(QStringLiteral("2010-13-01")));
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    EXPECT_FALSE(d.ParseDateTime(QStringLiteral("garbage")));
}

TEST(Archive, WritesTheClassLibraryLayout)
{
    QByteArray bytes;
    CArchive out(&bytes, CArchive::store);
    out << int32_t(-2) << 1.5f << true << uint8_t(7) << QStringLiteral("VOK");
    // Numbers are little-endian: feffffff is -2 and 0000c03f is 1.5f. The string begins with the
    // marker fffeff for UTF-16, then the length 3 counted in characters, then two bytes for each.
    EXPECT_EQ(bytes, QByteArray::fromHex("feffffff" "0000c03f" "01" "07" "fffeff03" "56004f004b00"));

    CArchive in(&bytes, CArchive::load);
    int32_t i; float f; bool b; uint8_t c; QString s;
    in >> i >> f >> b >> c >> s;
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(s, QStringLiteral("VOK"));
    EXPECT_THROW(in >> i, CArchiveException);
}

TEST(Archive, StringLengthForms)
{
    // The lengths sit on both sides of each change of form: 254 is the last to fit one byte,
    // 0xFFFD the last to fit 16 bits, and 0xFFFE needs 32 because that value is taken by the
    // UTF-16 marker.
    for (int length : {0, 254, 255, 0xFFFD, 0xFFFE, 70000}) {
        QByteArray bytes;
        CArchive out(&bytes, CArchive::store);
        out << QString(length, QLatin1Char('x'));
        CArchive in(&bytes, CArchive::load);
        QString back;
        in >> back;
        EXPECT_EQ(back.size(), length);
        EXPECT_EQ(in.remaining(), 0);
    }
    // Without the marker, the length 3 counts GBK bytes: one for "a" and two for the Chinese
    // character.
    QByteArray ansi("\x03" "a\xB1\xED", 4);
    CArchive in(&ansi, CArchive::load);
    QString back;
    in >> back;
    EXPECT_EQ(back, QStringLiteral("a表"));
}

TEST(Archive, ShortOrHugeStringThrowsWithoutAllocating)
{
    // After the marker, ff passes on to a 16-bit length and ffff to a 32-bit one, which reads
    // 0x7FFFFFFF with no bytes behind it.
    QByteArray bytes = QByteArray::fromHex("fffeffffffffffffff7f");  // u32 length far past the end
    CArchive in(&bytes, CArchive::load);
    QString s;
    EXPECT_THROW(in >> s, CArchiveException);
}

TEST(WinTypes, RectanglesAreRightExclusive)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_FALSE(r.PtInRect({110, 20}));
    // QRect's right() is the last column inside, 10 + 100 - 1 = 109, so the way back must add the
    // one again.
    EXPECT_EQ(r.toQRect().right(), 109);
    EXPECT_EQ(CRect::fromQRect(r.toQRect()), r);
}

TEST(Prompt, ScriptedPromptRecordsAndAnswers)
{
    ScriptedPrompt script;
    script.answers.push_back(IDNO);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("保存?"), MB_YESNO | MB_ICONQUESTION), IDNO);
    // The only scripted answer is used up, so this call gets the script's own default.
    EXPECT_EQ(AfxMessageBox(QStringLiteral("好")), IDOK);
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[0].caption, QStringLiteral("VOK_QKIV"));
    EXPECT_EQ(script.lastText(), QStringLiteral("好"));
    EXPECT_EQ(qtFilterFromMfc(QStringLiteral("VOK(*.VOK)|*.VOK||")), QStringLiteral("VOK(*.VOK) (*.VOK)"));
}

// With no window to ask, nobody sees the question: the answer is the one that does nothing
// (no, cancel), and no file is chosen.
TEST(Prompt, WindowlessDefaultDeclinesAndChoosesNoFile)
{
    const struct {
        unsigned type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
    };
    for (const auto& c : cases) EXPECT_EQ(AfxMessageBox(QStringLiteral("删除?"), c.type), c.answer) << c.type;
    const FileChoice choice{};
    EXPECT_TRUE(prompt().GetOpenFileName(choice).isEmpty());
    EXPECT_TRUE(prompt().GetSaveFileName(choice).isEmpty());
    // A scripted prompt that ends gives the default back.
    {
        ScriptedPrompt script;
        // With no answers queued a script says yes, the opposite of the windowless default, which
        // returns once the script is destroyed.
        EXPECT_EQ(AfxMessageBox(QStringLiteral("删除?"), MB_YESNO), IDYES);
    }
    EXPECT_EQ(AfxMessageBox(QStringLiteral("删除?"), MB_YESNO), IDNO);
}

#include "platform/fakekeyboard.h"
#include "platform/onscreenkeyboard.h"

TEST(OnScreenKeyboard, StartsTheSetProgramAndEndsIt)
{
    qputenv("VOK_QKIV_OSK", "sleep 30");
    EXPECT_TRUE(osk::show(3000));
    EXPECT_TRUE(osk::isRunning());
    EXPECT_TRUE(osk::show(3000));  // already running: not started twice
    osk::close();
    EXPECT_FALSE(osk::isRunning());

    qputenv("VOK_QKIV_OSK", "/nonexistent/keyboard");
    EXPECT_FALSE(osk::show(1000));
    qunsetenv("VOK_QKIV_OSK");
}

TEST(OnScreenKeyboard, IsPlacedAlongTheBottomOfTheScreen)
{
    // The top is 768 - 45 - 250 = 473, the value used for {y} below; the width leaves 25 at each
    // side.
    EXPECT_EQ(osk::placement(QSize(1024, 768)), QRect(25, 768 - 15 * 3 - 250, 974, 250));
    EXPECT_EQ(osk::placement(QSize(1600, 1000)), QRect(25, 1000 - 20 * 3 - 250, 1550, 250));
    // The template is split at spaces, and several placeholders may share one argument, as in
    // 974x250.
    EXPECT_EQ(osk::commandFor(QStringLiteral("onboard -x {x} -y {y} -s {w}x{h}"), QRect(25, 473, 974, 250)),
              (QStringList{QStringLiteral("onboard"), QStringLiteral("-x"), QStringLiteral("25"), QStringLiteral("-y"),
                           QStringLiteral("473"), QStringLiteral("-s"), QStringLiteral("974x250")}));

    // The started program gets the place on the screen it runs on.
    FakeKeyboard keyboard;
    ASSERT_TRUE(osk::show(3000));
    EXPECT_EQ(keyboard.placedAt(), FakeKeyboard::expected());
}

#include "platform/suspendedthread.h"

#include <atomic>

TEST(SuspendedThread, RunsOnlyOnceResumedAndJoinsOnDestruction)
{
    std::atomic<int> runs{0};
    {
        SuspendedThread thread([&] { ++runs; });
        // The wait runs out and reports false, since the body cannot start before Resume().
        EXPECT_FALSE(thread.WaitFor(50));
        EXPECT_EQ(runs.load(), 0);
        thread.Resume();
        EXPECT_TRUE(thread.WaitFor(5000));
        EXPECT_TRUE(thread.IsFinished());
    }
    EXPECT_EQ(runs.load(), 1);

    // Both flags are declared outside the block so that they outlive the thread, which uses them
    // by reference until its destructor has joined it.
    std::atomic<bool> stop{false};
    std::atomic<bool> sawStop{false};
    {
        SuspendedThread never([&] { sawStop = stop.load(); });
        stop = true;
    }  // never resumed: destruction lets it run, it sees the stop flag and ends
    EXPECT_TRUE(sawStop.load());
}
