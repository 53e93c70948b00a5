// The output settings ("输出设置", 57606) as a user sets them in the real main window: the
// dialog's OK restyles the charts and re-lays the detail tables of every open test, the
// settings outlive a restart, printing and the Word report follow them.
#include "scenariokit.h"

#include "app/childfrm.h"
#include "app/doctemplate.h"
#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "app/vok_qkiv.h"
#include "chart/graph.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/gdi/recordingdc.h"
#include "platform/officezip.h"
#include "print/ui/printsetdialog.h"
#include "print/ui/printsetpage.h"
#include "res/resource.h"
#include "view/vok_qkivview.h"
#include "widgets/colorpicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using scenario::rowTexts;
using scenario::Scenario;
using scenario::printedText;

namespace {

constexpr COLORREF kNewLoadLine = 0x0000C8;    // RGB(200, 0, 0)
constexpr COLORREF kNewBackground = 0xE0F0F0;  // RGB(240, 240, 224)

QColor colourOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The dialog's controls as the user reaches them: a page chosen in the tree, then its items.
class SettingsDialog {
public:
    explicit SettingsDialog(CPrintSetDialog& dlg) : m_dlg(dlg) {}
    template <class W = QWidget>
    W* on(const char16_t* page, int id)
    {
        EXPECT_TRUE(m_dlg.SelectTreeItem(QString::fromUtf16(page))) << QString::fromUtf16(page).toStdString();
        return m_dlg.CurrentPage() ? qobject_cast<W*>(m_dlg.CurrentPage()->GetDlgItem(id)) : nullptr;
    }
    // A pick in the colour dialog that the picker opens.
    void pick(const char16_t* page, int id, COLORREF colour)
    {
        auto* picker = on<CColorPicker>(page, id);
        ASSERT_NE(picker, nullptr);
        const auto chooser = CColorPicker::s_chooseColor;
        CColorPicker::s_chooseColor = [colour](const QColor&, QWidget*) { return colourOf(colour); };
        QTest::mouseClick(picker, Qt::LeftButton);
        CColorPicker::s_chooseColor = chooser;
        QCoreApplication::processEvents();   // the pick reaches the page
    }
    void untick(const char16_t* page, int id)
    {
        auto* box = on<QCheckBox>(page, id);
        ASSERT_NE(box, nullptr);
        box->setChecked(false);
    }
    void type(const char16_t* page, int id, const QString& text)
    {
        auto* edit = on<QLineEdit>(page, id);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        edit->insert(text);
    }
    void choose(const char16_t* page, int id, int index)
    {
        auto* list = on<QComboBox>(page, id);
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(index);
    }
    CPrintSetDialog& m_dlg;
};

// Runs 57606 through the frame; `edit` works the dialog, then "确定" is clicked.
bool runOutputSettings(Scenario& s, const std::function<void(SettingsDialog&)>& edit)
{
    bool seen = false;
    ModalScript script([&](QWidget* w) {
        auto* dlg = qobject_cast<CPrintSetDialog*>(w);
        if (!dlg) return w->close(), void();
        seen = true;
        SettingsDialog d(*dlg);
        edit(d);
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItem(IDOK)), Qt::LeftButton);
    });
    const bool ran = s.trigger(res::ID_FILE_PRINT_SETUP);
    Scenario::settle();
    return ran && seen;
}

CVOK_QKIVView* viewOf(Scenario& s, CVOK_QKIVDoc* doc)
{
    CChildFrame* f = s.app().GetDocTemplate()->FrameOf(doc);
    return f ? qobject_cast<CVOK_QKIVView*>(f->GetActiveView()) : nullptr;
}

// What the chart draws on screen, recorded.
std::unique_ptr<CRecordingDC> drawn(CGraph& g)
{
    g.OnPaint();
    auto dc = std::make_unique<CRecordingDC>(96);
    g.RenderScreen(dc.get());
    return dc;
}

int linesOfColour(const CRecordingDC& dc, COLORREF colour)
{
    int n = 0;
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Line)) n += r.pen.color == colour ? 1 : 0;
    return n;
}

