#include "docfixture.h"

#include <QFile>
#include <QFileInfo>

namespace {

void expectSameReadings(const std::vector<Data_Struct>& a, const std::vector<Data_Struct>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].control, b[i].control) << i;
        EXPECT_EQ(a[i].time, b[i].time) << i;
        EXPECT_EQ(a[i].load, b[i].load) << i;
        for (int g = 0; g < 2; ++g) EXPECT_EQ(a[i].gauge[g], b[i].gauge[g]) << i;
    }
}

} // namespace

class DocumentFileTest : public DocumentTest {
protected:
    // A saved test with readings, in the ".ORG" form when the name ends so.
    QString savedTest(const QString& name)
    {
        CVOK_QKIVDoc doc;
        addReadings(doc);
        doc.m_dlgInitSet.m_strPileNo = QStringLiteral("88");
        doc.UpdateRecordHeader();
        const bool vokForm = !name.endsWith(QStringLiteral("org"), Qt::CaseInsensitive);
        EXPECT_EQ(doc.m_FileORG.SaveORG(path(name), &doc, vokForm), CFileORG::kSaved);
        return path(name);
    }
};

TEST_F(DocumentFileTest, SaveAsAppendsVokAndTheTestReadsBackTheSame)
{
    CVOK_QKIVDoc doc;
    addReadings(doc);
    m_prompt.fileAnswers.push_back(path(QStringLiteral("b.ORG")));
    doc.OnFileSaveAs();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("b.ORG.VOK"))));
    EXPECT_EQ(doc.GetPathName(), path(QStringLiteral("b.ORG.VOK")));
    EXPECT_FALSE(doc.ReadingsDifferFromSaved());
    EXPECT_EQ(m_prompt.fileChoices.at(0).fileName, QStringLiteral("Pile") + doc.m_dlgInitSet.m_strPileNo);
    EXPECT_EQ(m_prompt.fileChoices.at(0).filter, QStringLiteral("VOK(*.VOK)|*.VOK||"));

    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path(QStringLiteral("b.ORG.VOK"))));
    EXPECT_TRUE(reopened.m_bOpened);
    EXPECT_FALSE(reopened.m_bFromOrgFile);
    expectSameReadings(reopened.m_WorkRecord.m_data, doc.m_WorkRecord.m_data);
    expectSameReadings(reopened.m_FileRecord.m_data, doc.m_WorkRecord.m_data);
    EXPECT_EQ(reopened.m_WorkRecord.m_ztable.size(), doc.m_WorkRecord.m_ztable.size());
    EXPECT_EQ(reopened.GetTitle(), path(QStringLiteral("b.ORG.VOK")));
}

TEST_F(DocumentFileTest, OrgFilesNeedTheHighestUserLevel)
{
    const QString org = savedTest(QStringLiteral("x.org"));
    m_app.m_nUserLevel = 1;
    {
        CVOK_QKIVDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(org));
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("当前权限不能查看ORG文件!"));
    }
    m_app.m_nUserLevel = 2;
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(org));
    EXPECT_TRUE(doc.m_bFromOrgFile);
    EXPECT_TRUE(doc.m_bOpened);
    EXPECT_EQ(doc.m_WorkRecord.m_data.size(), 5u);
}

TEST_F(DocumentFileTest, SavingATestFromAnOrgFileWritesVokAndAsksBeforeOverwriting)
{
    const QString org = savedTest(QStringLiteral("a.org"));
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(org));
    m_prompt.shown.clear();
    doc.OnFileSave();
    EXPECT_TRUE(m_prompt.shown.empty());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("a.VOK"))));

    m_prompt.answers.push_back(IDYES);
    doc.m_WorkRecord.m_data[1].gauge[0] = 3.0f;
    doc.OnFileSave();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("是否要覆盖文件: %1 ?").arg(path(QStringLiteral("a.VOK"))));
    EXPECT_FALSE(doc.ReadingsDifferFromSaved());
    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path(QStringLiteral("a.VOK"))));
    EXPECT_EQ(reopened.m_WorkRecord.m_data[1].gauge[0], 3.0f);
}

TEST_F(DocumentFileTest, RefusalsAndReaderFailuresShowTheirMessages)
{
    QFile empty(path(QStringLiteral("empty.VOK")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile other(path(QStringLiteral("data.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    const QString vok = savedTest(QStringLiteral("r.VOK"));

    struct Case { QString file; int restore; QString message; int requestAfter; };
    const Case cases[] = {
        {path(QStringLiteral("empty.VOK")), 0, QStringLiteral("打开文件失败!"), 0},
        {path(QStringLiteral("data.txt")), 0, QStringLiteral("不能识别的文件类型，打开文件失败!"), 0},
        {vok, 1, QStringLiteral("只能恢复ORG文件!"), 3},
    };
    for (const Case& c : cases) {
        m_app.m_nRestoreRequest = c.restore;
        CVOK_QKIVDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(c.file)) << c.file.toStdString();
        EXPECT_EQ(m_prompt.lastText(), c.message);
        EXPECT_EQ(m_app.m_nRestoreRequest, c.requestAfter);
    }
}

TEST_F(DocumentFileTest, ARestoredOrgProjectOwnsASuspendedRunThread)
{
    const QString org = savedTest(QStringLiteral("run.ORG"));
    m_app.m_nRestoreRequest = 1;
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(org));
    EXPECT_EQ(m_app.m_nRestoreRequest, 0);
    EXPECT_TRUE(doc.m_bRestore);
    EXPECT_TRUE(doc.m_bAcquisition);
    EXPECT_FALSE(doc.m_bOpened);
    ASSERT_TRUE(doc.m_hRunThread);
}

TEST_F(DocumentFileTest, TheTextLayoutFillsTheWorkingCopyThenTheFileImage)
{
    CVOK_QKIVDoc source;
    addReadings(source);
    source.UpdateRecordHeader();
    ASSERT_EQ(source.m_FileVOK.WriteText(path(QStringLiteral("old.vok"))), 0);

    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path(QStringLiteral("old.vok"))));
    EXPECT_TRUE(doc.m_bOpened);
    ASSERT_EQ(doc.m_WorkRecord.m_data.size(), 5u);
    expectSameReadings(doc.m_FileRecord.m_data, doc.m_WorkRecord.m_data);
}

TEST_F(DocumentFileTest, AFailedSaveIsReportedAndLeavesNoFile)
{
    CVOK_QKIVDoc doc;
    addReadings(doc);
    EXPECT_FALSE(doc.OnSaveDocument(path(QStringLiteral("missing/dir/t.VOK"))));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("保存文件失败!请检查磁盘空间和文件的写入权限。"));
    EXPECT_TRUE(doc.ReadingsDifferFromSaved());
}
