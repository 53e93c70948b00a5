/*
 * Drives the small controls through their public calls and simulated mouse events, then compares
 * state, signals and grabbed pixels with fixed values. Tests that reach the colour dialog replace
 * the static hook CColorPicker::s_chooseColor through ColourDialogAnswer, which puts the old hook
 * back when it leaves scope. The picker's commands come through the event loop, so a test runs the
 * loop with qWait(1) before it counts them. The picture test reads its failure messages from a
 * ScriptedPrompt.
 */
#include "platform/prompt.h"
#include "widgets/alarmtext.h"
#include "widgets/bitmappicture.h"
#include "widgets/colorpicker.h"
#include "widgets/colorpalette.h"
#include "widgets/colorpickercb.h"
#include "widgets/scrollbitmapwnd.h"
#include "widgets/tabsheet.h"

#include <QBitmap>
#include <QBuffer>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the colour dialog while it is in scope and records how it was called. An invalid
// QColor as the answer plays the part of a cancelled dialog.
struct ColourDialogAnswer {
    explicit ColourDialogAnswer(QColor answer) : saved(CColorPicker::s_chooseColor)
    {
        // The hook captures this, so the object must stay where it is and outlive each call; the
        // destructor takes the hook out before the members go.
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
    // The object name serves as the control id: "1181" arrives as the number 1181 in the first
    // argument of Command.
    picker.setObjectName(QStringLiteral("1181"));
    picker.resize(60, 24);
    picker.SetColorNotify(QColor(10, 20, 30), &page);
    // The spy still catches the command of SetColorNotify above, because that is posted and goes
    // out when qWait runs the event loop.
    QSignalSpy spy(&picker, &CColorPicker::Command);
    QTest::qWait(1);
    ASSERT_EQ(spy.count(), 1);   // the page hears of the colour it set at start-up
    EXPECT_EQ(spy[0][0].toInt(), 1181);
    EXPECT_EQ(spy[0][1].value<QObject*>(), &page);
    spy.clear();

    {
        // Cancelling must leave the colour alone and post nothing, yet the dialog has to start
        // from the current colour. The block ends this hook before the next one is installed.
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
    // Each channel takes two upper-case hex digits with a leading zero: 1 gives 01, 171 gives AB,
    // 255 gives FF.
    EXPECT_EQ(CColorPicker::ColorText(QColor(1, 171, 255)), QStringLiteral("#01ABFF"));
}

TEST(ColorPickerCB, NamedColoursAndSelection)
{
    CColorPickerCB combo;
    combo.PreSubclassWindow();
    // The second call must not fill the list again; the count stays at 16, not 32.
    combo.PreSubclassWindow();
    ASSERT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.GetSelectedColorName(), QStringLiteral("Black"));
    combo.SetSelectedColorName(QStringLiteral("Fushcia"));
    EXPECT_EQ(combo.GetSelectedColorValue(), QColor(255, 0, 255));
    // Red and Red2 now share one value, which shows that selecting and removing by value search
    // from opposite ends.
    combo.AddColor(QStringLiteral("Red2"), QColor(255, 0, 0));
    combo.SetSelectedColorValue(QColor(255, 0, 0));
    EXPECT_EQ(combo.GetSelectedColorName(), QStringLiteral("Red2"));   // the last match wins
    combo.RemoveColor(QColor(255, 0, 0));
    // findText compares the whole text by default, so an entry Red2 is not taken for Red.
    EXPECT_EQ(combo.findText(QStringLiteral("Red")), -1);              // the first match goes
}

TEST(ColorPalette, CellsHoldTheGreysAndTheWebColours)
{
    // The steps are 23 except the one from 48 to 23, which is 25. A plain 255 - 23 * row would end
    // in 25 and 2 instead of 23 and 0.
    const int greys[12] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};
    for (int row = 0; row < 12; ++row) EXPECT_EQ(CColorPalette::CellColor(0, row), QColor(greys[row], greys[row], greys[row]));
    QSet<QRgb> web;
    for (int column = 1; column < CColorPalette::kColumns; ++column)
        for (int row = 0; row < CColorPalette::kRows; ++row) {
            const QColor c = CColorPalette::CellColor(column, row);
            for (int channel : {c.red(), c.green(), c.blue()}) EXPECT_EQ(channel % 51, 0);
            web.insert(c.rgb());
        }
    // A multiple of 51 up to 255 has six possible values, and 6 * 6 * 6 = 216, so this size proves
    // that no combination is absent.
    EXPECT_EQ(web.size(), 216);
    // Fits cells of 10 pixels: 15 / 10 is column 1 and 25 / 10 is row 2.
    EXPECT_EQ(CColorPalette::CellAt(QPoint(15, 25)), QPoint(1, 2));
    EXPECT_FALSE(CColorPalette::CellAt(QPoint(100, 125)).has_value());  // the strip below the cells

