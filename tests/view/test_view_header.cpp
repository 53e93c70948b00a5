// The report header block: the 23 named facts of a test, a definition laid out in lines with
// the full-width items on lines of their own, values refreshed by name, and the ruled block
// drawn into a rectangle.

#include "viewfixture.h"

#include "paintrecorder.h"

#include <algorithm>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A definition from rows of item names; each row fills its slots from the left.
TableHead_Struct definition(const std::vector<std::vector<const char*>>& rows)
{
    // Names and values go into one flat list in row order, while the layout marks which slots they
    // fill. A row holds at most three names, because slot 3 of a layout row is the item count and
    // a fourth name would land on it. A row of two gives {1, 1, 0, 2} if the unused slot starts at
    // zero.
    TableHead_Struct head;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t k = 0; k < rows[r].size(); ++k) {
            head.m_itemNames.push_back(u(rows[r][k]));
            head.m_itemValues.push_back(QStringLiteral("v"));
            head.m_layout[r][k] = 1;
        }
        head.m_layout[r][3] = int(rows[r].size());
    }
    return head;
}

using Line = std::array<int, 4>;

// Copies the first upTo lines as they stand, empty ones included, so a test can also check the
// blank line that follows a split row.
std::vector<Line> usedLines(const CVOK_QKIVDoc& doc, int upTo = 30)
{
    std::vector<Line> out;
    for (int i = 0; i < upTo; ++i)
        out.push_back({doc.m_curHeadGrid[i][0], doc.m_curHeadGrid[i][1], doc.m_curHeadGrid[i][2], doc.m_curHeadGrid[i][3]});
    return out;
}

// An absent item gives "<missing>" rather than an empty string, because an empty value is a legal
// result: 置换率 is expected to be "".
QString itemValue(const CVOK_QKIVDoc& doc, const char* name)
{
    for (size_t i = 0; i < doc.m_headItemNames.size(); ++i)
        if (doc.m_headItemNames[i] == u(name)) return doc.m_headItemValues[i];
    return QStringLiteral("<missing>");
}

}  // namespace

