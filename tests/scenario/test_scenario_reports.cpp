// The report commands as a user meets them in the main window: while a long test's report
// is written the progress bar moves and the window repaints, and the report lands beside
// the test.
#include "scenariokit.h"

#include "app/macprogressctrl.h"
#include "chart/graph.h"
#include "platform/fulldisk.h"
#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "platform/office/documentopener.h"
#include "report/ui/reportcharts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ScenarioReports, ProgressMovesAndTheWindowRepaintsWhileReportsAreWritten)
{
    scenario::Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("long.VOK"), {.kind = 0, .levels = 5, .readingsPerLevel = 1200})),
              nullptr);
    QStringList shown;
    const office::DocumentOpener previous = office::setDocumentOpener([&](const QString& p) {
        shown << p;
        return true;
    });
    // An animation step on every turn of the event loop, so that each turn shows.
    const int stepMs = CMainFrame::s_nProgressStepMs;
    CMainFrame::s_nProgressStepMs = 0;
    CMacProgressCtrl& bar = s.frame().Progress();
    const auto step = CVOK_QKIVDoc::s_exportStep;
    std::set<int> positions;
    CVOK_QKIVDoc::s_exportStep = [&] {
        step();
        positions.insert(bar.GetPos());
    };
    for (int command : {32830, 32829}) {
        positions.clear();
        scenario::PaintCounter paints({&bar});
        EXPECT_TRUE(s.trigger(command));
        EXPECT_GE(positions.size(), 4u) << command;
        EXPECT_GE(paints.count(), 2) << command;
        EXPECT_FALSE(bar.isVisible());   // put away at the end
    }
    CVOK_QKIVDoc::s_exportStep = step;
    CMainFrame::s_nProgressStepMs = stepMs;
    office::setDocumentOpener(previous);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], s.path(QStringLiteral("long.docx")));
    EXPECT_EQ(shown[1], s.path(QStringLiteral("long.xlsx")));
    EXPECT_TRUE(s.prompts().shown.empty()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
}

// The system's temporary folder, for as long as the scope lasts.
class TemporaryFolderScope {
public:
    explicit TemporaryFolderScope(const QString& folder) : m_previous(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(folder)); }
    ~TemporaryFolderScope() { qputenv("TMPDIR", m_previous); }

private:
    QByteArray m_previous;
};

CGraph* chartOf(const scenario::Scenario& s, int id)
{
    for (QWidget* w : s.charts())
        if (auto* g = qobject_cast<CGraph*>(w); g && g->GetDlgCtrlID() == id) return g;
    return nullptr;
}

