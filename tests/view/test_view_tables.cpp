// Detail, summary and log tables of an opened test: shapes, headers, merges, read-only
// columns, filled values, phase colours, level grouping and the oil pressure shown.

#include "viewfixture.h"

#include "platform/gbk.h"

#include <cstring>

namespace {

const QString kCR = QStringLiteral("\r\n");

// Field order matters here, because the case table below fills these by position with brace
// initialisers.
struct LayoutCase {
    const char* name;
    int kind;
    // First number is the zero-based gauge index, second its group. The cases use 0 for upward, 1
    // for downward or ordinary and 2 for pile-top gauges, so {4, 2} is the fifth gauge, placed at
    // the pile top.
    std::vector<std::pair<int, int>> gauges;
    // Together these pick the column mode: both on gives mode 3 with five leading columns, both
    // off gives mode 0 with three.
    bool time, pressure;
    int columns;
    std::vector<std::pair<int, const char*>> row0;   // column, header text of row 0
    std::vector<std::pair<int, int>> mergedRow0;     // first column, last column of a row-0 block
    // Read-only columns are probed in grid row 2 and editable ones in row 3, the first two rows
    // below the double header.
    std::vector<int> readOnly;
    std::vector<int> editable;
};

}  // namespace

TEST_F(ViewTest, DetailLayoutFollowsColumnModeKindAndGauges)
{
    // Expected widths are leading columns, plus one per gauge, plus three average columns per
    // gauge group: 5 + 2 + 3 = 10, 3 + 3 + 3 = 9, and 5 + 5 + 9 = 19 for the case with three
    // groups.
    const std::vector<LayoutCase> cases = {
        {"compression, mode 3, two gauges", 0, {{0, 1}, {1, 1}}, true, true, 10,
         {{0, "控载\r\n(kN)"}, {1, "观测时间"}, {2, "间隔时间\r\n(min)"}, {3, "油压\r\n(MPa)"}, {4, "荷载\r\n(kN)"},
          {5, "沉降(mm)"}, {7, "平均沉降(mm)"}},
         {{5, 6}, {7, 9}}, {2, 3, 7, 8, 9}, {0, 1, 4, 5, 6}},
        {"uplift, mode 0, three gauges", 1, {{0, 1}, {1, 1}, {2, 1}}, false, false, 9,
         {{0, "控载\r\n(kN)"}, {1, "间隔时间\r\n(min)"}, {2, "荷载\r\n(kN)"}, {3, "上拔(mm)"}, {6, "平均上拔(mm)"}},
         {{3, 5}, {6, 8}}, {1, 6, 7, 8}, {0, 2, 3, 4, 5}},
        {"self-balanced, both groups and a pile-top gauge", 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}, true, true, 19,
         {{5, "向上位移(mm)"}, {7, "向下位移(mm)"}, {9, "桩顶位移(mm)"}, {10, "平均向上位移(mm)"},
          {13, "平均向下位移(mm)"}, {16, "平均桩顶位移(mm)"}},
         {{5, 6}, {7, 8}, {10, 12}, {13, 15}, {16, 18}}, {10, 11, 12, 13, 14, 15, 16, 17, 18}, {5, 6, 7, 8, 9}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case keeps gauge and column settings of the previous case from
        // leaking into this one; it must be filled before open().
        doc = std::make_unique<CVOK_QKIVDoc>();
        setKind(c.kind, c.gauges, c.time, c.pressure);
        setLevels(3, 2);
        open();
        CGridCtrl& g = detail();
        EXPECT_EQ(g.GetColumnCount(), c.columns);
        EXPECT_EQ(g.GetFixedRowCount(), 2);
        for (auto [col, text] : c.row0) EXPECT_EQ(cell(g, 0, col), QString::fromUtf8(text)) << "column " << col;
        for (auto [first, last] : c.mergedRow0) {
            // block() yields the first and last cell of the merged area, so a heading that covers
            // too few or too many columns fails on one of the two checks.
            auto [o, l] = block(g, 0, first);
            EXPECT_EQ(o.col, first);
            EXPECT_EQ(l.col, last);
        }
        // Leading columns span both header rows; gauge columns carry their number in row 1.
        auto [o, l] = block(g, 0, 0);
        EXPECT_EQ(l.row, 1);
        // LeadCount is the index of the first gauge column. The heading adds one to the gauge
        // index, so index 0 reads 表1.
        const int L = CVOK_QKIVView::LeadCount(view->m_nColumnMode);
        EXPECT_EQ(cell(g, 1, L), QStringLiteral("表%1").arg(c.gauges.front().first + 1));
        for (int col : c.readOnly) EXPECT_TRUE(locked(g, 2, col)) << "column " << col;
        for (int col : c.editable) EXPECT_FALSE(locked(g, 3, col)) << "column " << col;
    }
}