    struct Case { QPoint anchor; QPoint expected; };
    const QSize screen(800, 600);
    // With the palette's size of 191 x 150, x is pushed back inside: 700 becomes 800 - 191 = 609,
    // and -20 becomes 0. At the bottom the palette flips above the anchor instead: 500 + 150
    // passes 600, so y is 500 - 150 = 350, not 450.
    for (const Case& c : {Case{{100, 200}, {100, 200}}, Case{{700, 200}, {609, 200}}, Case{{-20, 500}, {0, 350}}})
        EXPECT_EQ(CColorPalette::Placement(c.anchor, screen), c.expected);
}

TEST(ColorPalette, APickAppliesTheColourOnceAndThePickOfTheSameColourOnlyRepaints)
{
    QWidget page;
    page.resize(200, 100);
    CColorPicker picker(&page);
    picker.setObjectName(QStringLiteral("1181"));
    picker.resize(60, 24);
    page.show();
    picker.SetColor(QColor(0, 0, 0));
    // Lets anything still queued from the set-up go out before the spy exists, so that the count
    // below covers the picks alone.
    QTest::qWait(1);
    QSignalSpy spy(&picker, &CColorPicker::Command);

    picker.OpenPalette();
    ASSERT_TRUE(picker.IsPaletteOpen());
    CColorPalette* palette = picker.Palette();
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Palatte"));
    EXPECT_EQ(palette->size(), QSize(191, 150));
    EXPECT_EQ(palette->ShownColor(), QColor(0, 0, 0));
    const QPoint cell(35, 15);  // column 3, row 1
    // TrackAt takes screen coordinates, while the mouse events further down take the palette's
    // own. Tracking changes the colour shown before any pick is made.
    palette->TrackAt(palette->mapToGlobal(cell));
    EXPECT_EQ(palette->ShownColor(), CColorPalette::CellColor(3, 1));
    const QImage shown = palette->grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 133), CColorPalette::CellColor(3, 1));  // the swatch of the strip
    // The release makes the pick; no press is needed before it.
    QTest::mouseRelease(palette, Qt::LeftButton, {}, cell);
    QTest::qWait(1);
    EXPECT_FALSE(picker.IsPaletteOpen());
    EXPECT_EQ(picker.GetColor(), CColorPalette::CellColor(3, 1));
    EXPECT_EQ(spy.count(), 1);

    picker.OpenPalette();
    // The palette is fetched anew after each opening, as the earlier pointer may not outlive the
    // closing.
    QTest::mouseRelease(picker.Palette(), Qt::LeftButton, {}, cell);
    QTest::qWait(1);
    EXPECT_FALSE(picker.IsPaletteOpen());
    EXPECT_EQ(spy.count(), 1);  // the same colour: nothing posted
}

TEST(ColorPalette, MoreColoursClosesThePaletteAndRunsTheDialog)
{
    QWidget page;
    CColorPicker picker(&page);
    page.show();
    ColourDialogAnswer blue{QColor(0, 0, 255)};
    picker.OpenPalette();
    // The button is looked up by its id as object name, and its rectangle lies in the strip below
    // the cells.
    auto* more = picker.Palette()->findChild<QPushButton*>(QStringLiteral("100"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->geometry(), QRect(167, 126, 16, 16));
    more->click();
    QTest::qWait(1);
    EXPECT_FALSE(picker.IsPaletteOpen());
    EXPECT_EQ(blue.runs, 1);
    EXPECT_EQ(picker.GetColor(), QColor(0, 0, 255));
}

TEST(ColorPalette, PipetteCursorFromItsMasksOnlyForUsualCursorSizes)
{
    // A width of 15 or a height of 100 is refused with an empty optional, so callers must check
    // before they use the cursor.
    EXPECT_FALSE(CColorPicker::MakePipetteCursor(15, 32).has_value());
    EXPECT_FALSE(CColorPicker::MakePipetteCursor(32, 100).has_value());
    const auto cursor = CColorPicker::MakePipetteCursor(32, 32);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(0, 15));
    const QImage bits = cursor->bitmap().toImage();
    const QImage mask = cursor->mask().toImage();
    ASSERT_EQ(bits.size(), QSize(32, 32));
    // A set bit of a QBitmap reads back as black. Black in the mask therefore means drawn, and
    // black in the bitmap means a black pixel as against a white one.
    auto opaque = [&](int x, int y) { return mask.pixelColor(x, y) == QColor(Qt::black); };
    auto black = [&](int x, int y) { return bits.pixelColor(x, y) == QColor(Qt::black); };
    EXPECT_FALSE(opaque(0, 0));   // AND 1, XOR 0: see-through
    // The highest bit is the leftmost pixel: 0x3F is 0011 1111, so x 0 and 1 are clear in the AND
    // row.
    EXPECT_TRUE(opaque(0, 15));   // row 15 starts 0x3F: AND 0 at x 0
    EXPECT_TRUE(black(0, 15));    // with XOR 0: black
    EXPECT_TRUE(opaque(12, 1));   // row 1: AND FF E0 -> x 11..15 opaque; XOR 00 0C -> x 12, 13 white
    EXPECT_FALSE(black(12, 1));
    EXPECT_TRUE(black(11, 1));
    EXPECT_FALSE(opaque(20, 20)); // outside the 16 x 16 rows
}

