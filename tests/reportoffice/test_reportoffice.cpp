// Reports exported from tests opened in the main window, opened by a real office suite:
// LibreOffice converts them to PDF, pdftotext reads their texts and pdfimages lists their
// pictures. Each conversion costs seconds, so one test converts many reports at once; each
// test process has a LibreOffice profile of its own, so tests may run side by side.

#include "scenariokit.h"

#include "chart/graph.h"
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/gdi/fontresolver.h"
#include "platform/office/documentopener.h"
#include "platform/officezip.h"
#include "platform/programdir.h"
#include "print/printsetdlg.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// LibreOffice's user profile of this test process.
QString profileUrl()
{
    static QTemporaryDir dir;
    return QUrl::fromLocalFile(dir.path()).toString();
}

// Runs a tool to its end; its standard output, empty when it failed.
QString run(const QString& program, const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The files converted by LibreOffice into outDir, one "<stem>.<format>" each. The office
// suite starts with the fontconfig language given (none when empty, as a desktop starts it),
// or with this process's.
bool convert(const QStringList& files, const QString& format, const QString& outDir,
             const std::optional<QString>& fcLang = std::nullopt)
{
    QProcess p;
    // Numbers shown the same whatever the machine's locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (fcLang && fcLang->isEmpty()) env.remove(QStringLiteral("FC_LANG"));
    else if (fcLang) env.insert(QStringLiteral("FC_LANG"), *fcLang);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("soffice"),
            QStringList{QStringLiteral("-env:UserInstallation=") + profileUrl(), QStringLiteral("--headless"),
                        QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
                        QStringLiteral("--outdir"), outDir} + files);
    if (!p.waitForFinished(600000)) {
        p.kill();
        return false;
    }
    for (const QString& f : files)
        if (!QFileInfo::exists(QDir(outDir).filePath(QFileInfo(f).completeBaseName() + QLatin1Char('.') + format)))
            return false;
    return true;
}

bool toPdf(const QStringList& files, const QString& outDir, const std::optional<QString>& fcLang = std::nullopt)
{
    return convert(files, QStringLiteral("pdf"), outDir, fcLang);
}

// The reports converted to PDF in a new folder; their PDFs in order, none when a conversion failed.
QStringList pdfsOf(const QStringList& reports, const QString& outDir,
                   const std::optional<QString>& fcLang = std::nullopt)
{
    QDir().mkpath(outDir);
    if (!toPdf(reports, outDir, fcLang)) return {};
    QStringList pdfs;
    for (const QString& r : reports)
        pdfs << QDir(outDir).filePath(QFileInfo(r).completeBaseName() + QStringLiteral(".pdf"));
    return pdfs;
}

QString pdfText(const QString& pdf) { return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

// One picture of a PDF: its pixels and the size it is drawn at, in points.
struct PdfImage {
    int page = 0, object = 0, width = 0, height = 0;
    double drawnWidth = 0, drawnHeight = 0;
};

std::vector<PdfImage> pdfImages(const QString& pdf)
{
    std::vector<PdfImage> images;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 14 || f[2] != QLatin1String("image")) continue;
        PdfImage i;
        i.page = f[0].toInt();
        i.object = f[10].toInt();
        i.width = f[3].toInt();
        i.height = f[4].toInt();
        i.drawnWidth = i.width / f[12].toDouble() * 72.0;
        i.drawnHeight = i.height / f[13].toDouble() * 72.0;
        images.push_back(i);
    }
    return images;
}

// The pictures of a saved Word report: their pixels, and the frame each one is given, in points.
struct Frame {
    int width = 0, height = 0;
    double frameWidth = 0, frameHeight = 0;
};

// Calls f(its inline element, its file's bytes) for each picture of a saved Word report, in order.
template <class F> void forEachPicture(const QString& docx, F f)
{
    auto parts = officetest::readZip(docx);
    pugi::xml_document doc, rels;
    officetest::parseXml(doc, parts[QStringLiteral("word/document.xml")]);
    officetest::parseXml(rels, parts[QStringLiteral("word/_rels/document.xml.rels")]);
    for (pugi::xpath_node x : doc.select_nodes("//wp:inline")) {
        const std::string id = x.node().select_node(".//a:blip").node().attribute("r:embed").as_string();
        const std::string target =
            rels.select_node(("//*[@Id='" + id + "']").c_str()).node().attribute("Target").as_string();
        f(x.node(), parts[QStringLiteral("word/") + QString::fromStdString(target)]);
    }
}

std::vector<Frame> wordPictures(const QString& docx)
{
    std::vector<Frame> frames;
    forEachPicture(docx, [&](pugi::xml_node picture, const QByteArray& bytes) {
        Frame f;
        f.frameWidth = picture.child("wp:extent").attribute("cx").as_double() / 12700.0;
        f.frameHeight = picture.child("wp:extent").attribute("cy").as_double() / 12700.0;
        QImage image;
        image.loadFromData(bytes);
        f.width = image.width();
        f.height = image.height();
        frames.push_back(f);
    });
    return frames;
}

// A metafile of a report: the size of its background (the first rectangle, which the chart
// fills over the whole picture) in the reference device's pixels, which its coordinates are,
// and its frame, both in millimetres through the header's device.
struct Metafile {
    double drawingWidthMm = 0, drawingHeightMm = 0, frameWidthMm = 0, frameHeightMm = 0;
};

