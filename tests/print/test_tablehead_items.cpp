// The 23 report-header items and their values from a test's settings.
#include "print/headitems.h"
#include "print/test_tablehead_fixture.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

class HeadItemsTest : public HeadDocumentTest {
protected:
    void SetUp() override
    {
        // The base class must run first, since it creates the document that is filled here.
        HeadDocumentTest::SetUp();
        CInitSetDlg& p = m_doc->m_dlgInitSet;
        p.m_strProjectName = u("大桥");
        p.m_strTestingUnit = u("检测站");
        p.m_strPileNo = u("S-1");
        p.m_fPileDiameter = 800.0f;
        p.m_fDesignCapacity = 3000.0f;
        p.m_dateTest = COleDateTime(2024, 5, 1, 0, 0, 0);
        p.m_fPileLength = 20.5f;
        p.m_strDeviceNo = u("0A0B0C0D");
        p.m_fPlateArea = 2.0f;
        p.m_strPressSensorNo = u("P-7");
        p.m_strDispSensorNo = u("D-1~D-4");
        p.m_strJackNo = u("J-1");
        p.m_strStartTime = u("08:30:00");
        m_doc->m_strArchiveNo = u("A-99");
        CDataSetDlg& d = m_doc->m_dlgDataSet;
        d.m_fMaxLoad = 6000.0f;
        d.m_conversion.m_nJackCount = 3;
        d.m_conversion.m_fOilSlope = 0.0125f;
        d.m_conversion.m_fOilOffset = -0.5f;
    }
};

} // namespace

TEST_F(HeadItemsTest, ValuesFollowTheSettingsInTheirFormats)
{
    const std::vector<QString> values = headitems::Values(*m_doc);
    ASSERT_EQ(values.size(), size_t(headitems::kItemCount));
    ASSERT_EQ(headitems::Names().size(), size_t(headitems::kItemCount));
    const auto& exp = m_doc->m_vecExp[0];
    // The expected standard code is read from the document's own experience data, so the list must
    // have an entry before its first element is used below.
    ASSERT_FALSE(exp.m_vecStandards.empty());
    // The position in this list is the item's index, which the other tests use directly: 5 is the
    // design capacity, 7 the standard's code, 13 the estimated maximum load. The diameter of 800
    // feeds both item 4, as "800mm", and item 12, the plate shape. Item 22 joins the test date and
    // the start time.
    const std::vector<QString> expected = {
        u("大桥"), u("检测站"), u("S-1"), u("S-1"), u("800mm"), u("3000kN"), u("2024-05-01"),
        exp.m_vecStandards[0].m_strCode, u("20.50m"), u("0A0B0C0D"), QString(), u("2.00m²"),
        u("方形"), u("6000.00KN"), u("P-7"), u("A-99"), u("D-1~D-4"), u("3"),
        u("Y(MPa)=(0.0125)*X(KN)+(-0.5000)MPa"), u("J-1"), u("5,10,15,15,15,30,30,30,30(min)"),
        u("15,15,30,30,30,30,30,30,30(min)"), u("2024-05-01 08:30:00"),
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(values[i], expected[i]) << headitems::Names()[i].toStdString();
}

TEST_F(HeadItemsTest, KpaModeDividesTheLoadsByAPositiveArea)
{
    CInitSetDlg& p = m_doc->m_dlgInitSet;
    // Load unit 1 shows pressures: 3000 kN on 2 m² gives 1500 kPa. The two loads keep their own
    // formats, without decimals for the capacity and with two for the maximum load.
    p.m_nLoadUnit = 1;
    EXPECT_EQ(headitems::Values(*m_doc)[5], u("1500kPa"));
    // The estimated maximum load is a load like the capacity: 6000 kN on 2 m².
    EXPECT_EQ(headitems::Values(*m_doc)[13], u("3000.00KPa"));
    // No area: the loads are shown undivided rather than as infinite pressures.
    p.m_fPlateArea = 0.0f;
    // Only the division is dropped; the unit text remains that of the pressure mode.
    EXPECT_EQ(headitems::Values(*m_doc)[5], u("3000kPa"));
    EXPECT_EQ(headitems::Values(*m_doc)[13], u("6000.00KPa"));
}

TEST_F(HeadItemsTest, StandardCodeOfAnUnknownStandardIsEmpty)
{
    m_doc->m_dlgDataSet.m_nStandard = 999;
    EXPECT_TRUE(headitems::Values(*m_doc)[7].isEmpty());
    // The standard goes back to 0 so that the test type of -1 is alone responsible for the empty
    // code.
    m_doc->m_dlgDataSet.m_nStandard = 0;
    m_doc->m_dlgInitSet.m_nTestType = -1;
    EXPECT_TRUE(headitems::Values(*m_doc)[7].isEmpty());
}

TEST(HeadItems, PlateShapeFromTheDiameterField)
{
    // The field doubles as a shape code. Values at 1 or 2 select the round or the other shape,
    // with a small tolerance that accepts 1.000001 but not 2.1; anything else, including a real
    // diameter such as 800, gives the square.
    struct Case { float code; const char* text; } cases[] = {
        {0.0f, "方形"}, {1.0f, "圆形"}, {2.0f, "其他板形"}, {1.000001f, "圆形"},
        {800.0f, "方形"}, {0.5f, "方形"}, {-1.0f, "方形"}, {2.1f, "方形"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headitems::PlateShapeText(c.code), u(c.text)) << c.code;
}
