// The Excel workbook model: cells, merges, used rows and pictures, written by libxlsxwriter and
// read back with libzip.

#include "officezip.h"

#include "platform/office/xlsxbook.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>

using office::XlsxBook;

namespace {

// The cast lets the result be compared with plain int literals without mixing signed and unsigned.
// A path that matches nothing gives 0, so an expected count of 0 means something only after the
// parse itself has been asserted.
int count(const pugi::xml_node& root, const char* xpath) { return int(root.select_nodes(xpath).size()); }

// A 300 x 200 bitmap file in the folder; empty when it could not be written.
QString greenBitmap(const QTemporaryDir& dir)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString bmp = dir.filePath(QStringLiteral("bitmap1.bmp"));
    // A helper that returns a value cannot use ASSERT, so failure is handed back as an empty
    // string, which the callers assert against.
    return image.save(bmp, "BMP") ? bmp : QString();
}

// What a new file gets under the usual umask 022.
const QFile::Permissions kUserMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                     | QFile::ReadGroup | QFile::ReadOther;

// Saves the book under umask 022; the file's permissions, none when the save failed.
QFile::Permissions savedPermissions(const XlsxBook& book, const QString& path)
{
    // The umask belongs to the whole process, so it is changed just around the save and put back
    // at once. Left changed, it would alter the modes of files created later.
    const mode_t previous = ::umask(022);
    const bool saved = book.save(path);
    ::umask(previous);
    // A failed save gives no permissions at all, which cannot equal kUserMode, so one comparison
    // in the caller covers both the save and the mode.
    return saved ? QFileInfo(path).permissions() & 0x7777 : QFile::Permissions();
}

} // namespace

TEST(XlsxBook, MergesNeverOverlapAndCellsReadBackFromTheFile)
{
    QTemporaryDir dir;
    XlsxBook book;
    const int s = book.addSheet(QStringLiteral("Sheet1"));
    EXPECT_EQ(book.sheetIndex(QStringLiteral("sheet1")), s);
    // Names are matched without regard to case, so SHEET1 is a duplicate of Sheet1 and addSheet
    // answers -1 instead of an index.
    EXPECT_EQ(book.addSheet(QStringLiteral("SHEET1")), -1);
    // A sheet without cells reports one used row, not zero.
    EXPECT_EQ(book.usedRowCount(s), 1);
    book.setCell(s, 1, 1, QString::fromUtf8("数据总表"));
    book.setCell(s, 2, 2, QString::fromUtf8("荷载(kN)"));
    book.setCell(s, 5, 1, QString::fromUtf8("最大沉降量:32.15 mm"));
    book.setCell(s, 5, 3, QStringLiteral("hidden by the merge"));
    // A range is first row, first column, last row, last column, counted from 1: {1, 1, 1, 8} is
    // A1:H1.
    book.merge(s, {1, 1, 1, 8});
    book.merge(s, {5, 1, 5, 6});
    book.merge(s, {5, 1, 5, 8});       // overlaps A5:F5: one merge A5:H5
    book.merge(s, {3, 3, 3, 3});       // one cell: no merge
    book.setSheetAlignment(s, 3, 2);
    // This alignment differs from the sheet-wide one set just before. Both have to reach
    // styles.xml, where the last two checks look for them.
    book.setAlignment(s, {5, 1, 5, 8}, 2, 0);
    // Four merge calls leave two merges, A1:H1 and A5:H5.
    EXPECT_EQ(book.merges(s).size(), 2u);
    EXPECT_EQ(book.usedRowCount(s), 5);
    // C5 lies inside the merge A5:H5, so clear has to reach a covered cell too. Its text must then
    // be missing from the saved file as well.
    book.clear(s, {5, 3, 5, 3});
    EXPECT_EQ(book.cell(s, 5, 3), QString());

    // The name is not plain ASCII on purpose: save has to pass such a path on to the file system
    // intact.
    const QString path = dir.filePath(QString::fromUtf8("工作簿.xlsx"));
    ASSERT_TRUE(book.save(path));
    auto parts = officetest::readZip(path);
    ASSERT_FALSE(parts.empty());
    pugi::xml_document sheet, styles;
    ASSERT_TRUE(officetest::parseXml(sheet, parts["xl/worksheets/sheet1.xml"]));
    ASSERT_TRUE(officetest::parseXml(styles, parts["xl/styles.xml"]));
    // The total together with the two exact references proves that no leftover A5:F5 was written
    // beside A5:H5.
    EXPECT_EQ(count(sheet, "//mergeCell"), 2);
    EXPECT_EQ(count(sheet, "//mergeCell[@ref='A1:H1']"), 1);
    EXPECT_EQ(count(sheet, "//mergeCell[@ref='A5:H5']"), 1);
    EXPECT_EQ(count(sheet, "//sheetFormatPr[@defaultRowHeight='13.5']"), 1);
    QStringList texts;
    // Texts are read straight from the cells as inline strings, so no shared string table has to
    // be looked up.
    for (pugi::xpath_node t : sheet.select_nodes("//c[@t='inlineStr']/is/t"))
        texts << QString::fromUtf8(t.node().text().get());
    EXPECT_TRUE(texts.contains(QString::fromUtf8("数据总表")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("最大沉降量:32.15 mm")));
    EXPECT_FALSE(texts.contains(QStringLiteral("hidden by the merge")));
    EXPECT_GE(count(styles, "//alignment[@horizontal='center' and @vertical='center']"), 1);
    EXPECT_GE(count(styles, "//alignment[@horizontal='left' and @vertical='center']"), 1);
}