std::vector<Metafile> wordMetafiles(const QString& docx)
{
    std::vector<Metafile> files;
    for (const auto& [name, bytes] : officetest::readZip(docx)) {
        if (!name.endsWith(QLatin1String(".emf")) || bytes.size() < 88) continue;
        const auto at = [&](int offset) { return qFromLittleEndian<qint32>(bytes.constData() + offset); };
        int right = 0, bottom = 0;
        for (int r = 0; r + 24 <= bytes.size() && at(r + 4) > 0; r += at(r + 4))
            if (at(r) == 43) {   // EMR_RECTANGLE
                right = at(r + 16);
                bottom = at(r + 20);
                break;
            }
        Metafile m;
        m.drawingWidthMm = right * double(at(80)) / at(72);
        m.drawingHeightMm = bottom * double(at(84)) / at(76);
        m.frameWidthMm = (at(32) - at(24)) / 100.0;
        m.frameHeightMm = (at(36) - at(28)) / 100.0;
        files.push_back(m);
    }
    return files;
}

// A scenario with the output settings at hand.
class ReportOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.started());
        // The report template lies beside the program, as the installation puts it.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(VOK_WORD_TEMPLATE_FILE),
                                QDir(GetProgramDir()).filePath(u("竖向静载模板.dotx"))));
        m_previous = office::setDocumentOpener([this](const QString& p) {
            shown << p;
            return true;
        });
    }
    void TearDown() override
    {
        office::setDocumentOpener(m_previous);
    }

    // The frame's output settings.
    PrintStyle& style() { return AfxGetAppContext().m_pOutputSettings->m_applied; }

    // Opens a test of the kind saved with the project values the cover shows; the report is
    // made from the test exactly as opened.
    CVOK_QKIVDoc* openTest(const QString& name, scenario::TestFile test, const QString& projectSuffix = {})
    {
        const QString file = s.writeTest(name, test);
        CVOK_QKIVDoc saved;
        if (file.isEmpty() || !saved.OnOpenDocument(file)) return nullptr;
        saved.m_dlgInitSet.m_strProjectName = u("滨江大桥") + name.section(QLatin1Char('.'), 0, 0) + projectSuffix;
        saved.m_dlgInitSet.m_strTestingUnit = u("某检测中心");
        saved.m_dlgInitSet.m_strJackNo = QStringLiteral("JD-07");
        saved.m_dlgInitSet.m_fPileLength = 24.5f;
        saved.UpdateRecordHeader();
        if (saved.m_FileORG.SaveORG(file, &saved, true) != CFileORG::kSaved) return nullptr;
        return s.open(file);
    }

    // Exports the active test with the given curve layout and picture format; the report's path.
    QString exportReport(int command, int layout, int pictureFormat, int otherCurves = 1)
    {
        style().m_nCurveLayout = layout;
        style().m_nPictureFormat = pictureFormat;
        style().m_bPrintOtherCurves = otherCurves;
        for (int i = 0; i < 7; ++i)
            if (CGraph* g = s.chart(i)) g->ApplyPrintStyle();
        shown.clear();
        EXPECT_TRUE(s.trigger(command));
        EXPECT_EQ(shown.size(), 1) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        return shown.isEmpty() ? QString() : shown.first();
    }

    scenario::Scenario s;
    QStringList shown;
    office::DocumentOpener m_previous;
};

constexpr int kWordReport = 32830;
constexpr int kExcelReport = 32829;

