// The one way the program writes and reads the files it owns: whole files only, never
// through what stands at the name, never blocking on it; on a full disk, through links,
// pipes and crashes.
#include "filebytes.h"
#include "namehazard.h"
#include "platform/fulldisk.h"
#include "platform/gdi/emfdc_writer.h"
#include "platform/office/opcpackage.h"
#include "platform/office/xlsxbook.h"
#include "platform/programdir.h"
#include "platform/prompt.h"
#include "platform/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

bool save(const QString& path, const QByteArray& bytes) { return writeOwnedFile(path, bytes); }

const QString kNotRegular = QStringLiteral("该名称处不是普通文件（是文件夹、管道或设备），不能写入。");

mode_t modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(OwnedFile, NothingIsWrittenThroughWhatStandsAtTheName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    for (const Hazard h : kHazards) {
        SCOPED_TRACE(hazardName(h));
        const NameHazard hazard(path, h);
        ASSERT_TRUE(hazard.laid());
        QString reason;
        bool written = false;
        EXPECT_TRUE(finishesWithoutHanging(path, [&] { written = writeOwnedFile(path, "own bytes", &reason); }));
        EXPECT_TRUE(hazard.keptToTheRule());
        if (h == Hazard::Pipe) {
            // Not the program's to replace: refused, and said why.
            EXPECT_FALSE(written);
            EXPECT_EQ(reason, kNotRegular);
            EXPECT_TRUE(hazard.pipeAtName());
        } else {
            // A link is replaced by the program's own file.
            EXPECT_TRUE(written) << reason.toStdString();
            EXPECT_TRUE(hazard.regularFileAtName());
            EXPECT_EQ(readBytes(path), QByteArray("own bytes"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("t.ini")});
        hazard.remove();
    }
    // A folder at the name stays a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("t.ini")));
    QString reason;
    EXPECT_FALSE(writeOwnedFile(path, "x", &reason));
    EXPECT_EQ(reason, kNotRegular);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(OwnedFile, AReadTakesOnlyARegularFileAndNeverBlocks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    struct Case { Hazard hazard; ReadResult result; QByteArray bytes; };
    const Case cases[] = {
        {Hazard::LinkToFile, ReadResult::Read, NameHazard::kElsewhereBytes},
        {Hazard::DanglingLink, ReadResult::Missing, {}},
        {Hazard::Pipe, ReadResult::NotRegular, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hazardName(c.hazard));
        const NameHazard hazard(path, c.hazard);
        ASSERT_TRUE(hazard.laid());
        QByteArray bytes = "stale";
        ReadResult result = ReadResult::Failed;
        EXPECT_TRUE(finishesWithoutHanging(path, [&] { result = readOwnedFile(path, bytes); }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bytes, c.bytes);
        hazard.remove();
    }
    // A link to a device is not read either, and a file larger than the reader takes is refused.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    QByteArray bytes;
    EXPECT_EQ(readOwnedFile(path, bytes), ReadResult::NotRegular);
    QFile::remove(path);
    ASSERT_TRUE(writeBytes(path, QByteArray(100, 'x')));
    EXPECT_EQ(readOwnedFile(path, bytes, 99), ReadResult::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(readOwnedFile(path, bytes, 100), ReadResult::Read);
    EXPECT_EQ(readOwnedFile(dir.filePath(QStringLiteral("none")), bytes), ReadResult::Missing);
}

TEST(OwnedFile, TheNewFileTakesTheModeOfTheOldOneOrIsPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.VOK"));
    ASSERT_TRUE(save(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(save(path, "new"));
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_TRUE(writeOwnedFile(path, "private", nullptr, FileAccess::OwnerOnly));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    // Through a link: the link's target keeps its mode, the new file is private.
    const NameHazard hazard(path, Hazard::LinkToFile);
    ASSERT_EQ(::chmod(QFile::encodeName(hazard.target()).constData(), 0644), 0);
    EXPECT_TRUE(writeOwnedFile(path, "private", nullptr, FileAccess::OwnerOnly));
    EXPECT_EQ(modeOf(hazard.target()), mode_t(0644));
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

TEST(OwnedFile, WhatACrashLeftOfAWriteGoesAtTheNextWriteOfThatName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.VOK"));
    const QStringList left = {QStringLiteral(".t.VOK~a1B2c3"), QStringLiteral(".t.VOK~zzzzzz")};
    const QStringList others = {QStringLiteral(".t.VOK~abc"), QStringLiteral(".u.VOK~a1B2c3"), QStringLiteral("t.VOK~a1B2c3")};
    for (const QString& name : left + others) ASSERT_TRUE(writeBytes(dir.filePath(name), "part"));
    ASSERT_TRUE(save(path, "whole"));
    QStringList expected = others + QStringList{QStringLiteral("t.VOK")};
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST(OwnedFile, ATakenNameIsAnyEntryALinkLeadingNowhereToo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.VOK"));
    EXPECT_FALSE(nameTaken(path));
    for (const Hazard h : kHazards) {
        SCOPED_TRACE(hazardName(h));
        const NameHazard hazard(path, h);
        EXPECT_TRUE(nameTaken(path));
        hazard.remove();
    }
}

// The program's settings (VOK_QKIV.ini) are read and written as every file it owns; a write
// that fails is told once.
TEST(ProgramSettingsFile, KeepsToTheRuleAndTellsAFailedWrite)
{
    ScriptedPrompt prompt;
    const QString path = programFile(QStringLiteral("VOK_QKIV.ini"));
    for (const Hazard h : kHazards) {
        SCOPED_TRACE(hazardName(h));
        const NameHazard hazard(path, h);
        ASSERT_TRUE(hazard.laid());
        prompt.shown.clear();
        QString read;
        EXPECT_TRUE(finishesWithoutHanging(path, [&] {
            read = ProgramSettings()->value(QStringLiteral("k")).toString();
            ProgramSettings()->setValue(QStringLiteral("k"), QStringLiteral("own"));
        }));
        EXPECT_TRUE(read.isEmpty());
        EXPECT_TRUE(hazard.keptToTheRule());
        if (h == Hazard::Pipe) {
            ASSERT_EQ(prompt.shown.size(), 1u);
            EXPECT_TRUE(prompt.shown[0].text.contains(kNotRegular)) << prompt.shown[0].text.toStdString();
            EXPECT_TRUE(hazard.pipeAtName());
        } else {
            EXPECT_TRUE(prompt.shown.empty()) << prompt.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(ProgramSettings()->value(QStringLiteral("k")).toString(), QStringLiteral("own"));
        }
        hazard.remove();
    }
    // Told once until a write succeeds again.
    ProgramSettings()->setValue(QStringLiteral("k"), QStringLiteral("again"));
    EXPECT_EQ(ProgramSettings()->value(QStringLiteral("k")).toString(), QStringLiteral("again"));
    ProgramSettings()->clear();
}

TEST(SaveFile, AFullDiskKeepsTheOldFileForSmallAndLargeWrites)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString target = disk.path(QStringLiteral("t.VOK"));
    const QByteArray old(300, 'o');
    ASSERT_TRUE(save(target, old));
    ASSERT_TRUE(disk.fill());

    // Under the save file's 16 KiB buffer the failure shows only when the buffer is written.
    for (const qsizetype size : {qsizetype(1), qsizetype(2000), qsizetype(16383), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(save(target, QByteArray(size, 'n')));
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(disk.files(), QStringList{QStringLiteral("t.VOK")}) << "no temporary file left";
    }
}

TEST(SaveFile, ACompleteWriteReplacesTheFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t.ini"));
    ASSERT_TRUE(save(target, "old"));
    ASSERT_TRUE(save(target, "new content"));
    EXPECT_EQ(readBytes(target), QByteArray("new content"));
    EXPECT_TRUE(save(target, QByteArray()));
    EXPECT_EQ(readBytes(target), QByteArray());
}

TEST(SaveFile, TheWordAndExcelFilesKeepTheirOldContentOnAFullDisk)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    office::OpcPackage word;
    word.setPart(QStringLiteral("[Content_Types].xml"), "<Types/>");
    word.setPart(QStringLiteral("word/document.xml"), "<w:document/>");
    office::XlsxBook excel;
    excel.addSheet(QStringLiteral("Sheet1"));
    const QString docx = disk.path(QStringLiteral("report.docx"));
    const QString xlsx = disk.path(QStringLiteral("report.xlsx"));
    ASSERT_TRUE(save(docx, "old report"));
    ASSERT_TRUE(save(xlsx, "old book"));
    ASSERT_TRUE(disk.fill());

    QString wordError, excelError;
    EXPECT_FALSE(word.saveFile(docx, &wordError));
    EXPECT_FALSE(excel.save(xlsx, &excelError));
    EXPECT_EQ(wordError, QStringLiteral("磁盘空间不足。"));
    EXPECT_EQ(excelError, QStringLiteral("磁盘空间不足。"));
    EXPECT_EQ(readBytes(docx), QByteArray("old report"));
    EXPECT_EQ(readBytes(xlsx), QByteArray("old book"));
    EXPECT_EQ(disk.files(), (QStringList{QStringLiteral("report.docx"), QStringLiteral("report.xlsx")}));
}

// A report that cannot be saved names the reason, in the user's words.
TEST(SaveFile, TheWordAndExcelFilesNameWhyTheyCannotBeSaved)
{
    ReadOnlyDisk readOnly;
    if (!readOnly.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    QTemporaryDir dir;
    office::OpcPackage word;
    word.setPart(QStringLiteral("[Content_Types].xml"), "<Types/>");
    word.setPart(QStringLiteral("word/document.xml"), "<w:document/>");
    office::XlsxBook excel;
    excel.addSheet(QStringLiteral("Sheet1"));
    struct Case { QString folder; QString reason; };
    const Case cases[] = {
        {readOnly.path(QString()), QStringLiteral("磁盘是只读的，不能写入。")},
        {dir.filePath(QStringLiteral("gone")), QStringLiteral("文件夹不存在。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QString wordError, excelError;
        EXPECT_FALSE(word.saveFile(QDir(c.folder).filePath(QStringLiteral("report.docx")), &wordError));
        EXPECT_FALSE(excel.save(QDir(c.folder).filePath(QStringLiteral("report.xlsx")), &excelError));
        EXPECT_EQ(wordError, c.reason);
        EXPECT_EQ(excelError, c.reason);
    }
}

TEST(SaveFile, AMetafileThatCannotBeWrittenOnAFullDiskClosesAsAFailure)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(disk.fill());
    const QString file = disk.path(QStringLiteral("p.emf"));
    const std::u16string description(u"App\0Picture\0", 12);   // two strings, each ended by a zero
    emfwriter::Writer writer(QFile::encodeName(file).toStdString(), {0, 0, 10000, 10000}, description);
    if (!writer.valid()) GTEST_SKIP() << "no room even for the file's name";
    for (int i = 0; i < 2000; ++i) writer.line(0, i, 100, i, 0, 1, 0);
    bool closed = true;
    EXPECT_NO_THROW(closed = writer.close());
    EXPECT_FALSE(closed);
}

namespace {

constexpr char kLoopVariable[] = "VOK_TEST_SAVE_LOOP";

// A report large enough that a save takes a while: a workbook of many numbers, or a
// document package with a large part. save() writes it to the path.
struct LargeReport {
    explicit LargeReport(const QString& path) : path(path)
    {
        if (isBook()) {
            const int sheet = book.addSheet(QStringLiteral("Sheet1"));
            for (int row = 1; row <= 4000; ++row)
                for (int column = 1; column <= 12; ++column) book.setNumber(sheet, row, column, row * 0.37 + column, 2);
            return;
        }
        QByteArray text;
        QRandomGenerator random(7);
        while (text.size() < 3000000) text += QByteArray::number(random.generate(), 36);
        word.setPart(QStringLiteral("[Content_Types].xml"), "<Types/>");
        word.setPart(QStringLiteral("word/document.xml"), "<w:document>" + text + "</w:document>");
    }
    bool isBook() const { return path.endsWith(QStringLiteral(".xlsx")); }
    bool save(QString* error) const { return isBook() ? book.save(path, error) : word.saveFile(path, error); }

    QString path;
    office::XlsxBook book;
    office::OpcPackage word;
};

// The names in the folder other than the report's own.
QStringList othersBeside(const QString& report)
{
    QStringList names = QDir(QFileInfo(report).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QFileInfo(report).fileName());
    return names;
}

} // namespace

// Run by the kill test below as a child of its own: saves the report named in the
// environment over and over, telling each start and end, until it is killed.
TEST(OwnedFileChild, SavesUntilKilled)
{
    const QString target = qEnvironmentVariable(kLoopVariable);
    if (target.isEmpty()) GTEST_SKIP() << "run by ReportSaves.KilledMidwayLeaveNoPartialFile";
    const LargeReport report(target);
    for (;;) {
        std::fputs("saving\n", stdout);
        std::fflush(stdout);
        QString error;
        ASSERT_TRUE(report.save(&error)) << error.toStdString();
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}

// kill -9 during an Excel or a Word save, again and again, then a save that ends: the report
// is whole and nothing else is left beside it. Each kill comes as a save starts, or once
// anything but the report shows in the folder while a save runs.
TEST(ReportSaves, KilledMidwayLeaveNoPartialFile)
{
    QTemporaryDir dir;
    QTemporaryDir childTemp;   // the child's private folders, which a kill leaves there
    for (const QString& name : {QStringLiteral("report.xlsx"), QStringLiteral("report.docx")}) {
        SCOPED_TRACE(name.toStdString());
        const QString target = dir.filePath(name);
        for (int kill = 0; kill < 10; ++kill) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kLoopVariable), target);
            env.insert(QStringLiteral("TMPDIR"), childTemp.path());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OwnedFileChild.*")});
            ASSERT_TRUE(child.waitForStarted(hanglimit::Ms(30000)));
            const bool atAStart = kill % 2 == 0;
            int starts = 0;
            QElapsedTimer limit;
            limit.start();
            while (child.state() == QProcess::Running && limit.elapsed() < hanglimit::Ms(120000)) {
                if (starts > 0 && !atAStart && !othersBeside(target).isEmpty()) break;
                child.waitForReadyRead(1);
                bool now = false;
                while (child.canReadLine()) {
                    const QByteArray line = child.readLine();
                    if (line.startsWith("saving")) now = ++starts > 1 || atAStart;
                }
                if (now) break;
            }
            ASSERT_GT(starts, 0) << child.readAllStandardError().toStdString();
            ::kill(pid_t(child.processId()), SIGKILL);
            ASSERT_TRUE(child.waitForFinished(hanglimit::Ms(30000)));
        }
        QString error;
        ASSERT_TRUE(LargeReport(target).save(&error)) << error.toStdString();
        EXPECT_EQ(othersBeside(target).filter(name), QStringList()) << "no partial report";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral("report.docx"), QStringLiteral("report.xlsx")}));
}

// The Word template of the program folder is read as the program's other files: a pipe at
// its name is refused at once.
TEST(OwnedFile, ATemplateThatIsAPipeIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.dotx"));
    const NameHazard pipe(path, Hazard::Pipe);
    ASSERT_TRUE(pipe.laid());
    office::OpcPackage package;
    bool loaded = true;
    QString error;
    EXPECT_TRUE(finishesWithoutHanging(path, [&] { loaded = package.loadFile(path, &error); }));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(error.contains(QStringLiteral("不是普通文件"))) << error.toStdString();
}
