/*
 * Converts between jack load, oil pressure and A/D counts for a test. DeriveEquation runs the
 * derivation of the method in force, which turns that method's data into a line of pressure over
 * total load and a rated pressure, or into a mean ratio for the measured method. LoadToOilPressure
 * and OilPressureToLoad then use either that line or the plain proportion of the rated values,
 * depending on the method, the equation flag and the context. The line is therefore only as fresh
 * as the last derivation: change a method's data and DeriveEquation has to run again.
 */
#include "settings/conversiondlg.h"

#include "platform/archive.h"

#include <algorithm>
#include <cmath>

namespace {

// Loads, pressures and counts at or below this are taken as none.
constexpr double kTiny = 0.00001;

} // namespace

// The target keeps its own line, so after a copy the line may belong to other data until
// DeriveEquation runs. A new setting has to be added here by hand; where everything must be
// carried over, use plain assignment, as Serialize does.
CConversionDlg& CConversionDlg::CopyFrom(const CConversionDlg& other)
{
    m_nAdHigh = other.m_nAdHigh;
    m_nAdLow = other.m_nAdLow;
    m_fJackRatedPa = other.m_fJackRatedPa;
    m_fSensorRatedPa = other.m_fSensorRatedPa;
    m_fJackRatedForce = other.m_fJackRatedForce;
    m_nJackCount = other.m_nJackCount;
    std::copy(std::begin(other.m_fCalStress), std::end(other.m_fCalStress), m_fCalStress);
    std::copy(std::begin(other.m_fCalPa), std::end(other.m_fCalPa), m_fCalPa);
    m_nCalPairs = other.m_nCalPairs;
    m_fMeanRatio = other.m_fMeanRatio;
    std::copy(std::begin(other.m_bMeasUse), std::end(other.m_bMeasUse), m_bMeasUse);
    std::copy(std::begin(other.m_fMeasLoad), std::end(other.m_fMeasLoad), m_fMeasLoad);
    std::copy(std::begin(other.m_fShownLoad), std::end(other.m_fShownLoad), m_fShownLoad);
    std::copy(std::begin(other.m_fMeasRatio), std::end(other.m_fMeasRatio), m_fMeasRatio);
    std::copy(std::begin(other.m_bJackUse), std::end(other.m_bJackUse), m_bJackUse);
    std::copy(std::begin(other.m_fJackForce), std::end(other.m_fJackForce), m_fJackForce);
    std::copy(std::begin(other.m_fJackA), std::end(other.m_fJackA), m_fJackA);
    std::copy(std::begin(other.m_fJackB), std::end(other.m_fJackB), m_fJackB);
    m_nMethod = other.m_nMethod;
    return *this;
}

// Both branches must list the fields in the same order. With four bytes a field the block adds up
// as 16 for the head, 80 for the calibration rows, 8 for pair count and ratio and 160 for the five
// rows: 264.
void CConversionDlg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nMethod << m_fJackRatedPa << m_fJackRatedForce << m_nJackCount;
        for (int i = 0; i < kCalRows; ++i)
            ar << m_fCalStress[i] << m_fCalPa[i];
        ar << m_nCalPairs << m_fMeanRatio;
        for (int i = 0; i < kRows; ++i) {
            ar << m_bMeasUse[i] << m_fMeasLoad[i] << m_fShownLoad[i] << m_fMeasRatio[i]
               << m_bJackUse[i] << m_fJackForce[i] << m_fJackA[i] << m_fJackB[i];
        }
        return;
    }
    // Read into a copy so that a short archive leaves no half-read block behind.
    CConversionDlg t(*this);
    // Fields the archive does not carry, such as the A/D range, the sensor's rated pressure and
    // the line, reach the result through the copy and so keep their present values.
    ar >> t.m_nMethod >> t.m_fJackRatedPa >> t.m_fJackRatedForce >> t.m_nJackCount;
    for (int i = 0; i < kCalRows; ++i)
        ar >> t.m_fCalStress[i] >> t.m_fCalPa[i];
    ar >> t.m_nCalPairs >> t.m_fMeanRatio;
    for (int i = 0; i < kRows; ++i) {
        ar >> t.m_bMeasUse[i] >> t.m_fMeasLoad[i] >> t.m_fShownLoad[i] >> t.m_fMeasRatio[i]
           >> t.m_bJackUse[i] >> t.m_fJackForce[i] >> t.m_fJackA[i] >> t.m_fJackB[i];
    }
    *this = t;
}

