/*
 * Drives a document from creation to closing and checks what the user would be asked, what ends up
 * in the test record and whether a file is written. The wizard and the message boxes are scripted,
 * so answers have to be in place before the call that asks for them, and signal spies have to
 * exist before the call that emits. Creation goes through OnNewDocument, while the closing tests
 * set the state flags directly and add readings. The last two tests check the header lines built
 * from the settings and that they survive a recalculation.
 */
#include "docfixture.h"

#include "acquisition/acqtiming.h"

#include <QFile>
#include <QSignalSpy>

TEST_F(DocumentTest, ANewManualRecordTestIsSetUpFromTheWizard)
{
    // The request is used up by the creation: it is 1 before OnNewDocument and must be 0 after it,
    // so the next new document is not a manual one by accident.
    m_app.m_bManualRecord = 1;
    wizardAnswersOk([](CWizard& w) {
        w.m_initPage.m_strPileNo = QStringLiteral("102");
        w.m_initPage.m_strProjectName = QStringLiteral("北区");
    });
    CVOK_QKIVDoc doc;
    QSignalSpy maximized(&doc, &CVOK_QKIVDoc::maximizeRequested);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.m_bAcquisition);
    EXPECT_TRUE(doc.m_bStarted);
    EXPECT_TRUE(doc.m_bManualTest);
    EXPECT_EQ(m_app.m_bManualRecord, 0);
    EXPECT_EQ(doc.m_dlgInitSet.m_strDeviceIp, QStringLiteral("-1"));
    EXPECT_EQ(doc.m_dlgInitSet.m_strDeviceId, QStringLiteral("-1"));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("实验编号（桩号）：102"));
    EXPECT_EQ(doc.m_WorkRecord.m_head[1], QStringLiteral("102"));
    EXPECT_EQ(doc.m_WorkRecord.m_head[0], QStringLiteral("北区"));
    EXPECT_EQ(maximized.count(), 1);
    EXPECT_TRUE(QFile::exists(CVOK_QKIVDoc::SettingsFilePath()));
}

TEST_F(DocumentTest, ACancelledWizardCreatesNoTestAndWritesNoArchive)
{
    CWizard::SetRunner([](CWizard&) { return int(IDCANCEL); });
    CVOK_QKIVDoc doc;
    EXPECT_FALSE(doc.OnNewDocument());
    // The first test expects a file at this same path after a completed wizard, so this check
    // needs a start without one.
    EXPECT_FALSE(QFile::exists(CVOK_QKIVDoc::SettingsFilePath()));
}

// A networked test is bound only to a box that answers; the connection itself is tested
// against a simulated box with the acquisition tests.
TEST_F(DocumentTest, ANetworkedTestNeedsItsDataBoxToAnswer)
{
    // The scale is not tied to the document and must be put back at the end. The checks in between
    // are EXPECTs, which carry on after a failure; a failing ASSERT would return and leave the
    // short times in force.
    acqtiming::SetTimeScale(0.001);
    // The text is read as hexadecimal: "1a" has to select the node with address 0x1a, which is 26.
    wizardAnswersOk([](CWizard& w) { w.m_initPage.m_strDeviceIp = QStringLiteral("1a"); });
    m_app.m_nodes.push_back({0x1a, 0x12345678, 0, nullptr});
    {
        // The inner block destroys the document before the node is checked. The node list outlives
        // it, so a pDoc still set there would dangle.
        CVOK_QKIVDoc doc;
        EXPECT_FALSE(doc.OnNewDocument());
        EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("与数据盒连接失败，无法创建新文档")));
        EXPECT_EQ(doc.m_nNodeAddress, 0x1a);
        EXPECT_FALSE(doc.m_hRunThread);
    }
    EXPECT_EQ(m_app.m_nodes[0].pDoc, nullptr);
    acqtiming::SetTimeScale(1.0);
}

TEST_F(DocumentTest, DocumentsAreNumberedInCreationOrder)
{
    auto first = std::make_unique<CVOK_QKIVDoc>();
    const int n = first->m_nDocSerial;
    // Destroying the first document must not free its number: the next two get n + 1 and n + 2.
    // Counting from n keeps the test independent of documents created earlier.
    first.reset();
    CVOK_QKIVDoc second;
    CVOK_QKIVDoc third;
    EXPECT_EQ(second.m_nDocSerial, n + 1);
    EXPECT_EQ(third.m_nDocSerial, n + 2);
}