TEST_F(ReportOffice, WordReportsOfEveryKindAndLayoutOpenWithTheirValuesAndWholeCurves)
{
    struct Case {
        const char* file;
        scenario::TestFile test;
        int layout, format;           // curve layout, 0 BMP / 1 EMF
        const char* kindLine;         // the cover's test kind
        const char* headings[3];      // of the detail table
        const char* captions[3];      // of the curves' axes
    };
    const Case cases[] = {
        {"pile0.VOK", {.kind = 0, .levels = 4, .gauges = 2}, 0, 0, "单桩竖向抗压",
         {"控载(kN)", "沉降(mm)", "平均沉降(mm)"}, {"Q(kN)", "lgt(min)", "s(mm)"}},
        {"pile1.VOK", {.kind = 0, .levels = 4, .gauges = 2}, 1, 0, "单桩竖向抗压",
         {"控载(kN)", "沉降(mm)", "平均沉降(mm)"}, {"Q(kN)", "lgt(min)", "s(mm)"}},
        {"pile2.VOK", {.kind = 0, .levels = 4, .gauges = 2}, 2, 1, "单桩竖向抗压",
         {"控载(kN)", "沉降(mm)", "平均沉降(mm)"}, {"Q(kN)", "lgt(min)", "s(mm)"}},
        {"balanced3.VOK", {.kind = 3, .levels = 4, .gauges = 4}, 3, 0, "自平衡",
         {"控载(kN)", "向上位移(mm)", "向下位移(mm)"}, {"Q(kN)", "lgt(min)", "s(mm)"}},
        {"anchor3.VOK", {.kind = 2, .levels = 3, .gauges = 2}, 3, 1, "岩石锚杆抗拔",
         {"控载(kN)", "上拔(mm)", "平均上拔(mm)"}, {"U(kN)", "lgt(min)", "δ(mm)"}},
    };
    QStringList reports;
    for (const Case& c : cases) {
        ASSERT_NE(openTest(u(c.file), c.test), nullptr) << c.file;
        reports << exportReport(kWordReport, c.layout, c.format);
        s.closeActive();
    }
    const QStringList pdfs = pdfsOf(reports, s.path(QStringLiteral("pdf")));
    ASSERT_EQ(pdfs.size(), int(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        const QString& pdf = pdfs[int(i)];
        const QString text = pdfText(pdf);
        const QString stem = QString::fromLatin1(c.file).section(QLatin1Char('.'), 0, 0);
        // Texts without the line breaks and gaps the layout puts in.
        const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
        // The cover: every value beside its name, the test kind without the coefficient after it.
        EXPECT_TRUE(flat.contains(u("工程名称：滨江大桥") + stem)) << text.left(400).toStdString();
        EXPECT_TRUE(flat.contains(u("检测项目：") + u(c.kindLine) + u("工程名称"))) << text.left(400).toStdString();
        EXPECT_TRUE(flat.contains(u("试桩编号：1检测日期：")));
        EXPECT_TRUE(flat.contains(u("桩长(m)：24.50")));
        EXPECT_TRUE(flat.contains(u("千斤顶编号：JD-07")));
        EXPECT_TRUE(flat.contains(u("检测单位：某检测中心")));
        // The tables: headings and values of each kind.
        for (const char* h : c.headings) EXPECT_TRUE(flat.contains(u(h))) << h;
        EXPECT_TRUE(flat.contains(u("汇总表"))) << "summary block";
        EXPECT_TRUE(text.contains(QStringLiteral("08:05:00")));   // an observation time
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b0\\.\\d\\d\\b"))));   // displacements
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b[1-4]00\\b"))));       // loads

        const std::vector<Frame> frames = wordPictures(reports[int(i)]);
        ASSERT_EQ(frames.size(), 6u);
        if (c.format == 0) {
            // Bitmaps: each drawn whole, at its frame's size.
            const std::vector<PdfImage> images = pdfImages(pdf);
            ASSERT_EQ(images.size(), frames.size());
            for (size_t k = 0; k < frames.size(); ++k) {
                EXPECT_EQ(images[k].width, frames[k].width) << k;
                EXPECT_EQ(images[k].height, frames[k].height) << k;
                EXPECT_NEAR(images[k].drawnWidth, frames[k].frameWidth, frames[k].frameWidth * 0.02) << k;
                EXPECT_NEAR(images[k].drawnHeight, frames[k].frameHeight, frames[k].frameHeight * 0.02) << k;
            }
        } else {
            // Metafiles become drawings: their pixels map onto the whole frame, and their
            // captions come out in the text.
            const std::vector<Metafile> metafiles = wordMetafiles(reports[int(i)]);
            EXPECT_EQ(metafiles.size(), 6u);
            for (const Metafile& m : metafiles) {
                EXPECT_NEAR(m.drawingWidthMm, m.frameWidthMm, m.frameWidthMm * 0.02);
                EXPECT_NEAR(m.drawingHeightMm, m.frameHeightMm, m.frameHeightMm * 0.02);
            }
            for (const char* caption : c.captions) EXPECT_TRUE(flat.contains(u(caption))) << caption;
        }
    }
}

TEST_F(ReportOffice, WordReportOfSeventyLevelsWithControlBytesInItsNameOpens)
{
    // A self-balanced test of 70 rising levels whose project name carries control bytes, as
    // files from the field do; the curve blocks show every level.
    style().m_bSimpleSummary = 1;
    const QString controls = QString(QChar(0x03)) + QChar(0x1F);
    ASSERT_NE(openTest(u("levels70.VOK"), {.kind = 3, .levels = 70, .readingsPerLevel = 2, .gauges = 4}, controls),
              nullptr);
    const QString report = exportReport(kWordReport, 3, 0, 0);
    ASSERT_FALSE(report.isEmpty());
    const QString out = s.path(QStringLiteral("pdf70"));
    QDir().mkpath(out);
    ASSERT_TRUE(toPdf({report}, out));
    const QString text = pdfText(QDir(out).filePath(QFileInfo(report).completeBaseName() + QStringLiteral(".pdf")));
    const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(flat.contains(u("工程名称：滨江大桥levels70"))) << text.left(400).toStdString();
    for (const char* load : {"100", "3500", "3600", "7000"})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(load))))) << load;
}

// One word of a PDF page as pdftotext places it, in points from the page's top left.
struct PdfWord {
    QString text;
    double left = 0, right = 0, top = 0, bottom = 0;
};

struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
    bool has(const QString& text) const
    {
        return std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
    }
};

std::vector<PdfPage> pdfPages(const QString& pdf)
{
    std::vector<PdfPage> pages;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    pugi::xml_document doc;
    const QByteArray bytes = html.toUtf8();
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()))) return pages;
    for (pugi::xpath_node p : doc.select_nodes("//page")) {
        PdfPage page;
        page.width = p.node().attribute("width").as_double();
        page.height = p.node().attribute("height").as_double();
        for (pugi::xml_node w : p.node().children("word"))
            page.words.push_back({QString::fromUtf8(w.text().get()), w.attribute("xMin").as_double(),
                                  w.attribute("xMax").as_double(), w.attribute("yMin").as_double(),
                                  w.attribute("yMax").as_double()});
        pages.push_back(page);
    }
    return pages;
}

