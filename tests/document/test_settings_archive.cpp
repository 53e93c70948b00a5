#include "document/vok_qkivdoc.h"
#include "namehazard.h"
#include "platform/archive.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a program folder of its own, so archives do not leak between tests.
class SettingsArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("VOK_QKIV_HOME", m_previousHome); }

    QString archivePath() const { return m_dir.filePath(QStringLiteral("VOK_QKIVINFO.ini")); }
    QByteArray archiveBytes() const
    {
        QFile f(archivePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeArchive(const QByteArray& bytes) const
    {
        QFile f(archivePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    QByteArray m_previousHome;
};

} // namespace

TEST_F(SettingsArchive, FirstStartHasDefaultsAndClosingWritesTheTaggedArchive)
{
    {
        CVOK_QKIVDoc doc;
        EXPECT_EQ(doc.m_nLoadSpeed, 30);
        EXPECT_EQ(doc.m_nTopUpSpeed, 20);
        EXPECT_EQ(doc.m_nCoordMode, 1);
        EXPECT_FALSE(QFile::exists(archivePath()));
    }
    const QByteArray bytes = archiveBytes();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("fffeff14"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 4), 20),
              QStringLiteral("VOK_QKIVINFO_1.0.0.3"));
}

TEST_F(SettingsArchive, TheLastClosedDocumentSeedsTheNext)
{
    {
        CVOK_QKIVDoc doc;
        doc.m_nLoadSpeed = 55;
        doc.m_nCoordMode = 2;
        doc.m_nCurveStart = 1;
        doc.m_dlgInitSet.m_strProjectName = QStringLiteral("江边大桥");
        doc.m_dlgSensorSet.m_SensorSet = CSensorSet();
        doc.m_dlgSensorSet.m_SensorSet.m_fDisplacement[3][5] = 7.5f;
    }
    CVOK_QKIVDoc next;
    EXPECT_EQ(next.m_nLoadSpeed, 55);
    EXPECT_EQ(next.m_nCoordMode, 2);
    EXPECT_EQ(next.m_nCurveStart, 1);
    EXPECT_EQ(next.m_dlgInitSet.m_strProjectName, QStringLiteral("江边大桥"));
    EXPECT_EQ(next.m_dlgSensorSet.m_SensorSet.m_fDisplacement[3][5], 7.5f);
}

TEST_F(SettingsArchive, ACoordinateModeOutOfRangeBecomesOne)
{
    { CVOK_QKIVDoc doc; doc.m_nCoordMode = 5; }
    CVOK_QKIVDoc next;
    EXPECT_EQ(next.m_nCoordMode, 1);
}

TEST_F(SettingsArchive, AnotherTagIsNotReadBeyondItAndTheCalibrationTakesItsDefaults)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    ar << QStringLiteral("VOK_QKIVINFO_1.0.0.4") << int32_t(77) << int32_t(66) << int32_t(0) << int32_t(0);
    writeArchive(bytes);

    CVOK_QKIVDoc doc;
    EXPECT_EQ(doc.m_nLoadSpeed, 30);
    EXPECT_EQ(doc.m_nCoordMode, 1);
    EXPECT_EQ(doc.m_dlgSensorSet.m_SensorSet.m_fDisplacement[0][0], CSensorSet().m_fDisplacement[0][0]);
}