TEST(XlsxBook, PicturesAreEmbeddedAndDoNotCountAsUsedRows)
{
    QTemporaryDir dir;
    const QString bmp = greenBitmap(dir);
    ASSERT_FALSE(bmp.isEmpty());
    const QString emf = dir.filePath(QStringLiteral("bitmap1.emf"));
    QFile f(emf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A metafile starts with a record type of 1 as a 32-bit number. A hundred bytes of value 1 do
    // not give that, so just the file name says EMF.
    f.write(QByteArray(100, '\1'));
    f.close();

    XlsxBook book;
    const int s = book.addSheet(QStringLiteral("Sheet1"));
    book.setCell(s, 10, 1, QStringLiteral("Q-s"));
    EXPECT_TRUE(book.addPicture(s, bmp, 0, 10 * 13.5, 400, 400));
    // Refusal shows as a false return, not as an exception, both for this file and for a missing
    // one.
    EXPECT_FALSE(book.addPicture(s, emf, 0, 0, 400, 400));
    EXPECT_FALSE(book.addPicture(s, dir.filePath("missing.bmp"), 0, 0, 400, 400));
    // Used rows are counted from the first to the last one in use, so a lone cell in row 10 gives
    // 1, not 10. The picture starts below it in row 11 and must not stretch the span.
    EXPECT_EQ(book.usedRowCount(s), 1);   // rows 10..10
    const QString path = dir.filePath(QStringLiteral("p.xlsx"));
    ASSERT_TRUE(book.save(path));
    auto parts = officetest::readZip(path);
    // The BMP goes in and a PNG comes out: the picture is converted, not copied.
    EXPECT_TRUE(parts.count(QStringLiteral("xl/media/image1.png")));
    pugi::xml_document drawing;
    ASSERT_TRUE(officetest::parseXml(drawing, parts["xl/drawings/drawing1.xml"]));
    // 10 rows of 13.5 points (18 pixels) down: the picture starts in row 11 (index 10).
    EXPECT_STREQ(drawing.select_node("//*[local-name()='from']/*[local-name()='row']").node().text().get(), "10");
    // 400 points = 533 pixels = 5079600 EMU wide.
    const long long cx = drawing.select_node("//*[local-name()='ext']").node().attribute("cx").as_llong();
    // The tolerance of 12700 EMU is one point. At 9525 EMU a pixel, rounding 533.33 pixels down to
    // 533 loses about 3175 EMU and still passes.
    EXPECT_NEAR(double(cx), 400.0 * 12700, 12700.0);
}

TEST(XlsxBook, ColumnsWidenForWhatTheyShowAndPicturesKeepTheirSize)
{
    QTemporaryDir dir;
    const QString bmp = greenBitmap(dir);
    ASSERT_FALSE(bmp.isEmpty());
    XlsxBook book;
    const int s = book.addSheet(QStringLiteral("Sheet1"));
    book.setCell(s, 1, 1, QString::fromUtf8("平均向上位移(mm)"));   // over A1:B1
    book.merge(s, {1, 1, 1, 2});
    book.setCell(s, 2, 3, QString::fromUtf8("上位移(mm)"));          // C2 alone
    book.setCell(s, 2, 2, QStringLiteral("mm"));
    book.setNumber(s, 2, 4, 1.5, 2);                                  // D2 fits as it is
    EXPECT_TRUE(book.addPicture(s, bmp, 0, 5 * 13.5, 400, 400));
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    EXPECT_EQ(savedPermissions(book, path), kUserMode);

    auto parts = officetest::readZip(path);
    pugi::xml_document sheet, drawing;
    ASSERT_TRUE(officetest::parseXml(sheet, parts["xl/worksheets/sheet1.xml"]));
    ASSERT_TRUE(officetest::parseXml(drawing, parts["xl/drawings/drawing1.xml"]));
    // Column widths in pixels (a width counts digits of 7 pixels, margins included).
    const auto pixels = [&](int column) {
        // One col element can cover several columns, from min to max, so the column is looked up
        // by range and not by equality.
        const std::string xpath = "//col[@min<=" + std::to_string(column) + " and @max>=" + std::to_string(column) + "]";
        const pugi::xml_node col = sheet.select_node(xpath.c_str()).node();
        // A column without a col element has the default width, taken here as 64 pixels.
        return col ? int(std::lround(col.attribute("width").as_double() * 7)) : 64;
    };
    // The heading needs more than the 128 pixels two default columns offer, so A and B have to
    // grow together.
    EXPECT_GT(pixels(1) + pixels(2), 2 * 64);
    // One pixel of difference is allowed, since an odd total cannot be halved evenly.
    EXPECT_LE(std::abs(pixels(1) - pixels(2)), 1) << "a merged heading widens its columns alike";
    EXPECT_GT(pixels(3), 64);
    EXPECT_EQ(pixels(4), 64);
    // Anchored by its top-left cell with its own extent: 400 points = 5080000 EMU.
    EXPECT_EQ(count(drawing, "//*[local-name()='twoCellAnchor']"), 0);
    // A picture anchored by two cells would be stretched when its columns widen. With one anchor
    // cell its size is its own, whatever the columns do.
    ASSERT_EQ(count(drawing, "//*[local-name()='oneCellAnchor']"), 1);
    const pugi::xml_node anchor = drawing.select_node("//*[local-name()='oneCellAnchor']").node();
    EXPECT_STREQ(anchor.select_node("*[local-name()='from']/*[local-name()='row']").node().text().get(), "5");
    EXPECT_STREQ(anchor.select_node("*[local-name()='from']/*[local-name()='col']").node().text().get(), "0");
    // The path starts at the anchor's own children, so an ext element deeper in the picture's
    // properties is not picked up by mistake.
    const pugi::xml_node extent = anchor.select_node("*[local-name()='ext']").node();
    EXPECT_NEAR(extent.attribute("cx").as_double(), 400.0 * 12700, 12700.0);
    EXPECT_NEAR(extent.attribute("cy").as_double(), 400.0 * 12700, 12700.0);
}

TEST(XlsxBook, NumbersShowTheirDecimalsAndFilesGetTheUsersMode)
{
    QTemporaryDir dir;
    XlsxBook book;
    const int s = book.addSheet(QStringLiteral("Sheet1"));
    // Two decimals therefore give 1.00 and not 1.01.
    book.setNumber(s, 1, 1, 1.005, 2);     // the binary value lies below 1.005
    // 2.5 is exact in binary, so this is a true tie. It goes to the even neighbour 2, not up to 3.
    book.setNumber(s, 1, 2, 2.5f, 0);
    book.setNumber(s, 1, 3, 0.1234, 3);
    book.setNumber(s, 3, 1, 100.0, 0);
    book.merge(s, {3, 1, 5, 1});           // a merged number keeps its value,
    book.setNumber(s, 4, 2, 7.0, 0);       // and the cells beside it theirs
    book.setNumber(s, 6, 1, 8.0, 0);
    // This looks like a time but was set as text, so it has to stay text. decimalsOf tells the two
    // apart by returning -1 for it.
    book.setCell(s, 1, 4, QStringLiteral("10:05:00"));
    EXPECT_EQ(book.cell(s, 1, 1), QStringLiteral("1.00"));
    EXPECT_EQ(book.cell(s, 1, 2), QStringLiteral("2"));
    EXPECT_EQ(book.decimalsOf(s, 1, 3), 3);
    EXPECT_EQ(book.decimalsOf(s, 1, 4), -1);

    const QString path = dir.filePath(QStringLiteral("n.xlsx"));
    EXPECT_EQ(savedPermissions(book, path), kUserMode);
    auto parts = officetest::readZip(path);
    pugi::xml_document sheet, styles;
    ASSERT_TRUE(officetest::parseXml(sheet, parts["xl/worksheets/sheet1.xml"]));
    ASSERT_TRUE(officetest::parseXml(styles, parts["xl/styles.xml"]));
    // Gives the cell's type attribute and its stored value. A number carries no type attribute, so
    // the first half is empty for numbers.
    const auto value = [&](const char* ref) {
        pugi::xml_node c = sheet.select_node((std::string("//c[@r='") + ref + "']").c_str()).node();
        return std::make_pair(std::string(c.attribute("t").as_string()), std::string(c.child("v").text().get()));
    };
    EXPECT_EQ(value("A1"), std::make_pair(std::string(), std::string("1")));
    EXPECT_EQ(value("B1"), std::make_pair(std::string(), std::string("2")));
    // The stored value itself is rounded: 0.1234 with three decimals is written as 0.123, not just
    // displayed that way.
    EXPECT_EQ(value("C1"), std::make_pair(std::string(), std::string("0.123")));
    EXPECT_EQ(value("A3"), std::make_pair(std::string(), std::string("100")));
    // B4 stands right of the merge A3:A5 and A6 directly below it. Both would be lost if writing
    // the merge blanked a cell too many.
    EXPECT_EQ(value("B4"), std::make_pair(std::string(), std::string("7")));
    EXPECT_EQ(value("A6"), std::make_pair(std::string(), std::string("8")));
    EXPECT_EQ(value("D1").first, "inlineStr");   // texts stand in their cells
    EXPECT_EQ(count(styles, "//numFmt[@formatCode='0.00']"), 1);
    EXPECT_EQ(count(styles, "//numFmt[@formatCode='0.000']"), 1);
    EXPECT_EQ(count(sheet, "//mergeCell[@ref='A3:A5']"), 1);
}

TEST(XlsxBook, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    XlsxBook book;
    book.addSheet(QStringLiteral("Sheet1"));
    EXPECT_FALSE(book.save(dir.filePath(QStringLiteral("no/such/dir/a.xlsx"))));
    // The failed save must leave nothing behind, and the Hidden filter makes a leftover temporary
    // file with a leading dot count too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(XlsxBook, CharactersXmlDoesNotAllowAreDroppedFromEveryText)
{
    QTemporaryDir dir;
    XlsxBook book;
    // Two control characters, a noncharacter and a low surrogate without its partner: four
    // characters that XML 1.0 forbids.
    const QString bad = QString(QChar(0x03)) + QChar(0x1F) + QChar(0xFFFF) + QChar(0xDC00);
    const int s = book.addSheet(QStringLiteral("sheet") + bad + QStringLiteral("1"));
    book.setCell(s, 1, 1, QString::fromUtf8("工程") + bad + QString::fromUtf8("名称"));
    // Here nothing remains once the characters are dropped, so the cell has to cope with an empty
    // text.
    book.setCell(s, 2, 1, bad);
    book.merge(s, {1, 1, 1, 3});
    const QString path = dir.filePath(QStringLiteral("field.xlsx"));
    ASSERT_TRUE(book.save(path));
    const auto parts = officetest::readZip(path);
    for (const auto& [name, bytes] : parts)
        if (name.endsWith(QStringLiteral(".xml")) || name.endsWith(QStringLiteral(".rels"))) {
            // pugixml does not reject forbidden characters, so the strict check is needed to see
            // them.
            EXPECT_TRUE(officetest::strictXml(bytes)) << name.toStdString();
        }
    const QByteArray all = parts.at(QStringLiteral("xl/worksheets/sheet1.xml")) + parts.at(QStringLiteral("xl/workbook.xml"));
    // The two halves must meet without a gap, which shows that the characters were dropped and not
    // replaced.
    EXPECT_TRUE(all.contains(QString::fromUtf8("工程名称").toUtf8()));
    EXPECT_TRUE(all.contains("sheet1"));
    // This is how a workbook spells an escaped control character. The character has to be gone
    // before the writer could escape it.
    EXPECT_FALSE(all.contains("_x0003_"));
}

TEST(XlsxBook, CellNames)
{
    struct Case { const char* name; int row; int column; };
    // Letters count in base 26 without a zero: AZ is 1 * 26 + 26 = 52, BA is 2 * 26 + 1 = 53 and
    // AAA is 676 + 26 + 1 = 703. The cases sit on both sides of each carry.
    const Case good[] = {{"A1", 1, 1}, {"Z9", 9, 26}, {"AA12", 12, 27}, {"AZ3", 3, 52},
                         {"BA3", 3, 53}, {"ZZ1", 1, 702}, {"AAA1", 1, 703}};
    for (const Case& c : good) {
        int row = 0, column = 0;
        EXPECT_TRUE(XlsxBook::parseCellName(QString::fromLatin1(c.name), row, column)) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(column, c.column) << c.name;
        // The way back has to give the same name, so columnName and parseCellName cannot drift
        // apart.
        EXPECT_EQ(XlsxBook::columnName(c.column) + QString::number(c.row), QString::fromLatin1(c.name));
    }
    // Refused are a missing row or column, row 0, the wrong order, a sign, and letters behind the
    // row.
    for (const char* bad : {"", "A", "1", "A0", "1A", "A-1", "A1B"}) {
        int row = 0, column = 0;
        EXPECT_FALSE(XlsxBook::parseCellName(QString::fromLatin1(bad), row, column)) << bad;
    }
}