TEST_F(ViewTest, DetailLayoutFollowsSettingsChanges)
{
    setKind(0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}});
    setLevels(2, 3);
    open();
    ASSERT_EQ(detail().GetColumnCount(), 5 + 5 + 3);
    // Column 7 is the third gauge (5 leading + 2) and row 3 the second reading. Its text is kept
    // to prove that the same value moves to column 6 once the pressure column is gone.
    const QString gauge3 = cell(detail(), 3, 7);

    // "显示压强" off: mode 1 without the oil-pressure column; then time off: mode 0.
    doc->m_dlgDataSet.m_bShowPressure = 0;
    // Changing the settings alone does not rebuild the grid in this test; each change is followed
    // by UpdateTableLayout, which derives the mode and columns again.
    view->UpdateTableLayout();
    EXPECT_EQ(view->m_nColumnMode, 1);
    EXPECT_EQ(detail().GetColumnCount(), 4 + 5 + 3);
    EXPECT_EQ(cell(detail(), 0, 3), QStringLiteral("荷载\r\n(kN)"));
    EXPECT_EQ(cell(detail(), 3, 6), gauge3);
    doc->m_dlgDataSet.m_bShowTime = 0;
    view->UpdateTableLayout();
    EXPECT_EQ(view->m_nColumnMode, 0);
    EXPECT_EQ(cell(detail(), 0, 1), QStringLiteral("间隔时间\r\n(min)"));

    // Five gauges down to three: the remaining ones are renumbered from the settings.
    doc->m_dlgSensorSet.m_bEnable[0] = 0;
    // Indices 1, 3 and 4 stay enabled, hence the headings 表2, 表4 and 表5: a gauge keeps its own
    // number instead of being counted by column.
    doc->m_dlgSensorSet.m_bEnable[2] = 0;
    view->UpdateTableLayout();
    EXPECT_EQ(detail().GetColumnCount(), 3 + 3 + 3);
    EXPECT_EQ(cell(detail(), 1, 3), QStringLiteral("表2"));
    EXPECT_EQ(cell(detail(), 1, 4), QStringLiteral("表4"));
    EXPECT_EQ(cell(detail(), 1, 5), QStringLiteral("表5"));
    // The second remaining gauge column (3 + 1 = 4) must read gauge[3], since the record stays
    // indexed by gauge and not by visible column. Mapping by column position would show gauge[1]
    // here.
    EXPECT_EQ(cell(detail(), 3, 4), QString::asprintf("%.2f", double(doc->m_WorkRecord.m_data[1].gauge[3])));
}

