// Text to number and text to code-page conversions.

#include "record/mathoperation.h"

#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <cstring>

// Pins down how typed text turns into numbers and into code-page bytes. The number conversions
// write through a pointer and return 1 even for text without digits, which gives 0; a float text
// that is too long returns -1, leaves the old value and shows a message. The code-page conversion
// returns the bytes written, without the closing zero, and cuts text that does not fit.
TEST(MathOperation, FloatTextsAsCReadsThem)
{
    struct Case { QString text; float value; };
    const Case cases[] = {
        {QStringLiteral("12.5"), 12.5f}, {QStringLiteral("   7.25"), 7.25f}, {QStringLiteral("3abc"), 3.0f},
        {QString(), 0.0f}, {QStringLiteral("-0.5e1x"), -5.0f}, {QStringLiteral("1,5"), 1.0f},
        {QStringLiteral("0.25") + QString(115, QLatin1Char('x')), 0.25f},  // 119 bytes
    };
    for (const Case& c : cases) {
        float value = -99.0f;
        EXPECT_EQ(MathOperation::CStringToFloat(c.text, &value), 1) << c.text.toStdString();
        EXPECT_FLOAT_EQ(value, c.value) << c.text.toStdString();
    }
}

TEST(MathOperation, OverlongFloatTextIsRefusedWithItsMessage)
{
    ScriptedPrompt prompts;
    // The limit counts code-page bytes, not characters: 60 characters of two bytes each make 120
    // bytes, one more than the longest text accepted above.
    for (const QString& text : {QString(120, QLatin1Char('1')), QString(60, QChar(0x8868))}) {
        float value = 4.5f;
        EXPECT_EQ(MathOperation::CStringToFloat(text, &value), -1);
        EXPECT_EQ(value, 4.5f);
    }
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("ERROR"));
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("您所输入的数据严重超出范围！程序将记录上次有效的数据"));
}

TEST(MathOperation, IntTexts)
{
    struct Case { QString text; int value; };
    const Case cases[] = {
        {QStringLiteral("-15"), -15}, {QStringLiteral("abc"), 0}, {QStringLiteral("2.9"), 2},
        {QStringLiteral(" +42"), 42},
        // Only the 19 bytes the working buffer holds are read.
        {QStringLiteral("12345678901234567890123"), 2147483647},
        {QStringLiteral("1") + QString(30, QLatin1Char(' ')) + QStringLiteral("9"), 1},
    };
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_EQ(MathOperation::CStringToInt(c.text, &value), 1);
        EXPECT_EQ(value, c.value) << c.text.toStdString();
    }
}

TEST(MathOperation, AnsiTextFitsTheCallersBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(MathOperation::CStringToAnsi(QStringLiteral("表1"), buffer), 3);
    // The literal is split because "\xed1" would be read as one hex escape.
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("\xb1\xed" "1\0", 4));

    // Cut between two characters, never past the buffer: 7 bytes hold three of the four.
    char small[8];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(MathOperation::CStringToAnsi(QStringLiteral("表表表表"), small), 6);
    // Three characters take 6 bytes, so the closing zero lands at index 6 and index 7 keeps its
    // filler.
    EXPECT_EQ(small[6], 0);
    EXPECT_EQ(small[7], 'x');
    // A size of 1 has room for the closing zero only.
    EXPECT_EQ(MathOperation::CStringToAnsi(QStringLiteral("abc"), small, 1), 0);
    EXPECT_EQ(small[0], 0);
}
