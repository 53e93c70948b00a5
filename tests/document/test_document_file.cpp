/*
 * Drives CVOK_QKIVDoc through real files in a temporary folder: a test writes a file, opens or
 * saves it with a document, then checks the records, the settings, the path and title, and the
 * messages shown. Dialogs are scripted through m_prompt, so answers must be queued before the call
 * that asks, and shown is cleared where a test counts questions. m_app carries the user level and
 * the restore request, which are set before the opening they affect. Most files come from
 * savedTest or from the orgfixture byte builders, and a result is often proved by opening the
 * written file in a second document.
 */
#include "docfixture.h"
#include "filebytes.h"
#include "platform/fulldisk.h"
#include "record/test_fileorg_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Compares the fields that addReadings varies and the tests rely on; pressure is not compared.
// Values are tested for exact equality, so a round trip through a file must not round them.
void expectSameReadings(const std::vector<Data_Struct>& a, const std::vector<Data_Struct>& b)
{
    // Guards the indexing of b below. A failed ASSERT returns from this helper alone, so the
    // calling test still runs its next lines.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].control, b[i].control) << i;
        EXPECT_EQ(a[i].time, b[i].time) << i;
        EXPECT_EQ(a[i].load, b[i].load) << i;
        // Two gauges are enough because addReadings fills gauge[0] and gauge[1] and puts just
        // these two in use.
        for (int g = 0; g < 2; ++g) EXPECT_EQ(a[i].gauge[g], b[i].gauge[g]) << i;
    }
}

} // namespace

// Adds a maker of test files to the document fixture. Each call works on a document of its own
// that is gone before the path is returned, so a test that opens the file starts from its bytes
// and not from shared readings.
class DocumentFileTest : public DocumentTest {
protected:
    // A saved test with readings, in the ".ORG" form when the name ends so.
    QString savedTest(const QString& name)
    {
        CVOK_QKIVDoc doc;
        addReadings(doc);
        doc.m_dlgInitSet.m_strPileNo = QStringLiteral("88");
        // SaveORG is called directly here, so the settings changed above have to be carried into
        // the record's header texts first.
        doc.UpdateRecordHeader();
        // The ending alone picks the layout, in any case: "x.org" and "run.ORG" give the .ORG
        // form, "source.VOK" the .VOK form.
        const bool vokForm = !name.endsWith(QStringLiteral("org"), Qt::CaseInsensitive);
        // ASSERT cannot be used in a function that returns a value, so a failed write is recorded
        // here and the path is returned all the same.
        EXPECT_EQ(doc.m_FileORG.SaveORG(path(name), &doc, vokForm), CFileORG::kSaved);
        return path(name);
    }
};

TEST_F(DocumentFileTest, SaveAsAppendsVokAndTheTestReadsBackTheSame)
{
    CVOK_QKIVDoc doc;
    addReadings(doc);
    // The answer to the file dialog. "b.ORG" does not end in .VOK, so the ending is appended
    // rather than exchanged and the file becomes "b.ORG.VOK".
    m_prompt.fileAnswers.push_back(path(QStringLiteral("b.ORG")));
    doc.OnFileSaveAs();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("b.ORG.VOK"))));
    EXPECT_EQ(doc.GetPathName(), path(QStringLiteral("b.ORG.VOK")));
    EXPECT_FALSE(doc.ReadingsDifferFromSaved());
    // A test without a file: the name in the folder of the last test, else the user's.
    const QFileInfo proposed(m_prompt.fileChoices.at(0).fileName);
    EXPECT_EQ(proposed.fileName(), QStringLiteral("Pile") + doc.m_dlgInitSet.m_strPileNo);
    EXPECT_TRUE(proposed.isAbsolute() && proposed.dir().exists());
    EXPECT_EQ(m_prompt.fileChoices.at(0).filter, QStringLiteral("VOK(*.VOK)|*.VOK||"));

    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path(QStringLiteral("b.ORG.VOK"))));
    EXPECT_TRUE(reopened.m_bOpened);
    // The last ending decides: "b.ORG.VOK" is not taken for an .ORG file in spite of the ".ORG"
    // inside its name.
    EXPECT_FALSE(reopened.m_bFromOrgFile);
    expectSameReadings(reopened.m_WorkRecord.m_data.vector(), doc.m_WorkRecord.m_data.vector());
    // Opening must fill the file record as well as the working copy, since the two are compared
    // later to find unsaved edits.
    expectSameReadings(reopened.m_FileRecord.m_data.vector(), doc.m_WorkRecord.m_data.vector());
    EXPECT_EQ(reopened.m_WorkRecord.m_ztable.size(), doc.m_WorkRecord.m_ztable.size());
    EXPECT_EQ(reopened.GetTitle(), path(QStringLiteral("b.ORG.VOK")));
}