TEST_F(ViewTest, DetailFillValuesColoursAndRowCount)
{
    setKind(0, {{0, 1}, {1, 1}});
    // Each row is a control load followed by its gauge values. Reading i appears in grid row i +
    // 2, below the two header rows, so the drop to 100 kN lands in row 6.
    setRows({{0, {0.0f, 0.0f}}, {100, {1.0f, 1.5f}}, {200, {2.0f, 2.5f}}, {200, {2.25f, 2.75f}}, {100, {1.5f, 2.0f}}});
    open();
    CGridCtrl& g = detail();
    EXPECT_EQ(g.GetRowCount(), 23);  // 1 to 7 readings: 23 rows
    EXPECT_EQ(cell(g, 3, 0), QStringLiteral("100"));
    EXPECT_EQ(cell(g, 5, 1), QStringLiteral("08:15:00"));
    EXPECT_EQ(cell(g, 5, 5), QStringLiteral("2.25"));
    EXPECT_EQ(cell(g, 5, 8), QString::asprintf("%.2f", double(doc->m_WorkRecord.m_xtable[3].average)));
    // Loading rows blue, from the first drop on red.
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(g.GetItemFgColor(r, 0), CVOK_QKIVView::kLoadingColour) << r;
    EXPECT_EQ(g.GetItemFgColor(6, 0), CVOK_QKIVView::kUnloadingColour);
    // The phase colour covers the whole row, so a gauge cell is checked as well as the control
    // load.
    EXPECT_EQ(g.GetItemFgColor(6, 5), CVOK_QKIVView::kUnloadingColour);
    // The two readings of the 200 kN level share one control-load cell.
    auto [o, l] = block(g, 4, 0);
    EXPECT_EQ(o.row, 4);
    EXPECT_EQ(l.row, 5);
    // The final 100 kN reading forms a block of its own: grouping joins neighbouring readings, not
    // every reading with an equal load elsewhere in the table.
    auto [o2, l2] = block(g, 6, 0);
    EXPECT_EQ(o2.row, 6);
    EXPECT_EQ(l2.row, 6);

    // Eight readings: readings + 2; and a shorter record leaves no stale rows.
    setLevels(4, 2);
    // Passing true fills the tables from the record; passing false goes from the tables back to
    // the record.
    view->ExchangeTableData(true);
    EXPECT_EQ(g.GetRowCount(), 10);
    setLevels(1, 2);
    // Two readings bring back the 23-row minimum. Row 5 would belong to reading 3, which no longer
    // exists, so it must be blank.
    view->ExchangeTableData(true);
    EXPECT_EQ(g.GetRowCount(), 23);
    EXPECT_TRUE(cell(g, 5, 0).isEmpty());
}

TEST_F(ViewTest, LevelGroupingFollowsTheLevelRuleNotTheText)
{
    // 100.3 and 100.45 both show "100" but are two levels by the 0.1 rule.
    setKind(0, {{0, 1}});
    setRows({{100.3f, {0.1f}}, {100.3f, {0.2f}}, {100.45f, {0.3f}}, {100.45f, {0.4f}}});
    open();
    // Equal texts are the precondition of this test. If the two loads were displayed differently,
    // grouping by text would pass as well and the checks below would prove nothing.
    ASSERT_EQ(cell(detail(), 2, 0), cell(detail(), 4, 0));
    auto [o, l] = block(detail(), 2, 0);
    EXPECT_EQ(l.row, 3);
    auto [o2, l2] = block(detail(), 4, 0);
    EXPECT_EQ(o2.row, 4);
    EXPECT_EQ(l2.row, 5);
}

TEST_F(ViewTest, IntervalCellsFollowTheStandard)
{
    setKind(0, {{0, 1}});
    // Twelve readings at one load form a single level, so the interval list runs through rows 2 to
    // 13 without restarting.
    std::vector<Row> rows(12, Row{100, {0.5f}});
    setRows(rows);
    selectDbj15(false);
    open();
    QStringList got;
    for (int r = 2; r < 14; ++r) got << cell(detail(), r, 2);
    EXPECT_EQ(got.join(' '), QStringLiteral("0 5 15 30 45 60 90 120 150 180 210 240"));

    // Under this standard the first reading of a loaded level already counts as 5 minutes. The
    // sequence is therefore shifted by one entry and ends at 270 instead of 240.
    selectDbj15(true);
    view->ExchangeTableData(true);
    got.clear();
    for (int r = 2; r < 14; ++r) got << cell(detail(), r, 2);
    EXPECT_EQ(got.join(' '), QStringLiteral("5 15 30 45 60 90 120 150 180 210 240 270"));

    // A level at zero load starts at "0" even under DBJ15.
    rows.assign(3, Row{0, {0.0f}});
    setRows(rows);
    view->ExchangeTableData(true);
    EXPECT_EQ(cell(detail(), 2, 2), QStringLiteral("0"));
}

