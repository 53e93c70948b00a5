// The Word and Excel export commands of a document and the report upload, without a view:
// the tables come from the record, the output commands follow the manual-record state.

#include "report/reporttestdoc.h"

#include "document/cmdui.h"
#include "document/test_undo_fakeview.h"
#include "report/reportvalues.h"
#include "platform/programdir.h"
#include "platform/office/documentopener.h"
#include "report/ui/reportupload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

#include <sys/stat.h>

using namespace reporttest;

namespace {

TEST_F(ReportExport, WordReportSavedWithItsBlocksAndTables)
{
    style().m_bPrintSummaryTable = 1;
    style().m_bPrintDetailTable = 1;
    style().m_nCurveLayout = 3;
    style().m_nPageNumberMode = 1;
    style().m_nPageNumberStyle = 4;
    const QString file = path("report.docx");
    EXPECT_TRUE(doc->ExportWordReport(file));
    ASSERT_TRUE(QFile::exists(file));
    const auto tables = tablesOf(file);
    // Summary block header + summary table, detail block header + detail table, curve header.
    bool summary = false, detail = false;
    for (const Table& t : tables) {
        if (!t.empty() && at(t[0], 1).text == u("序号")) summary = t.size() == 5u + 3u;
        if (!t.empty() && at(t[0], 1).text == u("控载(kN)")) detail = t.size() == 7u + 2u;
    }
    EXPECT_TRUE(summary);
    EXPECT_TRUE(detail);
    const auto parts = officetest::readZip(file);
    bool footerFields = false;
    for (const auto& [name, bytes] : parts)
        if (name.startsWith(QStringLiteral("word/footer")))
            footerFields = bytes.contains("PAGE") && bytes.contains("NUMPAGES");
    EXPECT_TRUE(footerFields);
    EXPECT_TRUE(prompt.shown.empty());
}

// The body in document order: 'B' for a page break, 'C' for anything a page shows (text, a
// table, a picture).
QString pageFlow(pugi::xml_node n)
{
    QString flow;
    for (pugi::xml_node c : n.children()) {
        const std::string name = c.name();
        if (name == "w:br" && std::string(c.attribute("w:type").as_string()) == "page") flow += u"B";
        else if (name == "w:tbl" || name == "w:drawing" || (name == "w:t" && *c.text().get())) flow += u"C";
        else flow += pageFlow(c);
    }
    return flow;
}

TEST_F(ReportExport, CurveBlocksAreSeparatedByOnePageBreak)
{
    // Every layout with the s-t, Q-t and lgQ-lgs block after curve blocks that end in a break.
    struct Case { int layout; bool slgt; };
    for (const Case c : {Case{0, false}, Case{0, true}, Case{1, true}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.layout);
        style().m_nCurveLayout = c.layout;
        style().m_bPrintSlgt = c.slgt;
        style().m_bPrintOtherCurves = 1;
        const QString file = path("breaks.docx");
        ASSERT_TRUE(doc->ExportWordReport(file));
        pugi::xml_document xml;
        officetest::parseXml(xml, officetest::readZip(file)[QStringLiteral("word/document.xml")]);
        const QString flow = pageFlow(xml.child("w:document").child("w:body"));
        EXPECT_FALSE(flow.contains(u"BB")) << flow.toStdString();
        // The last block (its title and header) starts a page of its own.
        EXPECT_TRUE(flow.endsWith(u"BCC")) << flow.toStdString();
    }
}

// The texts behind the cover's bookmarks (the bookmark name without its number).
std::map<QString, QString> coverValues(pugi::xml_document& xml)
{
    std::map<QString, QString> values;
    for (pugi::xpath_node b : xml.select_nodes("//w:bookmarkStart")) {
        QString text;
        for (pugi::xml_node r = b.node().next_sibling(); r; r = r.next_sibling())
            for (pugi::xpath_node t : r.select_nodes(".//w:t")) text += QString::fromUtf8(t.node().text().get());
        values[QString::fromUtf8(b.node().attribute("w:name").as_string()).chopped(1)] = text;
    }
    return values;
}

TEST_F(ReportExport, WordCoverShowsTheTestAsOpenedAndEveryPartIsXml)
{
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VOK_WORD_TEMPLATE_FILE),
                            QDir(GetProgramDir()).filePath(u("竖向静载模板.dotx"))));
    for (const int kind : {0, 3}) {
        SCOPED_TRACE(kind);
        // A test saved with its project values; the name carries a control byte as files
        // from the field do.
        CInitSetDlg& p = doc->m_dlgInitSet;
        p.m_nTestType = kind;
        p.m_strTestType = CInitSetDlg::testKindNames().value(kind);
        p.m_strProjectName = u("南站") + QChar(0x03) + u("二期");
        p.m_strPileNo = u("S-7");
        p.m_fDesignCapacity = 3000.0f;
        p.m_fPileLength = 24.5f;
        p.m_fPileDiameter = 800.0f;
        p.m_strJackNo = u("JD-07");
        p.m_strTestingUnit = u("某检测中心");
        doc->m_WorkRecord.m_testType = p.m_strTestType;
        doc->UpdateRecordHeader();
        const QString test = path("cover.VOK");
        QFile::remove(test);
        ASSERT_EQ(doc->m_FileORG.SaveORG(test, doc.get(), true), CFileORG::kSaved);

        CVOK_QKIVDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(test));
        const QString report = path("cover.docx");
        ASSERT_TRUE(opened.ExportWordReport(report));
        const auto parts = officetest::readZip(report);
        for (const auto& [name, bytes] : parts)
            if (name.endsWith(QStringLiteral(".xml")) || name.endsWith(QStringLiteral(".rels"))) {
                EXPECT_TRUE(officetest::strictXml(bytes)) << name.toStdString();
            }
        pugi::xml_document xml;
        officetest::parseXml(xml, parts.at(QStringLiteral("word/document.xml")));
        std::map<QString, QString> cover = coverValues(xml);
        EXPECT_TRUE(cover[u("TestType")].startsWith(p.m_strTestType)) << cover[u("TestType")].toStdString();
        EXPECT_EQ(cover[u("ProjectName")], u("南站二期"));
        EXPECT_EQ(cover[u("Stakeno")], u("S-7"));
        EXPECT_EQ(cover[u("TestTime")], p.m_dateTest.Format("%Y-%m-%d"));
        EXPECT_EQ(cover[u("MaxPower")], u("3000"));
        EXPECT_EQ(cover[u("StakeLength")], u("24.50"));
        EXPECT_EQ(cover[u("StakeDimeter")], u("800.00"));
        EXPECT_EQ(cover[u("Jackno")], u("JD-07"));
        EXPECT_EQ(cover[u("CorpName")], u("某检测中心"));
    }
}

