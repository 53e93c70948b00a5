// The oil pressures a test shows, prints and exports, whatever its file recorded in the
// pressure column: one value for all, none at all, some readings without one. The screen, the
// printed detail table and the Word and Excel reports give every reading the same pressure,
// with the filter of a DBJ15-60-2008 standard or without it, after an edit and after the
// standard is changed.

#include "scenariokit.h"

#include "app/modalscript.h"
#include "document/appcontext.h"
#include "document/commandids.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/office/documentopener.h"
#include "platform/officezip.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"
#include "settings/ui/datasetdialog.h"
#include "view/vok_qkivview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr int kPlainStandard = 0;   // "JGJ106-2014" of a compression pile
constexpr int kDbj15Standard = 2;   // "DBJ15-60-2008快速"
constexpr int kWordReport = 32830;
constexpr int kExcelReport = 32829;
constexpr int kLevels = 4, kPerLevel = 3, kReadings = kLevels * kPerLevel;

QString u(const char* text) { return QString::fromUtf8(text); }

// Reading i: control 100 kN per level, load 100 x level + i kN (each reading its own), at
// 08:00 + 5 i minutes.
float loadOf(int i) { return 100.0f * float(i / kPerLevel + 1) + float(i); }
QString timeOf(int i) { return QStringLiteral("08:%1:00").arg(5 * i, 2, 10, QLatin1Char('0')); }

bool allWithin(const std::vector<float>& v)
{
    for (const float x : v)
        if (std::fabs(x - v.front()) > 0.000001f) return false;
    return true;
}

// What a reading shows, from the recorded column: reading the file, one value for all stands
// for none recorded (-1), and none recorded is 0; showing it, a column that is then one value
// for all is taken from the loads by the jack's equation (P = 1 x load + 1).
std::vector<float> expectedPressures(std::vector<float> column)
{
    if (allWithin(column)) column.assign(column.size(), -1.0f);
    for (float& p : column)
        if (p < 0.0f) p = 0.0f;
    if (allWithin(column))
        for (size_t i = 0; i < column.size(); ++i) column[i] = loadOf(int(i)) + 1.0f;
    return column;
}

// Writes the test with the recorded column, the standard given and both leading columns shown.
QString writePressureTest(scenario::Scenario& s, const QString& name, const std::vector<float>& column, int standard)
{
    const QString file = s.writeTest(name, {.kind = 0, .levels = kLevels, .readingsPerLevel = kPerLevel,
                                            .reading = [&](int i, Data_Struct& d) {
                                                d.load = loadOf(i);
                                                d.pressure = column[size_t(i)];
                                            }});
    CVOK_QKIVDoc saved;
    if (file.isEmpty() || !saved.OnOpenDocument(file)) return {};
    CConversionDlg& jack = saved.m_dlgDataSet.m_conversion;
    jack.m_bOilEquation = true;
    jack.m_fOilSlope = 1.0f;
    jack.m_fOilOffset = 1.0f;
    saved.m_dlgDataSet.m_bShowTime = saved.m_dlgDataSet.m_bShowPressure = 1;
    saved.m_dlgDataSet.m_nStandard = standard;
    return saved.m_FileORG.SaveORG(file, &saved, true) == CFileORG::kSaved ? file : QString();
}

// The pressure shown beside each observation time, as text.
using Shown = std::map<QString, QString>;

int headingColumn(const CGridCtrl& grid, const QString& text)
{
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        if (grid.GetItemText(0, c).startsWith(text)) return c;
    return -1;
}

Shown onScreen(const CGridCtrl& grid)
{
    const int time = headingColumn(grid, u("观测时间")), pressure = headingColumn(grid, u("油压"));
    Shown shown;
    for (int r = 2; r < grid.GetRowCount(); ++r)
        if (!grid.GetItemText(r, time).isEmpty()) shown[grid.GetItemText(r, time)] = grid.GetItemText(r, pressure);
    return shown;
}