TEST_F(ViewTest, KpaModeShowsLoadsPerPlateArea)
{
    setKind(5, {{0, 1}});
    doc->m_dlgInitSet.m_nLoadUnit = 1;
    // Pressure is load over area: 100 kN / 0.5 = 200 kPa, the figure expected in both the detail
    // and the summary table.
    doc->m_dlgInitSet.m_fPlateArea = 0.5f;
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.7f}}});
    open();
    EXPECT_EQ(cell(detail(), 3, 0), QStringLiteral("200"));
    EXPECT_EQ(cell(detail(), 0, 0), QStringLiteral("控载\r\n(kPa)"));
    EXPECT_EQ(cell(summary(), 3, 1), QStringLiteral("200"));
    // Writing the table back must leave the record in kN. Storing the displayed 200 unconverted
    // would double the load at each exchange.
    view->ExchangeTableData(false);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].control, 100.0f);

    // A plate area of zero from an old file shows kN values, never inf.
    doc->m_dlgInitSet.m_fPlateArea = 0.0f;
    view->ExchangeTableData(true);
    EXPECT_EQ(cell(detail(), 3, 0), QStringLiteral("100"));
}

TEST_F(ViewTest, SummaryTableShapes)
{
    setKind(0, {{0, 1}});
    setLevels(5, 2);
    open();
    // This reference serves the first document only; the later blocks call summary() again after
    // each open().
    CGridCtrl& s = summary();
    EXPECT_EQ(s.GetRowCount(), 7);
    EXPECT_EQ(s.GetColumnCount(), 6);
    EXPECT_EQ(cell(s, 0, 0), QStringLiteral("序号"));
    EXPECT_EQ(block(s, 0, 0).second.row, 1);
    EXPECT_EQ(cell(s, 0, 2), QStringLiteral("历时(min)"));
    EXPECT_EQ(block(s, 0, 2).second.col, 3);
    EXPECT_EQ(cell(s, 0, 4), QStringLiteral("沉降(mm)"));
    EXPECT_EQ(cell(s, 1, 4), QStringLiteral("本级"));
    EXPECT_EQ(cell(s, 1, 5), QStringLiteral("累计"));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(cell(s, k + 2, 0), QString::number(k + 1));
    // Levels start at zero load and rise by 100 kN, so level index 2 is the 200 kN level and sits
    // in grid row 4.
    const Ztable_Struct& z = doc->m_WorkRecord.m_ztable[2];
    EXPECT_EQ(cell(s, 4, 1), QStringLiteral("200"));
    EXPECT_EQ(cell(s, 4, 3), QString::number(z.totalTime));
    EXPECT_EQ(cell(s, 4, 5), QString::asprintf("%.2f", double(z.totalSettle)));

    doc = std::make_unique<CVOK_QKIVDoc>();
    setKind(1, {{0, 1}});
    setLevels(2, 2);
    open();
    EXPECT_EQ(cell(summary(), 0, 4), QStringLiteral("上拔(mm)"));

    doc = std::make_unique<CVOK_QKIVDoc>();
    setKind(3, {{0, 0}, {1, 1}});
    setLevels(3, 2);
    open();
    // Four leading columns plus two for each displacement group: 4 + 2 + 2 = 8 with both groups in
    // use, and 6 with one.
    EXPECT_EQ(summary().GetColumnCount(), 8);
    EXPECT_EQ(cell(summary(), 0, 4), QStringLiteral("向上位移(mm)"));
    EXPECT_EQ(cell(summary(), 0, 6), QStringLiteral("向下位移(mm)"));
    // Repeating the call must not add a second pair of columns when the groups already have
    // theirs.
    view->AddSummaryGroupColumns();
    EXPECT_EQ(summary().GetColumnCount(), 8);

    doc = std::make_unique<CVOK_QKIVDoc>();
    setKind(3, {{0, 1}});
    setLevels(3, 2);
    open();
    EXPECT_EQ(summary().GetColumnCount(), 6);
    // With no upward gauge in use, the downward group takes the first displacement columns.
    EXPECT_EQ(cell(summary(), 0, 4), QStringLiteral("向下位移(mm)"));
}