TEST_F(ReportExport, WordReportMessagesAndRefusals)
{
    // A custom header that does not exist: only the message, no report.
    style().m_nCurveHeadMode = 2;
    EXPECT_FALSE(doc->ExportWordReport(path("none.docx")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, u("您选择的是自定义表头模式，请先自定义一个曲线表头!"));
    EXPECT_FALSE(QFile::exists(path("none.docx")));

    // Without level rows the summary table is left out with its message; the report is
    // written but not complete.
    prompt.shown.clear();
    style().m_nCurveHeadMode = 0;
    doc->m_WorkRecord.m_ztable.clear();
    EXPECT_FALSE(doc->ExportWordReport(path("partial.docx")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, u("文件数据不正确!"));
    EXPECT_TRUE(QFile::exists(path("partial.docx")));
}

TEST_F(ReportExport, ShownReportsLieBesideTheTestUnderItsName)
{
    QStringList opened;
    office::DocumentOpener previous = office::setDocumentOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    doc->SetPathName(path("桩7.VOK"));
    const mode_t mask = ::umask(022);
    doc->OnReportCmdMsg(32830);
    doc->OnReportCmdMsg(32830);   // an earlier report is kept
    doc->OnReportCmdMsg(32829);
    ::umask(mask);
    office::setDocumentOpener(previous);
    ASSERT_EQ(opened, (QStringList{path("桩7.docx"), path("桩7 (2).docx"), path("桩7.xlsx")}));
    EXPECT_FALSE(tablesOf(opened[0]).empty());
    for (const QString& p : opened)
        EXPECT_TRUE(QFileInfo(p).permissions() & QFile::ReadOther) << p.toStdString();
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportExport, OutputCommandsWaitForTheManualRecordGeneration)
{
    const int ids[] = {32830, 32829, 57607, 57609, 57606, 32844, 32845, 32898, 57603};
    doc->m_bManualTest = true;
    doc->m_nGenerationStarted = 0;
    for (int id : ids) {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->OnReportUpdateCmdUI(&ui));
        EXPECT_FALSE(ui.m_bEnabled) << id;
    }
    doc->m_nGenerationStarted = 1;
    for (int id : ids) {
        CCmdUI ui(id);
        doc->OnReportUpdateCmdUI(&ui);
        EXPECT_TRUE(ui.m_bEnabled) << id;
    }
    CCmdUI other(32815);
    EXPECT_FALSE(doc->OnReportUpdateCmdUI(&other));
}

#ifdef Q_OS_UNIX
TEST_F(ReportExport, UploadHandsTheFreshReportToTheProgram)
{
    // A stand-in upload program that writes its arguments one a line.
    const QString program = path("upload.sh");
    const QString record = path("args.txt");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.toUtf8() + "'\n").constData());
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QSettings s(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"));
    s.setValue(QStringLiteral("Upload/Program"), program);
    doc->m_dlgDataSet.m_fMaxLoad = 1000.0f;

    CUploadFileDlg dlg(doc.get());
    dlg.findChild<QLineEdit*>(QStringLiteral("1341"))->setText(u("张 三"));
    dlg.findChild<QLineEdit*>(QStringLiteral("1342"))->setText(u("ab \"12\" 34"));
    dlg.findChild<QLineEdit*>(QStringLiteral("1065"))->clear();
    dlg.OnBnClickedOk();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, u("流水号为空!请重新输入!"));
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("1341"))->text(), u("张 三"));

    dlg.findChild<QLineEdit*>(QStringLiteral("1065"))->setText(u("100 01"));
    dlg.OnBnClickedOk();
    s.remove(QStringLiteral("Upload"));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[0], u("张 三"));
    EXPECT_EQ(args[1], u("ab \"12\" 34"));
    EXPECT_EQ(args[2], CUploadFileDlg::ReportPath());
    EXPECT_EQ(args[3], u("100 01"));
    EXPECT_EQ(args[4], u("1000"));
    EXPECT_EQ(args[5], u("不合格"));
    EXPECT_FALSE(tablesOf(args[2]).empty());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
}
#endif