TEST_F(DocumentTest, ClosingAnUnchangedTestAsksNothingAndAChangedOneAsks)
{
    CVOK_QKIVDoc doc;
    addReadings(doc);
    // Making the saved copy equal to the current readings is what makes the test count as
    // unchanged.
    doc.m_WorkRecord.m_savedData = doc.m_WorkRecord.m_allData;
    doc.m_bOpened = true;
    doc.m_dlgInitSet.m_strPileNo = QStringLiteral("7");
    QSignalSpy closed(&doc, &CVOK_QKIVDoc::closeRequested);
    EXPECT_TRUE(doc.OnCloseDocument());
    EXPECT_TRUE(m_prompt.shown.empty());
    EXPECT_EQ(closed.count(), 1);

    doc.m_WorkRecord.ChangeReading(2, [&](Data_Struct& changed) { changed.pressure += 1.0f; });   // the oil pressure is not compared
    EXPECT_FALSE(doc.ReadingsDifferFromSaved());
    // A change of 0.01 in one gauge is enough to bring up the question.
    doc.m_WorkRecord.ChangeReading(2, [&](Data_Struct& changed) { changed.gauge[1] += 0.01f; });
    m_prompt.answers.push_back(IDNO);
    EXPECT_TRUE(doc.OnCloseDocument());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("数据已修改,是否保存实验编号为:7 的文件?"));
}

TEST_F(DocumentTest, ClosingAChangedManualRecordTestUsesTheWordingOfItsKind)
{
    struct Case { int kind; const char* text; };
    const Case cases[] = {
        {0, "数据已修改,是否保存试桩编号为:P1 的文件?"},
        {2, "数据已修改,是否保存锚杆编号为:P1 的文件?"},
        {5, "数据已修改,是否保存试点编号为:P1 的文件?"},
    };
    for (const Case& c : cases) {
        // A new document for each kind keeps flags and readings of the previous round out of this
        // one.
        CVOK_QKIVDoc doc;
        doc.m_bAcquisition = true;
        doc.m_bManualTest = true;
        doc.m_dlgInitSet.m_nTestType = c.kind;
        doc.m_dlgInitSet.m_strPileNo = QStringLiteral("P1");
        addReadings(doc);
        m_prompt.answers.push_back(IDNO);
        EXPECT_TRUE(doc.OnCloseDocument());
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.text));
    }
}

TEST_F(DocumentTest, ATestWithUnsavedReadingsClosesOnlyWhenSavedOrDeclined)
{
    // A live test that has ended, a manual-record test and a test opened from a file.
    enum Kind { live, manual, opened };
    // A null file queues no name for the save dialog, which then counts as cancelled. The five
    // answers run for each of the three kinds, 15 rounds in all.
    struct Case { int answer; const char* file; bool closes; bool written; };
    const Case answers[] = {
        {IDCANCEL, nullptr, false, false},
        {IDNO, nullptr, true, false},
        {IDYES, nullptr, false, false},              // the save dialog is cancelled
        {IDYES, "missing/dir/t.VOK", false, false},  // the save fails
        {IDYES, "t.VOK", true, true},
    };
    for (const Kind kind : {live, manual, opened}) {
        for (const Case& c : answers) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " answer " << c.answer << " file " << (c.file ? c.file : "-"));
            // The last answer of a kind writes this file; left in place, it would fail the next
            // kind's IDCANCEL round, which expects none.
            QFile::remove(path(QStringLiteral("t.VOK")));
            CVOK_QKIVDoc doc;
            doc.m_bAcquisition = kind != opened;
            doc.m_bManualTest = kind == manual;
            doc.m_bOpened = kind == opened;
            doc.m_dlgInitSet.m_strPileNo = QStringLiteral("S1");
            addReadings(doc);
            m_prompt.shown.clear();
            m_prompt.answers = {c.answer};
            if (c.file) m_prompt.fileAnswers = {path(QString::fromLatin1(c.file))};
            QSignalSpy closed(&doc, &CVOK_QKIVDoc::closeRequested);
            EXPECT_EQ(doc.OnCloseDocument(), c.closes);
            EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
            // front() on an empty list is undefined, so the round must stop here if nothing was
            // asked. The first message is checked because a failed save may show others after it.
            ASSERT_FALSE(m_prompt.shown.empty());
            EXPECT_EQ(m_prompt.shown.front().text,
                      kind == opened ? QStringLiteral("数据已修改,是否保存实验编号为:S1 的文件?")
                                     : QStringLiteral("数据已修改,是否保存试桩编号为:S1 的文件?"));
            EXPECT_EQ(m_prompt.shown.front().type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
            EXPECT_EQ(QFile::exists(path(QStringLiteral("t.VOK"))), c.written);
            // Declining closes the document but leaves its readings unsaved; only a successful
            // write clears the difference.
            EXPECT_EQ(doc.ReadingsDifferFromSaved(), !c.written);
            // A name is assigned only in rounds that have one, so a leftover would turn a later
            // cancelled dialog into a save.
            m_prompt.fileAnswers.clear();
        }
    }
}