bool backgroundFilled(CGraph& g, COLORREF colour)
{
    // A chart on a tab not shown keeps no bitmap: it is looked at as its tab would show it.
    const bool hidden = g.isHidden();
    g.setHidden(false);
    const QImage img = (g.OnPaint(), g.memoryBitmap().copy());
    g.setHidden(hidden);
    return !img.isNull() && img.pixelColor(2, 2) == colourOf(colour);
}

// The detail table's column whose heading starts with `text`; -1 when there is none.
int detailColumn(const CGridCtrl* grid, const QString& text)
{
    const QStringList head = rowTexts(grid, 0);
    for (int c = 0; c < head.size(); ++c)
        if (head[c].startsWith(text)) return c;
    return -1;
}

} // namespace

TEST(ScenarioOutputSettings, OkRestylesTheChartsAndRelaysTheTablesOfEveryTest)
{
    Scenario s;
    CVOK_QKIVDoc* first = s.open(s.writeTest(QStringLiteral("a.VOK"), {.levels = 3, .gauges = 2}));
    CVOK_QKIVDoc* second = s.open(s.writeTest(QStringLiteral("b.VOK"), {.levels = 4, .gauges = 3}));
    ASSERT_TRUE(first && second) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    for (CVOK_QKIVDoc* doc : {first, second}) {
        CVOK_QKIVView* view = viewOf(s, doc);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(linesOfColour(*drawn(view->Graph(0)), kNewLoadLine), 0);
        EXPECT_GE(detailColumn(view->DetailGrid(), QStringLiteral("油压")), 0);
    }

    ASSERT_TRUE(runOutputSettings(s, [](SettingsDialog& d) {
        d.pick(u"曲线样式", 1282, kNewLoadLine);
        d.pick(u"标记和背景", 1283, kNewBackground);
        d.untick(u"表格部分", 1315);   // 荷载
        d.untick(u"表格部分", 1323);   // 油压
    }));

    for (CVOK_QKIVDoc* doc : {first, second}) {
        SCOPED_TRACE(doc->GetPathName().toStdString());
        CVOK_QKIVView* view = viewOf(s, doc);
        CGraph& qs = view->Graph(0);
        EXPECT_GT(linesOfColour(*drawn(qs), kNewLoadLine), 0);   // the loading curve's pen
        EXPECT_TRUE(backgroundFilled(qs, kNewBackground));
        CGridCtrl* grid = view->DetailGrid();
        EXPECT_EQ(detailColumn(grid, QStringLiteral("油压")), -1);   // the column went
        EXPECT_EQ(doc->m_dlgDataSet.m_bShowPressure, 0);
        const int load = detailColumn(grid, QStringLiteral("荷载"));
        ASSERT_GE(load, 0);
        EXPECT_TRUE(grid->IsColumnHidden(load));
        EXPECT_FALSE(grid->IsColumnHidden(detailColumn(grid, QStringLiteral("控载"))));
    }
}

// "预览" shows the working style in the charts and tables while the dialog stays open;
// "取消" takes it back.
TEST(ScenarioOutputSettings, PreviewShowsTheStyleAndCancelTakesItBack)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    CGraph& qs = *s.chart(0);
    int previewed = -1;
    bool loadHidden = false;
    ModalScript script([&](QWidget* w) {
        auto* dlg = qobject_cast<CPrintSetDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        SettingsDialog d(*dlg);
        d.pick(u"曲线样式", 1282, kNewLoadLine);
        d.untick(u"表格部分", 1315);
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItem(CPrintSetDialog::IDC_PREVIEW_BUTTON)), Qt::LeftButton);
        QCoreApplication::processEvents();   // the posted refresh
        previewed = linesOfColour(*drawn(qs), kNewLoadLine);
        const int load = detailColumn(s.detailGrid(), QStringLiteral("荷载"));
        loadHidden = load >= 0 && s.detailGrid()->IsColumnHidden(load);
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItem(IDCANCEL)), Qt::LeftButton);
    });
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT_SETUP));
    Scenario::settle();
    EXPECT_GT(previewed, 0);
    EXPECT_TRUE(loadHidden);
    EXPECT_EQ(linesOfColour(*drawn(qs), kNewLoadLine), 0);
    const int load = detailColumn(s.detailGrid(), QStringLiteral("荷载"));
    EXPECT_FALSE(s.detailGrid()->IsColumnHidden(load));
}

