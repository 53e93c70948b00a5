// The files the program writes through its commands, with something else at their names: a
// link to a file elsewhere, a link leading nowhere, a named pipe, a full disk, a cancel. The
// file elsewhere is never changed and nothing new appears there, no command hangs, the file
// at the name is the old one or a whole new one, and the user is told what failed.
#include "namehazard.h"
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "filebytes.h"
#include "platform/fulldisk.h"
#include "platform/office/documentopener.h"
#include "res/resource.h"
#include "view/vok_qkivview.h"
#include "widgets/appprinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

const QString kNotRegular = QStringLiteral("该名称处不是普通文件（是文件夹、管道或设备），不能写入。");
const QString kSaveFailed = QStringLiteral("保存文件失败!请检查磁盘空间和文件的写入权限。\n");

QString told(const Scenario& s) { return const_cast<Scenario&>(s).prompts().texts().join(QLatin1Char('|')); }

bool holdsATest(const QString& path) { return readBytes(path).startsWith("VOK-QK-"); }

// The three saves of a test, each writing one ".VOK" name.
enum class SaveKind { Save, SaveAsOrg, SaveOfOrg };

const char* saveName(SaveKind k)
{
    switch (k) {
    case SaveKind::Save: return "Save";
    case SaveKind::SaveAsOrg: return "Save As b.ORG";
    case SaveKind::SaveOfOrg: return "Save of a test from a.ORG";
    }
    return "";
}

// Opens the test the save starts from and gives the name the save writes.
QString prepareSave(Scenario& s, SaveKind kind)
{
    const QString vok = s.writeTest(QStringLiteral("a.VOK"));
    CVOK_QKIVDoc* doc = s.open(vok);
    if (!doc) return {};
    if (kind == SaveKind::SaveAsOrg) {
        s.prompts().fileAnswers = {s.path(QStringLiteral("b.ORG"))};
        return s.path(QStringLiteral("b.ORG.VOK"));
    }
    if (kind == SaveKind::Save) return vok;
    const QString org = s.path(QStringLiteral("a.ORG"));
    if (doc->m_FileORG.SaveORG(org, doc, false) != CFileORG::kSaved) return {};
    s.closeActive();
    QFile::remove(vok);
    return s.open(org) ? vok : QString();
}

int commandOf(SaveKind kind) { return kind == SaveKind::SaveAsOrg ? res::ID_FILE_SAVE_AS : res::ID_FILE_SAVE; }

// Sets the print dialog's answer to a PDF file for as long as it lasts.
class PdfAnswer {
public:
    explicit PdfAnswer(const QString& pdf) : m_saved(CVOK_QKIVView::printDialogRunner())
    {
        CVOK_QKIVView::printDialogRunner() = [pdf](QPrinter& printer, CVOK_QKIVView::CPrintInfo&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
    }
    ~PdfAnswer()
    {
        CVOK_QKIVView::printDialogRunner() = m_saved;
        AfxGetAppPrinter().setOutputFileName(QString());
    }

private:
    std::function<bool(QPrinter&, CVOK_QKIVView::CPrintInfo&)> m_saved;
};

bool wholePdf(const QString& path) { return readBytes(path).trimmed().endsWith("%%EOF"); }

} // namespace

TEST(ScenarioOwnedFiles, SavesNeverWriteThroughWhatStandsAtTheName)
{
    for (const SaveKind kind : {SaveKind::Save, SaveKind::SaveAsOrg, SaveKind::SaveOfOrg}) {
        for (const Hazard h : kHazards) {
            SCOPED_TRACE(std::string(saveName(kind)) + ", " + hazardName(h));
            Scenario s;
            const QString name = prepareSave(s, kind);
            ASSERT_FALSE(name.isEmpty());
            const NameHazard hazard(name, h);
            ASSERT_TRUE(hazard.laid());
            s.prompts().shown.clear();
            EXPECT_TRUE(finishesWithoutHanging(name, [&] { s.trigger(commandOf(kind)); }));
            Scenario::settle();
            EXPECT_TRUE(hazard.keptToTheRule());
            // Whatever stands there takes the name: the user is asked before it is replaced.
            const QStringList texts = s.prompts().texts();
            EXPECT_TRUE(texts.value(0).contains(QDir::toNativeSeparators(name)) && texts.value(0).contains(QStringLiteral("覆盖")))
                << told(s).toStdString();
            if (h == Hazard::Pipe) {
                EXPECT_EQ(texts.value(texts.size() - 1), kSaveFailed + kNotRegular);
                EXPECT_TRUE(hazard.pipeAtName());
            } else {
                EXPECT_EQ(texts.size(), 1) << told(s).toStdString();
                EXPECT_TRUE(hazard.regularFileAtName());
                EXPECT_TRUE(holdsATest(name));
            }
            hazard.remove();
        }
    }
}

