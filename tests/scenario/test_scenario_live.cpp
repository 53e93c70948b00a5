// A live test as the engineer runs it in the program: the single wired link to a simulated
// data box on a pseudo-terminal, a new test through the wizard, the start command and the
// unloading prompt, the test to its end on the run's virtual clock, and the saved file.

#include "livescenario.h"

#include "acquisition/enternextload.h"
#include "acquisition/enterxiezai.h"
#include "acquisition/ui/nextloaddlg.h"

#include <QLineEdit>

#include <set>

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
    ASSERT_TRUE(pumpUntil([this] { return doc->m_nRunExitCode != -1; }));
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

// Asked at the end of each level: "否" holds the run; a next-level load entered while it is
// held is the load of the level that follows the resume, and the maximum cut stays.
TEST_F(ScenarioLive, NextLoadEnteredWhileHeldAfterNoIsTheNextLevel)
{
    singleLevel(*doc);
    doc->m_dlgDataSet.m_fMaxLoad = 400.0f;
    doc->m_dlgDataSet.m_fLoadStep = 100.0f;
    {
        ModalScript startChoice([](QWidget* dlg) {
            clickChild(dlg, CStartExpTypeDlg::IDC_MANUAL);
            clickChild(dlg, CStartExpTypeDlg::IDC_PROTECTION_OFF);
            clickChild(dlg, IDOK);
        });
        s.frame().OnCommand(doccmd::ID_START_TEST);
    }
    {
        ModalScript no([](QWidget* dlg) { clickChild(dlg, IDCANCEL); });
        ASSERT_TRUE(pumpUntil([&] { return no.seen && !doc->m_bTestRunning; }));
        EXPECT_EQ(no.className, QByteArray("CEnterNextLoadDialog"));
    }
    {
        ModalScript enter([](QWidget* dlg) {
            auto* edit = dlg->findChild<QLineEdit*>(QString::number(CNextLoadDlg::IDC_NEXT_LOAD));
            ASSERT_NE(edit, nullptr);
            edit->setText(QStringLiteral("350"));
            clickChild(dlg, IDOK);
        });
        s.frame().OnCommand(res::ID_NEXT_LOAD_STEP);
        EXPECT_EQ(enter.title, QStringLiteral("设置下级荷载"));
    }
    {
        // "继续实验"; at the next level's end "是", and from then on without asking.
        ModalScript yes([](QWidget* dlg) {
            clickChild(dlg, CEnterNextLoad::IDC_AUTO_NEXT);
            clickChild(dlg, IDOK);
        });
        s.frame().OnCommand(doccmd::ID_START_TEST);
        ASSERT_TRUE(pumpUntil([&] { return yes.seen != nullptr; }));
    }
    ModalScript unloading([](QWidget* dlg) {
        clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
        clickChild(dlg, IDOK);
    });
    ASSERT_TRUE(pumpUntil([this] { return doc->m_nRunExitCode != -1; }));
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    std::vector<std::string> values;
    for (const std::string& c : box.Commands())
        if (c.rfind("values ", 0) == 0) values.push_back(c);
    EXPECT_EQ(values, (std::vector<std::string>{"values 200", "values 350", "values 400", "values 0"}));
    std::set<int> levels;
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        for (const Data_Struct& d : doc->m_WorkRecord.m_data.vector()) levels.insert(int(d.control));
    }
    EXPECT_TRUE(levels.count(350)) << "no reading under the entered load";
    EXPECT_FALSE(levels.count(250));
    EXPECT_FALSE(levels.count(450));
}
