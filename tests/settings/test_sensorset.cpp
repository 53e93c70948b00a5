/*
 * The tests cover a calibration record of 16 gauges with 21 points each, a displacement and a
 * frequency per point, plus one line parameter. They follow the tables through the binary archive,
 * through the lookup that turns a frequency into a displacement by interpolating between
 * neighbouring points, and through the text cells of the editing grid. Defaults serve as the
 * reference: a test changes a few entries and compares whole records, so an unwanted change
 * elsewhere shows up too.
 */
#include "platform/archive.h"
#include "platform/prompt.h"
#include "settings/sensorset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The index counts floats, not bytes, and is not checked, so the caller has to make sure of the
// block's size first. Copying the four bytes avoids reading a float through a misaligned pointer.
float floatAt(const QByteArray& bytes, int index)
{
    float v;
    std::memcpy(&v, bytes.constData() + 4 * index, 4);   // little-endian host
    return v;
}

} // namespace

TEST(SensorSetArchive, BlockIsDisplacementsThenFrequenciesThenParameter)
{
    auto set = std::make_unique<CSensorSet>();
    // The two edited entries have different gauge and point indices, so a swap of the dimensions
    // or of the tables would move them.
    set->m_fFrequency[2][5] = 13600.0f;
    set->m_fDisplacement[15][20] = -0.75f;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        set->Serialize(ar);
    }
    // 16 × 21 = 336 floats per table, so (336 + 336 + 1) × 4 = 2692 bytes.
    ASSERT_EQ(bytes.size(), 2692);
    EXPECT_EQ(floatAt(bytes, 0), 50.0f);                  // gauge 1, point 0
    EXPECT_EQ(floatAt(bytes, 20), 0.0f);                  // gauge 1, point 20
    EXPECT_EQ(floatAt(bytes, 15 * 21 + 20), -0.75f);      // last displacement
    EXPECT_EQ(floatAt(bytes, 336), 11868.0f);             // first frequency
    // Gauges are stored one after another: gauge index 2, point 5 lies at 336 + 42 + 5 = 383.
    EXPECT_EQ(floatAt(bytes, 336 + 2 * 21 + 5), 13600.0f);
    EXPECT_EQ(floatAt(bytes, 672), 162.17f);

    auto loaded = std::make_unique<CSensorSet>();
    CArchive ar(&bytes, CArchive::load);
    loaded->Serialize(ar);
    // The whole block has to be consumed, or data stored after it would be read from the wrong
    // place.
    EXPECT_EQ(ar.position(), 2692);
    EXPECT_TRUE(*loaded == *set);
}

TEST(SensorSetArchive, ShortBlockThrowsAndKeepsTheTables)
{
    auto edited = std::make_unique<CSensorSet>();
    edited->m_fLineParam1 = 99.0f;
    edited->m_fFrequency[0][0] = 1.0f;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        edited->Serialize(ar);
    }
    // The cuts fall before the first float, inside it, after it, at the end of the displacements
    // (336 × 4 = 1344), just before the parameter (672 × 4 = 2688) and one byte short. Even at
    // 2691, where the edited frequency is complete in the input, nothing may reach the target.
    for (int cut : {0, 3, 4, 1344, 2688, 2691}) {
        auto target = std::make_unique<CSensorSet>();
        QByteArray in = bytes.left(cut);
        CArchive ar(&in, CArchive::load);
        EXPECT_THROW(target->Serialize(ar), CArchiveException);
        EXPECT_TRUE(*target == CSensorSet()) << "cut at " << cut;
    }
}

// At a table point the stored displacement comes back exactly, hence the comparison without
// tolerance. Below the first frequency the first displacement holds and above the last one the
// last.
TEST(SensorSetLookup, TablePointsAndOutsideTheRange)
{
    const CSensorSet set;
    for (int g : {0, 7, 15}) {
        for (int p = 0; p < CSensorSet::kPoints; ++p)
            EXPECT_EQ(set.FrequencyToDisplacement(g, set.m_fFrequency[g][p]), set.m_fDisplacement[g][p])
                << "gauge " << g << " point " << p;
        EXPECT_EQ(set.FrequencyToDisplacement(g, 11867.0f), 50.0f);
        EXPECT_EQ(set.FrequencyToDisplacement(g, 0.0f), 50.0f);
        EXPECT_EQ(set.FrequencyToDisplacement(g, 19936.0f), 0.0f);
        EXPECT_EQ(set.FrequencyToDisplacement(g, 1e9f), 0.0f);
    }
    // Gauge indices run from 0 to 15; outside them the lookup returns 0 instead of reading past
    // the table.
    EXPECT_EQ(set.FrequencyToDisplacement(-1, 15000.0f), 0.0f);
    EXPECT_EQ(set.FrequencyToDisplacement(16, 15000.0f), 0.0f);
}