// The level is checked when a file is opened: level 1 is refused with a message, level 2 gets the
// five readings.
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
    // Drops whatever opening may have shown, so that the check after the save speaks of the save
    // alone.
    m_prompt.shown.clear();
    doc.OnFileSave();
    // a.VOK does not exist yet, so the first save has nothing to replace and must not ask.
    EXPECT_TRUE(m_prompt.shown.empty());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("a.VOK"))));

    // Now a.VOK is there, and saving again has to ask even though this document wrote it itself.
    // The answer is queued before the save because the question comes up inside the call.
    m_prompt.answers.push_back(IDYES);
    // addReadings gave this reading 0.25 * 1 = 0.25 on the first gauge, so finding 3.0 after
    // reopening proves that the second save reached the file.
    doc.m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 3.0f; });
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

    // restore is the request set before opening, requestAfter the value it must have once opening
    // has failed. A refused restore changes 1 to 3, while an ordinary failure leaves 0 alone.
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
        // The first line alone is compared here; the lines after it name the file and the reason
        // and have a test of their own further down.
        EXPECT_EQ(m_prompt.lastText().section(QLatin1Char('\n'), 0, 0), c.message);
        EXPECT_EQ(m_app.m_nRestoreRequest, c.requestAfter);
    }
}

TEST_F(DocumentFileTest, ARestoredOrgProjectOwnsASuspendedRunThread)
{
    const QString org = savedTest(QStringLiteral("run.ORG"));
    // The request has to stand before the opening, which takes it up and sets it back to 0 on
    // success.
    m_app.m_nRestoreRequest = 1;
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(org));
    EXPECT_EQ(m_app.m_nRestoreRequest, 0);
    EXPECT_TRUE(doc.m_bRestore);
    EXPECT_TRUE(doc.m_bAcquisition);
    // A restored project counts as a running acquisition and not as an opened test, so
    // m_bAcquisition and m_bOpened must come out opposite to each other.
    EXPECT_FALSE(doc.m_bOpened);
    ASSERT_TRUE(doc.m_hRunThread);
}

TEST_F(DocumentFileTest, TheTextLayoutFillsTheWorkingCopyThenTheFileImage)
{
    CVOK_QKIVDoc source;
    addReadings(source);
    source.UpdateRecordHeader();
    // WriteText reports success as 0. It is called directly, so the header was brought up to date
    // by hand above. The resulting file shares its .vok ending with the binary layout, and opening
    // has to tell them apart by content.
    ASSERT_EQ(source.m_FileVOK.WriteText(path(QStringLiteral("old.vok"))), 0);

    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path(QStringLiteral("old.vok"))));
    EXPECT_TRUE(doc.m_bOpened);
    ASSERT_EQ(doc.m_WorkRecord.m_data.size(), 5u);
    expectSameReadings(doc.m_FileRecord.m_data.vector(), doc.m_WorkRecord.m_data.vector());
}

// The two records, the full set and the saved readings share one copy of the readings until an
// edit changes the working copy; saving makes them one again.
TEST_F(DocumentFileTest, AnOpenedTestKeepsOneCopyOfItsReadingsUntilOneIsChanged)
{
    CVOK_QKIVDoc text;
    addReadings(text);
    text.UpdateRecordHeader();
    ASSERT_EQ(text.m_FileVOK.WriteText(path(QStringLiteral("text.vok"))), 0);
    // The same five readings in three layouts, because each one is read by its own route and each
    // route has to end with shared storage.
    const QString files[] = {savedTest(QStringLiteral("binary.VOK")), savedTest(QStringLiteral("record.org")),
                             path(QStringLiteral("text.vok"))};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        CVOK_QKIVDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        // readingBuffers counts the distinct addresses of the non-empty lists in both records, so
        // 1 means that all of them point at the same block.
        EXPECT_EQ(readingBuffers(doc), 1u);

        // Taken by value before the edit, as the later checks need the old number: 0.25 here, 1.25
        // after the change.
        const float before = doc.m_WorkRecord.m_data[1].gauge[0];
        doc.m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = before + 1.0f; });
        // A recalculation after the edit must neither make a third buffer nor write into the one
        // the file record still uses.
        doc.m_WorkRecord.RecalculateAll();
        // One buffer holds the edited readings, the other those read from the file. The old one
        // must survive, because ReadingsDifferFromSaved needs something to compare with.
        EXPECT_EQ(readingBuffers(doc), 2u);
        EXPECT_EQ(doc.m_FileRecord.m_data[1].gauge[0], before);
        EXPECT_EQ(doc.m_WorkRecord.m_savedData[1].gauge[0], before);
        EXPECT_TRUE(doc.ReadingsDifferFromSaved());

        // Saving binary.VOK or text.vok replaces the opened file and therefore asks. record.org is
        // saved as record.VOK, which does not exist yet, so that pass needs no answer.
        m_prompt.answers.push_back(IDYES);
        doc.OnFileSave();
        EXPECT_FALSE(doc.ReadingsDifferFromSaved());
        EXPECT_EQ(readingBuffers(doc), 1u);
        EXPECT_EQ(doc.m_FileRecord.m_data[1].gauge[0], before + 1.0f);
    }
}

