// The new-test wizard's window: page order and buttons, the kind applied to pages 2 and 3 on
// Next, the loading-page checks, the overwrite question, Finish's checks and Cancel; and the
// document's new test through the installed window.

#include "document/exp.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "settings/ui/datasetdialog.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/sensorsetdialog.h"
#include "settings/ui/wizarddialog.h"
#include "settings/ui/test_settingsdialog_helpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sdtest;
using W = CWizardDialog;

namespace {

// A wizard without a document: its pages start from the records it holds. Manual-record
// mode, and a working folder of its own for the overwrite check.
class WizardTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture, so the folder, the context and the wizard records start
    // anew. The context must be in place before a test builds its window or document.
    void SetUp() override
    {
        m_oldDir = QDir::currentPath();
        // The overwrite check looks in the current folder, so an empty temporary one keeps stray
        // pile files from raising its question.
        QDir::setCurrent(m_dir.path());
        AfxSetAppContext(&m_app);
        // With manual recording on, Finish does not ask for a device;
        // FinishNeedsANodeOutsideManualRecording turns it off to get that message.
        m_app.m_bManualRecord = 1;
        enableGauges(m_wizard);
    }
    // Enables gauges 0 to 7 of 16 and marks all 16 as present. It is static and takes the wizard
    // as an argument so that a test with its own CWizard can prepare it in the same way.
    static void enableGauges(CWizard& wizard)
    {
        for (int i = 0; i < 16; ++i) {
            wizard.m_sensorPage.m_bEnable[i] = i < 8;
            wizard.m_sensorPage.m_bPresent[i] = true;
        }
    }
    // Runs before the members are destroyed: the context pointer is cleared while m_app still
    // exists, and the process leaves the temporary folder before m_dir removes it.
    void TearDown() override
    {
        AfxSetAppContext(nullptr);
        QDir::setCurrent(m_oldDir);
    }

    QTemporaryDir m_dir;
    QString m_oldDir;
    CAppContext m_app;
    CWizard m_wizard;
};

// Builds a loading page from the four values that the checks weigh against each other. The other
// fields keep the defaults of CDataSetDlg, so a case that needs another one sets it on the result.
CDataSetDlg scheme(float max, float first, float step, int levels)
{
    CDataSetDlg r;
    r.m_fMaxLoad = max;
    r.m_fFirstLoad = first;
    r.m_fLoadStep = step;
    r.m_nLoadLevels = levels;
    return r;
}

// `loads` must hold at least one value, because its first entry also becomes the first load;
// `unloads` may be empty. Entries beyond the given ones keep their defaults. For example, loads
// {100, 200, 150} give a first load of 100 and custom entries 0 to 2.
CDataSetDlg customScheme(float max, std::initializer_list<float> loads, std::initializer_list<float> unloads)
{
    CDataSetDlg r = scheme(max, *loads.begin(), 100.0f, 10);
    r.m_bCustomLoads = 1;
    int i = 0;
    for (float v : loads) r.m_fCustomLoad[i++] = v;
    i = 0;
    for (float v : unloads) r.m_fCustomUnload[i++] = v;
    return r;
}

} // namespace

