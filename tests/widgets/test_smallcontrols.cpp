#include "platform/prompt.h"
#include "widgets/alarmtext.h"
#include "widgets/bitmappicture.h"
#include "widgets/colorpicker.h"
#include "widgets/colorpickercb.h"
#include "widgets/scrollbitmapwnd.h"
#include "widgets/tabsheet.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ColourDialogAnswer {
    explicit ColourDialogAnswer(QColor answer) : saved(CColorPicker::s_chooseColor)
    {
        CColorPicker::s_chooseColor = [this, answer](const QColor& start, QWidget*) {
            startedFrom = start;
            ++runs;
            return answer;
        };
    }
    ~ColourDialogAnswer() { CColorPicker::s_chooseColor = saved; }
    std::function<QColor(const QColor&, QWidget*)> saved;
    QColor startedFrom;
    int runs = 0;
};

} // namespace

TEST(ColorPicker, ChosenColourPostsOneCommandAndRepaintsTheSwatch)
{
    QWidget page;
    CColorPicker picker(&page);
    picker.setObjectName(QStringLiteral("1181"));
    picker.resize(60, 24);
    picker.SetColorNotify(QColor(10, 20, 30), &page);
    QSignalSpy spy(&picker, &CColorPicker::Command);
    QTest::qWait(1);
    ASSERT_EQ(spy.count(), 1);   // the page hears of the colour it set at start-up
    EXPECT_EQ(spy[0][0].toInt(), 1181);
    EXPECT_EQ(spy[0][1].value<QObject*>(), &page);
    spy.clear();

    {
        ColourDialogAnswer cancel{QColor()};
        QTest::mouseClick(&picker, Qt::LeftButton);
        QTest::qWait(1);
        EXPECT_EQ(cancel.runs, 1);
        EXPECT_EQ(cancel.startedFrom, QColor(10, 20, 30));
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(picker.GetColor(), QColor(10, 20, 30));
    }
    ColourDialogAnswer red{QColor(255, 0, 0)};
    QTest::mouseClick(&picker, Qt::LeftButton);
    QTest::qWait(1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(picker.GetColor(), QColor(255, 0, 0));
    const QImage img = picker.grab().toImage();
    EXPECT_EQ(img.pixelColor(picker.width() / 2, picker.height() / 2), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(picker.width() - 5, picker.height() - 5), QColor(Qt::black));   // the arrow
    EXPECT_EQ(CColorPicker::ColorText(QColor(1, 171, 255)), QStringLiteral("#01ABFF"));
}

TEST(ColorPickerCB, NamedColoursAndSelection)
{
    CColorPickerCB combo;
    combo.PreSubclassWindow();
    combo.PreSubclassWindow();
    ASSERT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.GetSelectedColorName(), QStringLiteral("Black"));
    combo.SetSelectedColorName(QStringLiteral("Fushcia"));
    EXPECT_EQ(combo.GetSelectedColorValue(), QColor(255, 0, 255));
    combo.AddColor(QStringLiteral("Red2"), QColor(255, 0, 0));
    combo.SetSelectedColorValue(QColor(255, 0, 0));
    EXPECT_EQ(combo.GetSelectedColorName(), QStringLiteral("Red2"));   // the last match wins
    combo.RemoveColor(QColor(255, 0, 0));
    EXPECT_EQ(combo.findText(QStringLiteral("Red")), -1);              // the first match goes
}

TEST(BitmapPicture, LoadsFilesKeepsTheSizeAndReportsFailures)
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    QImage gif(7, 5, QImage::Format_RGB32);
    gif.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("lamp.png"));
    ASSERT_TRUE(gif.save(path));

    CBitmapPicture pic;
    EXPECT_TRUE(pic.LoadFromFile(path));
    EXPECT_EQ(pic.Width(), 7);
    EXPECT_EQ(pic.Height(), 5);
    EXPECT_GT(pic.DataSize(), 0);
    EXPECT_TRUE(prompt.shown.empty());

    // A missing bitmap resource fails quietly; other kinds and files say why.
    EXPECT_FALSE(pic.LoadFromResource(4711, QStringLiteral("BMP")));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(pic.LoadFromResource(4711, QStringLiteral("GIF")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("FindResource() Failed\t"));
    EXPECT_EQ(prompt.shown[0].caption, QStringLiteral("CPanoramaBitmap Error"));
    EXPECT_EQ(prompt.shown[0].type & MB_ICONMASK, unsigned(MB_ICONERROR));
    EXPECT_FALSE(pic.LoadFromFile(dir.filePath(QStringLiteral("none.jpg"))));
    EXPECT_EQ(prompt.shown.size(), 2u);
    const QString junk = dir.filePath(QStringLiteral("junk.jpg"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_FALSE(pic.LoadFromFile(junk));
    EXPECT_EQ(prompt.lastText(), QStringLiteral("IPicture interface is not supported\t"));
    EXPECT_EQ(pic.Width(), 0);
}

TEST(TabSheet, HoldsThreePagesAndSwitches)
{
    CTabSheet sheet;
    QWidget a, b, c, d;
    EXPECT_TRUE(sheet.AddPage(QStringLiteral("一"), &a, 1));
    EXPECT_TRUE(sheet.AddPage(QStringLiteral("二"), &b, 2));
    EXPECT_TRUE(sheet.AddPage(QStringLiteral("三"), &c, 3));
    EXPECT_FALSE(sheet.AddPage(QStringLiteral("四"), &d, 4));
    EXPECT_EQ(sheet.PageCount(), 3);
    sheet.Show();
    EXPECT_EQ(sheet.GetCurSel(), 0);
    EXPECT_EQ(sheet.SetCurSel(0), 0);
    EXPECT_EQ(sheet.SetCurSel(2), 0);
    EXPECT_EQ(sheet.GetCurSel(), 2);
    EXPECT_EQ(sheet.SetCurSel(3), -1);
    EXPECT_EQ(sheet.GetCurSel(), 2);
    EXPECT_EQ(sheet.GetPage(1), &b);
    EXPECT_EQ(sheet.GetPage(3), nullptr);
    sheet.removeTab(0);   // the pages belong to the test, not the sheet
    sheet.removeTab(0);
    sheet.removeTab(0);
}

TEST(DormantControls, AlarmTextAndScrollBitmap)
{
    CAlarmText text;
    text.resize(100, 20);
    text.SetText(QFont(QStringLiteral("Noto Sans CJK SC"), 10), QStringLiteral("报警"));
    EXPECT_EQ(text.Text(), QStringLiteral("报警"));

    CScrollBitmapWnd wnd;
    wnd.resize(50, 50);
    QImage big(200, 100, QImage::Format_RGB32);
    big.fill(Qt::blue);
    EXPECT_TRUE(wnd.SetBitmap(big));
    EXPECT_FALSE(wnd.SetBitmap(QImage()));
    wnd.show();
    QTest::mouseClick(wnd.widget(), Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(wnd.GetClickPoint(), QPoint(30, 40));
    EXPECT_EQ(wnd.GetClickPoint(), QPoint(0, 0));
}
