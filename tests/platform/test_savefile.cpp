// Whole-file saves on a file system that has no room left.
#include "filebytes.h"
#include "platform/fulldisk.h"
#include "platform/gdi/emfdc_writer.h"
#include "platform/office/opcpackage.h"
#include "platform/office/xlsxbook.h"
#include "platform/savefile.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool save(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && commitWhole(file, bytes);
}

} // namespace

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