TEST_F(ViewTest, HeaderLayoutPutsFullWidthItemsOnLinesOfTheirOwn)
{
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> rows;
        std::vector<Line> lines;   // the first lines of the grid
    };
    const std::vector<Case> cases = {
        {"rows of three, two and one", {{"工程名称", "桩径", "桩长"}, {"检测日期", "检测单位"}, {"仪器编号"}},
         {{1, 1, 1, 3}, {1, 1, 0, 2}, {1, 0, 0, 1}, {0, 0, 0, 0}}},
        {"a normal item, then the jack equation in the first row",
         {{"工程名称", "千斤顶合方程"}, {"桩长"}},
         {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0, 1}}},
        {"a full-width item first keeps the line and the next item takes its slot",
         {{"位移传感器编号", "桩径", "桩长"}},
         {{1, 0, 0, 1}, {0, 1, 1, 2}, {0, 0, 0, 0}}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->LayoutReportHeader(definition(c.rows));
        const std::vector<Line> got = usedLines(*doc, int(c.lines.size()));
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(ViewTest, HeaderLayoutNeverRunsPastThirtyLines)
{
    open();
    // All three names are full-width items, so a row breaks into three lines followed by a blank
    // one, and ten rows would need 40 lines of a grid that has 30.
    std::vector<std::vector<const char*>> rows(10, {"加载读数间隔", "卸载读数间隔", "千斤顶编号"});
    TableHead_Struct head = definition(rows);
    view->LayoutReportHeader(head);
    // Each row takes three lines and leaves one empty: seven rows fit, and two lines of the
    // eighth.
    EXPECT_EQ(view->HeaderLineCount(), 7 * 3 + 2);
    EXPECT_EQ(doc->m_curHeadGrid[29][3], 1);
    // The items that found no line still stay in the name list: 30 names against 23 lines.
    EXPECT_EQ(doc->m_curHeadNames.size(), head.m_itemNames.size());
}

TEST_F(ViewTest, HeaderItemsComeFromTheSettings)
{
    CInitSetDlg& init = doc->m_dlgInitSet;
    init.m_strProjectName = QStringLiteral("大桥");
    init.m_strPileNo = QStringLiteral("P-7");
    init.m_fPileDiameter = 800.0f;
    init.m_fPileLength = 21.5f;
    init.m_fDesignCapacity = 3000.0f;
    init.m_fPlateArea = 2.0f;
    init.m_strStartTime = QStringLiteral("08:30:00");
    init.m_dateTest = COleDateTime(45000.0);   // 2023-03-15
    doc->m_dlgDataSet.m_fMaxLoad = 1200.0f;
    doc->m_dlgDataSet.m_conversion.m_nJackCount = 3;
    doc->m_dlgDataSet.m_conversion.m_fOilSlope = 0.0125f;
    doc->m_dlgDataSet.m_conversion.m_fOilOffset = -0.5f;
    doc->m_strArchiveNo = QStringLiteral("A-01");
    open();

    struct Case {
        const char* name;
        int loadUnit;
        float shape;
        std::vector<std::pair<const char*, const char*>> values;
    };
    // With a plate area of 2.00, the kPa case expects 3000 / 2 = 1500 and 1200 / 2 = 600. The two
    // loads differ in decimals and in the spelling of the unit, and the comparison is exact.
    const std::vector<Case> cases = {
        {"kN", 0, 800.0f,
         {{"工程名称", "大桥"}, {"试桩编号", "P-7"}, {"试点编号", "P-7"}, {"桩径", "800mm"}, {"设计承载力", "3000kN"},
          {"检测日期", "2023-03-15"}, {"桩长", "21.50m"}, {"置换率", ""}, {"承压板面积", "2.00m²"},
          {"承压板形状", "方形"}, {"最大预估荷载", "1200.00KN"}, {"原始档案编号", "A-01"}, {"千斤顶数量", "3"},
          {"千斤顶合方程", "Y(MPa)=(0.0125)*X(KN)+(-0.5000)MPa"},
          {"加载读数间隔", "5,10,15,15,15,30,30,30,30(min)"}, {"卸载读数间隔", "15,15,30,30,30,30,30,30,30(min)"},
          {"检测开始时间", "2023-03-15 08:30:00"}}},
        {"kPa divides the loads by the plate area", 1, 1.0f,
         {{"设计承载力", "1500kPa"}, {"最大预估荷载", "600.00KPa"}, {"承压板形状", "圆形"}}},
        {"plate shape 2", 1, 2.0f, {{"承压板形状", "其他板形"}}},
        {"plate shape 3", 1, 3.0f, {{"承压板形状", "方形"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        init.m_nLoadUnit = c.loadUnit;
        // This one field feeds both the 桩径 item and the plate shape text: 1 gives 圆形, 2 gives
        // 其他板形, and both 3 and 800 give 方形. That is why the shape cases vary a diameter.
        init.m_fPileDiameter = c.shape;
        view->BuildHeaderItems();
        // The items are built again for each case on the same document, so the list has to be
        // replaced. Appending would give 46 names in the second case.
        ASSERT_EQ(doc->m_headItemNames.size(), 23u);
        EXPECT_EQ(doc->m_headItemNames[16], u("位移传感器编号"));
        for (auto [name, value] : c.values) EXPECT_EQ(itemValue(*doc, name), u(value)) << name;
    }
}

TEST_F(ViewTest, FillHeaderValuesRefreshesKnownNamesOnly)
{
    doc->m_dlgInitSet.m_fPileLength = 33.25f;
    open();
    TableHead_Struct head = definition({{"桩长", "自定义项"}});
    // Values other than the default "v" tell the two outcomes apart: "old" has to give way to the
    // pile length, and "kept" belongs to a name that the fill does not know.
    head.m_itemValues = {QStringLiteral("old"), QStringLiteral("kept")};
    // The layout comes first, because the fill works on the current header that the layout has
    // just set.
    view->LayoutReportHeader(head);
    view->FillHeaderValues();
    ASSERT_EQ(doc->m_curHeadValues.size(), 2u);
    EXPECT_EQ(doc->m_curHeadValues[0], QStringLiteral("33.25m"));
    EXPECT_EQ(doc->m_curHeadValues[1], QStringLiteral("kept"));
}

TEST_F(ViewTest, HeaderBlockPlacesItemsInHalvesAndThirdsWithSeparators)
{
    open();
    view->LayoutReportHeader(definition({{"工程名称", "桩径", "桩长"}, {"检测日期", "检测单位"}, {"仪器编号"}}));
    PaintRecorder device(2400, 1000);
    QPainter p(&device);
    const CRect B(100, 200, 1900, 260);   // 1800 wide, three lines of 20
    view->PrintHeaderFrame(&p, B, 2);
    view->PrintHeaderText(&p, B, 2);
    p.end();

    const auto& texts = device.engine().texts;
    ASSERT_EQ(texts.size(), 6u);
    // Texts start 3 right of their slot and 2 below the top of their line. A line of three splits
    // 1800 into 600s, so 103, 703 and 1303; a line of two splits it into 900s, so 103 and 1003.
    const std::vector<std::pair<double, double>> at = {{103, 202}, {703, 202}, {1303, 202},
                                                       {103, 222}, {1003, 222}, {103, 242}};
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_NEAR(texts[i].baseline.x(), at[i].first, 0.01) << i;
        EXPECT_NEAR(texts[i].top, at[i].second, 1.0) << i;
    }
    EXPECT_EQ(texts[0].text, QStringLiteral("工程名称:  v"));

    // Vertical separators: 600 and 1200 on line 1, 900 on line 2, none on line 3.
    std::vector<std::tuple<double, double, double>> vertical;
    // The outer edges of the block are left out, so what remains are the separators between items.
    // Their x is taken from the block's left edge, but y stays in device coordinates.
    for (const RecordedLine& l : device.engine().lines)
        if (l.line.x1() == l.line.x2() && l.line.x1() != B.left && l.line.x1() != B.right)
            vertical.emplace_back(l.line.x1() - B.left, l.line.y1(), l.line.y2());
    std::sort(vertical.begin(), vertical.end());
    const std::vector<std::tuple<double, double, double>> expected = {{600, 200, 220}, {900, 220, 240}, {1200, 200, 220}};
    EXPECT_EQ(vertical, expected);
    // Rules across the block at every line boundary.
    int horizontal = 0;
    for (const RecordedLine& l : device.engine().lines)
        if (l.line.y1() == l.line.y2() && l.line.x1() == B.left && l.line.x2() == B.right) ++horizontal;
    EXPECT_EQ(horizontal, 1 + 3 + 1);   // top, three line bottoms, the bottom edge once more
}

// Items whose texts outgrow an even share get the room they need, the rulings follow them,
// and a line too long for the block steps its font down: no text runs into the next.
TEST_F(ViewTest, LongHeaderTextsTakeTheirRoomAndStepTheFontDown)
{
    doc->m_dlgInitSet.m_strProjectName = QStringLiteral("南站二期扩建工程第三标段桩基检测项目");
    open();
    view->LayoutReportHeader(definition({{"工程名称", "桩径", "桩长"}, {"工程名称", "检测单位", "桩长"}}));
    view->FillHeaderValues();
    // Index 4 is the second item of the second row, counting through rows of three. It is set
    // after the fill, so that the fill cannot replace it.
    doc->m_curHeadValues[4] = QString(40, QChar(0x6D4B));   // an over-long testing unit
    PaintRecorder device(2400, 1000);
    QPainter p(&device);
    QFont font = p.font();
    // At 16 pixels a Chinese character is about 16 wide. The project name of 18 characters needs
    // some 288, more than an even share of 200, and the 40 characters of the unit need about 640,
    // more than the whole block.
    font.setPixelSize(16);
    p.setFont(font);
    const CRect B(100, 200, 700, 240);   // 600 wide, two lines of 20
    view->PrintHeaderFrame(&p, B, 2);
    view->PrintHeaderText(&p, B, 2);
    p.end();

    const auto& texts = device.engine().texts;
    std::vector<double> separators;
    // Separators that start at y 200 belong to the first line; those of the second line start at
    // 220 and may stand elsewhere.
    for (const RecordedLine& l : device.engine().lines)
        if (l.line.x1() == l.line.x2() && l.line.x1() > B.left && l.line.x1() < B.right && l.line.y1() == 200)
            separators.push_back(l.line.x1());
    std::sort(separators.begin(), separators.end());
    ASSERT_EQ(separators.size(), 2u);
    std::vector<const RecordedText*> first;
    // Text tops lie near 202 on the first line and near 222 on the second, so 215 divides them.
    for (const RecordedText& t : texts)
        if (t.top < 215) first.push_back(&t);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0]->text.contains(QStringLiteral("桩基检测项目")));
    EXPECT_LE(first[0]->end, separators[0]);
    EXPECT_GE(first[1]->baseline.x(), separators[0]);
    EXPECT_LE(first[1]->end, separators[1]);
    EXPECT_GE(first[2]->baseline.x(), separators[1]);
    // Both lines are covered here. The second one fits inside the block only if its font was made
    // smaller.
    for (const RecordedText& t : texts) EXPECT_LE(t.end, B.right + 0.5) << t.text.toStdString();
}