// The summary's displacement heading follows a change of kind or of gauge groups, as the
// detail table's does.
TEST_F(ViewTest, SummaryDisplacementHeadingFollowsKindAndGaugeGroups)
{
    setKind(0, {{0, 1}});
    setLevels(2, 2);
    open();
    ASSERT_EQ(cell(summary(), 0, 4), QStringLiteral("沉降(mm)"));
    // This changes the document under an open view; the heading follows when ApplyTestKind runs.
    setKind(1, {{0, 1}});
    view->ApplyTestKind();
    EXPECT_EQ(cell(summary(), 0, 4), QStringLiteral("上拔(mm)"));

    doc = std::make_unique<CVOK_QKIVDoc>();
    setKind(3, {{0, 0}, {1, 1}});
    setLevels(3, 2);
    open();
    ASSERT_EQ(cell(summary(), 0, 4), QStringLiteral("向上位移(mm)"));
    setKind(3, {{1, 1}});  // the upward gauge is no longer in use
    // The record's derived tables are computed again for the reduced gauge set before the view
    // rebuilds its columns from it.
    doc->m_WorkRecord.RecalculateAll();
    view->ApplyTestKind();
    EXPECT_EQ(summary().GetColumnCount(), 6);
    EXPECT_EQ(cell(summary(), 0, 4), QStringLiteral("向下位移(mm)"));
}

TEST_F(ViewTest, SummaryColoursKeepAFirstLevelAboveTheSecondBlue)
{
    setKind(0, {{0, 1}});
    // The drop from 300 to 100 right after the first level must not count as unloading. Rows 3 to
    // 5 are the loading levels 100, 200 and 300, and only the last 100, in row 6, turns red.
    setRows({{300, {0.1f}}, {100, {0.2f}}, {200, {0.3f}}, {300, {0.4f}}, {100, {0.2f}}});
    open();
    ASSERT_EQ(summary().GetRowCount(), 7);
    EXPECT_EQ(summary().GetItemFgColor(3, 0), CVOK_QKIVView::kLoadingColour);
    EXPECT_EQ(summary().GetItemFgColor(5, 0), CVOK_QKIVView::kLoadingColour);
    EXPECT_EQ(summary().GetItemFgColor(6, 0), CVOK_QKIVView::kUnloadingColour);
}

TEST_F(ViewTest, RockFoundationThreeDecimals)
{
    setKind(9, {{0, 1}});
    // The setting asks for one decimal, yet this kind shows three in both tables: 1.2344 appears
    // as 1.234.
    doc->m_dlgSensorSet.m_nDecimals = 1;
    setRows({{0, {0.0f}}, {100, {1.2344f}}});
    open();
    EXPECT_EQ(cell(detail(), 3, 5), QStringLiteral("1.234"));
    EXPECT_EQ(cell(summary(), 3, 5), QString::asprintf("%.3f", double(doc->m_WorkRecord.m_ztable[1].totalSettle)));
}

