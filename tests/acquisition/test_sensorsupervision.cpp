// Gauge supervision of a live test (loss, displacement by direction, over-range reports)
// and the run state rebuilt from a test file opened in restore-project mode.

#include "acqfixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Calls a document's CheckSensors and RestoreRunState directly and checks the flags,
// displacements, prompts and view reports they leave. The fixture builds a document with gauges 1
// and 2 in use and hands its settings to the run. CheckSensors works in place on a presence array
// and a value array, so a check of raw readings needs fresh arrays. The restore tests fill the
// work record through fillRecord first.
class SensorTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
        doc->AttachView(&view);
        doc->m_dlgInitSet.m_strPileNo = QStringLiteral("P7");
        doc->m_bTestRunning = true;
        doc->m_bRunGaugeInUse.fill(false);
        doc->m_bRunGaugeInUse[0] = doc->m_bRunGaugeInUse[1] = true;
        // Last, so that the settings above are in place when the run takes them; a test that
        // changes the sensor settings afterwards calls it again.
        doc->HandSettingsToRun();
    }
    void TearDown() override
    {
        doc->AttachView(nullptr);
        doc.reset();
        DocumentTest::TearDown();
    }
    QStringList reports()
    {
        // Lets queued calls reach the view first. The list grows over the whole test, as
        // view.calls is not cleared here, so a later check repeats the earlier reports.
        QCoreApplication::processEvents();
        QStringList out;
        for (const QString& c : view.calls)
            if (c.startsWith(QStringLiteral("OnSensorState"))) out << c;
        return out;
    }

    AcqFakeView view;
    std::unique_ptr<CVOK_QKIVDoc> doc;
};

// Readings of one level at each control load, gauges 1 and 2 in use in the file.
void fillRecord(CTestRecord& r, std::initializer_list<float> controls)
{
    // Row i reads 1 + i on gauge 1 and 3 + i on gauge 2, so a mean tells which row it was taken
    // from.
    int i = 0;
    for (float c : controls) {
        Data_Struct d;
        d.control = c;
        d.time = QStringLiteral("10:00:00");
        d.gauge[0] = 1.0f + i;
        d.gauge[1] = 3.0f + i;
        // Large enough to show in a mean: with it, row 1 would give (2 + 4 + 100) / 3 instead of
        // 3.
        d.gauge[5] = 100.0f;   // not in use
        r.InsertReadings(r.m_data.size(), true, {d});
        ++i;
    }
    for (int ch = 0; ch < 16; ++ch) {
        r.m_inUse[ch] = ch < 2;
        r.m_gaugeEnable[ch] = ch < 2 ? 1 : 0;
        r.m_gaugeRun[ch] = 0.5f * ch;
    }
    r.m_adHigh = 3800;
    r.m_adLow = 400;
    // A fraction, so the restore test can see that the start correction is cut to 20, not rounded
    // to 21.
    r.m_loadCorrection = 20.7f;
}

} // namespace

TEST_F(SensorTest, DisplacementsByDirectionAndOverRangeReports)
{
    CSensorSetDlg& g = doc->m_dlgSensorSet;
    g.m_bSettlement[0] = true;
    g.m_bSettlement[1] = false;
    g.m_fSensorValue[0] = 1.0f;
    g.m_fOverRange = 10.0f;
    doc->HandSettingsToRun();
    doc->m_fGaugeZero[0] = 20.0f;
    doc->m_fGaugeZero[1] = 5.0f;
    char present[16] = {1, 1, 1};
    float values[16] = {18.0f, 25.0f, 7.0f};
    ASSERT_TRUE(doc->CheckSensors(present, values, true));
    // Settlement: zero - reading + start value, so a reading below the zero settles down.
    EXPECT_FLOAT_EQ(values[0], 3.0f);
    // Uplift: reading - zero, here past the over-range threshold.
    EXPECT_FLOAT_EQ(values[1], 20.0f);
    // A gauge the test does not use is dropped.
    EXPECT_EQ(present[2], 0);
    EXPECT_EQ(values[2], 0.0f);
    // The report carries the pile number, the state and the gauge number counted from 1. State 0
    // is over range, here 25 - 5 = 20 against a threshold of 10.
    EXPECT_EQ(reports(), QStringList{QStringLiteral("OnSensorState P7 0 2")});
    EXPECT_TRUE(m_prompt.shown.empty());
    EXPECT_FALSE(view.offThread);

    // Back within range the gauge is reported normal once; the next reading says nothing.
    for (int round = 0; round < 2; ++round) {
        // New arrays each round, because the check overwrites readings with displacements. Here
        // gauge 2 gives 10 - 5 = 5, under the threshold of 10.
        float within[16] = {18.0f, 10.0f};
        char on[16] = {1, 1};
        ASSERT_TRUE(doc->CheckSensors(on, within, true));
    }
    EXPECT_EQ(reports(), (QStringList{QStringLiteral("OnSensorState P7 0 2"), QStringLiteral("OnSensorState P7 2 2")}));
}