TEST(ColorPickerCB, ItemsDrawTheirSwatchInTheLeftQuarterAndTheSelectionHighlighted)
{
    QImage image(200, 20, QImage::Format_RGB32);
    QPalette pal;
    // A fixed highlight keeps the expected pixel independent of the platform's palette.
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    for (bool selected : {false, true}) {
        image.fill(Qt::white);
        QPainter p(&image);
        CColorPickerCB::DrawColorItem(&p, QRect(0, 0, 200, 20), QColor(255, 0, 255), QStringLiteral("Fushcia"),
                                      {selected, false, true}, pal);
        p.end();
        EXPECT_EQ(image.pixelColor(20, 10), QColor(255, 0, 255));        // inside the swatch
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));             // its frame
        // The left quarter of 200 pixels ends at 50, so x 60 shows the item's background and not
        // the swatch.
        EXPECT_EQ(image.pixelColor(60, 1), selected ? QColor(0, 0, 128) : pal.color(QPalette::Base));
    }
    CColorPickerCB combo;
    combo.PreSubclassWindow();
    combo.resize(160, 24);
    combo.SetSelectedColorName(QStringLiteral("Red"));
    const QImage shown = combo.grab().toImage();
    bool red = false;
    // Searches the left quarter, 40 of 160 pixels, at half height, since the style's frame and
    // margins decide where the swatch starts.
    for (int x = 0; x < 40 && !red; ++x) red = shown.pixelColor(x, 12) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST(BitmapPicture, LoadsFilesKeepsTheSizeAndReportsFailures)
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    // Unequal sides reveal a swapped width and height.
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
    // Stops the test here on a wrong count, because the next lines index shown[0].
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("FindResource() Failed\t"));
    EXPECT_EQ(prompt.shown[0].caption, QStringLiteral("CPanoramaBitmap Error"));
    // Masks out the other flags of the message box, so the icon alone is compared.
    EXPECT_EQ(prompt.shown[0].type & MB_ICONMASK, unsigned(MB_ICONERROR));
    EXPECT_FALSE(pic.LoadFromFile(dir.filePath(QStringLiteral("none.jpg"))));
    EXPECT_EQ(prompt.shown.size(), 2u);
    const QString junk = dir.filePath(QStringLiteral("junk.jpg"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing flushes the text to disk before the loader opens the same file.
    f.close();
    EXPECT_FALSE(pic.LoadFromFile(junk));
    EXPECT_EQ(prompt.lastText(), QStringLiteral("IPicture interface is not supported\t"));
    // After the failed loads the earlier width of 7 must be gone.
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
    // SetCurSel returns the previous index, here 0, not the new one. An index out of range gives
    // -1 and leaves the selection as it was.
    EXPECT_EQ(sheet.SetCurSel(2), 0);
    EXPECT_EQ(sheet.GetCurSel(), 2);
    EXPECT_EQ(sheet.SetCurSel(3), -1);
    EXPECT_EQ(sheet.GetCurSel(), 2);
    EXPECT_EQ(sheet.GetPage(1), &b);
    EXPECT_EQ(sheet.GetPage(3), nullptr);
    // Index 0 each time, as the remaining pages move down. removeTab does not delete the page
    // widget.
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
    // A null image is refused and reported by the return value.
    EXPECT_FALSE(wnd.SetBitmap(QImage()));
    wnd.show();
    QTest::mouseClick(wnd.widget(), Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(wnd.GetClickPoint(), QPoint(30, 40));
    // Reading the point also resets it, so a second call gives (0, 0), the same as a click on the
    // corner.
    EXPECT_EQ(wnd.GetClickPoint(), QPoint(0, 0));
}
