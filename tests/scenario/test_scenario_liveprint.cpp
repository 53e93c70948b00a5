// A print preview of a self-balanced test that is running: the summary table's rebound rows
// of the print stay apart from the level rows that arrive while the preview is open.

#include "liverun.h"

#include "acquisition/enterxiezai.h"
#include "grid/gridcell.h"
#include "grid/gridctrl.h"
#include "print/printsetdlg.h"
#include "view/vok_qkivview.h"

#include <QDialog>

using namespace livescenario;

namespace {

size_t levelCount(CVOK_QKIVDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    return doc.m_WorkRecord.m_ztable.size();
}

// Every level of the record in its row, drawn (not covered), and no rebound row left.
QString summaryProblem(CVOK_QKIVDoc& doc, CGridCtrl& g)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    const size_t n = doc.m_WorkRecord.m_ztable.size();
    for (int row = 0; row < g.GetRowCount(); ++row)
        for (int c = 0; c < g.GetColumnCount(); ++c)
            if (g.GetItemText(row, c).contains(QStringLiteral("回弹"))) return QStringLiteral("rebound row %1 left").arg(row);
    for (size_t k = 0; k < n; ++k) {
        const int row = int(k) + 2;
        if (row >= g.GetRowCount()) return QStringLiteral("level %1 has no row").arg(k + 1);
        if (g.GetItemText(row, 0) != QString::number(k + 1)) return QStringLiteral("row %1 is not level %2").arg(row).arg(k + 1);
        for (int c = 0; c < g.GetColumnCount(); ++c)
            if (const CGridCell* cell = g.GetCell(row, c); cell && cell->m_bCovered)
                return QStringLiteral("level %1 hidden").arg(k + 1);
    }
    return QString();
}

} // namespace

TEST(ScenarioLivePrint, PreviewWhileLevelsArriveKeepsEveryLevelRow)
{
    LiveRun live;
    scenario::Scenario s;
    ASSERT_TRUE(s.started());
    live.prepare();
    // One gauge measures upwards, one downwards: the rebound line has both groups.
    live.box.SetGauge(1, {true, 0.008f, 8.0f, 0.0f});
    live.connectWired(s);
    CVOK_QKIVDoc* doc = live.newTest(s, [](CWizard& w) {
        w.m_initPage.m_nTestType = 3;
        w.m_initPage.m_strTestType = QStringLiteral("自平衡");
        for (int ch = 0; ch < 2; ++ch) {
            w.m_sensorPage.m_bEnable[ch] = 1;
            w.m_sensorPage.m_nDirection[ch] = ch;
            w.m_sensorPage.m_bSettlement[ch] = ch != 0;
        }
    });
    ASSERT_NE(doc, nullptr);
    doc->m_dlgDataSet.m_fFirstLoad = 100.0f;
    doc->m_dlgDataSet.m_fLoadStep = 100.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 1300.0f;
    CPrintSetDlg& out = AfxGetOutputSettings();
    out.m_bReboundLine = 1;
    out.m_applied.m_bPrintSummaryTable = 1;
    out.m_applied.m_bPrintDetailTable = 0;
    CVOK_QKIVView* view = s.view();
    ASSERT_NE(view, nullptr);
    CGridCtrl* summary = view->SummaryGrid();
    ASSERT_NE(summary, nullptr);

    startAutomatic(s);
    ASSERT_TRUE(pumpUntil([&] { return levelCount(*doc) >= 1; }));
    size_t whileOpen = 0;
    ModalScript preview([&](QWidget* dialog) {
        dialog->grab();  // the preview shows its first page
        // The levels go on arriving behind the preview, past the table's spare rows.
        pumpUntil([&] { return levelCount(*doc) >= 13; }, 60000);
        whileOpen = levelCount(*doc);
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT_PREVIEW));
    ASSERT_EQ(preview.title, QStringLiteral("打印预览"));
    ASSERT_GE(whileOpen, 13u);
    EXPECT_TRUE(doc->m_WorkRecord.HasUpAndDownGauges());

    // After the job the live table shows every level, none of them hidden.
    ModalScript unloading([](QWidget* dlg) {
        clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
        clickChild(dlg, IDOK);
    });
    QString problem;
    EXPECT_TRUE(pumpUntil([&] { return (problem = summaryProblem(*doc, *summary)).isEmpty(); }, 20000))
        << problem.toStdString();
    doc->StopRunThread();
}