float CConversionDlg::LoadFactorInForce() const
{
    return m_nMethod == methodMeasured && m_fMeanRatio > 0.0f ? m_fMeanRatio : 1.0f;
}

// A count out of range becomes 1 and is not clamped: 11 gives 1, not 10. Both conversions call
// this before they multiply by the count, which is why they are not const.
void CConversionDlg::RepairJackCount()
{
    if (m_nJackCount <= 0 || m_nJackCount > 10)
        m_nJackCount = 1;
}

// By the rated values, 4 jacks of 200 kN at 63 MPa give 800 kN in all, so 400 kN needs 31.5 MPa.
float CConversionDlg::LoadToOilPressure(float load, const LoadContext& ctx)
{
    RepairJackCount();
    if (load <= kTiny)
        return 0.0f;

    const float ratedLoad = m_nJackCount * m_fJackRatedForce;
    // Without a usable pressure channel the proportion yields 0; the line and the cap at the rated
    // pressure do not ask for this.
    const bool noChannel = ctx.pressureCoef <= kTiny || ctx.adHigh <= kTiny;
    // A rated load of 0 only comes from a file; it would divide by zero.
    auto byRatedValues = [&]() { return ratedLoad == 0.0f ? 0.0f : load * m_fJackRatedPa / ratedLoad; };

    float p;
    // Recording by hand is tested first and so wins even over an equation that was entered
    // directly.
    if (ctx.manualTest) {
        p = noChannel ? 0.0f : byRatedValues();
    } else if (m_bOilEquation || ctx.previousGeneration || ctx.loadEditedByHand
               || m_nMethod == methodTable || m_nMethod == methodEquation) {
        // The line is not capped: a load above the rated load gives more than the rated pressure
        // here.
        p = m_fOilSlope * load + m_fOilOffset;
    } else if (load > ratedLoad) {
        p = m_fJackRatedPa;
    } else {
        p = noChannel ? 0.0f : byRatedValues();
    }
    // A line with a negative offset can fall below zero for small loads; such a pressure is
    // returned as 0.
    return p <= kTiny ? 0.0f : p;
}

float CConversionDlg::OilPressureToLoad(float pressure, const LoadContext& ctx)
{
    RepairJackCount();
    if (pressure <= kTiny)
        return 0.0f;

    const float ratedLoad = m_nJackCount * m_fJackRatedForce;
    auto byRatedValues = [&]() {
        return m_fJackRatedPa == 0.0f ? 0.0f : pressure * ratedLoad / m_fJackRatedPa;
    };

    float q;
    if (ctx.manualTest) {
        q = byRatedValues();
    } else if (m_bOilEquation || ctx.previousGeneration || ctx.loadEditedByHand
               || m_nMethod == methodTable || m_nMethod == methodEquation) {
        // A flat line has no inverse and gives 0. With slope 0.5 and offset 1, 21 MPa gives 40 kN.
        q = m_fOilSlope == 0.0f ? 0.0f : (pressure - m_fOilOffset) / m_fOilSlope;
    } else if (pressure >= m_fJackRatedPa) {
        // Forwards every load above the rated load gives the rated pressure.
        q = ratedLoad;
    } else {
        q = byRatedValues();
    }
    return q <= kTiny ? 0.0f : q;
}