TEST_F(SensorTest, ALostGaugeAsksOnceAndLeavesTheRunOnYes)
{
    char present[16] = {1, 0};
    float values[16] = {};
    m_prompt.answers = {IDYES};
    ASSERT_TRUE(doc->CheckSensors(present, values, true));
    ASSERT_EQ(m_prompt.shown.size(), 1u);
    EXPECT_EQ(m_prompt.shown[0].text, QStringLiteral("2号传感器丢失,是否继续实验，是继续，否终止实验"));
    EXPECT_EQ(m_prompt.shown[0].caption, QStringLiteral("传感器丢失提示"));
    // Yes takes the gauge out of use, which is what keeps the check below from asking again; no
    // second answer is scripted for it.
    EXPECT_FALSE(doc->m_bRunGaugeInUse[1]);
    EXPECT_EQ(reports(), QStringList{QStringLiteral("OnSensorState P7 1 2")});

    // Still missing: no second prompt.
    ASSERT_TRUE(doc->CheckSensors(present, values, true));
    EXPECT_EQ(m_prompt.shown.size(), 1u);
    EXPECT_FALSE(doc->m_bTestEnded);
}

TEST_F(SensorTest, TheTestEndsWhenGaugesAreGone)
{
    {
        SCOPED_TRACE("No at the loss prompt");
        char present[16] = {1, 0};
        float values[16] = {};
        m_prompt.answers = {IDNO};
        EXPECT_FALSE(doc->CheckSensors(present, values, true));
        EXPECT_TRUE(doc->m_bTestEnded);
        EXPECT_FALSE(doc->m_bTestRunning);
        EXPECT_TRUE(doc->m_bRunGaugeInUse[1]);
    }
    {
        SCOPED_TRACE("every presence bit clear, one gauge in use");
        doc->m_bTestEnded = false;
        doc->m_bTestRunning = true;
        doc->m_bRunGaugeInUse.fill(false);
        doc->m_bRunGaugeInUse[3] = true;
        char present[16] = {};
        float values[16] = {};
        EXPECT_FALSE(doc->CheckSensors(present, values, true));
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("所有传感器均不可用，试验终止!"));
        EXPECT_TRUE(doc->m_bTestEnded);
        EXPECT_FALSE(doc->m_bTestRunning);
    }
}

TEST_F(SensorTest, AReturnedGaugeExemptsOneLossTest)
{
    doc->m_bRunGaugeInUse[0] = false;   // gauge 2 only
    doc->m_bGaugeReturned = 1;
    // Channel 2 answers though it is not in use, so this is not the case of every presence bit
    // clear that ends the test.
    char present[16] = {0, 0, 1};
    float values[16] = {};
    // Channel 0 is skipped once; channel 1 (in use, missing) still prompts.
    m_prompt.answers = {IDYES};
    ASSERT_TRUE(doc->CheckSensors(present, values, true));
    EXPECT_EQ(doc->m_bGaugeReturned, 0);
    EXPECT_EQ(m_prompt.shown.size(), 1u);
}

TEST_F(SensorTest, RestoreTakesTheRunStateFromTheFile)
{
    struct Case {
        const char* what;
        std::initializer_list<float> controls;
        int unloading;
        float mean;   // of the previous level's last reading over gauges 1 and 2
    };
    // In both cases the previous level ends at row 1, with readings 2 and 4, so the mean is 3
    // whichever way the load went.
    const Case cases[] = {
        {"loading: 300 then 400", {300, 300, 400, 400}, 0, (2.0f + 4.0f) / 2},
        {"unloading: 400 then 300", {400, 400, 300}, 1, (2.0f + 4.0f) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fillRecord appends to the record, so each case needs a document with an empty one.
        doc = std::make_unique<CVOK_QKIVDoc>();
        fillRecord(doc->m_WorkRecord, c.controls);
        ASSERT_TRUE(doc->RestoreRunState());
        EXPECT_EQ(doc->m_bUnloading, c.unloading);
        EXPECT_EQ(doc->m_nTargetLoad, int(*(c.controls.end() - 1)));
        EXPECT_FLOAT_EQ(doc->m_fLevelRefMean, c.mean);
        EXPECT_FLOAT_EQ(doc->m_fLevelRefMean2, c.mean);
        EXPECT_FLOAT_EQ(doc->m_fLevelRef[1], 4.0f);
        EXPECT_EQ(doc->m_bBoxConnected, 1);
        EXPECT_EQ(doc->m_nAdHigh, 3800);
        EXPECT_EQ(doc->m_nAdLow, 400);
        EXPECT_EQ(doc->m_nStartCorrection, 20);
        for (int ch = 0; ch < 16; ++ch) {
            EXPECT_EQ(doc->m_bRunGaugeInUse[size_t(ch)], ch < 2);
            EXPECT_EQ(doc->m_bGaugePresent[ch], ch < 2 ? 1 : 0);
            EXPECT_EQ(doc->m_bLevelRefValid[ch], ch < 2 ? 1 : 0);
            EXPECT_FLOAT_EQ(doc->m_fGaugeZero[ch], 0.5f * ch);
        }
    }
}

TEST_F(SensorTest, RestoreOfOneLevelOrNoReadings)
{
    fillRecord(doc->m_WorkRecord, {200, 200, 200});
    // A stale value, to show that the restore clears the references when there is no previous
    // level.
    doc->m_fLevelRef[0] = 9.0f;
    ASSERT_TRUE(doc->RestoreRunState());
    EXPECT_EQ(doc->m_fLevelRef[0], 0.0f);
    EXPECT_EQ(doc->m_fLevelRefMean, 0.0f);
    EXPECT_EQ(doc->m_fLevelRefMean2, -100.0f);
    EXPECT_EQ(doc->m_bUnloading, 0);

    doc = std::make_unique<CVOK_QKIVDoc>();
    fillRecord(doc->m_WorkRecord, {});
    EXPECT_FALSE(doc->RestoreRunState());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("数据中无记录，无法恢复"));
}