TEST_F(ReportExport, UploadProgramMissing)
{
    QSettings s(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"));
    s.setValue(QStringLiteral("Upload/Program"), path("no-such-program"));
    EXPECT_EQ(doc->RunUploadProgram({QStringLiteral("a")}), -1);
    s.remove(QStringLiteral("Upload"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("出错 "));
    EXPECT_EQ(prompt.shown[0].caption, QStringLiteral("提示 "));
}

} // namespace

namespace {

// A view whose shown pressures are the record's as it holds them at the moment it is asked.
class PressureView : public FakeDocView {
public:
    explicit PressureView(CVOK_QKIVDoc& doc) : m_doc(doc) {}
    std::vector<float> GetOilPressuresOfReadings() override
    {
        std::vector<float> p;
        for (const Data_Struct& d : m_doc.m_WorkRecord.m_data.vector()) p.push_back(d.pressure);
        return p;
    }

private:
    CVOK_QKIVDoc& m_doc;
};

}  // namespace

// A run goes on storing readings while an export writes its tables: the pressures a report
// shows are the view's of the moment the export took the record, row for row, whatever the
// record became since (here a reading stored in front, as a sample that lifts a filter does).
TEST_F(ReportExport, ReportPressuresAreTakenWithTheRecord)
{
    PressureView view(*doc);
    doc->AttachView(&view);
    std::vector<float> taken;
    for (const Data_Struct& d : doc->m_WorkRecord.m_data.vector()) taken.push_back(d.pressure);
    {
        const CVOK_QKIVDoc::ReportSnapshot snapshot(*doc);
        Data_Struct first = doc->m_WorkRecord.m_data[0];
        first.pressure = 9.0f;
        doc->m_WorkRecord.InsertReadings(0, false, {first});
        const std::vector<Data_Struct> readings = doc->ReportRecord().m_data.vector();
        EXPECT_EQ(reportvalues::ShownPressures(doc.get(), readings), taken);
    }
    // Outside an export the view is asked as the record is now.
    const std::vector<Data_Struct> now = doc->m_WorkRecord.m_data.vector();
    EXPECT_EQ(reportvalues::ShownPressures(doc.get(), now)[0], 9.0f);
    doc->AttachView(nullptr);
}