TEST(SensorSetLookup, BetweenPointsStaysBetweenTheirDisplacements)
{
    const CSensorSet set;
    // A raw even reading 2524 gives 200000000 / (5 * 2524) = 15847, between points 10 and 11.
    const float f = float(200000000 / (5 * 2524));
    ASSERT_EQ(f, 15847.0f);
    const float d = set.FrequencyToDisplacement(0, f);
    EXPECT_LT(d, 25.0f);
    EXPECT_GT(d, 22.5f);
    // 349 of the 412 frequency units between the points are covered: 25 - 2.5 × 349 / 412 is about
    // 22.88.
    EXPECT_NEAR(d, 25.0f - 2.5f * (15847.0f - 15498.0f) / (15910.0f - 15498.0f), 1e-4);

    // The result falls steadily over the whole table, with no jump at a point.
    float previous = set.FrequencyToDisplacement(0, 11868.0f);
    for (float x = 11869.0f; x <= 19935.0f; x += 1.0f) {
        const float y = set.FrequencyToDisplacement(0, x);
        ASSERT_LE(y, previous) << x;
        ASSERT_GE(previous - y, 0.0f);
        // Between points 10 and 11 a step of 1 changes the result by 2.5 / 412, about 0.006, so
        // 0.01 leaves room for rounding but catches a jump.
        ASSERT_LT(previous - y, 0.01f) << x;
        previous = y;
    }

    // A rising table of the user's is followed the other way.
    auto rising = std::make_unique<CSensorSet>();
    for (int p = 0; p < CSensorSet::kPoints; ++p) rising->m_fDisplacement[3][p] = 2.5f * p;
    EXPECT_NEAR(rising->FrequencyToDisplacement(3, f), 25.0f + 2.5f * (15847.0f - 15498.0f) / 412.0f, 1e-4);
}

TEST(SensorSetLookup, FlatStretchesOfAnEditedTableGiveNoNaN)
{
    auto set = std::make_unique<CSensorSet>();
    // Points 5 to 8 share one frequency, so an interpolation between two of them would divide by
    // zero. On exactly 14000 the last of the equal points decides.
    for (int p = 5; p <= 8; ++p) set->m_fFrequency[1][p] = 14000.0f;   // equal neighbours
    for (float x : {13999.0f, 14000.0f, 14001.0f}) {
        const float y = set->FrequencyToDisplacement(1, x);
        EXPECT_TRUE(std::isfinite(y)) << x;
        EXPECT_LE(y, set->m_fDisplacement[1][4]);
        EXPECT_GE(y, set->m_fDisplacement[1][9]);
    }
    EXPECT_EQ(set->FrequencyToDisplacement(1, 14000.0f), set->m_fDisplacement[1][8]);
}

// Row 0 names the gauges, row 1 the columns, and row r holds point r - 2. Gauge g, counted from 1,
// has its displacement in column 2g - 1 and its frequency in column 2g, so cell (22, 32) is point
// 20 of gauge 16.
TEST(SensorSetGrid, CellsShowTheTablesAndReadBack)
{
    auto set = std::make_unique<CSensorSet>();
    EXPECT_EQ(set->GridCellText(0, 0), QString());
    EXPECT_EQ(set->GridCellText(0, 1), QStringLiteral("#1"));
    EXPECT_EQ(set->GridCellText(0, 31), QStringLiteral("#16"));
    EXPECT_EQ(set->GridCellText(1, 0), QStringLiteral("编号"));
    EXPECT_EQ(set->GridCellText(1, 5), QStringLiteral("S"));
    EXPECT_EQ(set->GridCellText(1, 32), QStringLiteral("F"));
    EXPECT_EQ(set->GridCellText(22, 0), QStringLiteral("20"));
    EXPECT_EQ(set->GridCellText(3, 1), QStringLiteral("47.5"));   // C locale, not "47,5"
    EXPECT_EQ(set->GridCellText(22, 32), QStringLiteral("19935"));
    EXPECT_EQ(set->GridCellText(23, 0), QString());

    // Round trip through the cells changes nothing of the default tables.
    auto copy = std::make_unique<CSensorSet>(*set);
    copy->ReadGrid([&](int r, int c) { return set->GridCellText(r, c); });
    EXPECT_TRUE(*copy == *set);

    // One frequency cell of gauge 3 edited, one displacement cell emptied, one too long.
    const QString tooLong(130, QChar(u'1'));
    ScriptedPrompt prompt;
    // Row 7, column 6 is frequency [2][5]; rows 2 and 3 of column 1 are displacements [0][0] and
    // [0][1].
    copy->ReadGrid([&](int r, int c) {
        if (r == 7 && c == 6) return QStringLiteral("13600x");
        if (r == 2 && c == 1) return QString();
        if (r == 3 && c == 1) return tooLong;
        return set->GridCellText(r, c);
    });
    EXPECT_EQ(copy->m_fFrequency[2][5], 13600.0f);
    EXPECT_EQ(copy->m_fDisplacement[0][0], 0.0f);
    EXPECT_EQ(copy->m_fDisplacement[0][1], 47.5f);   // kept after the conversion's message
    // Only the overlong cell is reported. The trailing x and the empty cell are converted
    // silently, to 13600 and 0.
    EXPECT_EQ(prompt.shown.size(), 1u);
    // Undoing the two intended changes lets one comparison prove that the other entries were left
    // alone.
    copy->m_fFrequency[2][5] = set->m_fFrequency[2][5];
    copy->m_fDisplacement[0][0] = 50.0f;
    EXPECT_TRUE(*copy == *set);
}
