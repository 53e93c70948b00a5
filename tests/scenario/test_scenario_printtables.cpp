// The printed tables and report header as a reader of the paper meets them: every text
// whole and apart from the others, whatever the test's size and kind.
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "print/printsetdlg.h"
#include "view/vok_qkivview.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using scenario::Scenario;


// The summary page of each test: every heading, value and closing label whole (no "…",
// nothing cut), the header items apart from each other.
TEST(ScenarioPrintTables, SummaryPagePrintsEveryTextWhole)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) is installed by scripts/setup";
    struct Case {
        const char* name;
        scenario::TestFile file;
        std::vector<const char*> texts;
        bool fromCommandLine = false;   // as a file manager opens it: the screen table is squashed
    };
    const Case cases[] = {
        {"small", {.kind = 0, .levels = 4, .pileNo = QStringLiteral("桩12")},
         {"试桩编号: 桩12", "最大沉降量", "1.61 mm", "最大回弹量", "回弹率", "0.00 %", "120"}},
        {"selfbalanced", {.kind = 3, .levels = 4, .gauges = 4},
         {"向上位移(mm)", "向下位移(mm)", "最大向上位移:", "最大向下位移:", "最大回弹量:", "回弹率:", "1.63 mm"}},
        {"large", {.kind = 0, .levels = 10, .readingsPerLevel = 2000, .minutes = 1},
         {"59880", "598800", "1999.66", "最大沉降量", "1999.66 mm"}, true},
        {"selfbalanced, command line", {.kind = 3, .levels = 4, .gauges = 4},
         {"向上位移(mm)", "向下位移(mm)", "最大回弹量:", "回弹率:"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = scenario::writeTestFile(dir.filePath(QStringLiteral("t.VOK")), c.file);
        ASSERT_FALSE(file.isEmpty());
        Scenario s(c.fromCommandLine ? QStringList{file} : QStringList{});
        CVOK_QKIVDoc* doc = c.fromCommandLine ? s.document() : s.open(file);
        ASSERT_NE(doc, nullptr);
        // A long project name, as the field gives them, beside the pile number.
        doc->m_dlgInitSet.m_strProjectName = QStringLiteral("南站二期扩建工程第三标段桩基检测项目");
        const QString text = scenario::printedText(s, CVOK_QKIVView::ID_PRINT_SUMMARY, s.path(QStringLiteral("summary.pdf")));
        ASSERT_FALSE(text.isEmpty()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("..."))) << text.toStdString();
        for (const char* t : c.texts) EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
        // The project's name and the next item stand apart on their line.
        const QRegularExpression apart(QStringLiteral("南站二期扩建工程第三标段桩基检测项目\\s{2,}试桩编号"));
        EXPECT_TRUE(text.contains(apart)) << text.toStdString();
    }
}


// The printed detail and summary pages of each kind, as the pages are drawn: no text runs
// over the ruling of its cell, none lies over another, all columns in view.
TEST(ScenarioPrintTables, PrintedTablesKeepEveryTextInsideItsCell)
{
    struct Case {
        const char* name;
        scenario::TestFile file;
    };
    const Case cases[] = {
        {"pile", {.kind = 0, .levels = 4, .pileNo = QStringLiteral("桩12")}},
        {"uplift", {.kind = 1, .levels = 3}},
        {"self-balanced, a gauge each way", {.kind = 3, .levels = 4, .gauges = 2}},
        {"self-balanced", {.kind = 3, .levels = 4, .gauges = 4}},
        {"plate", {.kind = 6, .levels = 4, .gauges = 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("t.VOK"), c.file));
        ASSERT_NE(doc, nullptr);
        PrintStyle& style = AfxGetAppContext().m_pOutputSettings->m_applied;
        style.m_bPrintDetailTable = style.m_bPrintSummaryTable = 1;
        style.m_bPrintQs = style.m_bPrintSlgQ = style.m_bPrintSlgt = style.m_bPrintOtherCurves = 0;
        style.m_bColOilPressure = style.m_bColObsTime = style.m_bColInterval = 1;
        // Without the sign-off: its labels stand on their writing line, as the form has them.
        style.m_nSignOffMode = 1;
        int pages = 0;
        const QStringList faults = scenario::printedLayoutFaults(s, &pages);
        EXPECT_GE(pages, 2);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}