// The texts of the reading cells of a saved Word report's detail table (the table whose
// heading holds "间隔时间(min)"), the two heading rows left out.
QStringList detailReadingTexts(const QString& docx)
{
    auto parts = officetest::readZip(docx);
    pugi::xml_document doc;
    officetest::parseXml(doc, parts[QStringLiteral("word/document.xml")]);
    QStringList texts;
    for (pugi::xpath_node t : doc.select_nodes("//w:tbl")) {
        QString all;
        for (pugi::xpath_node x : t.node().select_nodes(".//w:t")) all += QString::fromUtf8(x.node().text().get());
        if (!all.contains(u("间隔时间(min)"))) continue;
        int row = 0;
        for (pugi::xml_node tr : t.node().children("w:tr")) {
            if (++row <= 2) continue;
            for (pugi::xml_node tc : tr.children("w:tc")) {
                QString text;
                for (pugi::xpath_node x : tc.select_nodes(".//w:t")) text += QString::fromUtf8(x.node().text().get());
                if (!text.isEmpty()) texts << text;
            }
        }
    }
    return texts;
}

// How often each word stands on the pages.
QHash<QString, int> wordCounts(const std::vector<PdfPage>& pages)
{
    QHash<QString, int> counts;
    for (const PdfPage& page : pages)
        for (const PdfWord& w : page.words) ++counts[w.text];
    return counts;
}

// Displacements of six characters and more ("-12.34"): the widest a gauge cell holds.
void wide(int i, Data_Struct& d)
{
    for (int c = 0; c < 16; ++c) d.gauge[c] = -(10.0f + 0.37f * float(i) + float(c) * 0.01f);
}