// The printed lines of readings: the time, then the columns up to the pressure.
Shown printed(const QString& text, int pressureAfterTime)
{
    static const QRegularExpression time(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b"));
    Shown shown;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = time.match(line);
        if (!m.hasMatch()) continue;
        const QStringList cells = line.mid(m.capturedStart()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (cells.size() > pressureAfterTime) shown[cells[0]] = cells[pressureAfterTime];
    }
    return shown;
}

QString textOf(const pugi::xml_node& node)
{
    QString text;
    for (pugi::xpath_node t : node.select_nodes(".//w:t")) text += QString::fromUtf8(t.node().text().get());
    return text;
}

// The Word report's detail table: the columns headed "观测时间" and "油压(MPa)".
Shown inWord(const QString& docx)
{
    pugi::xml_document doc;
    officetest::parseXml(doc, officetest::readZip(docx)[QStringLiteral("word/document.xml")]);
    Shown shown;
    int time = -1, pressure = -1;
    // The rows of the tables in order: the heading rows name the columns of the rows below.
    for (pugi::xpath_node tr : doc.select_nodes("//w:tr")) {
        QStringList cells;
        for (pugi::xml_node tc : tr.node().children("w:tc")) cells << textOf(tc);
        if (cells.contains(u("观测时间"))) time = int(cells.indexOf(u("观测时间")));
        if (cells.contains(u("油压(MPa)"))) pressure = int(cells.indexOf(u("油压(MPa)")));
        if (time >= 0 && pressure >= 0 && std::max(time, pressure) < cells.size() && cells[time].contains(QLatin1Char(':')))
            shown[cells[time]] = cells[pressure];
    }
    return shown;
}

// The cells of the workbook's first sheet by row and column (from 1), as texts.
std::map<std::pair<int, int>, QString> sheetCells(const QString& xlsx)
{
    auto parts = officetest::readZip(xlsx);
    std::vector<QString> strings;
    pugi::xml_document shared;
    if (parts.count(QStringLiteral("xl/sharedStrings.xml")) && officetest::parseXml(shared, parts[QStringLiteral("xl/sharedStrings.xml")]))
        for (pugi::xpath_node si : shared.select_nodes("//*[local-name()='si']")) {
            QString text;
            for (pugi::xpath_node t : si.node().select_nodes(".//*[local-name()='t']")) text += QString::fromUtf8(t.node().text().get());
            strings.push_back(text);
        }
    pugi::xml_document sheet;
    officetest::parseXml(sheet, parts[QStringLiteral("xl/worksheets/sheet1.xml")]);
    std::map<std::pair<int, int>, QString> cells;
    static const QRegularExpression ref(QStringLiteral("^([A-Z]+)(\\d+)$"));
    for (pugi::xpath_node c : sheet.select_nodes("//*[local-name()='c']")) {
        const QRegularExpressionMatch m = ref.match(QString::fromUtf8(c.node().attribute("r").value()));
        if (!m.hasMatch()) continue;
        int column = 0;
        for (const QChar ch : m.captured(1)) column = column * 26 + (ch.unicode() - 'A' + 1);
        const QString type = QString::fromUtf8(c.node().attribute("t").value());
        QString text;
        if (type == QLatin1String("inlineStr")) {
            for (pugi::xpath_node t : c.node().select_nodes(".//*[local-name()='t']")) text += QString::fromUtf8(t.node().text().get());
        } else {
            text = QString::fromUtf8(c.node().select_node("*[local-name()='v']").node().text().get());
            if (type == QLatin1String("s")) text = strings.at(size_t(text.toInt()));
        }
        cells[{m.captured(2).toInt(), column}] = text;
    }
    return cells;
}

Shown inExcel(const QString& xlsx)
{
    const auto cells = sheetCells(xlsx);
    int time = -1, pressure = -1;
    for (const auto& [at, text] : cells) {
        if (text == u("观测时间")) time = at.second;
        if (text == u("油压(MPa)")) pressure = at.second;
    }
    Shown shown;
    for (const auto& [at, text] : cells)
        if (at.second == time && text.contains(QLatin1Char(':'))) {
            const auto p = cells.find({at.first, pressure});
            // The workbook holds the number; Excel shows it with the cell's two decimals.
            if (p != cells.end()) shown[text] = QString::number(p->second.toDouble(), 'f', 2);
        }
    return shown;
}

// What a user of the main window meets of one test's pressures.
class PressureOutputs {
public:
    explicit PressureOutputs(scenario::Scenario& s) : m_s(s)
    {
        m_previous = office::setDocumentOpener([this](const QString& p) {
            m_reports << p;
            return true;
        });
        PrintStyle& style = AfxGetAppContext().m_pOutputSettings->m_applied;
        style.m_bPrintDetailTable = 1;
        style.m_bColOilPressure = style.m_bColObsTime = style.m_bColInterval = 1;
    }
    ~PressureOutputs() { office::setDocumentOpener(m_previous); }

    // Screen, print, Word and Excel each against the pressures expected of the readings the
    // standard shows (every reading of the test once the tables show it).
    void expectEverywhere(const std::vector<float>& expected, size_t shownRows)
    {
        CGridCtrl& grid = *m_s.detailGrid();
        const Shown screen = onScreen(grid);
        EXPECT_EQ(screen.size(), shownRows);
        const int after = headingColumn(grid, u("油压")) - headingColumn(grid, u("观测时间"));
        const QString pdf = m_s.path(QStringLiteral("detail%1.pdf").arg(++m_count));
        const Shown paper = printed(scenario::printedText(m_s, CVOK_QKIVView::ID_PRINT_DETAIL, pdf), after);
        m_reports.clear();
        EXPECT_TRUE(m_s.trigger(kWordReport));
        EXPECT_TRUE(m_s.trigger(kExcelReport));
        ASSERT_EQ(m_reports.size(), 2) << m_s.prompts().texts().join(QLatin1Char('|')).toStdString();
        const std::pair<const char*, Shown> outputs[] = {
            {"screen", screen}, {"print", paper}, {"Word", inWord(m_reports[0])}, {"Excel", inExcel(m_reports[1])}};
        for (const auto& [where, shown] : outputs) {
            SCOPED_TRACE(where);
            EXPECT_EQ(shown.size(), screen.size());
            for (const auto& [time, text] : shown) {
                int i = 0;
                while (i < kReadings && timeOf(i) != time) ++i;
                ASSERT_LT(i, kReadings) << time.toStdString();
                EXPECT_EQ(text.toStdString(), QString::number(expected[size_t(i)], 'f', 2).toStdString()) << time.toStdString();
            }
        }
    }

private:
    scenario::Scenario& m_s;
    office::DocumentOpener m_previous;
    QStringList m_reports;
    int m_count = 0;
};

// Chooses the standard in the data settings and presses OK, as the user does.
void chooseStandard(scenario::Scenario& s, int standard)
{
    ModalScript script([standard](QWidget* dlg) {
        if (auto* box = dlg->findChild<QComboBox*>(QString::number(CDataSetDialog::IDC_STANDARD))) {
            box->setCurrentIndex(standard);
            emit box->activated(standard);   // as a choice from the list
        }
        if (auto* ok = dlg->findChild<QAbstractButton*>(QString::number(IDOK))) ok->click();
    });
    ASSERT_TRUE(s.trigger(doccmd::ID_DATA_SETTINGS));
    ASSERT_NE(script.seen, nullptr);
}

TEST(ScenarioPressures, EveryOutputShowsTheReadingsPressuresAsTheColumnGivesThem)
{
    struct Column {
        const char* name;
        std::vector<float> recorded;
    };
    // Four levels of three readings; under the standard the first reading of each level is
    // not shown (indices 0, 3, 6, 9).
    const Column columns[] = {
        {"one value for all", std::vector<float>(kReadings, 5.0f)},
        {"none recorded", std::vector<float>(kReadings, -1.0f)},
        {"zeros", std::vector<float>(kReadings, 0.0f)},
        {"all recorded", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"one without, shown", {5, -1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"one without, at a level's opening", {5, 6, 7, -2, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"the first without", {-1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"zeros with one without", {0, 0, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0}},
        {"one value but at a level's opening", {5, 5, 5, 7, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"one value, a level's opening without", {5, 5, 5, 5, 5, 5, -1, 5, 5, 5, 5, 5}},
    };
    for (const Column& c : columns)
        for (const bool dbj15 : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (dbj15 ? ", DBJ15" : ", no filter"));
            const std::vector<float> expected = expectedPressures(c.recorded);
            scenario::Scenario s;
            const QString file = writePressureTest(s, QStringLiteral("t.VOK"), c.recorded, dbj15 ? kDbj15Standard : kPlainStandard);
            ASSERT_FALSE(file.isEmpty());
            CVOK_QKIVDoc* doc = s.open(file);
            ASSERT_NE(doc, nullptr);
            ASSERT_EQ(doc->IsDBJ15Standard(), dbj15);
            const size_t filteredRows = kReadings - kLevels;
            PressureOutputs outputs(s);
            {
                SCOPED_TRACE("opened");
                outputs.expectEverywhere(expected, dbj15 ? filteredRows : kReadings);
            }
            {
                SCOPED_TRACE("a gauge value typed");
                CGridCtrl& grid = *s.detailGrid();
                const int gauge = headingColumn(grid, u("油压")) + 2;
                grid.SetItemText(3, gauge, QStringLiteral("9.99"));
                s.view()->OnGridCellEdited(3, gauge);
                scenario::Scenario::settle();
                ASSERT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], 9.99f);
                outputs.expectEverywhere(expected, dbj15 ? filteredRows : kReadings);
            }
            {
                SCOPED_TRACE("the standard changed");
                chooseStandard(s, dbj15 ? kPlainStandard : kDbj15Standard);
                ASSERT_EQ(doc->IsDBJ15Standard(), !dbj15);
                outputs.expectEverywhere(expected, dbj15 ? kReadings : filteredRows);
            }
        }
}

} // namespace