TEST_F(DocumentFileTest, AFailedSaveIsReportedAndLeavesNoFile)
{
    CVOK_QKIVDoc doc;
    addReadings(doc);
    // The parent folder does not exist and saving does not create it, which gives a write failure
    // without special rights or a full disk.
    EXPECT_FALSE(doc.OnSaveDocument(path(QStringLiteral("missing/dir/t.VOK"))));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("保存文件失败!请检查磁盘空间和文件的写入权限。\n文件夹不存在。"));
    // A failed save must not mark the readings as saved, or closing would lose them without a
    // question.
    EXPECT_TRUE(doc.ReadingsDifferFromSaved());
}

namespace {

void writeFile(const QString& name, const QByteArray& bytes)
{
    // The QFile closes and flushes when it goes out of scope, so the caller can open the file as
    // soon as this returns.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A current-layout header, blank-filled to 40 bytes, and some bytes after it.
QByteArray headedFile(const char* header)
{
    QByteArray b(header);
    // The header must be shorter than 40 bytes for the filling to work: the 21 characters of
    // "VOK-QK-4.3.0-20121105" get 19 blanks. With the zeros below the file is 240 bytes long.
    b.append(40 - b.size(), ' ');
    b.append(200, '\0');
    return b;
}

} // namespace

TEST_F(DocumentFileTest, TheOldestLayoutsTakeOverOnlyWhatTheyHold)
{
    m_app.m_nUserLevel = 2;
    struct Case { const char* name; QByteArray bytes; int adHigh; };
    const Case cases[] = {
        {"channel.ORG", orgfixture::channelFile(3), 3716},   // the variant's fixed A/D counts
        {"packed.ORG", orgfixture::packedFile(3, 0), 3000},  // no A/D counts: the scheme's stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(QString::fromLatin1(c.name)), c.bytes);
        CVOK_QKIVDoc doc;
        // A reference to the document's own settings, so the checks after opening see what the
        // reader did to them. The values below are set first and must outlast an opening whose
        // file does not hold them.
        CDataSetDlg& s = doc.m_dlgDataSet;
        s.m_fMaxLoad = 1200.0f;
        s.m_fLoadStep = 120.0f;
        s.m_fFirstLoad = 240.0f;
        s.m_fPressureCoef = 0.07f;
        s.m_nAdHigh = 3000;
        s.m_nAdLow = 400;
        // The document keeps running copies of the coefficient and of the A/D count beside those
        // in the settings. Both copies start equal and must still agree after opening.
        doc.m_fRunPressureCoef = 0.07f;
        doc.m_nAdHigh = 3000;
        s.m_conversion.m_fJackRatedForce = 500.0f;
        s.m_conversion.m_fJackRatedPa = 60.0f;
        s.m_conversion.m_fSensorRatedPa = 80.0f;
        ASSERT_TRUE(doc.OnOpenDocument(path(QString::fromLatin1(c.name))));
        ASSERT_EQ(doc.m_WorkRecord.m_data.size(), 3u);
        EXPECT_EQ(s.m_fMaxLoad, 1200.0f);
        EXPECT_EQ(s.m_fLoadStep, 120.0f);
        EXPECT_EQ(s.m_fFirstLoad, 240.0f);
        EXPECT_FLOAT_EQ(s.m_fPressureCoef, 0.07f);
        EXPECT_FLOAT_EQ(doc.m_fRunPressureCoef, 0.07f);
        EXPECT_EQ(s.m_conversion.m_fJackRatedForce, 500.0f);
        EXPECT_EQ(s.m_conversion.m_fJackRatedPa, 60.0f);
        EXPECT_EQ(s.m_conversion.m_fSensorRatedPa, 80.0f);
        // The channel layout replaces 3000 by its own 3716, the packed layout leaves 3000. The
        // same number is expected in the settings and in the running copy.
        EXPECT_EQ(s.m_nAdHigh, c.adHigh);
        EXPECT_EQ(doc.m_nAdHigh, c.adHigh);
    }
}

// A self-balanced test of the older coordinates variant, which stores no direction codes,
// keeps its downward and upward groups apart: settlement gauges go down, uplift gauges up.
TEST_F(DocumentFileTest, OlderSelfBalancedFileKeepsItsGaugeDirections)
{
    m_app.m_nUserLevel = 2;
    const QString file = path(QStringLiteral("coords.ORG"));
    writeFile(file, orgfixture::coordinatesFile(2, 0, QStringLiteral("传感器通道 T T T T 2 2 3 3"),
                                                QStringLiteral("自平衡     0.07")));
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    // Code 1 puts a gauge in the downward group, which feeds m_average, and code 0 in the upward
    // group, which feeds m_upAverage.
    const int expected[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(doc.m_dlgSensorSet.m_nDirection[i], expected[i]) << i;
    const CTestRecord& r = doc.m_WorkRecord;
    ASSERT_TRUE(r.HasUpAndDownGauges());
    // The groups give (0 + 1) / 2 = 0.5 and (2 + 3) / 2 = 2.5, up to the small offset in the
    // expected values. If the directions were lost, one group of four would average 1.5.
    EXPECT_FLOAT_EQ(r.m_average.at(0), 0.5001f);    // gauges 1 and 2 at 0 and 1
    EXPECT_FLOAT_EQ(r.m_upAverage.at(0), 2.5001f);  // gauges 3 and 4 at 2 and 3
}

// Texts edited after opening an older layout stay whole through every recalculation.
TEST_F(DocumentFileTest, OlderLayoutKeepsEditedTextsWhole)
{
    m_app.m_nUserLevel = 2;
    const QString file = path(QStringLiteral("older.ORG"));
    writeFile(file, orgfixture::channelFile(3));
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    // Both texts contain a blank on purpose: a recalculation that took the header apart at blanks
    // would leave just the first word.
    doc.m_dlgInitSet.m_strProjectName = QStringLiteral("南站 二期");
    doc.m_dlgInitSet.m_strTestingUnit = QStringLiteral("检测 中心");
    doc.UpdateRecordHeader();
    // UpdateRecordHeader writes the texts to both records, so both are recalculated and checked.
    // The three readings must survive as well.
    for (CTestRecord* rec : {&doc.m_WorkRecord, &doc.m_FileRecord}) {
        rec->RecalculateAll();
        EXPECT_EQ(rec->m_head[0], QStringLiteral("南站 二期"));
        EXPECT_EQ(rec->m_head[10], QStringLiteral("检测 中心"));
        EXPECT_EQ(rec->m_data.size(), 3u);
    }
}

TEST_F(DocumentFileTest, StoredGaugeFlagsComeFromTheirOwnFields)
{
    CVOK_QKIVDoc doc;
    // The state that opening an .ORG file leaves behind, set by hand so that the flags can be
    // tested without a file.
    doc.m_bOpened = doc.m_bFromOrgFile = true;
    CTestRecord& r = doc.m_WorkRecord;
    // Each of the two gauges has one flag set and the other clear, so filling both settings from a
    // single field, or swapping the fields, fails on both gauges.
    r.m_gaugeEnable[0] = 1;   // enabled, no channel present
    r.m_gaugeMark[1] = 1;     // present, not enabled
    doc.UpdateSettingsFromRecord();
    EXPECT_TRUE(doc.m_dlgSensorSet.m_bEnable[0]);
    EXPECT_FALSE(doc.m_dlgSensorSet.m_bPresent[0]);
    EXPECT_FALSE(doc.m_dlgSensorSet.m_bEnable[1]);
    EXPECT_TRUE(doc.m_dlgSensorSet.m_bPresent[1]);
}

TEST_F(DocumentFileTest, HeaderResultsShowTheMessagesOfTheirMode)
{
    m_app.m_nUserLevel = 2;
    const QString debug = QStringLiteral("数据无效！此数据为调试版本的采集软件保存的文件!");
    const QString version = QStringLiteral("打开此文件失败！当前软件版本过低，请升级软件后再打开!");
    struct Case { const char* header; const char* ext; QString message; };
    // The message depends on the header and, for an unknown format, on the ending too: the same
    // VOK-AB header gives different words for .ORG and .VOK. The other two results read alike for
    // both endings.
    const Case cases[] = {
        {"QKIV-QK-4.2.5-20121105", "ORG", debug},
        {"qkiii test", "VOK", debug},
        {"VOK-AB-4.2.5-20121105", "ORG", QStringLiteral("不能识别的文件格式，文件可能已损坏！")},
        {"VOK-AB-4.2.5-20121105", "VOK", QStringLiteral("不能识别的文件格式，文件内容可能已被损坏！")},
        {"VOK-QK-4.3.0-20121105", "ORG", version},
        {"VOK-QK-4.3.0-20121105", "VOK", version},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + "." + c.ext);
        // The counter gives each case a new name, h0.ORG, h1.VOK and so on, so no case reads the
        // file of another.
        const QString file = path(QStringLiteral("h%1.%2").arg(k++).arg(QString::fromLatin1(c.ext)));
        writeFile(file, headedFile(c.header));
        CVOK_QKIVDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file));
        EXPECT_TRUE(m_prompt.lastText().startsWith(c.message)) << m_prompt.lastText().toStdString();
    }
}

