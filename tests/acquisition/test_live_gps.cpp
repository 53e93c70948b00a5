// The GPS query over the acquisition line: the box's position reaches the position dialog;
// a box without a fix keeps the query waiting, with its progress shown, until the engineer
// cancels it.

#include "test_livefixture.h"

#include "acquisition/framecodec.h"
#include "acquisition/gprscommands.h"
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/locks.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QProgressDialog* shownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("GpsQueryProgress") && w->isVisible())
            return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

} // namespace

TEST_F(LiveTest, GpsQueryShowsTheBoxsPosition)
{
    box->SetGps(true, 113.25f, 23.125f);
    float shownLongitude = 0.0f, shownLatitude = 0.0f;
    CDlgGpsInfo::SetRunner([&](CDlgGpsInfo& dlg) {
        shownLongitude = dlg.m_fLongitude;
        shownLatitude = dlg.m_fLatitude;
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
    EXPECT_EQ(shownProgress(), nullptr);
}

TEST_F(LiveTest, GpsQueryWaitingForAFixShowsItsProgressAndCanBeCancelled)
{
    box->SetGps(false, 0.0f, 0.0f);
    // The reads for the answer take their (scaled) time: the query waits as in the field.
    acqtiming::SetWaitHook(nullptr);
    doc->m_dLongitude = 1.5;
    std::vector<int> seen;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* window = shownProgress();
        if (!window) return;
        if (seen.empty() || seen.back() != window->value()) seen.push_back(window->value());
        if (window->value() >= 5) window->findChild<QPushButton*>()->click();
    });
    watcher.start(5);
    gprscmd::OnQueryGps(*doc);
    watcher.stop();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.back(), 5);
    EXPECT_LT(seen.back(), gprscmd::kGpsQuerySteps);
    EXPECT_EQ(shownProgress(), nullptr);
    // Cancelled: no message, the position as it was, the line free for the run.
    EXPECT_FALSE(m_prompt.texts().contains(QStringLiteral("获取GPS信息失败")));
    EXPECT_EQ(doc->m_dLongitude, 1.5);
    EXPECT_EQ(box->RequestCount(framecodec::kCtlGps), 1);
    ASSERT_TRUE(g_csNetwork.try_lock());
    g_csNetwork.unlock();
}