TEST_F(ViewTest, OilPressureIsComputedWithoutChangingTheTest)
{
    setKind(0, {{0, 1}});
    // The loads probe three ranges: within the jacks' rating, above it, and practically zero.
    setRows({{400, {0.1f}}, {900, {0.2f}}, {0.000005f, {0.3f}}});
    CConversionDlg& conv = doc->m_dlgDataSet.m_conversion;
    conv.m_nMethod = CConversionDlg::methodSimple;
    conv.m_bOilEquation = false;
    // Four jacks of 200 kN give 800 kN at 63 MPa. A load of 400 converts to 400 / 800 * 63 = 31.5,
    // while 900 would give 70.875 and is held at 63.
    conv.m_nJackCount = 4;
    conv.m_fJackRatedPa = 63.0f;
    conv.m_fJackRatedForce = 200.0f;
    doc->m_WorkRecord.ChangeAllReadings([&](Data_Struct& d) { d.pressure = 0.0f; });  // all equal: follow the load
    open();
    EXPECT_FLOAT_EQ(view->ConvertLoadToPressure(0), 31.5f);
    EXPECT_FLOAT_EQ(view->ConvertLoadToPressure(1), 63.0f);
    // Proportion alone would give about 0.0000004 here, which this comparison does not accept as
    // zero, so a negligible load has to be treated as no load.
    EXPECT_FLOAT_EQ(view->ConvertLoadToPressure(2), 0.0f);
    EXPECT_FLOAT_EQ(view->GetOilPressureOfReading(0), 31.5f);
    EXPECT_EQ(cell(detail(), 2, 3), QStringLiteral("31.50"));
    // The pressures shown are computed for display; the stored zeros must survive opening and
    // filling.
    for (const Data_Struct& d : doc->m_WorkRecord.m_data) EXPECT_EQ(d.pressure, 0.0f);

    // A jack count outside 1..10 counts as one jack, and the settings keep their value.
    conv.m_nJackCount = 12;
    // With one jack the rating is 200 kN, so 400 kN would need 126 MPa and is held at 63.
    EXPECT_FLOAT_EQ(view->ConvertLoadToPressure(0), 63.0f);
    EXPECT_EQ(conv.m_nJackCount, 12);

    conv.m_nJackCount = 4;
    conv.m_bOilEquation = true;
    conv.m_fOilSlope = 2.0f;
    conv.m_fOilOffset = 1.0f;
    // The oil equation is slope * load + offset = 2 * 400 + 1 = 801. The rated pressure does not
    // limit this branch.
    EXPECT_FLOAT_EQ(view->ConvertLoadToPressure(0), 801.0f);

    // Stored pressures that differ are shown as stored; a negative one among them says none
    // was recorded for its reading.
    doc->m_WorkRecord.ChangeReading(0, [&](Data_Struct& changed) { changed.pressure = 12.5f; });
    doc->m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.pressure = -1.0f; });
    // Reading 0 now holds 12.5 while the others differ, so the stored value wins over the one
    // computed from the load.
    EXPECT_FLOAT_EQ(view->GetOilPressureOfReading(0), 12.5f);
    EXPECT_FLOAT_EQ(view->GetOilPressureOfReading(1), 0.0f);
    // The missing-value mark is shown as zero but must stay -1 in the record, or the reading would
    // look as if zero had been measured.
    EXPECT_EQ(doc->m_WorkRecord.m_data[1].pressure, -1.0f);
}

TEST_F(ViewTest, LogTableRowsAndColumns)
{
    setKind(0, {{0, 1}});
    setLevels(2, 2);
    auto entry = [](char kind, const QString& text, float before, float after) {
        Log_Struct e;
        e.kind = kind;
        // The text is cut to 30 GBK bytes. At two bytes per Chinese character, the 15-character
        // text used below fits exactly and must come back whole.
        const QByteArray b = gbk::encodeCut(text, 30);
        std::memcpy(e.text, b.constData(), size_t(b.size()));
        e.time.m_dt = 46000.25;  // 06:00:00
        e.oldValue = before;
        e.newValue = after;
        return e;
    };
    std::vector<Log_Struct>& log = doc->m_FileRecord.m_log;
    open();
    view->ToggleLogTab();
    ASSERT_EQ(view->TableTabs()->count(), 3);
    EXPECT_EQ(view->LogGrid()->GetRowCount(), 1);  // an empty log: the header row alone
    EXPECT_EQ(cell(*view->LogGrid(), 0, 2), QStringLiteral("修改内容"));

    // The old and new values of this observation-time entry are fractions of a day: 0.5 shows as
    // 12:00:00 and 0.75 as 18:00:00. The control entry after it shows plain numbers with two
    // decimals.
    log.push_back(entry(0, QStringLiteral("观测时间: 3行"), 0.5f, 0.75f));
    log.push_back(entry(1, QStringLiteral("一二三四五六七八九十一二三四五"), 1.5f, 2.25f));
    // The entries were pushed straight into the log behind the open view; switching to the log tab
    // is what brings them into the grid.
    view->ShowTableTab(2);
    CGridCtrl& g = *view->LogGrid();
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(cell(g, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(g, 1, 1), QStringLiteral("数据参数"));
    EXPECT_EQ(cell(g, 1, 3), QStringLiteral("06:00:00"));
    EXPECT_EQ(cell(g, 1, 4), QStringLiteral("12:00:00"));
    EXPECT_EQ(cell(g, 1, 5), QStringLiteral("18:00:00"));
    EXPECT_EQ(cell(g, 2, 1), QStringLiteral("控制参数"));
    EXPECT_EQ(cell(g, 2, 2), QStringLiteral("一二三四五六七八九十一二三四五"));
    EXPECT_EQ(cell(g, 2, 4), QStringLiteral("1.50"));
    EXPECT_EQ(g.GetColumnWidth(2), 100);
}

TEST_F(ViewTest, EveryPileTopGaugeInUseHasItsColumn)
{
    // Five pile-top gauges (more than the gauge dialog allows, as an older file may bring).
    setKind(3, {{0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}});
    setRows({{0, {0, 0, 0, 0, 0, 0}}, {100, {0.5f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}}});
    open();
    EXPECT_EQ(view->m_nPileTopGauges, 5);
    const int L = CVOK_QKIVView::LeadCount(view->m_nColumnMode);
    // One downward gauge and five pile-top gauges share the gauge columns, so the pile-top block
    // begins at L + 1.
    EXPECT_EQ(view->m_nGaugeColumns, 6);
    EXPECT_EQ(cell(detail(), 0, L + 1), QStringLiteral("桩顶位移(mm)"));
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(cell(detail(), 1, L + k), QStringLiteral("表%1").arg(k + 1));
        // Gauge k was given 1.0 + 0.1 * k at the second reading, so each column has a distinct
        // value and a swapped or dropped gauge is noticed.
        EXPECT_EQ(cell(detail(), 3, L + k), QString::asprintf("%.2f", 1.0 + 0.1 * k));
    }
}