TEST_F(SettingsArchive, AnArchiveCutInsideTheLoadingSchemeKeepsWhatCameBefore)
{
    {
        CVOK_QKIVDoc doc;
        doc.m_nLoadSpeed = 44;
        doc.m_dlgInitSet.m_strProjectName = QStringLiteral("A-7");
        doc.m_dlgInitSet.m_initSetAdd.m_fAddedWeight = 12.5f;
        doc.m_dlgDataSet.m_fMaxLoad = 4321.0f;
        doc.m_dlgSensorSet.m_SensorSet.m_fDisplacement[0][0] = 99.0f;
    }
    QByteArray bytes = archiveBytes();
    // The loading scheme starts after the tag, four ints and the two project blocks.
    QByteArray head;
    CArchive ar(&head, CArchive::store);
    ar << QStringLiteral("VOK_QKIVINFO_1.0.0.3") << int32_t(0) << int32_t(0) << int32_t(0) << int32_t(0);
    CInitSetDlg project;
    project.m_strProjectName = QStringLiteral("A-7");
    project.Serialize(ar);
    InitSetAdd().Serialize(ar);
    writeArchive(bytes.left(head.size() + 20));

    CVOK_QKIVDoc doc;
    EXPECT_EQ(doc.m_nLoadSpeed, 44);
    EXPECT_EQ(doc.m_dlgInitSet.m_strProjectName, QStringLiteral("A-7"));
    EXPECT_EQ(doc.m_dlgInitSet.m_initSetAdd.m_fAddedWeight, 12.5f);
    EXPECT_EQ(doc.m_dlgDataSet.m_fMaxLoad, CDataSetDlg().m_fMaxLoad);   // no half-read block
    EXPECT_EQ(doc.m_dlgSensorSet.m_SensorSet.m_fDisplacement[0][0], CSensorSet().m_fDisplacement[0][0]);
}

TEST_F(SettingsArchive, AWriteThatCannotReplaceTheArchiveIsToldToTheUserOnce)
{
    ScriptedPrompt prompt;
    {
        CVOK_QKIVDoc doc;
        ASSERT_TRUE(doc.WriteSettingsFile());
        ASSERT_TRUE(QFile::remove(archivePath()));
        // Something in the way of the archive, as a folder that cannot be written is.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("VOK_QKIVINFO.ini")));
        EXPECT_FALSE(doc.SaveSettingsArchive());
        EXPECT_TRUE(QFileInfo(archivePath()).isDir());
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_TRUE(prompt.shown[0].text.startsWith(QString::fromUtf8("设置无法保存到文件")));
        EXPECT_TRUE(prompt.shown[0].text.contains(QStringLiteral("VOK_QKIVINFO.ini")));
        EXPECT_FALSE(doc.SaveSettingsArchive());
        // Neither the second write nor the document's own when it goes tells more.
    }
    EXPECT_EQ(prompt.shown.size(), 1u);
    QDir(archivePath()).removeRecursively();
    CVOK_QKIVDoc doc;
    EXPECT_TRUE(doc.SaveSettingsArchive());
    // After a write that succeeded, the next failure is told again.
    ASSERT_TRUE(QFile::remove(archivePath()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("VOK_QKIVINFO.ini")));
    EXPECT_FALSE(doc.SaveSettingsArchive());
    EXPECT_EQ(prompt.shown.size(), 2u);
    QDir(archivePath()).removeRecursively();
    // A write that succeeds leaves nothing told for the next test.
    EXPECT_TRUE(doc.SaveSettingsArchive());
}

// A link, a dangling link or a pipe at the archive's name: reading it never blocks, and a
// write never goes through it (a link gives way to the program's own archive, a pipe is
// refused and the user told why).
TEST_F(SettingsArchive, WhatStandsAtItsNameIsNeverReadBlockingOrWrittenThrough)
{
    for (const Hazard h : kHazards) {
        SCOPED_TRACE(hazardName(h));
        ScriptedPrompt prompt;
        const NameHazard hazard(archivePath(), h);
        ASSERT_TRUE(hazard.laid());
        bool saved = true;
        EXPECT_TRUE(finishesWithoutHanging(archivePath(), [&] {
            CVOK_QKIVDoc doc;   // reads the archive
            doc.ReadSettingsFile();
            doc.m_nLoadSpeed = 77;
            saved = doc.SaveSettingsArchive();
        }));
        EXPECT_TRUE(hazard.keptToTheRule());
        if (h == Hazard::Pipe) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(hazard.pipeAtName());
            ASSERT_FALSE(prompt.shown.empty());
            EXPECT_TRUE(prompt.shown[0].text.endsWith(QStringLiteral("不能写入。"))) << prompt.shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(hazard.regularFileAtName());
            EXPECT_EQ(CVOK_QKIVDoc().m_nLoadSpeed, 77);
        }
        hazard.remove();
    }
    EXPECT_TRUE(CVOK_QKIVDoc().SaveSettingsArchive());   // nothing left told for the next test
}