TEST_F(DocumentFileTest, OpeningClampsTheStandardIndexAndShowsWhatAnEditGives)
{
    m_app.m_nUserLevel = 2;
    writeFile(path(QStringLiteral("std.ORG")), orgfixture::channelFile(3));
    CVOK_QKIVDoc probe;   // the file's test is self-balanced
    // The number of standards belongs to the kind of test, so it is taken from the self-balanced
    // list, the kind this file opens as.
    const int count = int(probe.m_vecExp[CExp::kSelfBalanced].m_vecStandards.size());
    // Pairs of stored and selected index. 101 and -1 fall back to the first standard, 100 is
    // brought down to the last one, and 2 is in range and stays.
    const std::pair<int, int> cases[] = {{101, 0}, {-1, 0}, {100, count - 1}, {2, 2}};
    for (auto [stored, selected] : cases) {
        SCOPED_TRACE(stored);
        CVOK_QKIVDoc doc;
        // Set before opening: the index already in the document is the one that opening has to
        // bring into range.
        doc.m_dlgDataSet.m_nStandard = stored;
        ASSERT_TRUE(doc.OnOpenDocument(path(QStringLiteral("std.ORG"))));
        EXPECT_EQ(doc.m_dlgDataSet.m_nStandard, selected);
    }

    // A test saved with intervals of its own that its standard does not have: what the
    // tables show after opening is what the next recomputation gives.
    CVOK_QKIVDoc source;
    addReadings(source);
    source.m_dlgDataSet.m_nStandard = 0;
    // The same interval at every level, so that the file disagrees with standard 0 and it shows
    // which of the two the tables follow.
    for (int& v : source.m_dlgDataSet.m_nLoadInterval) v = 7;
    source.UpdateRecordHeader();
    ASSERT_EQ(source.m_FileORG.SaveORG(path(QStringLiteral("own.VOK")), &source, true), CFileORG::kSaved);
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path(QStringLiteral("own.VOK"))));
    // The level times have to be collected before RecalculateAll, which rebuilds the table they
    // come from.
    std::vector<int> shown;
    for (const Ztable_Struct& z : doc.m_WorkRecord.m_ztable) shown.push_back(z.levelTime);
    doc.m_WorkRecord.RecalculateAll();
    std::vector<int> edited;
    for (const Ztable_Struct& z : doc.m_WorkRecord.m_ztable) edited.push_back(z.levelTime);
    EXPECT_EQ(shown, edited);
    // Without this check the two lists could also agree because both still used the stored 7. It
    // shows that opening put the standard's own interval in its place.
    EXPECT_NE(doc.m_dlgDataSet.m_nLoadInterval[1], 7);
}