TEST_F(ViewTest, GaugeCorrectionsRedrawTheCharts)
{
    setKind(0, {{0, 1}});
    setLevels(3, 2);
    open();
    // Clearing the flag on all seven charts first means that a 1 found afterwards was set by the
    // correction call.
    for (int c = 0; c < 7; ++c) view->Graph(c).m_bRescale = 0;
    // Only element 0 of the new corrections is non-zero, so the first gauge alone is corrected, by
    // 0.5.
    const float before[16] = {}, after[16] = {0.5f};
    view->ApplyGaugeCorrections(before, after);
    EXPECT_EQ(cell(detail(), 3, 5), QString::asprintf("%.2f", double(doc->m_WorkRecord.m_data[1].gauge[0])));
    for (int c = 0; c < 7; ++c) EXPECT_EQ(view->Graph(c).m_bRescale, 1) << c;
}

TEST_F(ViewTest, DetailBodyKeepsNoTextsAndAFillGivesEditedCellsBackToTheRecord)
{
    setKind(0, {{0, 1}, {1, 1}});
    setLevels(10, 20);
    open();
    CGridCtrl& g = detail();
    // Headings and the merged control-load cells are all the body stores.
    const int bound = 2 * g.GetColumnCount() + g.GetRowCount();
    EXPECT_LE(g.GetStoredCellCount(), bound);
    const QString shown = QString::asprintf("%.2f", double(doc->m_WorkRecord.m_data[8].gauge[1]));
    EXPECT_EQ(cell(g, 10, 6), shown);
    // A text or colour set by hand overrides this one cell; its neighbour in column 5 must go on
    // showing the record.
    g.SetItemText(10, 6, QStringLiteral("9.99"));
    g.SetItemFgColor(10, 6, 0x00FF00);
    EXPECT_EQ(cell(g, 10, 6), QStringLiteral("9.99"));
    EXPECT_EQ(g.GetItemFgColor(10, 6), 0x00FF00u);
    EXPECT_EQ(cell(g, 10, 5), QString::asprintf("%.2f", double(doc->m_WorkRecord.m_data[8].gauge[0])));
    // A fill discards the overrides. The cell returns to the recorded value and phase colour, and
    // the stored-cell count is back within the bound.
    view->ExchangeTableData(true);
    EXPECT_EQ(cell(g, 10, 6), shown);
    EXPECT_EQ(g.GetItemFgColor(10, 6), CVOK_QKIVView::kLoadingColour);
    EXPECT_LE(g.GetStoredCellCount(), bound);
}

