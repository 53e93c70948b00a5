// A live test as the engineer runs it in the program: the single wired link to a simulated
// data box on a pseudo-terminal, a new test through the wizard, the start command and the
// unloading prompt, the test to its end on the run's virtual clock, and the saved file.

#include "livescenario.h"

#include "acquisition/enterxiezai.h"

using namespace livescenario;

TEST_F(ScenarioLive, WiredBoxNewTestStartAndUnloadToTheEnd)
{
    EXPECT_FALSE(s.prompts().texts().contains(QStringLiteral("ID和IP信息不对")));
    EXPECT_TRUE(doc->m_bRunGaugeInUse[0]);
    EXPECT_FALSE(doc->m_bRunGaugeInUse[1]);
    singleLevel(*doc);

    EXPECT_EQ(startAutomatic(s), QStringLiteral("开始实验"));
    EXPECT_TRUE(doc->m_bTestRunning);
    // Electric unloading at the prompt that the run shows after the last level.
    ModalScript unloading([](QWidget* dlg) {
        clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
        clickChild(dlg, IDOK);
    });
    ASSERT_TRUE(pumpUntil([this] { return doc->m_nRunExitCode != -1; }, livescenario::kLiveStepMs));
    EXPECT_EQ(unloading.title, QStringLiteral("卸载确认"));
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_EQ(box.Commands(), (std::vector<std::string>{"setup", "values 200", "start", "hold", "values 0", "lower"}));
    EXPECT_TRUE(s.prompts().texts().contains(QStringLiteral("恭喜,实验:P2,IP: 2成功结束")));
    const ReadingArray rows = doc->m_WorkRecord.m_data;
    ASSERT_GE(rows.size(), 10u);
    SimDataBox::Reading sent;
    ASSERT_TRUE(box.ReadingAt(rows.back().time, &sent));
    EXPECT_NEAR(rows.back().gauge[0], sent.settlement[0], 0.003f);

    // Saved and opened again through the program.
    const QString file = s.path(QStringLiteral("live.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc* reopened = s.open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_WorkRecord.m_data.size(), rows.size());
}