TEST(ScenarioOwnedFiles, ASaveOnAFullDiskKeepsTheOldFileAndSaysTheDiskIsFull)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    const QString name = disk.path(QStringLiteral("b.VOK"));
    ASSERT_TRUE(writeBytes(name, "the old test"));
    ASSERT_TRUE(disk.fill());
    s.prompts().shown.clear();
    s.prompts().fileAnswers = {name};
    ASSERT_TRUE(s.trigger(res::ID_FILE_SAVE_AS));
    EXPECT_EQ(s.prompts().lastText(), kSaveFailed + QStringLiteral("磁盘空间不足。"));
    EXPECT_EQ(readBytes(name), QByteArray("the old test"));
    EXPECT_EQ(disk.files(), QStringList{QStringLiteral("b.VOK")});
}

TEST(ScenarioOwnedFiles, PrintingToAPdfKeepsToTheRule)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("p.VOK"))), nullptr);
    const QString pdf = s.path(QStringLiteral("job.pdf"));
    const PdfAnswer answer(pdf);
    for (const Hazard h : kHazards) {
        SCOPED_TRACE(hazardName(h));
        const NameHazard hazard(pdf, h);
        ASSERT_TRUE(hazard.laid());
        s.prompts().shown.clear();
        EXPECT_TRUE(finishesWithoutHanging(pdf, [&] { s.trigger(res::ID_FILE_PRINT); }));
        Scenario::settle();
        EXPECT_TRUE(hazard.keptToTheRule());
        if (h == Hazard::Pipe) {
            EXPECT_EQ(s.prompts().lastText(),
                      QStringLiteral("PDF文件无法写入，打印未完成。\n文件：") + pdf + QLatin1Char('\n') + kNotRegular);
            EXPECT_TRUE(hazard.pipeAtName());
        } else {
            EXPECT_TRUE(s.prompts().shown.empty()) << told(s).toStdString();
            EXPECT_TRUE(hazard.regularFileAtName());
            EXPECT_TRUE(wholePdf(pdf));
        }
        hazard.remove();
    }
}

// A job that fails or is cancelled keeps the PDF printed before; on a full disk the user
// learns that the disk is full.
TEST(ScenarioOwnedFiles, AFailedOrCancelledPrintKeepsTheEarlierPdf)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("p.VOK"), {.levels = 6, .readingsPerLevel = 40})), nullptr);
    const QByteArray earlier = "%PDF-1.4 the earlier job %%EOF";
    {
        const QString pdf = s.path(QStringLiteral("cancelled.pdf"));
        ASSERT_TRUE(writeBytes(pdf, earlier));
        const PdfAnswer answer(pdf);
        bool cancelled = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()); progress && !cancelled) {
                cancelled = true;
                progress->cancel();
            }
        });
        watch.start();
        s.prompts().shown.clear();
        ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT));
        watch.stop();
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(readBytes(pdf), earlier);
        EXPECT_TRUE(s.prompts().shown.empty()) << told(s).toStdString();
    }
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString pdf = disk.path(QStringLiteral("full.pdf"));
    ASSERT_TRUE(writeBytes(pdf, earlier));
    ASSERT_TRUE(disk.fill());
    const PdfAnswer answer(pdf);
    s.prompts().shown.clear();
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT));
    EXPECT_EQ(s.prompts().lastText(),
              QStringLiteral("PDF文件无法写入，打印未完成。\n文件：") + pdf + QStringLiteral("\n磁盘空间不足。"));
    EXPECT_EQ(readBytes(pdf), earlier);
    EXPECT_EQ(disk.files(), QStringList{QStringLiteral("full.pdf")});
}

