// The view's curve-shift and axis-size commands run the charts' own dialogs.

#include "viewfixture.h"

#include "chart/dlg_curve_move.h"
#include "chart/graph.h"
#include "chart/graphxydlg.h"

namespace {

// Replaces the charts' shared dialog runner while each test runs, so the view's shift and axis
// commands build their real dialogs but are answered in code instead of on screen. The runner
// counts the dialogs by type, gives the shift dialog an offset of 1 and accepts it, and cancels
// whatever else arrives. TearDown puts the earlier runner back, since it is static and would
// otherwise go on calling into a finished test.
class ChartCommandTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        m_previous = CGraph::dialogRunner();
        CGraph::dialogRunner() = [this](QDialog& d) {
            if (auto* move = dynamic_cast<CDlg_curve_move*>(&d)) {
                ++m_shiftDialogs;
                move->m_fOffset = 1.0f;
                return IDOK;
            }
            if (dynamic_cast<CGraphXYDlg*>(&d)) ++m_axisDialogs;
            return IDCANCEL;
        };
    }
    void TearDown() override
    {
        CGraph::dialogRunner() = m_previous;
        ViewTest::TearDown();
    }

    CGraph::DialogRunner m_previous;
    int m_shiftDialogs = 0;
    int m_axisDialogs = 0;
};

TEST_F(ChartCommandTest, ShiftAndAxisCommandsReachTheCharts)
{
    setKind(0, {{0, 1}, {1, 1}});
    setLevels(3, 2);
    open();
    const float before = doc->m_WorkRecord.m_data.back().gauge[0];

    ASSERT_TRUE(view->OnCommand(CVOK_QKIVView::ID_SHIFT_CURVE));
    EXPECT_EQ(m_shiftDialogs, 1);
    // The offset is added to the stored reading, not just to the drawn curve.
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data.back().gauge[0], before + 1.0f);

    // The axis dialog opens on the chart of the current curve tab; cancelled, nothing changes.
    const float loadMax = view->Graph(0).m_fLoadAxisMax;
    ASSERT_TRUE(view->OnCommand(CVOK_QKIVView::ID_AXIS_SIZE));
    EXPECT_EQ(m_axisDialogs, 1);
    EXPECT_EQ(view->Graph(0).m_fLoadAxisMax, loadMax);
}

}  // namespace