TEST(ScenarioOutputSettings, TheDialogStartsFromTheTestsOwnColumns)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("a.VOK")));
    ASSERT_NE(doc, nullptr);
    // The test shows no observation time (its data settings); the output settings still say
    // it does.
    doc->m_dlgDataSet.m_bShowTime = 0;
    bool timeShown = true;
    ASSERT_TRUE(runOutputSettings(s, [&](SettingsDialog& d) {
        auto* box = d.on<QCheckBox>(u"表格部分", 1322);
        timeShown = box && box->isChecked();
    }));
    EXPECT_FALSE(timeShown);
    EXPECT_EQ(doc->m_dlgDataSet.m_bShowTime, 0);   // OK keeps the test's choice
    EXPECT_EQ(doc->m_dlgDataSet.m_bShowPressure, 1);
}

TEST(ScenarioOutputSettings, SettingsAreKeptFromOneStartToTheNext)
{
    QTemporaryDir keep;
    const QString archive = keep.filePath(QStringLiteral("VOK_QKIVINFO.ini"));
    {
        Scenario s;
        ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
        ASSERT_TRUE(runOutputSettings(s, [](SettingsDialog& d) {
            d.pick(u"曲线样式", 1282, kNewLoadLine);
            d.type(u"页边距", 1118, QStringLiteral("33"));
        }));
        ASSERT_TRUE(s.trigger(res::ID_APP_EXIT));   // quit: the test closes, the archive is written
        Scenario::settle();
        ASSERT_TRUE(QFile::copy(s.path(QStringLiteral("VOK_QKIVINFO.ini")), archive));
    }
    Scenario s;
    ASSERT_TRUE(QFile::copy(archive, s.path(QStringLiteral("VOK_QKIVINFO.ini"))));
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("b.VOK")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(s.frame().m_dlgPrintSet.m_applied.m_crLoadLine, kNewLoadLine);
    EXPECT_EQ(s.frame().m_dlgPrintSet.m_applied.m_nMarginLeft, 33);
    EXPECT_GT(linesOfColour(*drawn(*s.chart(0)), kNewLoadLine), 0);
    // The dialog opens on them.
    QString margin;
    ASSERT_TRUE(runOutputSettings(s, [&](SettingsDialog& d) {
        if (auto* edit = d.on<QLineEdit>(u"页边距", 1118)) margin = edit->text();
    }));
    EXPECT_EQ(margin, QStringLiteral("33"));
}

// A custom summary header and 保持表头一致, set up once: after a restart every kind of test
// prints the user's header on every page that carries a header (all but the detail table's
// later pages).
TEST(ScenarioOutputSettings, CustomHeaderAndTieOutliveARestartOnEveryPrintedPage)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    QTemporaryDir home;
    {
        Scenario s({}, home.path());
        ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
        ASSERT_TRUE(runOutputSettings(s, [](SettingsDialog& d) {
            CPrintSetPage* page = d.m_dlg.CurrentPage();
            ASSERT_EQ(page->TemplateId(), 247);
            auto* format = qobject_cast<QComboBox*>(page->GetDlgItem(1332));
            format->setCurrentIndex(2);   // 自定义
            emit format->activated(2);
            // The editor keeps 检测单位 and 设计承载力, which no standard header has.
            ModalScript editor([](QWidget* w) {
                for (int slot = 0; slot < 9; ++slot)
                    w->findChild<QCheckBox*>(QString::number(2030 + slot))->setChecked(slot == 1 || slot == 5);
                QTest::mouseClick(w->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            });
            QTest::mouseClick(qobject_cast<QPushButton*>(page->GetDlgItem(2045)), Qt::LeftButton);
            ASSERT_NE(editor.seen, nullptr);
            QWidget* tie = page->GetDlgItem(1357);
            QTest::mouseClick(tie, Qt::LeftButton, {}, QPoint(6, tie->height() / 2));
        }));
        ASSERT_TRUE(s.trigger(res::ID_APP_EXIT));
        Scenario::settle();
    }
    Scenario s({}, home.path());
    for (int kind = 0; kind < 10; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_NE(s.open(s.writeTest(QStringLiteral("k%1.VOK").arg(kind), {.kind = kind})), nullptr);
        EXPECT_TRUE(s.frame().m_dlgPrintSet.m_applied.m_bHeadsTied);
        const QString text = printedText(s, res::ID_FILE_PRINT, s.path(QStringLiteral("k%1.pdf").arg(kind)));
        ASSERT_FALSE(text.isEmpty()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        qsizetype summary = -1;
        for (qsizetype i = 0; i < pages.size() && summary < 0; ++i)
            if (pages[i].contains(QStringLiteral("汇总表"))) summary = i;
        ASSERT_GE(summary, 0);
        ASSERT_GT(pages.size(), summary + 1) << "curve pages follow the tables";
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0 && i < summary) continue;   // the detail table's later pages carry no header
            EXPECT_TRUE(pages[i].contains(QStringLiteral("检测单位"))) << "page " << i + 1;
            EXPECT_TRUE(pages[i].contains(QStringLiteral("设计承载力"))) << "page " << i + 1;
        }
        s.closeActive();
        Scenario::settle();
    }
}

