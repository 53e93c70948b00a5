// A manual record generated through the document's "开始生成" command ends in the view's tables,
// editable where an opened record is.

#include "pumpuntil.h"
#include "viewfixture.h"

#include "chart/graph.h"


namespace {

class GenerateViewTest : public ViewTest {};

TEST_F(GenerateViewTest, GeneratedRecordFillsEditableTables)
{
    for (const bool lockComputed : {true, false}) {
        SCOPED_TRACE(lockComputed ? "computed columns locked" : "computed columns open");
        view.reset();
        doc = std::make_unique<CVOK_QKIVDoc>();
        setKind(0, {{0, 1}, {1, 1}});
        doc->m_bManualTest = true;
        doc->m_bAcquisition = true;
        doc->m_bStarted = true;
        doc->m_bLockComputedColumns = lockComputed ? 1 : 0;
        open();
        ASSERT_EQ(doc->GetFirstView(), view.get());

        doc->OnStartGenerate();
        // The charts stay quiet while the worker writes the record.
        EXPECT_EQ(view->Graph(0).m_bDrawEnabled, 0);
        ASSERT_TRUE(pumpUntil([&] { return doc->m_bGenerated; }));
        EXPECT_EQ(view->Graph(0).m_bDrawEnabled, 1);

        const int readings = int(doc->m_WorkRecord.m_data.size());
        const int levels = int(doc->m_WorkRecord.m_ztable.size());
        ASSERT_GT(readings, 0);
        ASSERT_GT(levels, 0);
        EXPECT_EQ(detail().GetRowCount(), readings + 2);
        EXPECT_EQ(summary().GetRowCount(), levels + 2);
        // First and last readings and the first level are shown.
        EXPECT_FALSE(cell(detail(), 2, 0).isEmpty());
        EXPECT_FALSE(cell(detail(), readings + 1, 0).isEmpty());
        EXPECT_FALSE(cell(summary(), 2, 1).isEmpty());

        // Gauge cells open for editing; interval always locked; the computed columns per setting.
        const int columns = detail().GetColumnCount();
        int firstGauge = -1;
        for (int c = 0; c < columns && firstGauge < 0; ++c)
            if (cell(detail(), 0, c).contains(QStringLiteral("沉降"))) firstGauge = c;
        ASSERT_GE(firstGauge, 0);
        EXPECT_FALSE(locked(detail(), 2, 0));
        EXPECT_FALSE(locked(detail(), readings + 1, firstGauge));
        int lockedLead = 0;
        for (int c = 1; c < firstGauge; ++c) lockedLead += locked(detail(), 2, c) ? 1 : 0;
        EXPECT_EQ(lockedLead, 2);  // the interval and the oil pressure
        EXPECT_EQ(locked(detail(), 2, columns - 1), lockComputed);
        EXPECT_EQ(locked(detail(), readings + 1, columns - 3), lockComputed);
    }
}

}  // namespace
