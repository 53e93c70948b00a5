// A live test as the engineer runs it in the program: the single wired link to a simulated
// data box on a pseudo-terminal, a new test through the wizard, the start command and the
// unloading prompt, the test to its end on the run's virtual clock, and the saved file.

#include "livebench.h"

namespace {

constexpr BYTE kAddress = 0x02;
constexpr int kDevice = 0x0A0B0C0D;

} // namespace

TEST(ScenarioLive, WiredBoxNewTestStartAndUnloadToTheEnd)
{
    livebench::LiveBench bench(kAddress, kDevice);
    scenario::Scenario& s = bench.s;
    ASSERT_TRUE(s.started());
    bench.connectWire();
    ASSERT_TRUE(s.prompts().texts().contains(QStringLiteral("有线连接正常"))) << bench.prompted().toStdString();

    // "新建": the wizard names the box; the new test is connected to it.
    CVOK_QKIVDoc* doc = bench.newTest([](CWizard& w) {
        w.m_initPage.m_strProjectName = QStringLiteral("P2");
        w.m_initPage.m_strPileNo = QStringLiteral("Z2");
        w.m_initPage.m_strDeviceIp = QStringLiteral("02");
        w.m_initPage.m_strDeviceId = QStringLiteral("0a0b0c0d");
    });
    ASSERT_NE(doc, nullptr) << bench.prompted().toStdString();
    EXPECT_FALSE(s.prompts().texts().contains(QStringLiteral("ID和IP信息不对")));
    EXPECT_TRUE(doc->m_bRunGaugeInUse[0]);
    EXPECT_FALSE(doc->m_bRunGaugeInUse[1]);
    doc->m_dlgDataSet.m_fFirstLoad = 200.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
    doc->m_dlgDataSet.m_nUnloadLevels = 1;
    doc->m_dlgDataSet.m_nLastUnloadTime = 30;
    doc->m_dlgDataSet.m_bPressureShieldOn = 0;

    // "开始实验" in the program's window: automatic, no protection; electric unloading at
    // the prompt that the run shows after the last level.
    ASSERT_TRUE(bench.runToTheEnd());
    EXPECT_EQ(bench.startTitle, QStringLiteral("开始实验"));
    EXPECT_TRUE(bench.running);
    EXPECT_EQ(bench.unloadTitle, QStringLiteral("卸载确认"));
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_EQ(bench.box.Commands(), (std::vector<std::string>{"setup", "values 200", "start", "hold", "values 0", "lower"}));
    EXPECT_TRUE(s.prompts().texts().contains(QStringLiteral("恭喜,实验:P2,IP: 2成功结束")));
    const std::vector<Data_Struct> rows = doc->m_WorkRecord.m_data;
    ASSERT_GE(rows.size(), 10u);
    SimDataBox::Reading sent;
    ASSERT_TRUE(bench.box.ReadingAt(rows.back().time, &sent));
    EXPECT_NEAR(rows.back().gauge[0], sent.settlement[0], 0.003f);

    // Saved and opened again through the program.
    const QString file = s.path(QStringLiteral("live.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc* reopened = s.open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_WorkRecord.m_data.size(), rows.size());
}
