// Whole live tests through the network library and a simulated box on a pseudo-terminal:
// the frames on the wire, the readings and their times in the record, and the saved file.

#include "test_livefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Commands = std::vector<std::string>;

// The rows of a record as the file holds them.
void expectSameRows(const std::vector<Data_Struct>& a, const std::vector<Data_Struct>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].control, b[i].control);
        EXPECT_EQ(a[i].time, b[i].time);
        EXPECT_EQ(a[i].load, b[i].load);
        EXPECT_EQ(a[i].gauge[0], b[i].gauge[0]);
        EXPECT_EQ(a[i].gauge[1], b[i].gauge[1]);
    }
}

} // namespace

TEST_F(LiveTest, WholeTestLoadsHoldsUnloadsAndSavesWhatTheBoxMeasured)
{
    startTest();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_TRUE(doc->m_bTestEnded);
    EXPECT_FALSE(doc->m_bTestRunning);

    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "values 300", "start", "hold",
                                    "values 150", "lower", "values 0", "lower"}));
    EXPECT_EQ(box->CoefficientThousandths(), 70);
    EXPECT_EQ(levels(), (std::vector<int>{200, 300, 150, 0}));
    // Each level's first row follows its minute-long readings exchange; the levels end stable
    // at 120 minutes, the unloading levels are held 60 and 180 minutes.
    EXPECT_EQ(rowMinutes(200.0f), (std::vector<int>{1, 5, 15, 30, 45, 60, 90, 120}));
    EXPECT_EQ(rowMinutes(300.0f), (std::vector<int>{1, 5, 15, 30, 45, 60, 90, 120}));
    EXPECT_EQ(rowMinutes(150.0f), (std::vector<int>{1, 15, 30, 60}));
    EXPECT_EQ(rowMinutes(0.0f), (std::vector<int>{1, 15, 30, 60, 90, 120, 150, 180}));

    // Every row holds what the box sent at its time: settlements from the zero readings.
    for (const Data_Struct& r : rows()) {
        SCOPED_TRACE(r.time.toStdString());
        SimDataBox::Reading sent;
        ASSERT_TRUE(box->ReadingAt(r.time, &sent));
        EXPECT_NEAR(r.gauge[0], sent.settlement[0], 0.003f);
        EXPECT_NEAR(r.gauge[1], sent.settlement[1], 0.003f);
    }
    const std::vector<Data_Struct> data = rows();
    EXPECT_NEAR(data.back().gauge[0], box->Readings().back().settlement[0], 0.003f);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("恭喜,实验:P1,IP: 5成功结束")));

    const QString file = path(QStringLiteral("live.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    expectSameRows(reopened.m_WorkRecord.m_data, data);
}