TEST_F(DocumentFileTest, OnAFullDiskTheTestTheArchiveAndTheLogKeepTheirOldFiles)
{
    FullDisk disk;
    // The test needs a small file system that it can fill, and mounting one takes root; elsewhere
    // it is skipped instead of failing.
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    // Moves the program folder to the small disk, so that the settings archive is written there
    // too. TearDown puts the earlier value back.
    qputenv("VOK_QKIV_HOME", QFile::encodeName(disk.path(QString())));
    CVOK_QKIVDoc doc;
    addReadings(doc);
    const QString test = disk.path(QStringLiteral("t.VOK"));
    const QString log = disk.path(QStringLiteral("log.txt"));
    ASSERT_TRUE(doc.OnSaveDocument(test));
    ASSERT_TRUE(doc.WriteSettingsFile());
    m_prompt.fileAnswers.push_back(log);
    doc.OnExportLog();
    const QString archive = disk.path(QStringLiteral("VOK_QKIVINFO.ini"));
    // Taken when all three files have been written and before the disk is filled, as the reference
    // for the comparison at the end.
    const QByteArray before[] = {readBytes(test), readBytes(archive), readBytes(log)};
    ASSERT_TRUE(disk.fill());

    // The reading and the pile number both change, so a rewrite that got through, wholly or in
    // part, would make the bytes differ from the earlier ones.
    doc.m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 9.0f; });
    doc.m_dlgInitSet.m_strPileNo = QStringLiteral("changed");
    EXPECT_FALSE(doc.OnSaveDocument(test));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("保存文件失败!请检查磁盘空间和文件的写入权限。\n磁盘空间不足。"));
    EXPECT_FALSE(doc.WriteSettingsFile());
    m_prompt.fileAnswers.push_back(log);
    doc.OnExportLog();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("输出日志失败!无法写入文件 %1 。\n磁盘空间不足。").arg(log));
    // A save that emptied the old file before finding the disk full would fail here: the old bytes
    // have to stay until the new ones are completely written.
    EXPECT_EQ(readBytes(test), before[0]);
    EXPECT_EQ(readBytes(archive), before[1]);
    EXPECT_EQ(readBytes(log), before[2]);
    EXPECT_TRUE(doc.ReadingsDifferFromSaved());
}