// The count is not clamped, so one below m_nAdLow gives a negative pressure. With 456 to 3716
// counts over 70 MPa, count 2086 lies halfway and gives 35 MPa; the casts keep the division from
// being done in integers.
float CConversionDlg::AdCountToOilPressure(int count) const
{
    const int span = m_nAdHigh - m_nAdLow;
    if (span == 0)
        return 0.0f;
    return float(count - m_nAdLow) / float(span) * m_fSensorRatedPa;
}

// 0.0702568 becomes 70.2568, plus a half and floored 70, so 0.070.
float CConversionDlg::RoundCoefficient(float pressureCoef)
{
    return float(std::floor(double(pressureCoef) * 1000.0 + 0.5) / 1000.0);
}

// With a low count of 456 and a coefficient of 0.0702568, count 1456 gives 1000 × 0.070 = 70 kN.
// Should adHigh lie below adLow, the outer max still returns adLow and the load is 0.
float CConversionDlg::AdCountToLoad(int count, int adLow, int adHigh, float pressureCoef)
{
    const int n = std::max(adLow, std::min(count, adHigh));
    return float(n - adLow) * RoundCoefficient(pressureCoef);
}

float CConversionDlg::PressureCoefficient(int tab, float sensorRatedPa, float jackRatedForce,
                                          int jackCount, int span, float jackRatedPa,
                                          float current)
{
    if (tab != methodSimple && tab != methodTable && tab != methodEquation)
        return current;
    const float denominator = span * jackRatedPa;
    if (denominator == 0.0f)
        return 1.0f;
    // On this tab the rated force is already the sum over the selected jacks, so multiplying by
    // the count would take the jacks in twice.
    if (tab == methodEquation)
        return sensorRatedPa * jackRatedForce / denominator;
    return sensorRatedPa * jackRatedForce * jackCount / denominator;
}

