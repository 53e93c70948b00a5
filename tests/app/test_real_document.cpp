// The shell with the document's own open, save and close, on a test file of our writer.
#include "apptestenv.h"

#include "platform/prompt.h"
#include "res/resource.h"

#include <QFile>
#include <QTest>

using namespace res;

namespace {

// A ".VOK" test of five readings written by the program's own writer.
QString writeFixture(const QString& path)
{
    // Built on the stack with no window or template, so the fixture depends only on the record,
    // the header and the writer.
    CVOK_QKIVDoc doc;
    // Controls and times pair up by index, and the loop's bound of 5 must match both arrays. The
    // load repeats the control value: one reading at 0, then two each at 100 and 200.
    const float controls[] = {0.0f, 100.0f, 100.0f, 200.0f, 200.0f};
    const char* times[] = {"10:00:00", "10:05:00", "10:15:00", "10:30:00", "10:45:00"};
    for (int i = 0; i < 5; ++i) {
        Data_Struct r;
        r.control = controls[i];
        r.load = controls[i];
        r.time = QString::fromLatin1(times[i]);
        r.gauge[0] = 0.25f * i;
        // Inserting at the current size appends, so the readings stay in time order. The size is
        // read afresh on each pass.
        doc.m_WorkRecord.InsertReadings(doc.m_WorkRecord.m_data.size(), true, {r});
    }
    // Only entry 0 of the sixteen is in use, matching gauge[0], the one gauge that gets readings
    // above.
    for (int i = 0; i < 16; ++i) doc.m_WorkRecord.m_inUse[i] = i < 1;
    doc.m_WorkRecord.RecalculateAll();
    doc.m_dlgInitSet.m_strPileNo = QStringLiteral("7");
    doc.UpdateRecordHeader();
    // EXPECT rather than ASSERT, because gtest's ASSERT forms cannot be used in a function that
    // returns a value. After a failed save the path still goes back to the caller.
    EXPECT_EQ(doc.m_FileORG.SaveORG(path, &doc, true), CFileORG::kSaved);
    return path;
}

} // namespace

class RealDocumentTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the flag is set after it, yet still before the test body
        // calls Start().
        ShellTest::SetUp();
        m_realDocuments = true;
    }
};

TEST_F(RealDocumentTest, FileOpenSaveAsAndCloseWithTheSavePrompt)
{
    Start();
    const QString file = writeFixture(m_dir->filePath(QStringLiteral("pile7.VOK")));
    ScriptedPrompt script;
    script.fileAnswers = {file};
    m_frame->CommandActions(ID_FILE_OPEN).first()->trigger();
    // On failure the prompts shown so far are printed, which tells why the open was turned down.
    ASSERT_EQ(WindowCount(), 1) << script.texts().join(QLatin1Char('|')).toStdString();
    CVOK_QKIVDoc* doc = m_frame->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 5u);
    EXPECT_TRUE(m_frame->MDIGetActive()->isMaximized());
    EXPECT_EQ(m_frame->MDIGetActive()->windowTitle(), file);
    EXPECT_EQ(m_app->RecentFiles().Files(), QStringList{file});
    // Runs the event loop for 20 ms before the main window's state is read.
    QTest::qWait(20);
    EXPECT_TRUE(m_frame->isMaximized());   // the open maximises the main window

    // Save As to a name with another ending writes the ".VOK" form beside it.
    script.fileAnswers = {m_dir->filePath(QStringLiteral("b.ORG"))};
    m_frame->OnCommand(ID_FILE_SAVE_AS);
    // Entry 0 is the earlier open dialog and entry 1 this Save As, so the count must hold before
    // [1] is read.
    ASSERT_EQ(script.fileChoices.size(), 2u);
    EXPECT_EQ(script.fileChoices[1].defaultExt, QStringLiteral("VOK"));
    // The ending is appended, not exchanged: b.ORG becomes b.ORG.VOK.
    EXPECT_TRUE(QFile::exists(m_dir->filePath(QStringLiteral("b.ORG.VOK"))));
    EXPECT_FALSE(QFile::exists(m_dir->filePath(QStringLiteral("b.ORG"))));

    // An edited test asks before its window closes; No closes it without saving.
    doc->m_WorkRecord.ChangeReading(2, [&](Data_Struct& changed) { changed.gauge[0] = 9.0f; });
    // Holds the file's last-modified time in milliseconds, not its length. An unchanged value
    // after the close shows that No wrote nothing.
    const qint64 sizeBefore = QFileInfo(m_dir->filePath(QStringLiteral("b.ORG.VOK"))).lastModified().toMSecsSinceEpoch();
    // Drops prompts from the earlier steps, so the count of one below covers the close alone.
    script.shown.clear();
    script.answers = {IDNO};
    m_frame->MDIGetActive()->close();
    Flush();
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_TRUE(script.shown[0].text.startsWith(QStringLiteral("数据已修改,是否保存"))) << script.shown[0].text.toStdString();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(QFileInfo(m_dir->filePath(QStringLiteral("b.ORG.VOK"))).lastModified().toMSecsSinceEpoch(), sizeBefore);
}

TEST_F(RealDocumentTest, RestartAsksAboutEveryEditedTestBeforeTheNewInstanceStarts)
{
    // Both files are written before Start(), since the first is handed over as a start-up
    // argument.
    const QString a = writeFixture(m_dir->filePath(QStringLiteral("a.VOK")));
    const QString b = writeFixture(m_dir->filePath(QStringLiteral("b.VOK")));
    Start({a});
    ScriptedPrompt script;
    ASSERT_NE(m_tmpl->OpenDocumentFile(b), nullptr);
    for (CVOK_QKIVDoc* d : m_tmpl->GetDocuments()) d->m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 5.0f; });
    // One No for each of the two edited documents.
    script.answers = {IDNO, IDNO};
    m_frame->OnCommand(ID_RESTART);
    EXPECT_EQ(script.shown.size(), 2u);
    EXPECT_TRUE(m_log.isEmpty());   // not started while the questions were open
    EXPECT_TRUE(m_tmpl->GetDocuments().empty());
    // Called directly, as the test does not run the program to its end. The start entry reaches
    // the log only here, after both documents have gone.
    m_app->ExitInstance();
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log[0].startsWith(QStringLiteral("start ")));
}