namespace {

// Lists test files without regard to case, since QDir name filters ignore it by default: "*.vok"
// also finds z.VOK. The sorting makes the result comparable with a fixed list.
QStringList testFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.vok"), QStringLiteral("*.org")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

TEST_F(DocumentFileTest, SaveWritesTheFileThatWasOpenedAndNamesItInTitleAndPath)
{
    m_app.m_nUserLevel = 2;
    struct Case {
        const char* opened;
        const char* beside;     // a test file already there, or null
        std::vector<int> answers;
        const char* written;    // the file written and named afterwards, or null
        QStringList files;
    };
    // An .ORG test is saved under the .VOK name beside it. With y.vok already there that file is
    // used, whatever the case of its ending, and no second y.VOK appears; without one, z.ORG gives
    // z.VOK.
    const Case cases[] = {
        {"x.vok", nullptr, {IDYES}, "x.vok", {"x.vok"}},
        {"y.org", "y.vok", {IDYES}, "y.vok", {"y.org", "y.vok"}},
        {"z.ORG", nullptr, {}, "z.VOK", {"z.ORG", "z.VOK"}},
        // 否 at the overwrite question and the Save As that follows cancelled: nothing changes.
        {"w.ORG", "w.VOK", {IDNO}, nullptr, {"w.ORG", "w.VOK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        // A folder for each case, such as "x.vok.d", keeps the listing down to that case's files.
        // The sources stay in the folder above, and QFile::copy needs a target that does not exist
        // yet.
        const QString folder = path(QString::fromLatin1(c.opened) + QStringLiteral(".d"));
        QDir().mkpath(folder);
        const QString opened = QDir(folder).filePath(QString::fromLatin1(c.opened));
        const bool org = opened.endsWith(QStringLiteral("org"), Qt::CaseInsensitive);
        QFile::copy(savedTest(org ? QStringLiteral("source.org") : QStringLiteral("source.VOK")), opened);
        if (c.beside) QFile::copy(savedTest(QStringLiteral("source.VOK")), QDir(folder).filePath(QString::fromLatin1(c.beside)));
        CVOK_QKIVDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(opened));
        ASSERT_EQ(doc.m_WorkRecord.m_data.size(), 5u);
        doc.m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 7.0f; });
        // Answers and messages are reset after opening, so at(0) below is the first question of
        // the save itself.
        m_prompt.answers.assign(c.answers.begin(), c.answers.end());
        m_prompt.shown.clear();
        doc.OnFileSave();

        EXPECT_EQ(testFilesIn(folder), c.files);
        // When nothing was written, the document must still name the file it was opened from.
        const QString named = c.written ? QDir(folder).filePath(QString::fromLatin1(c.written)) : opened;
        EXPECT_EQ(doc.GetPathName(), named);
        EXPECT_EQ(doc.GetTitle(), named);
        if (c.beside) {
            EXPECT_EQ(m_prompt.shown.at(0).text,
                      QStringLiteral("是否要覆盖文件: %1 ?").arg(QDir(folder).filePath(QString::fromLatin1(c.beside))));
        }
        if (!c.written) continue;
        CVOK_QKIVDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(named));
        EXPECT_EQ(reopened.m_WorkRecord.m_data[1].gauge[0], 7.0f);
    }
}

TEST_F(DocumentFileTest, SaveAsKeepsAVokEndingInAnyCaseAndAsksOnceBeforeReplacing)
{
    savedTest(QStringLiteral("e.VOK"));
    struct Case { const char* chosen; const char* written; int questions; };
    // A .VOK ending is kept as typed, anything else gets ".VOK" added. For e.vok the existing
    // e.VOK is found in spite of the case and replaced after one question.
    const Case cases[] = {
        {"b.vok", "b.vok", 0},
        {"c.Vok", "c.Vok", 0},
        {"d.org", "d.org.VOK", 0},
        {"e.vok", "e.VOK", 1},   // the file there is replaced, no second one made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        CVOK_QKIVDoc doc;
        addReadings(doc);
        m_prompt.shown.clear();
        m_prompt.fileAnswers = {path(QString::fromLatin1(c.chosen))};
        doc.OnFileSaveAs();
        EXPECT_FALSE(m_prompt.fileChoices.back().confirmOverwrite) << "the file dialog does not ask as well";
        EXPECT_EQ(int(m_prompt.shown.size()), c.questions);
        EXPECT_EQ(doc.GetPathName(), path(QString::fromLatin1(c.written)));
        EXPECT_EQ(doc.GetTitle(), path(QString::fromLatin1(c.written)));
    }
    // The whole folder is compared: an additional e.vok, or a d.org without the added ending,
    // would show up here.
    EXPECT_EQ(testFilesIn(m_dir.path()), (QStringList{"b.vok", "c.Vok", "d.org.VOK", "e.VOK"}));
}