bool CConversionDlg::FitLine(const float* load, const float* pressure, int n, float& slope,
                             float& offset)
{
    slope = 0.0f;
    offset = 0.0f;
    if (n < 2)
        return false;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = load[i];
        const double y = pressure[i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    // This is 0 when all loads are equal, which fixes no slope. For (100, 10) and (200, 20) it is
    // 90000 − 100000 = −10000, and the slope is (9000 − 10000) / −10000 = 0.1 with offset 0.
    const double d = sx * sx - n * sxx;
    if (std::fabs(d) <= 0.001)
        return false;
    const double s = (sx * sy - n * sxy) / d;
    slope = float(s);
    offset = float((sy - sx * s) / n);
    return true;
}

// A method number outside the four, which an archive could bring in, changes nothing.
void CConversionDlg::DeriveEquation()
{
    switch (m_nMethod) {
    case methodSimple: DeriveSimple(); break;
    case methodTable: DeriveTable(); break;
    case methodEquation: DeriveJackEquations(); break;
    case methodMeasured: DeriveMeasured(); break;
    default: break;
    }
}

void CConversionDlg::DeriveSimple()
{
    // An entered equation is kept and read at the full load of the group: 4 jacks of 200 kN with
    // slope 0.05 and offset 1 give a rated pressure of 41 MPa.
    if (m_bOilEquation) {
        m_fJackRatedPa = m_nJackCount * m_fOilSlope * m_fJackRatedForce + m_fOilOffset;
        if (m_fJackRatedPa < 0.0f)
            m_fJackRatedPa = 0.0f;
        return;
    }
    // Otherwise the line runs through the origin and the rated point: 63 / 200 / 4 = 0.07875 MPa
    // per kN. The offset is cleared first because the slope is computed with it.
    m_fOilOffset = 0.0f;
    if (m_nJackCount != 0 && m_fJackRatedForce != 0.0f)
        m_fOilSlope = (m_fJackRatedPa - m_fOilOffset) / m_fJackRatedForce / m_nJackCount;
    else
        m_fOilSlope = 1.0f;
}

void CConversionDlg::DeriveTable()
{
    if (m_bOilEquation) {
        m_fJackRatedPa = m_nJackCount * m_fOilSlope * m_fJackRatedForce + m_fOilOffset;
    } else {
        float loads[kCalRows];
        float pressures[kCalRows];
        int n = 0;
        for (int i = 0; i < kCalRows; ++i) {
            // A row with a zero in either column counts as not filled in; gaps between rows are
            // closed up.
            if (m_fCalStress[i] != 0.0f && m_fCalPa[i] != 0.0f) {
                loads[n] = m_fCalStress[i];
                pressures[n] = m_fCalPa[i];
                ++n;
            }
        }
        float s = 1.0f;
        float b = 1.0f;
        if (n >= 2) {
            // If the points fix no line, FitLine sets both values to 0; the starting 1 and 1
            // survive only when no row is filled in.
            FitLine(loads, pressures, n, s, b);
        } else if (n == 1) {
            s = pressures[0] / loads[0];
            b = 0.0f;
        }
        // The table describes one jack, so its slope gives the rated pressure from the force of
        // one jack. The stored line is over the total load, hence the division by the count: 0.3
        // for one jack is 0.075 for four. The offset does not change with the count.
        m_fJackRatedPa = s * m_fJackRatedForce + b;
        m_fOilSlope = m_nJackCount != 0 ? s / m_nJackCount : s;
        m_fOilOffset = b;
    }
    if (m_fJackRatedPa < 0.0f)
        m_fJackRatedPa = 0.0f;
}

// Jacks on one line share the pressure, and each carries (P − b) / a. Summed, Q = P·s1 − s2, so P
// = Q / s1 + s2 / s1. Two jacks with a = 0.2 and b = 1 and 3 give s1 = 10 and s2 = 20, hence slope
// 0.1 and offset 2.
void CConversionDlg::DeriveJackEquations()
{
    if (!m_bOilEquation) {
        float s1 = 0.0f, s2 = 0.0f, sf = 0.0f;
        bool any = false;
        for (int i = 0; i < kRows; ++i) {
            // A jack with a slope of 0 would divide by zero; it is left out of the force sum as
            // well.
            if (!m_bJackUse[i] || m_fJackA[i] == 0.0f)
                continue;
            any = true;
            s1 += 1.0f / m_fJackA[i];
            s2 += m_fJackB[i] / m_fJackA[i];
            sf += m_fJackForce[i];
        }
        // Jacks whose 1/a cancel out fix no equation either.
        if (!any || s1 == 0.0f) {
            m_fOilSlope = 1.0f;
            m_fOilOffset = 1.0f;
        } else {
            m_fOilSlope = 1.0f / s1;
            m_fOilOffset = s2 / s1;
            m_fJackRatedForce = sf;
        }
    }
    // Done for an entered and a derived equation alike. No jack count appears, since the slope is
    // over the total load and the rated force is already that of the group.
    m_fJackRatedPa = m_fOilSlope * m_fJackRatedForce + m_fOilOffset;
    if (m_fJackRatedPa < 0.0f)
        m_fJackRatedPa = 0.0f;
}

// Ratios are refreshed for rows not in use too, but only rows in use enter the mean: 98 measured
// to 100 shown and 102 to 100 give 1.0. The line is not touched.
void CConversionDlg::DeriveMeasured()
{
    float sum = 0.0f;
    int used = 0;
    for (int i = 0; i < kRows; ++i) {
        m_fMeasRatio[i] = m_fShownLoad[i] == 0.0f ? 0.0f : m_fMeasLoad[i] / m_fShownLoad[i];
        if (m_bMeasUse[i]) {
            sum += m_fMeasRatio[i];
            ++used;
        }
    }
    // With no row in use the page refuses OK; the ratio confirmed last stays.
    if (used > 0)
        m_fMeanRatio = sum / used;
}