TEST_F(ViewTest, ReadingsAppendedLiveShowAfterTheRefreshBesideTheFilledOnes)
{
    setKind(0, {{0, 1}, {1, 1}});
    setLevels(3, 4);
    // These flags, set before open(), turn the document from an opened test into a started
    // acquisition, the state in which rows are taken over by the live refresh.
    doc->m_bOpened = false;
    doc->m_bAcquisition = true;
    doc->m_bRestore = true;
    doc->m_bStarted = true;
    open();
    CGridCtrl& g = detail();
    // The first refresh takes in the 12 readings already present, so the later one has just the
    // appended reading to add.
    view->RefreshLiveDetailRows();
    const int n = int(doc->m_WorkRecord.m_data.size());
    ASSERT_EQ(n, 12);
    const QString before = cell(g, n + 1, 5);
    {
        // The record is changed under its lock, insertion and recalculation together, and the
        // scope releases the lock before the view is refreshed.
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        Data_Struct d;
        d.control = d.load = 300.0f;
        d.time = QStringLiteral("09:30:00");
        d.gauge[0] = 4.25f;
        d.gauge[1] = 4.5f;
        // Inserting at the current size appends. RecalculateAll must follow so that the derived
        // tables cover the new reading too.
        doc->m_WorkRecord.InsertReadings(doc->m_WorkRecord.m_data.size(), true, {d});
        doc->m_WorkRecord.RecalculateAll();
    }
    // The row below the last reading stays empty until the refresh takes the new one.
    EXPECT_TRUE(cell(g, n + 2, 0).isEmpty());
    view->RefreshLiveDetailRows();
    EXPECT_EQ(cell(g, n + 2, 0), QStringLiteral("300"));
    EXPECT_EQ(cell(g, n + 2, 2), QStringLiteral("09:30:00"));  // the interval column shows the time
    EXPECT_EQ(cell(g, n + 2, 5), QStringLiteral("4.25"));
    EXPECT_EQ(cell(g, n + 2, 6), QStringLiteral("4.50"));
    // Refreshing must leave the earlier rows as they were; the check after this one rules out that
    // two empty texts were compared.
    EXPECT_EQ(cell(g, n + 1, 5), before);
    EXPECT_FALSE(before.isEmpty());
}

TEST_F(ViewTest, SelfBalancedGroupsShowEachAverageTableInItsColumns)
{
    // Upward, downward and pile-top gauges: three average groups beside the gauges.
    setKind(3, {{0, 0}, {1, 1}, {2, 2}});
    // The gauges get different values at each loaded reading, so an average table placed under the
    // wrong group shows up as a mismatch.
    setRows({{0, {0, 0, 0}}, {100, {0.4f, 0.8f, 0.2f}}, {100, {0.6f, 1.1f, 0.3f}}, {200, {1.0f, 1.9f, 0.5f}}});
    open();
    const CTestRecord& rec = doc->m_WorkRecord;
    ASSERT_TRUE(rec.HasUpAndDownGauges());
    ASSERT_EQ(view->m_nPileTopGauges, 1);
    const int first = CVOK_QKIVView::LeadCount(view->m_nColumnMode) + view->m_nGaugeColumns;
    // Groups appear in the order upward, downward, pile top; m_xtable holds the downward averages
    // when upward gauges are also in use.
    const std::vector<Xtable_Struct>* groups[] = {&rec.m_upXtable, &rec.m_xtable, &rec.m_topXtable};
    for (int g = 0; g < 3; ++g) {
        ASSERT_EQ(groups[g]->size(), rec.m_data.size()) << g;
        for (int i = 0; i < int(rec.m_data.size()); ++i) {
            const Xtable_Struct& x = (*groups[g])[size_t(i)];
            const float values[3] = {x.increment, x.average, x.inLevel};
            // Value k of group g is in column first + 3 * g + k. With five leading and three gauge
            // columns first is 8, so the pile-top average (g = 2, k = 1) is in column 15.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(cell(detail(), i + 2, first + 3 * g + k), QString::asprintf("%.2f", double(values[k])))
                    << g << " " << i << " " << k;
        }
    }
    // Three groups of three fill first to first + 8, so nothing may appear at first + 9.
    EXPECT_TRUE(cell(detail(), 2, first + 9).isEmpty());
}