TEST_F(ReportOffice, WordDetailTablesShowEveryNumberOnOneLineWithinTheirPages)
{
    struct Case {
        const char* file;
        scenario::TestFile test;
        bool landscape;   // the detail table's pages
        bool roomForLeadingHeadings = false;   // the page has room for the short leading headings on one line
    };
    const Case cases[] = {
        {"short.VOK", {.kind = 0, .levels = 4, .gauges = 2}, false, true},
        {"plain.VOK", {.kind = 0, .levels = 4, .gauges = 2, .reading = wide}, false},
        {"plain4.VOK", {.kind = 0, .levels = 4, .gauges = 4, .reading = wide}, false},
        {"plain8.VOK", {.kind = 0, .levels = 4, .gauges = 8, .reading = wide}, true},
        {"balanced10.VOK", {.kind = 3, .levels = 5, .gauges = 10, .reading = wide}, true},
        {"balanced16.VOK", {.kind = 3, .levels = 5, .gauges = 16, .reading = wide}, true},
    };
    QStringList reports;
    for (const Case& c : cases) {
        ASSERT_NE(openTest(u(c.file), c.test), nullptr) << c.file;
        reports << exportReport(kWordReport, 3, 0);
        s.closeActive();
    }
    const QStringList pdfs = pdfsOf(reports, s.path(QStringLiteral("pdfwide")));
    ASSERT_EQ(pdfs.size(), int(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        const std::vector<PdfPage> pages = pdfPages(pdfs[int(i)]);
        ASSERT_GE(pages.size(), 3u);
        // Every reading cell's text is one word on the pages: a number broken over two lines
        // would come out as two.
        QHash<QString, int> inTable;
        for (const QString& text : detailReadingTexts(reports[int(i)])) ++inTable[text];
        ASSERT_FALSE(inTable.isEmpty());
        const QHash<QString, int> onPages = wordCounts(pages);
        for (auto it = inTable.cbegin(); it != inTable.cend(); ++it)
            EXPECT_GE(onPages.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(onPages.value(QStringLiteral(")")), 0) << "a unit broken from its parenthesis";
        // A page with room for them shows the headings on one line each; the shortest take
        // the room first.
        if (!c.landscape) {
            for (const QString& heading : {u("本次"), u("累计"), u("本级")})
                EXPECT_GE(onPages.value(heading), 1) << heading.toStdString();
        }
        if (c.roomForLeadingHeadings) {
            for (const QString& heading : {u("控载(kN)"), u("观测时间"), u("荷载(kN)")})
                EXPECT_GE(onPages.value(heading), 1) << heading.toStdString();
        }
        // The detail pages lie as the table needs, their words within the page; the cover
        // stays upright.
        EXPECT_LT(pages.front().width, pages.front().height);
        int detailPages = 0;
        static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        for (const PdfPage& page : pages) {
            // The observation times are the detail table's own.
            if (std::none_of(page.words.begin(), page.words.end(),
                             [](const PdfWord& w) { return clock.match(w.text).hasMatch(); }))
                continue;
            ++detailPages;
            EXPECT_EQ(page.width > page.height, c.landscape);
            for (const PdfWord& w : page.words) {
                EXPECT_GE(w.left, 0.0) << w.text.toStdString();
                EXPECT_LE(w.right, page.width) << w.text.toStdString();
            }
        }
        EXPECT_GE(detailPages, 1);
        // Every page keeps its page number in the footer.
        for (size_t k = 0; k < pages.size(); ++k)
            EXPECT_TRUE(pages[k].has(QString::number(k + 1)) || pages[k].has(u("第%1页").arg(k + 1))) << k;
    }
}

// The texts of the cells of a saved Word report's tables, row by row, empty cells left out.
std::vector<QStringList> tableRows(const QString& docx)
{
    auto parts = officetest::readZip(docx);
    pugi::xml_document doc;
    officetest::parseXml(doc, parts[QStringLiteral("word/document.xml")]);
    std::vector<QStringList> rows;
    for (pugi::xpath_node tr : doc.select_nodes("//w:tr")) {
        QStringList row;
        for (pugi::xml_node tc : tr.node().children("w:tc")) {
            QString text;
            for (pugi::xpath_node x : tc.select_nodes(".//w:t")) text += QString::fromUtf8(x.node().text().get());
            if (!text.isEmpty()) row << text;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ReportOffice, WordCurvePagesShowEveryLevelValueOnOneLine)
{
    struct Case {
        const char* file;
        scenario::TestFile test;
        bool kPa;
    };
    const Case cases[] = {
        {"one.VOK", {.kind = 0, .levels = 1, .gauges = 2}, false},
        {"twelve.VOK", {.kind = 0, .levels = 12, .gauges = 2}, false},
        {"twenty.VOK", {.kind = 0, .levels = 20, .gauges = 2, .reading = wide}, false},
        {"forty.VOK", {.kind = 0, .levels = 40, .readingsPerLevel = 1, .gauges = 2, .loadStep = 250.0f}, false},
        {"sixtyone.VOK", {.kind = 0, .levels = 61, .readingsPerLevel = 1, .gauges = 2, .loadStep = 250.0f, .reading = wide},
         false},
        {"plate.VOK", {.kind = 4, .levels = 30, .readingsPerLevel = 2, .gauges = 2, .plateArea = 0.25f}, true},
        {"balanced.VOK", {.kind = 3, .levels = 33, .readingsPerLevel = 2, .gauges = 4, .loadStep = 400.0f, .reading = wide},
         false},
    };
    style().m_bSimpleSummary = 1;
    style().m_bLevelIncrement = 1;
    style().m_bPrintSummaryTable = 0;
    style().m_bPrintDetailTable = 0;
    QStringList reports;
    for (const Case& c : cases) {
        CVOK_QKIVDoc* doc = openTest(u(c.file), c.test);
        ASSERT_NE(doc, nullptr) << c.file;
        doc->m_dlgInitSet.m_nLoadUnit = c.kPa ? 1 : 0;
        reports << exportReport(kWordReport, 0, 0, 0);
        s.closeActive();
    }
    const QStringList pdfs = pdfsOf(reports, s.path(QStringLiteral("pdflevels")));
    ASSERT_EQ(pdfs.size(), int(std::size(cases)));

    static const QRegularExpression levelLabel(u("^(荷载\\((kN|kPa)\\)|(本级|累计)(沉降|上拔|向上位移|向下位移)\\(mm\\))$"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        // The level rows' values, each as often as the rows show it.
        QHash<QString, int> inRows;
        int loads = 0;
        for (const QStringList& row : tableRows(reports[int(i)])) {
            if (row.isEmpty() || !levelLabel.match(row.first()).hasMatch()) continue;
            if (row.first().startsWith(u("荷载"))) loads += int(row.size()) - 1;
            for (const QString& text : row.mid(1)) ++inRows[text];
        }
        // Every curve block shows every level.
        EXPECT_EQ(loads, 3 * c.test.levels);
        if (c.kPa) {
            EXPECT_EQ(inRows.value(QStringLiteral("12000")), 3);
        }
        // Each value is one word on the pages: a number broken over lines would come out as two.
        const std::vector<PdfPage> pages = pdfPages(pdfs[int(i)]);
        const QHash<QString, int> onPages = wordCounts(pages);
        for (auto it = inRows.cbegin(); it != inRows.cend(); ++it)
            EXPECT_GE(onPages.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(onPages.value(QStringLiteral(")")), 0) << "a unit broken from its parenthesis";
        for (const PdfPage& page : pages)
            for (const PdfWord& w : page.words) EXPECT_LE(w.right, page.width) << w.text.toStdString();
    }
}

TEST_F(ReportOffice, WordTablesRepeatTheirHeadingsAndControlLoadsOnEveryPage)
{
    struct Case {
        const char* file;
        scenario::TestFile test;
    };
    const Case cases[] = {
        {"long.VOK", {.kind = 0, .levels = 4, .readingsPerLevel = 45, .gauges = 2}},
        {"levels.VOK", {.kind = 0, .levels = 70, .readingsPerLevel = 2, .gauges = 3}},
        {"wide16.VOK", {.kind = 0, .levels = 3, .readingsPerLevel = 30, .gauges = 16}},
        {"balanced10.VOK", {.kind = 3, .levels = 3, .readingsPerLevel = 35, .gauges = 10}},
    };
    style().m_bPrintSummaryTable = 1;
    style().m_bPrintDetailTable = 1;
    QStringList reports;
    for (const Case& c : cases) {
        ASSERT_NE(openTest(u(c.file), c.test), nullptr) << c.file;
        reports << exportReport(kWordReport, 3, 0, 0);
        s.closeActive();
    }
    const QStringList pdfs = pdfsOf(reports, s.path(QStringLiteral("pdfheadings")));
    ASSERT_EQ(pdfs.size(), int(std::size(cases)));

    static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        // The summary and detail tables mark their two heading rows, and only those.
        auto parts = officetest::readZip(reports[int(i)]);
        pugi::xml_document doc;
        officetest::parseXml(doc, parts[QStringLiteral("word/document.xml")]);
        int tables = 0;
        for (pugi::xpath_node t : doc.select_nodes("//w:tbl")) {
            QString all;
            for (pugi::xpath_node x : t.node().select_nodes(".//w:t")) all += QString::fromUtf8(x.node().text().get());
            if (!all.contains(u("间隔时间(min)")) && !all.contains(u("序号"))) continue;
            ++tables;
            int row = 0;
            for (pugi::xml_node tr : t.node().children("w:tr"))
                EXPECT_EQ(bool(tr.child("w:trPr").child("w:tblHeader")), ++row <= 2) << row;
        }
        EXPECT_EQ(tables, 2);

        // Every reading row shows as many words as the first, the control load among them,
        // on every page of the detail table; each such page starts with the headings.
        QStringList first;
        for (const QStringList& row : tableRows(reports[int(i)]))
            if (row.size() > 1 && clock.match(row[1]).hasMatch()) {
                first = row;
                break;
            }
        ASSERT_FALSE(first.isEmpty());
        const std::vector<PdfPage> pages = pdfPages(pdfs[int(i)]);
        int detailPages = 0, summaryPages = 0;
        bool inSummary = false;
        for (size_t k = 0; k < pages.size(); ++k) {
            const PdfPage& page = pages[k];
            QString flat;
            for (const PdfWord& w : page.words) flat += w.text;
            if (flat.contains(u("记录表"))) inSummary = false;
            else if (flat.contains(u("汇总表"))) inSummary = true;
            if (inSummary) {
                ++summaryPages;
                EXPECT_TRUE(flat.contains(u("序号")) && flat.contains(u("累计"))) << "summary page " << k;
            }
            std::vector<const PdfWord*> clocks;
            for (const PdfWord& w : page.words)
                if (clock.match(w.text).hasMatch()) clocks.push_back(&w);
            if (clocks.empty()) continue;
            ++detailPages;
            EXPECT_TRUE(flat.contains(u("控载")) && flat.contains(u("表1"))) << "detail page " << k;
            for (const PdfWord* t : clocks) {
                const double middle = (t->top + t->bottom) / 2;
                QStringList line;
                for (const PdfWord& w : page.words)
                    if (w.top < middle && w.bottom > middle) line << w.text;
                EXPECT_EQ(line.size(), first.size()) << "page " << k << ": " << line.join(QLatin1Char(' ')).toStdString();
            }
        }
        EXPECT_GE(detailPages, 2);
        if (c.test.levels >= 70) {
            EXPECT_GE(summaryPages, 2);
        }
    }
}

// A text of a metafile picture of a saved Word report: the sum of its advances and where
// it stands, scaled to points as the report shows the picture.
struct PictureText {
    QString text;
    double widthPt = 0, pointsPerPixel = 0;
};

std::vector<PictureText> pictureTexts(const QString& docx)
{
    std::vector<PictureText> texts;
    forEachPicture(docx, [&](pugi::xml_node picture, const QByteArray& bytes) {
        const double framePt = picture.child("wp:extent").attribute("cx").as_double() / 12700.0;
        const auto at = [&](qsizetype offset) { return qFromLittleEndian<qint32>(bytes.constData() + offset); };
        std::vector<PictureText> own;
        int widthPx = 0;
        for (qsizetype r = 0; r + 76 <= bytes.size() && at(r + 4) > 0; r += at(r + 4)) {
            if (at(r) == 43 && widthPx == 0) widthPx = at(r + 16);   // EMR_RECTANGLE: the background
            if (at(r) != 84) continue;                                // EMR_EXTTEXTOUTW
            const int n = at(r + 44);
            PictureText t;
            t.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + r + at(r + 48)), n);
            for (int k = 0; k < n; ++k) t.widthPt += at(r + at(r + 72) + 4 * k);
            own.push_back(t);
        }
        for (PictureText& t : own) {
            t.pointsPerPixel = widthPx > 0 ? framePt / widthPx : 0;
            t.widthPt *= t.pointsPerPixel;
            texts.push_back(t);
        }
    });
    return texts;
}

// The size in points of each text of a PDF, as pdftohtml reads it.
QHash<QString, double> pdfTextSizes(const QString& pdf)
{
    const QString xml = run(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"),
                                                          QStringLiteral("-stdout"), QStringLiteral("-zoom"),
                                                          QStringLiteral("1"), pdf});
    pugi::xml_document doc;
    const QByteArray bytes = xml.toUtf8();
    doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    QHash<QString, double> fonts, sizes;
    for (pugi::xpath_node f : doc.select_nodes("//fontspec"))
        fonts[QString::fromUtf8(f.node().attribute("id").value())] = f.node().attribute("size").as_double();
    const pugi::xpath_query whole("string(.)");
    for (pugi::xpath_node t : doc.select_nodes("//text"))
        sizes[QString::fromStdString(whole.evaluate_string(t.node())).trimmed()] =
            fonts.value(QString::fromUtf8(t.node().attribute("font").value()));
    return sizes;
}

TEST_F(ReportOffice, WordCurvePicturesDrawTheirTitlesAtTheSizeAndWidthsTheyWereMeasuredWith)
{
    style().m_bPrintSummaryTable = 0;
    style().m_bPrintDetailTable = 0;
    ASSERT_NE(openTest(u("curves.VOK"), {.kind = 0, .levels = 5, .gauges = 2}), nullptr);
    const QString report = exportReport(kWordReport, 3, 1, 1);
    // The chart's title font, as the chart measured its titles with it.
    const double em = gdifont::resolve(CFont(style().m_strTitleFont, style().m_nTitleFontSize, 600)).pixelSize();
    // LibreOffice as a desktop starts it, and asked for the Chinese glyphs: each takes
    // another face for 宋体.
    for (const QString& fcLang : {QString(), QStringLiteral("zh-cn")}) {
        SCOPED_TRACE(fcLang.toStdString());
        const QStringList pdfs = pdfsOf({report}, s.path(QStringLiteral("pdfcurves") + fcLang), fcLang);
        ASSERT_EQ(pdfs.size(), 1);
        const std::vector<PdfPage> pages = pdfPages(pdfs[0]);
        const QHash<QString, double> sizes = pdfTextSizes(pdfs[0]);
        int titles = 0;
        for (const PictureText& t : pictureTexts(report)) {
            if (!t.text.endsWith(u("曲线"))) continue;
            SCOPED_TRACE(t.text.toStdString());
            ++titles;
            ASSERT_GT(t.pointsPerPixel, 0.0);
            // Drawn at the size measured: a text drawn larger over the same advances runs together.
            EXPECT_TRUE(sizes.contains(t.text));
            if (sizes.contains(t.text)) {
                EXPECT_NEAR(sizes.value(t.text), em * t.pointsPerPixel, 0.12 * em * t.pointsPerPixel);
            }
            // One word as wide as its advances: characters drawn wider would run over each other.
            int found = 0;
            for (const PdfPage& page : pages)
                for (const PdfWord& w : page.words)
                    if (w.text == t.text) {
                        ++found;
                        EXPECT_NEAR(w.right - w.left, t.widthPt, 0.08 * t.widthPt);
                    }
            EXPECT_EQ(found, 1);
        }
        EXPECT_EQ(titles, 6);
        // No text of the pages runs over another.
        for (size_t k = 0; k < pages.size(); ++k) {
            const std::vector<PdfWord>& words = pages[k].words;
            for (size_t a = 0; a < words.size(); ++a)
                for (size_t b = a + 1; b < words.size(); ++b) {
                    const PdfWord& p = words[a];
                    const PdfWord& q = words[b];
                    const bool across = std::min(p.right, q.right) - std::max(p.left, q.left) > 0.5;
                    const bool down = std::min(p.bottom, q.bottom) - std::max(p.top, q.top) > 0.5;
                    EXPECT_FALSE(across && down) << "page " << k << ": " << p.text.toStdString() << " over "
                                                 << q.text.toStdString();
                }
        }
    }
}

} // namespace

namespace {

// The cells of an OpenDocument spreadsheet: the values of its number cells and the texts of
// its text cells.
struct OdsCells {
    std::vector<double> numbers;
    QStringList texts;
    bool hasNumber(double v) const
    {
        return std::any_of(numbers.begin(), numbers.end(), [&](double n) { return std::abs(n - v) < 1e-9; });
    }
};

OdsCells odsCells(const QString& ods)
{
    OdsCells cells;
    auto parts = officetest::readZip(ods);
    pugi::xml_document content;
    officetest::parseXml(content, parts[QStringLiteral("content.xml")]);
    for (pugi::xpath_node c : content.select_nodes("//table:table-cell[text:p]")) {
        if (std::string(c.node().attribute("office:value-type").as_string()) == "float")
            cells.numbers.push_back(c.node().attribute("office:value").as_double());
        else
            cells.texts << QString::fromUtf8(c.node().child("text:p").text().get());
    }
    return cells;
}

// Length in points of an OpenDocument length ("0.889in", "2.258cm", "64pt").
double odsPoints(const QString& length)
{
    static const std::pair<const char*, double> units[] = {{"in", 72.0}, {"cm", 72.0 / 2.54}, {"mm", 72.0 / 25.4}, {"pt", 1.0}};
    for (const auto& [unit, points] : units)
        if (length.endsWith(QLatin1String(unit))) return length.chopped(int(std::strlen(unit))).toDouble() * points;
    return 0.0;
}

// Points a text takes in the workbook's font, Calibri 11 points, as LibreOffice draws it:
// with Carlito, which has Calibri's widths, and a CJK font for the Chinese.
double calibriPoints(const QString& text)
{
    QFont font(QStringLiteral("Carlito"));
    font.setPixelSize(1100);
    return QFontMetricsF(font).horizontalAdvance(text) / 100.0;
}

// The texts of a spreadsheet's cells (or merged blocks) that are wider than their columns.
QStringList cutTexts(const QString& ods)
{
    auto parts = officetest::readZip(ods);
    pugi::xml_document content;
    officetest::parseXml(content, parts[QStringLiteral("content.xml")]);
    QHash<QString, double> styleWidths;
    for (pugi::xpath_node n : content.select_nodes("//style:style[@style:family='table-column']"))
        styleWidths[QString::fromUtf8(n.node().attribute("style:name").value())] = odsPoints(QString::fromUtf8(
            n.node().child("style:table-column-properties").attribute("style:column-width").value()));
    QStringList cut;
    for (pugi::xpath_node table : content.select_nodes("//table:table")) {
        std::vector<double> widths;
        for (pugi::xpath_node col : table.node().select_nodes("table:table-column")) {
            const int repeated = std::max(1, col.node().attribute("table:number-columns-repeated").as_int());
            const double width = styleWidths.value(QString::fromUtf8(col.node().attribute("table:style-name").value()));
            for (int i = 0; i < repeated && widths.size() < 64; ++i) widths.push_back(width);
        }
        for (pugi::xpath_node row : table.node().select_nodes(".//table:table-row")) {
            size_t col = 0;
            for (pugi::xml_node c : row.node().children()) {
                const size_t span = size_t(std::max(1, c.attribute("table:number-columns-spanned").as_int()));
                const QString text = QString::fromUtf8(c.child("text:p").text().get());
                double room = 0.0;
                for (size_t k = col; k < std::min(col + span, widths.size()); ++k) room += widths[k];
                if (!text.isEmpty() && calibriPoints(text) + 2.0 > room) cut << text;
                col += size_t(std::max(1, c.attribute("table:number-columns-repeated").as_int()));
            }
        }
    }
    return cut;
}

TEST_F(ReportOffice, ExcelWorkbooksOpenWithNumbersTablesAndPictures)
{
    struct Case {
        const char* file;
        scenario::TestFile test;
        int otherCurves;
        const char* texts[4];          // headings and the closing line's start (without blanks)
        double numbers[2];             // values: a load and a displacement
    };
    const Case cases[] = {
        {"book0.VOK", {.kind = 0, .levels = 4, .gauges = 2}, 0,
         {"控载(kN)", "沉降(mm)", "平均沉降(mm)", "最大沉降量:1.61mm"}, {400, 1.61}},
        {"book3.VOK", {.kind = 3, .levels = 4, .gauges = 4}, 1,
         {"向上位移(mm)", "向下位移(mm)", "平均向上位移(mm)", "最大向上位移:"}, {400, 0.41}},
        // One gauge a direction: each group heading over a single column.
        {"book3one.VOK", {.kind = 3, .levels = 3, .gauges = 2}, 0,
         {"向上位移(mm)", "向下位移(mm)", "平均向上位移(mm)", "最大向上位移:"}, {300, 100}},
        {"book9.VOK", {.kind = 9, .levels = 3, .gauges = 2}, 0,
         {"控载(kPa)", "荷载(kPa)", "平均沉降(mm)", "最大沉降量:1.21mm"}, {300, 1.205}},
    };
    QStringList books;
    std::vector<double> durations;   // the whole test's, in minutes
    for (const Case& c : cases) {
        CVOK_QKIVDoc* doc = openTest(u(c.file), c.test);
        ASSERT_NE(doc, nullptr) << c.file;
        ASSERT_FALSE(doc->m_WorkRecord.m_ztable.empty());
        durations.push_back(doc->m_WorkRecord.m_ztable.back().totalTime);
        doc->m_dlgSensorSet.m_nDecimals = c.test.kind == 9 ? 1 : 0;
        style().m_bPrintOtherCurves = c.otherCurves;
        books << exportReport(kExcelReport, style().m_nCurveLayout, style().m_nPictureFormat, c.otherCurves);
        s.closeActive();
    }
    ASSERT_EQ(books.size(), int(std::size(cases)));
    const QString out = s.path(QStringLiteral("pdf"));
    QDir().mkpath(out);
    ASSERT_TRUE(toPdf(books, out));
    ASSERT_TRUE(convert(books, QStringLiteral("ods"), out));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        const QString stem = QFileInfo(books[int(i)]).completeBaseName();
        const QString text = pdfText(QDir(out).filePath(stem + QStringLiteral(".pdf")));
        const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char* t : {"数据总表", "数据详表", "观测时间", "间隔(min)"})
            EXPECT_TRUE(flat.contains(u(t))) << t << " in " << flat.left(300).toStdString();
        for (const char* t : c.texts) EXPECT_TRUE(flat.contains(u(t))) << t << " in " << flat.left(300).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("08:05:00")));
        // The curve pictures, whole at 400 x 400 points each.
        // (A picture across a page break is drawn on both pages, from one image object.)
        const std::vector<PdfImage> images = pdfImages(QDir(out).filePath(stem + QStringLiteral(".pdf")));
        std::set<int> objects;
        for (const PdfImage& image : images) objects.insert(image.object);
        EXPECT_EQ(objects.size(), c.otherCurves ? 6u : 3u);
        for (const PdfImage& image : images) {
            EXPECT_NEAR(image.drawnWidth, 400.0, 8.0);
            EXPECT_NEAR(image.drawnHeight, 400.0, 8.0);
        }
        // Loads, displacements and durations are numbers in the suite.
        const OdsCells cells = odsCells(QDir(out).filePath(stem + QStringLiteral(".ods")));
        for (double n : {c.numbers[0], c.numbers[1], durations[i]}) EXPECT_TRUE(cells.hasNumber(n)) << n;
        EXPECT_TRUE(cells.texts.contains(QStringLiteral("08:05:00")));
        // Every heading, value and closing line shows whole in its cells.
        EXPECT_EQ(cutTexts(QDir(out).filePath(stem + QStringLiteral(".ods"))).join(QLatin1Char('|')).toStdString(), "");
    }
}

} // namespace