TEST_F(WizardTest, PagesAndButtons)
{
    W w(m_wizard);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("初始化向导"));
    EXPECT_EQ(w.m_nPageCount, 3);
    EXPECT_EQ(w.m_nCurPage, 1);
    // A child widget counts as visible only while its window is shown, so these page checks need
    // the show() above.
    EXPECT_TRUE(w.InitPage()->isVisible());
    EXPECT_FALSE(w.DataPage()->isVisible());
    // The pile number the page starts with; the overwrite test names its file after it.
    EXPECT_EQ(m_wizard.m_initPage.m_strPileNo, QStringLiteral("102"));
    EXPECT_EQ(m_wizard.m_dataPage.m_nTemplateId, CDataSetDlg::kWizardTemplate);
    // The loading page points at this wizard's own project page, not at a copy.
    EXPECT_EQ(m_wizard.m_dataPage.m_pProjectSettings, &m_wizard.m_initPage);
    EXPECT_EQ(m_wizard.m_sensorPage.m_nDialogId, CSensorSetDlg::IDD_WIZARD_PAGE);
    EXPECT_FALSE(w.Button(W::IDC_BACK)->isEnabled());
    EXPECT_TRUE(w.Button(W::IDC_NEXT)->isEnabled());
    EXPECT_EQ(w.Button(W::IDC_NEXT)->text(), QStringLiteral("下一步(&N)>"));

    // The first move calls OnNext directly and the second clicks the button, so both ways forward
    // are covered.
    ASSERT_TRUE(w.OnNext());
    EXPECT_EQ(w.m_nCurPage, 2);
    EXPECT_TRUE(w.DataPage()->isVisible());
    EXPECT_TRUE(w.Button(W::IDC_BACK)->isEnabled());
    w.Button(W::IDC_NEXT)->click();
    EXPECT_EQ(w.m_nCurPage, 3);
    EXPECT_TRUE(w.SensorPage()->isVisible());
    // Page 3 is the last one, so Next is off while Finish and Cancel stay available.
    EXPECT_FALSE(w.Button(W::IDC_NEXT)->isEnabled());
    EXPECT_TRUE(w.Button(W::IDC_FINISH)->isEnabled());
    EXPECT_TRUE(w.Button(W::IDC_CANCEL)->isEnabled());
    w.Button(W::IDC_BACK)->click();
    w.Button(W::IDC_BACK)->click();
    EXPECT_EQ(w.m_nCurPage, 1);
    EXPECT_FALSE(w.Button(W::IDC_BACK)->isEnabled());
}

TEST_F(WizardTest, NextAppliesTheKindToPagesTwoAndThree)
{
    // Settlement starts as false for all 16 gauges, so the true values found after Next can only
    // come from applying the kind.
    for (int i = 0; i < 16; ++i) {
        m_wizard.m_sensorPage.m_bSettlement[i] = false;
        m_wizard.m_sensorPage.m_nDirection[i] = 0;
    }
    // Starts at a value other than the 8 expected for kind 5, so that the change shows.
    m_wizard.m_dataPage.m_nLevelReadings = 5;
    W w(m_wizard);
    choose(combo(w.InitPage(), CInitSetDialog::IDC_TEST_TYPE), 5);
    ASSERT_TRUE(w.OnNext());
    EXPECT_EQ(m_wizard.m_initPage.m_nLoadUnit, 1);
    EXPECT_EQ(m_wizard.m_initPage.m_nTestType, 5);
    EXPECT_EQ(m_wizard.m_dataPage.m_nTestKind, 5);
    EXPECT_EQ(m_wizard.m_dataPage.m_nLevelReadings, 8);
    // The expected codes come from the document's own table, whose row number is the test kind, so
    // the test does not repeat the list of standards.
    const std::vector<CExp> table = CVOK_QKIVDoc::BuildStandardsTable();
    QComboBox* standards = combo(w.DataPage(), CDataSetDialog::IDC_STANDARD);
    ASSERT_EQ(size_t(standards->count()), table[5].m_vecStandards.size());
    EXPECT_EQ(standards->itemText(0), table[5].m_vecStandards[0].m_strCode);
    EXPECT_EQ(standards->currentIndex(), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(m_wizard.m_sensorPage.m_bSettlement[i]);
        EXPECT_EQ(w.SensorPage()->List(i)->currentIndex(), 0);
    }
    // Kind 5 has two entries in each gauge list; kind 3 at the end of the test has three.
    EXPECT_EQ(w.SensorPage()->List(0)->count(), 2);

    // Back and Next again: the standard's intervals overwrite what was typed on page 2.
    QLineEdit* interval = edit(w.DataPage(), CDataSetDialog::IDC_LOAD_INTERVAL_FIRST);
    // Taken before 77 is written, so the comparison holds whatever interval the standard gives.
    const QString shown = interval->text();
    interval->setText(QStringLiteral("77"));
    w.OnBack();
    ASSERT_TRUE(w.OnNext());
    EXPECT_EQ(interval->text(), shown);

    // Readings per level by kind.
    const std::pair<int, int> perLevel[] = {{2, 5}, {4, 3}, {9, 4}, {0, 8}, {3, 8}};
    // Each pass starts on page 2, hence the Back first. The order matters: kind 0 follows a kind
    // with 4 readings, so its 8 cannot be a leftover, and kind 3 comes last because the list check
    // after the loop needs it applied.
    for (const auto& [kind, readings] : perLevel) {
        w.OnBack();
        choose(combo(w.InitPage(), CInitSetDialog::IDC_TEST_TYPE), kind);
        ASSERT_TRUE(w.OnNext());
        EXPECT_EQ(m_wizard.m_dataPage.m_nLevelReadings, readings) << kind;
    }
    // The self-balanced kind gets the three-entry lists.
    EXPECT_EQ(w.SensorPage()->List(0)->count(), 3);
}