TEST_F(DocumentTest, ClosingWhileATestRunsIsRefusedOnNo)
{
    CVOK_QKIVDoc doc;
    doc.m_bAcquisition = true;
    doc.m_bTestRunning = true;
    // No here means keep the test open, whereas No to the question about unsaved readings closes
    // without saving.
    m_prompt.answers.push_back(IDNO);
    QSignalSpy closed(&doc, &CVOK_QKIVDoc::closeRequested);
    EXPECT_FALSE(doc.OnCloseDocument());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("实验正在进行,确定要关闭吗?"));
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(DocumentTest, TheRecordHeaderFollowsTheSettings)
{
    CVOK_QKIVDoc doc;
    doc.m_dlgDataSet.m_fMaxLoad = 1000.0f;
    doc.m_dlgDataSet.m_fLoadStep = 100.0f;
    doc.m_dlgDataSet.m_fLoadDropAllowed = 2.0f;
    doc.m_dlgDataSet.m_bFastLoad = 0;
    doc.m_dlgDataSet.m_bHoldTimeOn = 0;
    doc.m_dlgInitSet.m_strPressSensorNo = QStringLiteral("#1");
    doc.m_dlgSensorSet.m_bSettlement[1] = false;
    doc.UpdateRecordHeader();
    EXPECT_EQ(doc.m_FileRecord.m_head[13], QStringLiteral("1000.00 100.00  2.00    00"));
    EXPECT_EQ(doc.m_FileRecord.m_head[14], QStringLiteral("#1           12"));
    // The second number is 3 because m_bSettlement[1] was switched off; the other fifteen gauges
    // show 2. The blanks are part of the expected text.
    EXPECT_EQ(doc.m_FileRecord.m_head[11],
              QStringLiteral("传感器表 T T T T T T T T F F F F F F F F      2 3 2 2 2 2 2 2 2 2 2 2 2 2 2 2"));
    EXPECT_EQ(doc.m_WorkRecord.m_head[13], doc.m_FileRecord.m_head[13]);
}

// A new test's record carries the wizard's gauges and whole texts: a recalculation (any
// settings command) neither drops the gauges from the means nor cuts a text at a blank.
TEST_F(DocumentTest, ANewTestKeepsItsGaugesAndWholeTextsThroughRecalculation)
{
    m_app.m_bManualRecord = 1;
    wizardAnswersOk([](CWizard& w) {
        w.m_initPage.m_strProjectName = QStringLiteral("南站 二期");
        w.m_initPage.m_strPileNo = QStringLiteral("A 7");
        w.m_initPage.m_strTestingUnit = QStringLiteral("检测 中心");
        for (int i = 0; i < 16; ++i) w.m_sensorPage.m_bEnable[i] = i < 2;
    });
    CVOK_QKIVDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    Data_Struct r;
    r.control = 100.0f;
    r.load = 100.0f;
    r.pressure = 10.0f;
    r.time = QStringLiteral("08:00:00");
    r.gauge[0] = 0.4f;
    r.gauge[1] = 0.6f;
    // The initializer names two gauges; the other fourteen become false.
    const bool inUse[16] = {true, true};
    doc.AddReading(inUse, r, false);
    doc.AddReading(inUse, r, true);
    // Two readings added and one removed leave a single one, hence the count of 1 below.
    doc.RemoveLastReading();

    for (CTestRecord* rec : {&doc.m_WorkRecord, &doc.m_FileRecord}) {
        ASSERT_EQ(rec->RecalculateAll(), 1);
        ASSERT_EQ(rec->m_average.size(), 1u);
        // The plain mean of 0.4 and 0.6 is 0.5, and the record holds 0.0001 more. EXPECT_FLOAT_EQ
        // allows only a few rounding steps, so 0.5 itself would fail.
        EXPECT_FLOAT_EQ(rec->m_average[0], 0.5001f);
        EXPECT_EQ(rec->m_head[0], QStringLiteral("南站 二期"));
        EXPECT_EQ(rec->m_head[1], QStringLiteral("A 7"));
        EXPECT_EQ(rec->m_head[10], QStringLiteral("检测 中心"));
    }
}