TEST_F(DocumentFileTest, SaveAsProposesACleanNameInTheTestsFolderAndChangesNothingUnwritten)
{
    const QString opened = savedTest(QStringLiteral("t.VOK"));
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(opened));
    // Separators, characters that file names may not hold and a tab are mixed in. Dropping them
    // leaves "x....abcdefghij"; the dots stay, but without separators they cannot lead out of the
    // folder.
    doc.m_dlgInitSet.m_strPileNo = QStringLiteral("x/../../a\\b:c*d?e\"f<g>h|i\tj");
    struct Case { const char* answer; int overwrite; };
    const Case cases[] = {
        {nullptr, 0},                   // cancelled
        {"missing/dir/u.VOK", 0},       // cannot be written
        {"t.VOK", IDNO},                // 否 at the overwrite question
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancelled");
        m_prompt.fileAnswers.clear();
        // With no file answer queued the dialog counts as cancelled, which is the first case.
        if (c.answer) m_prompt.fileAnswers = {path(QString::fromLatin1(c.answer))};
        if (c.overwrite) m_prompt.answers = {c.overwrite};
        doc.OnFileSaveAs();
        // The proposal keeps to the folder of the opened test in every round, also after the
        // attempt to write into missing/dir.
        EXPECT_EQ(m_prompt.fileChoices.back().fileName, QDir(m_dir.path()).filePath(QStringLiteral("Pilex....abcdefghij")));
        EXPECT_EQ(doc.GetPathName(), opened);
        EXPECT_EQ(doc.GetTitle(), opened);
    }
    // A new test without a file proposes the name where the last test was.
    CVOK_QKIVDoc fresh;
    fresh.m_dlgInitSet.m_strPileNo = QStringLiteral("../7");
    fresh.OnFileSaveAs();
    // The fresh document has no path, so the folder is that of the test opened above. "../7" loses
    // its separator and becomes "..7".
    EXPECT_EQ(m_prompt.fileChoices.back().fileName, QFileInfo(opened).dir().filePath(QStringLiteral("Pile..7")));
}

TEST_F(DocumentFileTest, OpenMessagesNameTheFileAndWhatIsWrongWithIt)
{
    m_app.m_nUserLevel = 2;
    QDir().mkpath(path(QStringLiteral("folder.VOK")));
    writeFile(path(QStringLiteral("empty.VOK")), QByteArray());
    writeFile(path(QStringLiteral("notes.VOK")), "readings to type in later\n");
    writeFile(path(QStringLiteral("notes.txt")), "x");
    // The first 1700 bytes of a valid file: the header is still recognised, but the data ends too
    // early.
    writeFile(path(QStringLiteral("cut.VOK")), readBytes(savedTest(QStringLiteral("whole.VOK"))).left(1700));
    // Two valid files under each other's ending. The message has to say which form the content
    // really has, not just that reading failed.
    QFile::copy(savedTest(QStringLiteral("form.VOK")), path(QStringLiteral("vokform.ORG")));
    QFile::copy(savedTest(QStringLiteral("form.ORG")), path(QStringLiteral("orgform.VOK")));
    const QString failed = QStringLiteral("打开文件失败!");
    struct Case { const char* file; QString message; const char* reason; };
    const Case cases[] = {
        {"folder.VOK", failed, "这是一个文件夹，不是试验数据文件。"},
        {"missing.ORG", failed, "文件不存在。"},
        {"empty.VOK", failed, "文件是空的。"},
        {"cut.VOK", failed, "文件不完整（可能被截断）或已损坏。"},
        {"vokform.ORG", failed, "这是.VOK格式的分析文件，文件名却以.ORG结尾。"},
        {"orgform.VOK", failed, "这是.ORG格式的采集记录，文件名却以.VOK结尾。"},
        {"notes.VOK", QStringLiteral("读取数据错误，打开文件失败！建议重新启动应用程序（\"文件\"菜单->\"重新启动\"命令）！"),
         "这不是试验数据文件。"},
        {"notes.txt", QStringLiteral("不能识别的文件类型，打开文件失败!"), "只能打开.VOK和.ORG文件。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(QString::fromLatin1(c.file));
        CVOK_QKIVDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file));
        // The full text is compared: the message, a line with the file's path, and a line with the
        // reason.
        EXPECT_EQ(m_prompt.lastText(), c.message + QStringLiteral("\n文件：") + file + QLatin1Char('\n') + QString::fromUtf8(c.reason));
        // A failed opening must not leave part of the readings behind, which matters most for the
        // cut file.
        EXPECT_TRUE(doc.m_WorkRecord.m_data.empty());
    }
}

