// Tests under a DBJ15-60-2008 standard keep every reading through commands, saves and reopens,
// and a test only looked at is not modified.
#include "docfixture.h"

#include <QFile>

namespace {

// Chooses a DBJ15-60-2008 standard of the document's kind.
bool selectDbj15(CVOK_QKIVDoc& doc)
{
    for (int s = 0; s < 14; ++s) {
        doc.m_dlgDataSet.m_nStandard = s;
        if (doc.IsDBJ15Standard()) return true;
    }
    return false;
}

Data_Struct reading(float control, const char* time, float gauge)
{
    Data_Struct d;
    d.control = control;
    d.time = QString::fromLatin1(time);
    d.load = control;
    d.pressure = control / 10.0f;
    d.gauge[0] = gauge;
    d.gauge[1] = gauge;
    return d;
}

const Data_Struct kReadings[] = {reading(0, "08:00:00", 0.0f), reading(100, "08:10:00", 1.0f),
                                 reading(100, "08:20:00", 2.0f), reading(200, "08:30:00", 3.0f),
                                 reading(200, "08:40:00", 4.0f)};

std::vector<float> gaugesOf(const std::vector<Data_Struct>& data)
{
    std::vector<float> g;
    for (const Data_Struct& d : data) g.push_back(d.gauge[0]);
    return g;
}

} // namespace

class Dbj15DocumentTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
        doc->m_dlgInitSet.m_nTestType = 0;
        ASSERT_TRUE(selectDbj15(*doc));
        doc->SelectStandard(0, doc->m_dlgDataSet.m_nStandard);
        // Gauges 1 and 2, as a file stores them.
        for (int i = 0; i < 16; ++i) {
            doc->m_dlgSensorSet.m_bEnable[i] = i < 2;
            doc->m_dlgSensorSet.m_bPresent[i] = i < 2;
            doc->m_dlgSensorSet.m_nDirection[i] = i < 2 ? 1 : 0;
        }
    }

    // Every reading of kReadings through the reading sink, as the acquisition run stores them.
    void recordLive()
    {
        doc->m_bAcquisition = true;
        const bool inUse[16] = {true, true};
        for (const Data_Struct& r : kReadings) {
            doc->AddReading(inUse, r, false);
            doc->AddReading(inUse, r, true);
        }
        doc->RemoveLastReading();
    }

    std::vector<float> reopenedGauges(const QString& file)
    {
        CVOK_QKIVDoc reopened;
        EXPECT_TRUE(reopened.OnOpenDocument(file));
        EXPECT_FALSE(reopened.HasUnsavedChanges());
        return gaugesOf(reopened.m_WorkRecord.m_savedData.vector());  // the readings as read
    }

    std::unique_ptr<CVOK_QKIVDoc> doc;
    const std::vector<float> kAll{0, 1, 2, 3, 4};
};

// A live test: the recalculations of 初始设置, 数据设置 and the chart print run on a record
// that no reader filled; each may be repeated, and the save still holds every reading.
TEST_F(Dbj15DocumentTest, LiveTestKeepsEveryReadingThroughRecalculationsAndSave)
{
    recordLive();
    for (int command = 0; command < 3; ++command) {
        doc->m_WorkRecord.RecalculateAll();
        ASSERT_FALSE(doc->m_WorkRecord.m_data.empty()) << command;
        EXPECT_EQ(gaugesOf(doc->m_WorkRecord.m_data.vector()), (std::vector<float>{0, 2, 4})) << command;
    }
    const QString file = path(QStringLiteral("live.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    EXPECT_EQ(reopenedGauges(file), kAll);
}

// Saved before any recalculation, the readings in hand are the whole test: each is written once.
TEST_F(Dbj15DocumentTest, UnfilteredReadingsSaveOnceEach)
{
    doc->m_WorkRecord.ReplaceReadings(std::vector<Data_Struct>(std::begin(kReadings), std::end(kReadings)));
    for (int i = 0; i < 16; ++i) doc->m_WorkRecord.m_inUse[i] = i < 2;
    const QString file = path(QStringLiteral("fresh.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    EXPECT_EQ(reopenedGauges(file), kAll);
}

// Opening shows the filtered view, which is no change: closing asks nothing, and saving the
// untouched test writes the same bytes.
TEST_F(Dbj15DocumentTest, OpenedTestOnlyLookedAtIsUnchanged)
{
    recordLive();
    const QString file = path(QStringLiteral("seen.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    CVOK_QKIVDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(file));
    EXPECT_TRUE(opened.m_WorkRecord.m_bFiltered);
    EXPECT_EQ(readingBuffers(opened), 2u) << "the filtered view and the full set";
    EXPECT_FALSE(opened.HasUnsavedChanges());
    const QString again = path(QStringLiteral("again.VOK"));
    ASSERT_TRUE(opened.OnSaveDocument(again));
    QFile copy(again);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == before) << "the untouched test was rewritten";
    EXPECT_TRUE(opened.OnCloseDocument());
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
}