// The reports go beside the test under a name nothing holds: whatever stands at the first
// name is passed by, and kept.
TEST(ScenarioOwnedFiles, ReportsPassByWhatStandsAtTheirNames)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("r.VOK"))), nullptr);
    QStringList opened;
    const office::DocumentOpener previous = office::setDocumentOpener([&](const QString& f) { opened << f; return true; });
    for (const auto& [command, suffix] : {std::pair{int(res::ID_EXPORT_WORD), QStringLiteral("docx")},
                                          std::pair{int(res::ID_EXPORT_EXCEL), QStringLiteral("xlsx")}}) {
        for (const Hazard h : kHazards) {
            SCOPED_TRACE(suffix.toStdString() + ", " + hazardName(h));
            const QString name = s.path(QStringLiteral("r.") + suffix);
            const NameHazard hazard(name, h);
            ASSERT_TRUE(hazard.laid());
            opened.clear();
            EXPECT_TRUE(finishesWithoutHanging(name, [&] { s.trigger(command); }));
            Scenario::settle();
            EXPECT_TRUE(hazard.keptToTheRule());
            EXPECT_EQ(opened, QStringList{s.path(QStringLiteral("r (2).") + suffix)}) << told(s).toStdString();
            hazard.remove();
            QFile::remove(s.path(QStringLiteral("r (2).") + suffix));
        }
    }
    office::setDocumentOpener(previous);
}

// Reports of a test on a full disk: the user learns the disk is full, and no part of a report
// is left beside the test.
TEST(ScenarioOwnedFiles, ReportsOnAFullDiskSayTheDiskIsFull)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    Scenario s;
    const QString test = scenario::writeTestFile(disk.path(QStringLiteral("r.VOK")), {});
    ASSERT_NE(s.open(test), nullptr);
    ASSERT_TRUE(disk.fill());
    const office::DocumentOpener previous = office::setDocumentOpener([](const QString&) { return true; });
    for (const int command : {int(res::ID_EXPORT_WORD), int(res::ID_EXPORT_EXCEL)}) {
        SCOPED_TRACE(command);
        s.prompts().shown.clear();
        EXPECT_TRUE(s.trigger(command));
        Scenario::settle();
        EXPECT_TRUE(told(s).contains(QStringLiteral("磁盘空间不足。"))) << told(s).toStdString();
        EXPECT_EQ(disk.files(), QStringList{QStringLiteral("r.VOK")});
    }
    office::setDocumentOpener(previous);
}

// The program folder's own files: pipes there hang nothing at start, at File > Open or at
// the writes that follow; links there are replaced by the program's own files.
TEST(ScenarioOwnedFiles, TheProgramFolderFilesKeepToTheRule)
{
    const QStringList names = {QStringLiteral("VOK_QKIVINFO.ini"), QStringLiteral("Config.ini"), QStringLiteral("VOK_QKIV.ini")};
    for (const Hazard h : kHazards) {
        SCOPED_TRACE(hazardName(h));
        QTemporaryDir home;
        std::vector<std::unique_ptr<NameHazard>> hazards;
        for (const QString& name : names) {
            hazards.push_back(std::make_unique<NameHazard>(QDir(home.path()).filePath(name), h));
            ASSERT_TRUE(hazards.back()->laid());
        }
        QStringList pipes;
        for (const auto& hazard : hazards) pipes << hazard->path();
        bool closed = false;
        const bool finished = finishesWithoutHanging(pipes, [&] {
            Scenario s({}, home.path());
            ASSERT_TRUE(s.started());
            ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
            // The settings archive is written as a test is closed, the window's place as the
            // program ends.
            s.closeActive();
            closed = s.document() == nullptr;
            s.frame().close();
            Scenario::settle();
        });
        EXPECT_TRUE(finished);
        EXPECT_TRUE(closed);
        for (const auto& hazard : hazards) {
            SCOPED_TRACE(hazard->path().toStdString());
            EXPECT_TRUE(hazard->keptToTheRule());
            if (h == Hazard::Pipe) {
                EXPECT_TRUE(hazard->pipeAtName());
            }
        }
        if (h != Hazard::Pipe) {
            EXPECT_TRUE(hazards[0]->regularFileAtName()) << "the settings archive";
            EXPECT_TRUE(hazards[2]->regularFileAtName()) << "the program's settings";
        }
    }
}