TEST(ScenarioReports, AReportPictureThatCannotBeWrittenIsToldAndTheReportIsNotComplete)
{
    scenario::Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("pics.VOK"), {.levels = 3, .readingsPerLevel = 4}));
    ASSERT_NE(doc, nullptr);
    // The temporary folder, where the pictures go, is on a full disk.
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a file system needs root";
    ASSERT_TRUE(disk.fill());
    const TemporaryFolderScope temporary(disk.path(QString()));
    const office::DocumentOpener previous = office::setDocumentOpener([](const QString&) { return true; });

    const auto toldOfAPictureThere = [&] {
        for (const QString& text : s.prompts().texts())
            if (text.contains(QStringLiteral("曲线图片无法写入文件")) && text.contains(QDir::toNativeSeparators(disk.path(QStringLiteral("VOK_QKIV-")))))
                return true;
        return false;
    };
    EXPECT_FALSE(doc->ExportWordReport(s.path(QStringLiteral("pics.docx"))));
    EXPECT_TRUE(toldOfAPictureThere()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    s.prompts().shown.clear();
    EXPECT_TRUE(s.trigger(32829));
    EXPECT_TRUE(toldOfAPictureThere()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();

    office::setDocumentOpener(previous);
}

// Another user of the machine lays links where the program's pictures and reports may go:
// a folder of its own in the temporary folder under the name the program used before, links
// in it to the engineer's files, and links beside the test where the reports go. Nothing the
// program writes reaches the engineer's files through them.
class PlantedLinks {
public:
    explicit PlantedLinks(const scenario::Scenario& s)
        : m_own(s.path(QStringLiteral("engineer"))), m_other(s.path(QStringLiteral("other")))
    {
        QDir().mkpath(m_own);
        QDir().mkpath(m_other);
        for (const QString& name : pictureNames()) {
            QFile file(ownFile(name));
            if (file.open(QIODevice::WriteOnly)) file.write(kOwnBytes);
        }
    }
    static QStringList pictureNames()
    {
        QStringList names;
        for (int k = 0; k <= 7; ++k)
            for (const char* ext : {"bmp", "emf", "emf.part"}) names << QStringLiteral("bitmap%1.%2").arg(k).arg(QLatin1String(ext));
        return names;
    }
    QString ownFile(const QString& name) const { return QDir(m_own).filePath(name); }
    // The program's picture folders in the temporary folder now.
    static QStringList pictureFolders()
    {
        return QDir::temp().entryList({QStringLiteral("VOK_QKIV-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // A folder name the program has used and given up becomes the other user's, and its
    // links are laid again wherever the program removed them.
    void lay(const QStringList& usedFolders)
    {
        for (const QString& name : usedFolders) {
            const QString folder = QDir::temp().filePath(name);
            if (!QFileInfo(folder).exists() && !QFileInfo(folder).isSymLink()) QFile::link(m_other, folder);
        }
        for (const QString& name : pictureNames()) {
            const QString link = QDir(m_other).filePath(name);
            if (!QFileInfo(link).isSymLink()) {
                QFile::remove(link);
                QFile::link(ownFile(name), link);
            }
        }
    }
    // The engineer's files as they were, and nothing but links in the other user's folder.
    QStringList harmed() const
    {
        QStringList harmed;
        for (const QString& name : pictureNames()) {
            QFile file(ownFile(name));
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != kOwnBytes) harmed << ownFile(name);
        }
        for (const QFileInfo& entry : QDir(m_other).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            if (!entry.isSymLink()) harmed << entry.filePath();
        return harmed;
    }
    QString own() const { return m_own; }

private:
    static constexpr const char* kOwnBytes = "the engineer's own file";
    QString m_own, m_other;
};

TEST(ScenarioReports, ReportsAndPicturesAreNotWrittenThroughLinksAnotherUserLaid)
{
    scenario::Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("pile.VOK"))), nullptr);
    const office::DocumentOpener previous = office::setDocumentOpener([](const QString&) { return true; });
    PlantedLinks links(s);
    // Links left dangling where the reports go, to files the engineer does not have yet.
    for (const char* report : {"pile.docx", "pile.xlsx"})
        QFile::link(links.ownFile(QString::fromLatin1(report)), s.path(QString::fromLatin1(report)));

    // Each step of an export shows which picture folders the program uses; between the steps
    // the other user lays its links again.
    QStringList used;
    const auto step = CVOK_QKIVDoc::s_exportStep;
    CVOK_QKIVDoc::s_exportStep = [&] {
        if (step) step();
        for (const QString& name : PlantedLinks::pictureFolders())
            if (!used.contains(name)) used << name;
        links.lay(used);
    };
    for (int command : {32830, 32829, 32830, 32829}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(s.trigger(command));
        links.lay(used);
    }
    CVOK_QKIVDoc::s_exportStep = step;
    office::setDocumentOpener(previous);

    EXPECT_FALSE(used.isEmpty());
    EXPECT_EQ(links.harmed(), QStringList());
    EXPECT_TRUE(QDir(links.own()).entryList({QStringLiteral("pile.*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo(s.path(QStringLiteral("pile (2).docx"))).isFile());
    EXPECT_TRUE(QFileInfo(s.path(QStringLiteral("pile (2).xlsx"))).isFile());
    EXPECT_TRUE(s.prompts().shown.empty()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    for (const QString& name : used) QFile::remove(QDir::temp().filePath(name));
}

// A link standing where a chart's report picture goes is replaced by the picture, not
// written through, in either format.
TEST(ScenarioReports, AChartsReportPictureReplacesALinkStandingInItsPlace)
{
    scenario::Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("pile.VOK"))), nullptr);
    CGraph* qs = chartOf(s, CGraph::kQs);
    ASSERT_NE(qs, nullptr);
    PlantedLinks links(s);
    const int format = qs->m_style.m_nPictureFormat;
    for (const int pictureFormat : {0, 1}) {
        SCOPED_TRACE(pictureFormat);
        qs->m_style.m_nPictureFormat = pictureFormat;
        const QString picture = qs->ReportPicturePath(pictureFormat ? "emf" : "bmp");
        const QString opened = pictureFormat ? picture + QStringLiteral(".part") : picture;
        ASSERT_TRUE(QFile::link(links.ownFile(QFileInfo(opened).fileName()), opened));
        EXPECT_TRUE(reportvalues::RenderReportPictures({qs}, false).isEmpty());
        EXPECT_FALSE(QFileInfo(picture).isSymLink());
        EXPECT_GT(QFileInfo(picture).size(), 0);
    }
    qs->m_style.m_nPictureFormat = format;
    EXPECT_EQ(links.harmed(), QStringList());
    CGraph::RemoveReportPictureFolder();
}

} // namespace