TEST(ScenarioOutputSettings, PrintedPileTestCarriesThePileHeaderAndTheFirstPageNumber)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) is installed by scripts/setup";
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("pile.VOK"), {.kind = 0, .pileNo = QStringLiteral("P12")})), nullptr);
    ASSERT_TRUE(runOutputSettings(s, [](SettingsDialog& d) {
        d.type(u"页码", 1247, QStringLiteral("57"));   // beyond the spin's 40
        d.type(u"页边距", 1118, QStringLiteral("30"));
    }));
    const QString text = printedText(s, res::ID_FILE_PRINT, s.path(QStringLiteral("all.pdf")));
    ASSERT_FALSE(text.isEmpty()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    for (const char* item : {"试桩编号", "桩长", "桩径", "记录表", "汇总表"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << item;
    for (const char* item : {"试点编号", "置换率", "承压板面积"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(item))) << item;
    EXPECT_TRUE(text.contains(QStringLiteral("57"))) << "the first page number";

    // The chart print took the view's left margin and left the screen's plot as it was; the
    // curve pages' count is over.
    CVOK_QKIVView* view = s.view();
    EXPECT_FLOAT_EQ(view->GetPrintLeftMargin(), 30.0f);
    const CRect plot = view->Graph(0).m_rcPlot;
    view->Graph(0).PaintSteps();   // the screen's own layout
    EXPECT_EQ(plot, view->Graph(0).m_rcPlot);
    EXPECT_EQ(s.frame().m_dlgPrintSet.m_nFirstCurvePage, -1);

    // "打印>>" "数据详表" prints the detail table alone.
    const QString detail = printedText(s, res::ID_PRINT_DETAIL, s.path(QStringLiteral("detail.pdf")));
    EXPECT_TRUE(detail.contains(QStringLiteral("记录表")));
    EXPECT_FALSE(detail.contains(QStringLiteral("汇总表")));
    EXPECT_EQ(s.frame().m_dlgPrintSet.m_applied.m_bPrintSummaryTable, 0);
}

TEST(ScenarioOutputSettings, WordReportKeepsItsCurvesAfterThePictureFormatChanges)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("a.VOK"), {.levels = 4}));
    ASSERT_NE(doc, nullptr);
    for (const int format : {1, 0}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(runOutputSettings(s, [format](SettingsDialog& d) { d.choose(u"曲线样式", 1337, format); }));
        ASSERT_EQ(s.frame().m_dlgPrintSet.m_applied.m_nPictureFormat, format);
        const QString file = s.path(QStringLiteral("report%1.docx").arg(format));
        EXPECT_TRUE(doc->ExportWordReport(file)) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        int pictures = 0;
        for (const auto& [name, bytes] : officetest::readZip(file))
            if (name.startsWith(QStringLiteral("word/media/"))) {
                ++pictures;
                // Metafiles go in as they are; the bitmaps as the office layer stores them.
                EXPECT_EQ(name.endsWith(QStringLiteral(".emf")), format == 1) << name.toStdString();
            }
        EXPECT_GE(pictures, 3);   // Q-s, s-lgQ and s-lgt at least
    }
}