TEST_F(WizardTest, ExistingPileFileAsksBeforeLeavingPageOne)
{
    // The name is "Pile", the pile number and ".org" in the current folder. An empty file is
    // enough, since only its existence counts.
    QFile file(QDir::current().filePath(QStringLiteral("Pile102.org")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedPrompt prompt;
    // Answers are used in order: No refuses the first OnNext and leaves page 1 showing, Yes lets
    // the second one through.
    prompt.answers = {IDNO, IDYES};
    W w(m_wizard);
    EXPECT_FALSE(w.OnNext());
    EXPECT_EQ(w.m_nCurPage, 1);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("当前目录中已存在编号为：102 的文件，是否覆盖？ 是：覆盖，否：重新输入"));
    EXPECT_EQ(prompt.shown[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(w.OnNext());
    EXPECT_EQ(w.m_nCurPage, 2);

    // Another pile number asks nothing.
    ScriptedPrompt quiet;
    // A new window over the same records. There is no Pile7.org in the folder, so number 7 moves
    // on without a question.
    W other(m_wizard);
    edit(other.InitPage(), CInitSetDialog::IDC_PILE_NO)->setText(QStringLiteral("7"));
    EXPECT_TRUE(other.OnNext());
    EXPECT_TRUE(quiet.shown.empty());
}

// The checks are static functions that take a loading page and return the message to show, so they
// run here without a window or the fixture.
TEST(WizardLoadingChecks, MessagesOfTheLoadingPage)
{
    struct Case {
        const char* what;
        CDataSetDlg page;
        // An empty message means that the page is accepted.
        QString message;
    };
    CDataSetDlg lastTimeZero = scheme(1000, 100, 100, 10);
    lastTimeZero.m_nLastUnloadTime = 0;
    CDataSetDlg lastTimeNegative = lastTimeZero;
    lastTimeNegative.m_nLastUnloadTime = -1;
    CDataSetDlg unloadTime = scheme(1000, 100, 100, 10);
    unloadTime.m_nUnloadTime = 501;
    CDataSetDlg stable = scheme(1000, 100, 100, 10);
    stable.m_nStableCount = 16;
    CDataSetDlg noLevels = scheme(1000, 100, 100, 0);
    // Most limits are tried by changing the passing scheme of 1000, 100, 100 and 10. Its step may
    // reach 1000 / 10 = 100, so 100 passes and 101 is refused. Custom entries are numbered from 1
    // in the messages: in 100, 200, 150 the third is not above the second. Custom loads must end
    // at the maximum and given unloads at 0, but leaving the unloads out is accepted.
    const Case cases[] = {
        {"passes", scheme(1000, 100, 100, 10), QString()},
        {"step above max/levels", scheme(1000, 100, 101, 10),
         QStringLiteral("单级加荷值异常，请输入小于100(最大加载值/加载级数)的数！")},
        {"too many levels", scheme(20000, 100, 100, 10),
         QStringLiteral("加载分级太多，请重新输入最大荷载值、首级荷载或单级加荷值！")},
        {"over 200000", scheme(250000, 100, 5000, 10), QStringLiteral("最大荷载值大于200000kN，请重新设定！")},
        {"first above max", scheme(100, 200, 10, 5), QStringLiteral("首级荷载值大于最大荷载值，请重新输入！")},
        {"first equals max", scheme(100, 100, 10, 5), QStringLiteral("最大荷载值异常，请输入大于首级荷载的数！")},
        {"max not above levels", scheme(10, 5, 1, 10), QStringLiteral("最大荷载值异常，请输入大于加载级数的数！")},
        {"step zero", scheme(1000, 100, 0, 10), QStringLiteral("单级加荷值异常，请输入大于零的数！")},
        {"no loading levels", noLevels, QStringLiteral("加载级数异常，请输入大于零的数！")},
        {"last time 0", lastTimeZero, QString()},
        {"last time -1", lastTimeNegative, QStringLiteral("卸载末级时间不能为0，请重新输入！")},
        {"unload time", unloadTime, QStringLiteral("卸载每级时间太长，请重新输入！")},
        {"stability count", stable, QStringLiteral("判稳次数设置过大，请重新输入！")},
        {"custom not rising", customScheme(300, {100, 200, 150}, {}),
         QStringLiteral("第3级的加载值不大于第2级的加载值，请重新输入自定义加载第2级的加载值或第3级的加载值！")},
        {"custom unloading rising", customScheme(300, {100, 200, 300}, {150, 200}),
         QStringLiteral("第2级的卸载值大于第1级的卸载值，请重新输入自定义卸载第1级的卸载值或第2级的卸载值！")},
        {"custom unloading above max", customScheme(300, {100, 200}, {250, 310}),
         QStringLiteral("第2级的卸载值大于最大荷载值！")},
        {"custom loading above max", customScheme(300, {100, 200, 400}, {}),
         QStringLiteral("第3级的加载值大于最大荷载值！")},
        {"custom first above max", customScheme(100, {200}, {}),
         QStringLiteral("第一级荷载值大于自定义荷载的最大值，请重新输入！")},
        {"custom passes", customScheme(300, {100, 200, 300}, {200, 100, 0}), QString()},
        {"custom short of max", customScheme(300, {100, 200}, {100, 0}),
         QStringLiteral("自定义加载的最后一级荷载值不等于最大荷载值，请重新输入！")},
        {"custom unloading short of 0", customScheme(300, {100, 200, 300}, {200, 100}),
         QStringLiteral("自定义卸载的最后一级荷载值不为0，请重新输入！")},
        {"custom without unloading", customScheme(300, {100, 200, 300}, {}), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(W::CheckLoadingPage(c.page), c.message) << c.what;

    // Finish pressed on page 1 has the shorter limits.
    EXPECT_EQ(W::CheckLoadingPage(scheme(4000, 200, 100, 10)), QString());
    // The same scheme passes the check of Next above. Rising from 200 to 4000 by 100 takes 39
    // levels, which only the check at Finish finds too many.
    EXPECT_EQ(W::CheckLoadingPageAtFinish(scheme(4000, 200, 100, 10)),
              QStringLiteral("加载分级太多，请重新输入最大荷载值、首级荷载或单级加荷值！"));
    CDataSetDlg unloads = scheme(1000, 100, 100, 10);
    unloads.m_nUnloadLevels = 31;
    EXPECT_EQ(W::CheckLoadingPageAtFinish(unloads), QStringLiteral("卸载分级太多，请重新输入！"));
}

TEST_F(WizardTest, FinishOnPageOneUsesTheShorterLimits)
{
    ScriptedPrompt prompt;
    W w(m_wizard);
    // The typing and the Tab below are real key events, and the checks on leaving a field need a
    // window that holds the focus.
    showActive(&w);
    ASSERT_TRUE(w.OnNext());
    type(edit(w.DataPage(), CDataSetDialog::IDC_MAX_LOAD), QStringLiteral("4000"));
    type(edit(w.DataPage(), CDataSetDialog::IDC_LOAD_STEP), QStringLiteral("100"));
    // Leaving the last field runs its focus-loss checks before the page is changed.
    leave(edit(w.DataPage(), CDataSetDialog::IDC_LOAD_STEP));
    w.OnBack();
    // Nothing may have been reported so far; otherwise the message read at the end might not come
    // from Finish.
    ASSERT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
    w.Button(W::IDC_FINISH)->click();
    EXPECT_TRUE(w.isVisible());
    // Finish was pressed on page 1, but a refusal brings up page 2, where the wrong values can be
    // corrected.
    EXPECT_EQ(w.m_nCurPage, 2);
    // The typed values are in the record even though Finish refused them.
    EXPECT_FLOAT_EQ(m_wizard.m_dataPage.m_fMaxLoad, 4000.0f);
    EXPECT_FLOAT_EQ(m_wizard.m_dataPage.m_fLoadStep, 100.0f);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("加载分级太多，请重新输入最大荷载值、首级荷载或单级加荷值！"));
}

// Finish pressed on page 1 refuses whatever Next would refuse on page 2, and stays there.
TEST_F(WizardTest, FinishOnPageOneRunsTheChecksOfNext)
{
    // One entry to type: the id of the control on the loading page and its text, typed in the
    // order listed.
    struct Field {
        int id;
        const char* text;
    };
    struct Case {
        const char* what;
        bool custom;
        std::vector<Field> fields;
        const char* message;
    };
    using D = CDataSetDialog;
    const Case cases[] = {
        {"custom loads falling", true,
         {{D::IDC_MAX_LOAD, "300"}, {D::IDC_CUSTOM_LOAD_FIRST, "100"}, {D::IDC_CUSTOM_LOAD_FIRST + 1, "200"},
          {D::IDC_CUSTOM_LOAD_FIRST + 2, "150"}},
         "第3级的加载值不大于第2级的加载值，请重新输入自定义加载第2级的加载值或第3级的加载值！"},
        {"first load 0", false, {{D::IDC_FIRST_LOAD, "0"}}, "首级荷载值异常，请输入大于零的数！"},
    };
    // Each case has its own wizard and window, so values typed in one cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWizard wizard;
        enableGauges(wizard);
        W w(wizard);
        showActive(&w);
        ASSERT_TRUE(w.OnNext());
        if (c.custom) {
            // Custom loads are switched on first, then every load entry is emptied, so that only
            // the typed 100, 200 and 150 are left to compare.
            child<QAbstractButton>(w.DataPage(), D::IDC_CUSTOM_LOADS)->click();
            ASSERT_TRUE(wizard.m_dataPage.m_bCustomLoads);
            for (int i = 0; i < CDataSetDlg::kLoadEntries; ++i) edit(w.DataPage(), D::IDC_CUSTOM_LOAD_FIRST + i)->clear();
        }
        for (const Field& f : c.fields) {
            type(edit(w.DataPage(), f.id), QString::fromUtf8(f.text));
            leave(edit(w.DataPage(), f.id));
        }
        // Created after the typing, so lastText() below gives what Back or Finish reported and not
        // something raised while the fields were filled.
        ScriptedPrompt prompt;
        w.Button(W::IDC_BACK)->click();
        w.Button(W::IDC_FINISH)->click();
        // A refused Finish neither accepts nor closes the window; it turns to the loading page.
        EXPECT_NE(w.result(), int(QDialog::Accepted));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.m_nCurPage, 2);
        EXPECT_TRUE(w.DataPage()->isVisible());
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
    }
}

TEST_F(WizardTest, FinishNeedsANodeOutsideManualRecording)
{
    ScriptedPrompt prompt;
    // Overrides the mode chosen in SetUp.
    m_app.m_bManualRecord = 0;
    W w(m_wizard);
    w.show();
    ASSERT_TRUE(w.OnNext());
    w.Button(W::IDC_FINISH)->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompt.lastText(), QStringLiteral("请选择设备ID或设备IP"));

    // The window stays open while the mode changes, and the same button then accepts. Finish must
    // therefore read the mode when it is pressed, not when the window is built.
    m_app.m_bManualRecord = 1;
    w.Button(W::IDC_FINISH)->click();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

TEST_F(WizardTest, FinishShowsTheGaugePageWhenItsCheckFails)
{
    ScriptedPrompt prompt;
    W w(m_wizard);
    w.show();
    ASSERT_TRUE(w.OnNext());
    // Chosen after Next, because Next sets the gauge lists from the test kind and would overwrite
    // an earlier choice. Entry 1 on one gauge is enough to fail the check, which wants all gauges
    // on settlement for this kind.
    choose(w.SensorPage()->List(1), 1);
    w.Button(W::IDC_FINISH)->click();
    EXPECT_TRUE(w.isVisible());
    // Finish was pressed on page 2 and goes to the page whose check failed.
    EXPECT_EQ(w.m_nCurPage, 3);
    EXPECT_TRUE(w.SensorPage()->isVisible());
    EXPECT_EQ(prompt.lastText(), QStringLiteral("当前试验类型为:单桩竖向抗压,所有传感器的方向应该为:沉降, 请重新设置!"));

    // Self-balanced: five pile-top gauges.
    W sb(m_wizard);
    sb.show();
    choose(combo(sb.InitPage(), CInitSetDialog::IDC_TEST_TYPE), 3);
    ASSERT_TRUE(sb.OnNext());
    // The third entry, index 2, marks a pile-top gauge and exists only once Next has applied kind
    // 3. Five such gauges exceed the limit of 4.
    for (int i = 0; i < 5; ++i) choose(sb.SensorPage()->List(i), 2);
    sb.Button(W::IDC_FINISH)->click();
    EXPECT_EQ(sb.m_nCurPage, 3);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("桩顶通道数量不能超过4个！"));
}

TEST_F(WizardTest, CancelAsksFirst)
{
    ScriptedPrompt prompt;
    // The first Cancel is taken back and the second confirmed, so one window covers both outcomes.
    prompt.answers = {IDCANCEL, IDOK};
    W w(m_wizard);
    w.show();
    // A mark that shows whether the input survives when the user decides to stay.
    edit(w.InitPage(), CInitSetDialog::IDC_PROJECT_NAME)->setText(QStringLiteral("保留"));
    w.Button(W::IDC_CANCEL)->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompt.lastText(), QStringLiteral("参数设置尚未完成，\n确定退出吗？"));
    EXPECT_EQ(prompt.shown[0].type, unsigned(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(edit(w.InitPage(), CInitSetDialog::IDC_PROJECT_NAME)->text(), QStringLiteral("保留"));
    w.Button(W::IDC_CANCEL)->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
}

// Follows the whole path: the document opens the installed window, the window fills the wizard's
// pages, and the document takes them over after Finish.
TEST_F(WizardTest, NewDocumentTakesThePagesOfTheInstalledWindow)
{
    ScriptedPrompt prompt;
    installWizard();
    {
        // The inner block ends the document's life before the runner is removed below.
        CVOK_QKIVDoc doc;
        // Must be set up before OnNewDocument, which does not return until the modal window
        // closes; the timer acts from inside that wait.
        whenModal([](QWidget* m) {
            auto* w = qobject_cast<CWizardDialog*>(m);
            // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
            ASSERT_NE(w, nullptr);
            choose(combo(w->InitPage(), CInitSetDialog::IDC_TEST_TYPE), 1);
            edit(w->InitPage(), CInitSetDialog::IDC_PROJECT_NAME)->setText(QStringLiteral("向导工程"));
            w->Button(CWizardDialog::IDC_NEXT)->click();
            // Pressed on page 2, after Next has applied kind 1 to the gauges. Manual recording
            // from SetUp spares the choice of a device.
            w->Button(CWizardDialog::IDC_FINISH)->click();
        });
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.m_dlgInitSet.m_strProjectName, QStringLiteral("向导工程"));
        EXPECT_EQ(doc.m_dlgInitSet.m_strTestType, QStringLiteral("单桩竖向抗拔"));
        EXPECT_EQ(doc.m_dlgInitSet.m_strPileNo, QStringLiteral("102"));
        // Kind 1 is the uplift test, so its gauges are not set to settlement.
        EXPECT_FALSE(doc.m_dlgSensorSet.m_bSettlement[0]);
    }
    // The runner belongs to the class and not to an object, so it would otherwise stay installed
    // for later tests.
    CWizard::SetRunner(nullptr);
}
