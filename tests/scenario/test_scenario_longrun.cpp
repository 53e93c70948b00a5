// A live test of hours with the program's window open, as the engineer watches and edits it:
// the charts draw what the run thread stores while they repaint at every turn of the window
// thread, a refused cell edit keeps its message open for a virtual minute while the run goes
// on, and a point of a chart is dragged in between. Under ThreadSanitizer (scripts/
// test-threads) this is the proof that the window thread and the run thread share the record
// only under its lock.

#include "livescenario.h"

#include "acquisition/enterxiezai.h"
#include "chart/graph.h"
#include "grid/gridctrl.h"
#include "view/vok_qkivview.h"

#include <QApplication>
#include <QMouseEvent>

#include <thread>

using namespace livescenario;

namespace {

// A message box the engineer leaves open until the run's clock has gone on by a minute.
class MinuteOpenPrompt : public ScriptedPrompt {
public:
    explicit MinuteOpenPrompt(VirtualClock& clock) : m_clock(clock) {}
    int MessageBox(const QString& text, const QString& caption, unsigned type) override
    {
        const qint64 opened = m_clock.NowMs();
        QElapsedTimer t;
        t.start();
        while (m_clock.NowMs() < opened + 60000 && t.elapsed() < 120000) std::this_thread::yield();
        minuteWentBy = m_clock.NowMs() >= opened + 60000;
        return ScriptedPrompt::MessageBox(text, caption, type);
    }
    bool minuteWentBy = false;

private:
    VirtualClock& m_clock;
};

void mouse(CGraph& g, QEvent::Type type, CPoint p, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p.x, p.y), g.mapToGlobal(QPointF(p.x, p.y)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
}

std::vector<Data_Struct> readings(CVOK_QKIVDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    return doc.m_WorkRecord.m_data.vector();
}

}  // namespace

TEST_F(ScenarioLive, TwoHourTestWithRepaintingChartsARefusedEditAndADrag)
{
    singleLevel(*doc);
    ASSERT_EQ(startAutomatic(s), QStringLiteral("开始实验"));
    ModalScript unloading([](QWidget* dlg) {
        clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
        clickChild(dlg, IDOK);
    });
    CVOK_QKIVView* view = s.view();
    ASSERT_NE(view, nullptr);
    view->ShowCurveTab(2);
    CGraph* chart = s.chart(2);  // s-lgt: one point a reading
    ASSERT_NE(chart, nullptr);

    // The view's clock timer hands the record to the charts; here at every turn.
    int repaints = 0;
    const auto watching = [&](const std::function<bool()>& until) {
        return pumpUntil([&] {
            view->OnTimer(0);
            chart->repaint();
            ++repaints;
            return until();
        }, 600000);
    };
    ASSERT_TRUE(watching([&] { return readings(*doc).size() >= 5; }));

    // An earlier row's control load typed out of range: the refusal stays on the screen for a
    // virtual minute, and meanwhile the run stores its readings.
    {
        MinuteOpenPrompt engineer(clock);
        const size_t before = readings(*doc).size();
        view->DetailGrid()->SetItemText(3, 0, QStringLiteral("200001"));
        view->OnGridCellEdited(3, 0);
        EXPECT_EQ(engineer.lastText(), QStringLiteral("输入的值不在范围(0~200000)内，修改失败！"));
        EXPECT_TRUE(engineer.minuteWentBy);
        EXPECT_GE(readings(*doc).size(), before);
    }

    // The second point of the s-lgt curve dragged down: the record's reading follows.
    ASSERT_TRUE(watching([] { return true; }));
    ASSERT_GE(chart->m_vecTimeSettle.size(), 3u);
    CPoint at;
    ASSERT_TRUE(chart->PointPixel(chart->m_vecTimeSettle[1], false, at));
    const float dragged = readings(*doc)[1].gauge[0];
    mouse(*chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
    ASSERT_EQ(chart->m_bPointSelected, 1);
    for (int dy = 4; dy <= 40; dy += 4) {
        mouse(*chart, QEvent::MouseMove, {at.x, at.y + dy}, Qt::LeftButton);
        view->OnTimer(0);
    }
    mouse(*chart, QEvent::MouseButtonRelease, {at.x, at.y + 40}, Qt::NoButton);
    EXPECT_NE(readings(*doc)[1].gauge[0], dragged);

    // On to the end of the test, two hours of the level and the unloading.
    ASSERT_TRUE(watching([this] { return doc->m_nRunExitCode != -1; }));
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_GE(clock.NowMs(), 2LL * 3600 * 1000);
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(unloading.title, QStringLiteral("卸载确认"));
    EXPECT_EQ(box.Commands(), (std::vector<std::string>{"setup", "values 200", "start", "hold", "values 0", "lower"}));
    EXPECT_GE(readings(*doc).size(), 10u);
}
