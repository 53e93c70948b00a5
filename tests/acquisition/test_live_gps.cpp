// The GPS query over the acquisition line: the box's position reaches the position dialog
// once the waiting window is gone; a box without a fix keeps the query waiting, with its
// progress shown, until the engineer cancels it.

#include "test_livefixture.h"

#include "acquisition/framecodec.h"
#include "acquisition/gprscommands.h"
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/locks.h"
#include "acquisition/waitingjob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Stands in for the waiting window: watch(progress) runs until the job has finished; the
// window's description is kept.
class WaitingWindowScript {
public:
    explicit WaitingWindowScript(std::function<void(waitingjob::Progress&)> watch = {})
    {
        waitingjob::SetRunner([this, watch](const waitingjob::Window& window, waitingjob::Progress& progress,
                                            const std::function<bool()>& finished) {
            shown = window;
            open = true;
            while (!finished()) {
                if (watch) watch(progress);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            open = false;
        });
    }
    ~WaitingWindowScript() { waitingjob::SetRunner(nullptr); }

    waitingjob::Window shown;
    bool open = false;
};

} // namespace

TEST_F(LiveTest, GpsQueryShowsTheBoxsPosition)
{
    box->SetGps(true, 113.25f, 23.125f);
    WaitingWindowScript waiting;
    float shownLongitude = 0.0f, shownLatitude = 0.0f;
    bool waitingWhenShown = true;
    CDlgGpsInfo::SetRunner([&](CDlgGpsInfo& dlg) {
        shownLongitude = dlg.m_fLongitude;
        shownLatitude = dlg.m_fLatitude;
        waitingWhenShown = waiting.open;
        return int(IDOK);
    });
    gprscmd::OnQueryGps(*doc);
    CDlgGpsInfo::SetRunner(nullptr);
    EXPECT_NEAR(shownLongitude, 113.25f, 1e-3f);
    EXPECT_NEAR(shownLatitude, 23.125f, 1e-3f);
    EXPECT_NEAR(doc->m_dLongitude, 113.25, 1e-3);
    EXPECT_NEAR(doc->m_dLatitude, 23.125, 1e-3);
    EXPECT_EQ(box->RequestCount(framecodec::kCtlGps), 1);
    EXPECT_FALSE(m_prompt.texts().contains(QStringLiteral("获取GPS信息失败")));
    EXPECT_FALSE(waitingWhenShown);
    // The window the user waits at.
    EXPECT_EQ(waiting.shown.name, QStringLiteral("GpsQueryProgress"));
    EXPECT_EQ(waiting.shown.caption, QStringLiteral("获取GPS信息"));
    EXPECT_EQ(waiting.shown.text, QStringLiteral("正在获取GPS信息,请稍候..."));
    EXPECT_EQ(waiting.shown.cancelText, QStringLiteral("取消"));
    EXPECT_EQ(waiting.shown.steps, gprscmd::kGpsQuerySteps);
}

TEST_F(LiveTest, GpsQueryWaitingForAFixShowsItsProgressAndCanBeCancelled)
{
    box->SetGps(false, 0.0f, 0.0f);
    // The reads for the answer take their (scaled) time: the query waits as in the field.
    acqtiming::SetWaitHook(nullptr);
    doc->m_dLongitude = 1.5;
    std::vector<int> seen;
    WaitingWindowScript waiting([&](waitingjob::Progress& progress) {
        if (progress.cancel) return;
        const int step = progress.step;
        if (seen.empty() || seen.back() != step) seen.push_back(step);
        if (step >= 5) progress.cancel = true;
    });
    gprscmd::OnQueryGps(*doc);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.back(), 5);
    EXPECT_LT(seen.back(), gprscmd::kGpsQuerySteps);
    EXPECT_FALSE(waiting.open);
    // Cancelled: no message, the position as it was, the line free for the run.
    EXPECT_FALSE(m_prompt.texts().contains(QStringLiteral("获取GPS信息失败")));
    EXPECT_EQ(doc->m_dLongitude, 1.5);
    EXPECT_EQ(box->RequestCount(framecodec::kCtlGps), 1);
    ASSERT_TRUE(g_csNetwork.try_lock());
    g_csNetwork.unlock();
}
