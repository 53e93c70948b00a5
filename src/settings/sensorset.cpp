#include "settings/sensorset.h"

#include "platform/archive.h"
#include "platform/cnum.h"
#include "record/mathoperation.h"

#include <memory>

namespace {

// Frequency-side values of the 21 default points, rising while the displacement falls.
constexpr float kDefaultFrequency[CSensorSet::kPoints] = {
    11868, 12185, 12515, 12855, 13206, 13566, 13935, 14312, 14698, 15093, 15498,
    15910, 16332, 16759, 17193, 17639, 18089, 18547, 19009, 19473, 19935,
};

} // namespace

void CSensorSet::SetDefaults()
{
    for (int g = 0; g < kGauges; ++g) {
        for (int p = 0; p < kPoints; ++p) {
            m_fDisplacement[g][p] = float(50.0 - 2.5 * p);
            m_fFrequency[g][p] = kDefaultFrequency[p];
        }
    }
    m_fLineParam1 = 162.17f;
}

void CSensorSet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (const auto& gauge : m_fDisplacement)
            for (float v : gauge) ar << v;
        for (const auto& gauge : m_fFrequency)
            for (float v : gauge) ar << v;
        ar << m_fLineParam1;
        return;
    }
    auto read = std::make_unique<CSensorSet>();
    for (auto& gauge : read->m_fDisplacement)
        for (float& v : gauge) ar >> v;
    for (auto& gauge : read->m_fFrequency)
        for (float& v : gauge) ar >> v;
    ar >> read->m_fLineParam1;
    *this = *read;
}

float CSensorSet::FrequencyToDisplacement(int gauge, float f) const
{
    if (gauge < 0 || gauge >= kGauges) return 0.0f;
    const float* freq = m_fFrequency[gauge];
    const float* disp = m_fDisplacement[gauge];
    const int last = kPoints - 1;

    int n = 0;
    while (n < kPoints && !(freq[n] > f)) ++n;
    if (f > freq[last]) return disp[last];
    if (f < freq[0]) return disp[0];
    if (n >= kPoints) return disp[last];   // f equals the last point's value
    if (n == 0) n = 1;
    // Every point before n is at or below f and point n above it, so the span is positive.
    // Interpolating between the two points keeps the result on the table whichever way the
    // displacements run; the line parameter would move it away from a falling table.
    const double f0 = freq[n - 1];
    const double f1 = freq[n];
    const double t = f1 > f0 ? (double(f) - f0) / (f1 - f0) : 0.0;
    return float(disp[n - 1] + t * (double(disp[n]) - disp[n - 1]));
}

QString CSensorSet::GridCellText(int row, int col) const
{
    if (row < 0 || row >= kGridRows || col < 0 || col >= kGridColumns) return {};
    if (row == 0) {
        // Gauge headings over each "S"/"F" pair; the pair's cells are merged.
        return col % 2 == 1 ? cnum::qformat("#%d", col / 2 + 1) : QString();
    }
    if (row == 1) {
        if (col == 0) return QStringLiteral("编号");
        return col % 2 == 1 ? QStringLiteral("S") : QStringLiteral("F");
    }
    const int point = row - 2;
    if (col == 0) return cnum::qformat("%d", point);
    const int gauge = (col - 1) / 2;
    return col % 2 == 1 ? cnum::qformat("%.1f", double(m_fDisplacement[gauge][point]))
                        : cnum::qformat("%.0f", double(m_fFrequency[gauge][point]));
}

void CSensorSet::ReadGrid(const CellText& cell)
{
    for (int g = 0; g < kGauges; ++g)
        for (int p = 0; p < kPoints; ++p)
            MathOperation::CStringToFloat(cell(p + 2, 2 * g + 1), &m_fDisplacement[g][p]);
    for (int g = 0; g < kGauges; ++g)
        for (int p = 0; p < kPoints; ++p)
            MathOperation::CStringToFloat(cell(p + 2, 2 * g + 2), &m_fFrequency[g][p]);
}