// Save of a test without a file and Save As name the file alike: the typed name, with ".VOK"
// appended unless it ends so, and a question before any file there is replaced.
TEST_F(DocumentFileTest, SaveAndSaveAsNameTheFileAlikeAndAskBeforeReplacingAny)
{
    struct Case {
        const char* typed;
        const char* there;      // a test file beside, or null
        int answer;             // to the overwrite question, 0 when none is expected
        const char* written;    // null when nothing is written
    };
    // The typed name is never shortened: d.ORG becomes d.ORG.VOK and S3.2 becomes S3.2.VOK, so
    // d.VOK and S3.VOK beside them are not touched. A question is due just when the final name
    // already exists, as with h.org and h.org.VOK.
    const Case cases[] = {
        {"a.VOK", nullptr, 0, "a.VOK"},
        {"b.vok", "b.vok", IDYES, "b.vok"},
        {"c.VOK", "c.VOK", IDNO, nullptr},
        {"d.ORG", "d.VOK", 0, "d.ORG.VOK"},
        {"e.org", "e.VOK", 0, "e.org.VOK"},
        {"S3.2", "S3.VOK", 0, "S3.2.VOK"},
        {"f", nullptr, 0, "f.VOK"},
        {"g", "g.VOK", IDYES, "g.VOK"},
        {"h.org", "h.org.VOK", IDNO, nullptr},
    };
    for (const bool saveAs : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(saveAs ? "Save As" : "Save", c.typed).toStdString());
            // A folder whose name holds a dot, a fresh one for each case.
            const QString folder = path(QStringLiteral("site.%1/%2").arg(saveAs).arg(QString::fromLatin1(c.typed)));
            QDir().mkpath(folder);
            const QString there = c.there ? QDir(folder).filePath(QString::fromLatin1(c.there)) : QString();
            if (c.there) QFile::copy(savedTest(QStringLiteral("source.VOK")), there);
            const QByteArray before = c.there ? readBytes(there) : QByteArray();

            CVOK_QKIVDoc doc;
            addReadings(doc);
            doc.m_WorkRecord.ChangeReading(1, [](Data_Struct& d) { d.gauge[0] = 9.0f; });
            m_prompt.shown.clear();
            // Left-over answers are removed, so an unexpected question cannot be settled by the
            // answer meant for an earlier case.
            m_prompt.answers.clear();
            if (c.answer) m_prompt.answers = {c.answer};
            m_prompt.fileAnswers = {QDir(folder).filePath(QString::fromLatin1(c.typed))};
            // The document has no path yet, so Save also has to ask for a name, and both commands
            // take the same file answer.
            saveAs ? doc.OnFileSaveAs() : doc.OnFileSave();

            EXPECT_FALSE(m_prompt.fileChoices.back().confirmOverwrite) << "the dialog would ask about another name";
            ASSERT_EQ(int(m_prompt.shown.size()), c.answer ? 1 : 0);
            if (c.answer) {
                EXPECT_TRUE(m_prompt.shown[0].text.contains(there)) << m_prompt.shown[0].text.toStdString();
            }
            const QString written = c.written ? QDir(folder).filePath(QString::fromLatin1(c.written)) : QString();
            // Covers the files next to a differently named one and those whose replacement was
            // declined; their bytes must be the same as before.
            if (c.there && written != there) {
                EXPECT_EQ(readBytes(there), before) << "a file not named is left alone";
            }
            // After a declined question written is empty, and so must the path be, because this
            // document never had a file.
            EXPECT_EQ(doc.GetPathName(), written);
            if (!c.written) continue;
            CVOK_QKIVDoc reopened;
            ASSERT_TRUE(reopened.OnOpenDocument(written));
            EXPECT_EQ(reopened.m_WorkRecord.m_data[1].gauge[0], 9.0f);
        }
    }
}

// A run stores readings while a save writes its file: what the save marks as saved is what it
// took into the file, so a reading stored after that moment still counts as unsaved.
TEST_F(DocumentFileTest, ASaveMarksAsSavedWhatItTookIntoTheFile)
{
    CVOK_QKIVDoc doc;
    addReadings(doc);
    ASSERT_EQ(doc.m_FileORG.SaveORG(path(QStringLiteral("run.VOK")), &doc, true), CFileORG::kSaved);
    // A copy of its own, so the reading added below cannot get into the list used for comparison.
    const std::vector<Data_Struct> taken = doc.m_WorkRecord.m_allData.vector();
    bool inUse[16] = {true, true};
    // A copy of the last reading with a later time, 11:00:00 after 10:45:00, so it can be told
    // apart by its time if it slipped in.
    Data_Struct later = taken.back();
    later.time = QStringLiteral("11:00:00");
    ASSERT_TRUE(doc.AddReading(inUse, later, true));
    // The writer's own list of what went into the file. It must still hold the five readings after
    // the sixth was stored; otherwise the late reading would pass for saved.
    const std::vector<Data_Struct> written = doc.m_FileORG.m_savedReadings.vector();
    ASSERT_EQ(written.size(), taken.size());
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i].time, taken[i].time) << i;
}
