// Jack pressure/load conversion block: conversions, derivations per method, copy and archive.
#include "settings/conversiondlg.h"

#include "platform/archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using Ctx = CConversionDlg::LoadContext;

// A block on the simple method with its equation derived, not entered.
CConversionDlg simpleBlock()
{
    CConversionDlg c;
    // With the flag off and method simple, conversions go by the rated values. A default block has
    // the equation in force and would give Q + 1 instead.
    c.m_bOilEquation = false;
    c.m_nMethod = CConversionDlg::methodSimple;
    return c;   // 4 jacks of 200 kN at 63 MPa
}

// A manual record converts by the rated values whatever the equation flag says, and without the
// limit at the rated load, so cases with this context can use a default block.
Ctx manual()
{
    Ctx ctx;
    ctx.manualTest = true;
    return ctx;
}

// Takes the block by non-const reference because the same Serialize call also loads, and so may
// change the object.
QByteArray store(CConversionDlg& c)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    c.Serialize(ar);
    return bytes;
}

// Copies the bytes instead of casting the pointer, so alignment does not matter. The offset is not
// checked against the size, so a caller has to be sure of the array's length first.
int32_t intAt(const QByteArray& b, int offset)
{
    int32_t v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

float floatAt(const QByteArray& b, int offset)
{
    float v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// A block whose every archived value differs from the defaults.
CConversionDlg filledBlock()
{
    // The fractions are multiples of powers of two, which float holds exactly, so the tests can
    // compare stored and reloaded values with EXPECT_EQ rather than a tolerance.
    CConversionDlg c;
    c.m_nMethod = 2;
    c.m_fJackRatedPa = 52.5f;
    c.m_fJackRatedForce = 320.0f;
    c.m_nJackCount = 3;
    for (int i = 0; i < 10; ++i) {
        // Load and pressure follow different rules, 10 and 0.75 in the first pair up to 100 and
        // 5.25 in the last, so swapped columns or shifted rows show up.
        c.m_fCalStress[i] = 10.0f * (i + 1);
        c.m_fCalPa[i] = 0.5f * (i + 1) + 0.25f;
    }
    c.m_nCalPairs = 7;
    c.m_fMeanRatio = 1.0625f;
    for (int i = 0; i < 5; ++i) {
        // The two use flags of a row are opposites (0 and 1, then 1 and 0), so a mix-up of the
        // measured row's flag with the jack's flag cannot pass.
        c.m_bMeasUse[i] = i % 2;
        c.m_fMeasLoad[i] = 100.0f + i;
        c.m_fShownLoad[i] = 90.0f + i;
        c.m_fMeasRatio[i] = 1.0f + i / 8.0f;
        c.m_bJackUse[i] = 1 - i % 2;
        c.m_fJackForce[i] = 150.0f + 10 * i;
        c.m_fJackA[i] = 0.125f * (i + 1);
        c.m_fJackB[i] = -0.5f * i;
    }
    return c;
}

// Compares just the fields the archive block carries. A/D counts, sensor range, equation and
// confirmed page are left out, because copying and loading treat them differently and those tests
// check them on their own.
void expectArchivedEqual(const CConversionDlg& a, const CConversionDlg& b)
{
    EXPECT_EQ(a.m_nMethod, b.m_nMethod);
    EXPECT_EQ(a.m_fJackRatedPa, b.m_fJackRatedPa);
    EXPECT_EQ(a.m_fJackRatedForce, b.m_fJackRatedForce);
    EXPECT_EQ(a.m_nJackCount, b.m_nJackCount);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.m_fCalStress[i], b.m_fCalStress[i]) << i;
        EXPECT_EQ(a.m_fCalPa[i], b.m_fCalPa[i]) << i;
    }
    EXPECT_EQ(a.m_nCalPairs, b.m_nCalPairs);
    EXPECT_EQ(a.m_fMeanRatio, b.m_fMeanRatio);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.m_bMeasUse[i], b.m_bMeasUse[i]) << i;
        EXPECT_EQ(a.m_fMeasLoad[i], b.m_fMeasLoad[i]) << i;
        EXPECT_EQ(a.m_fShownLoad[i], b.m_fShownLoad[i]) << i;
        EXPECT_EQ(a.m_fMeasRatio[i], b.m_fMeasRatio[i]) << i;
        EXPECT_EQ(a.m_bJackUse[i], b.m_bJackUse[i]) << i;
        EXPECT_EQ(a.m_fJackForce[i], b.m_fJackForce[i]) << i;
        EXPECT_EQ(a.m_fJackA[i], b.m_fJackA[i]) << i;
        EXPECT_EQ(a.m_fJackB[i], b.m_fJackB[i]) << i;
    }
}

} // namespace

TEST(ConversionLoadToPressure, RulesByContextAndMethod)
{
    struct Case {
        const char* what;
        std::function<void(CConversionDlg&, Ctx&)> setup;
        float load;
        float expected;
    };
    // Most expectations come from 4 jacks × 200 kN = 800 kN at 63 MPa: 400 kN gives 63 × 400 / 800
    // = 31.5 MPa, and 900 kN is held at 63. A manual record has no such limit, so 1600 kN gives
    // 126.
    const Case cases[] = {
        {"constructor values: equation 1·Q + 1", [](CConversionDlg&, Ctx&) {}, 100.0f, 101.0f},
        {"simple, above the rated load gives the rated pressure",
         [](CConversionDlg& c, Ctx&) { c = simpleBlock(); }, 900.0f, 63.0f},
        {"simple, within the rated load by the rated values",
         [](CConversionDlg& c, Ctx&) { c = simpleBlock(); }, 400.0f, 31.5f},
        {"simple, no pressure channel coefficient",
         [](CConversionDlg& c, Ctx& x) { c = simpleBlock(); x.pressureCoef = 0.0f; }, 400.0f, 0.0f},
        {"simple, no A/D high count",
         [](CConversionDlg& c, Ctx& x) { c = simpleBlock(); x.adHigh = 0; }, 400.0f, 0.0f},
        {"load edited by hand takes the equation",
         [](CConversionDlg& c, Ctx& x) { c = simpleBlock(); x.loadEditedByHand = true; }, 400.0f, 401.0f},
        {"older instrument file takes the equation",
         [](CConversionDlg& c, Ctx& x) { c = simpleBlock(); x.previousGeneration = true; }, 400.0f, 401.0f},
        {"table method takes the equation",
         [](CConversionDlg& c, Ctx&) {
             c = simpleBlock();
             // Method 1 uses the equation even though simpleBlock switched the flag off: 0.05 ×
             // 400 + 0.5 = 20.5 MPa.
             c.m_nMethod = 1;
             c.m_fOilSlope = 0.05f;
             c.m_fOilOffset = 0.5f;
         }, 400.0f, 20.5f},
        {"measured method converts by the rated values",
         [](CConversionDlg& c, Ctx&) { c = simpleBlock(); c.m_nMethod = 3; }, 400.0f, 31.5f},
        {"manual record by the rated values even with the equation in force",
         [](CConversionDlg&, Ctx& x) { x = manual(); }, 400.0f, 31.5f},
        {"manual record, no rated-value limit",
         [](CConversionDlg&, Ctx& x) { x = manual(); }, 1600.0f, 126.0f},
        {"manual record without coefficient",
         [](CConversionDlg&, Ctx& x) { x = manual(); x.pressureCoef = 0.00001f; }, 400.0f, 0.0f},
        {"manual record with a rated force of 0 from a file",
         [](CConversionDlg& c, Ctx& x) { x = manual(); c.m_fJackRatedForce = 0.0f; }, 400.0f, 0.0f},
        {"no load", [](CConversionDlg&, Ctx&) {}, 0.00001f, 0.0f},
        {"negative equation result", [](CConversionDlg& c, Ctx&) { c.m_fOilOffset = -200.0f; },
         100.0f, 0.0f},
    };
    for (const Case& k : cases) {
        // Block and context are new for each case, so no setup leaks into the next. A setup that
        // replaces either one as a whole must do so before it changes single fields.
        CConversionDlg c;
        Ctx ctx;
        k.setup(c, ctx);
        const float p = c.LoadToOilPressure(k.load, ctx);
        EXPECT_FLOAT_EQ(p, k.expected) << k.what;
        EXPECT_TRUE(std::isfinite(p)) << k.what;
    }
}

TEST(ConversionLoadToPressure, JackCountOutsideRangeIsRepairedToOne)
{
    // 0 and -3 lie below the accepted range and 11 is the first count above it; the upper bound 10
    // is checked separately below.
    for (int stored : {0, 11, -3}) {
        CConversionDlg c = simpleBlock();
        c.m_nJackCount = stored;
        // One jack of 200 kN at 63 MPa: 100 kN is half the rated load.
        EXPECT_FLOAT_EQ(c.LoadToOilPressure(100.0f, Ctx()), 31.5f) << stored;
        // The conversion writes the repaired count back into the block, so a caller sees 1
        // afterwards and not the stored value.
        EXPECT_EQ(c.m_nJackCount, 1) << stored;
    }
    CConversionDlg ten = simpleBlock();
    ten.m_nJackCount = 10;
    ten.LoadToOilPressure(100.0f, Ctx());
    EXPECT_EQ(ten.m_nJackCount, 10);
}

TEST(ConversionPressureToLoad, InvertsTheForwardRule)
{
    CConversionDlg c = simpleBlock();
    // The loads stay below the rated 800 kN because above it the forward rule returns 63 MPa for
    // every load, and the way back could not tell them apart.
    for (float q : {50.0f, 400.0f, 799.0f})
        EXPECT_NEAR(c.OilPressureToLoad(c.LoadToOilPressure(q, Ctx()), Ctx()), q, 1e-3) << q;
    EXPECT_FLOAT_EQ(c.OilPressureToLoad(63.0f, Ctx()), 800.0f);   // the rated pressure: the rated load

    CConversionDlg eq;   // 1·Q + 1
    EXPECT_FLOAT_EQ(eq.OilPressureToLoad(101.0f, Ctx()), 100.0f);
    // A slope of 0 has no inverse, so the load is 0 instead of the result of a division by zero.
    eq.m_fOilSlope = 0.0f;
    EXPECT_EQ(eq.OilPressureToLoad(50.0f, Ctx()), 0.0f);
    CConversionDlg noRated = simpleBlock();
    // In a manual record the rated pressure is the divisor on the way back; 0 there gives a load
    // of 0.
    noRated.m_fJackRatedPa = 0.0f;
    EXPECT_EQ(noRated.OilPressureToLoad(10.0f, manual()), 0.0f);
}

TEST(ConversionPressureChannel, CountsToPressureAndLoad)
{
    CConversionDlg c;   // 456..3716 spans 70 MPa
    EXPECT_FLOAT_EQ(c.AdCountToOilPressure(456), 0.0f);
    // 1630 counts are half of the span 3716 - 456 = 3260, hence half of 70 MPa.
    EXPECT_FLOAT_EQ(c.AdCountToOilPressure(456 + 1630), 35.0f);
    EXPECT_FLOAT_EQ(c.AdCountToOilPressure(3716), 70.0f);
    // Equal low and high counts leave a span of 0, which yields pressure 0 for any reading rather
    // than a division by zero.
    c.m_nAdHigh = c.m_nAdLow;
    EXPECT_EQ(c.AdCountToOilPressure(1000), 0.0f);

    // Clamped to ADL..ADH, coefficient rounded half up to three decimals.
    EXPECT_FLOAT_EQ(CConversionDlg::AdCountToLoad(1456, 456, 3716, 0.0702568f), 70.0f);
    // 100 counts are raised to the low limit 456, which leaves 0 counts above it. In the next
    // check 5000 is lowered to 3716, giving 3260 × 1.
    EXPECT_FLOAT_EQ(CConversionDlg::AdCountToLoad(100, 456, 3716, 0.0702568f), 0.0f);
    EXPECT_FLOAT_EQ(CConversionDlg::AdCountToLoad(5000, 456, 3716, 1.0f), 3260.0f);
    // 0.0625 is exact in binary and lies right on the half, so it shows the rounding direction:
    // 62.5 thousandths become 63.
    EXPECT_FLOAT_EQ(CConversionDlg::RoundCoefficient(0.0625f), 0.063f);
    EXPECT_FLOAT_EQ(CConversionDlg::RoundCoefficient(0.0624f), 0.062f);
}

TEST(ConversionCoefficient, LoadPerCountByConfirmedTab)
{
    const int span = 3716 - 456;
    // 70 MPa sensor, 4 jacks of 200 kN at 63 MPa.
    EXPECT_FLOAT_EQ(CConversionDlg::PressureCoefficient(0, 70.0f, 200.0f, 4, span, 63.0f, 9.0f),
                    70.0f * 200.0f * 4 / (span * 63.0f));
    // Tab 1 shares the formula of tab 0: the rated force is per jack and is multiplied by the jack
    // count.
    EXPECT_FLOAT_EQ(CConversionDlg::PressureCoefficient(1, 70.0f, 200.0f, 4, span, 63.0f, 9.0f),
                    70.0f * 200.0f * 4 / (span * 63.0f));
    // The equation method's rated force is already the sum over its jacks.
    EXPECT_FLOAT_EQ(CConversionDlg::PressureCoefficient(2, 70.0f, 800.0f, 4, span, 63.0f, 9.0f),
                    70.0f * 800.0f / (span * 63.0f));
    // Tab 3 and an unknown tab such as 7 return the last argument unchanged, here 9.
    EXPECT_EQ(CConversionDlg::PressureCoefficient(3, 70.0f, 200.0f, 4, span, 63.0f, 9.0f), 9.0f);
    EXPECT_EQ(CConversionDlg::PressureCoefficient(7, 70.0f, 200.0f, 4, span, 63.0f, 9.0f), 9.0f);
    // A span or rated pressure of 0 would be a divisor, so the coefficient falls back to 1 and not
    // to the passed 9.
    EXPECT_EQ(CConversionDlg::PressureCoefficient(0, 70.0f, 200.0f, 4, 0, 63.0f, 9.0f), 1.0f);
    EXPECT_EQ(CConversionDlg::PressureCoefficient(2, 70.0f, 200.0f, 4, span, 0.0f, 9.0f), 1.0f);
}

TEST(ConversionDerive, EquationAndRatedValuesPerMethod)
{
    struct Case {
        const char* what;
        std::function<void(CConversionDlg&)> setup;
        float slope, offset, ratedPa, ratedForce;
    };
    // The equation flag is cleared because DeriveEquation works out the line from the table only
    // when none was entered; the jack count matters since the table describes a single jack.
    auto table = [](CConversionDlg& c, int jacks) {
        c.m_bOilEquation = false;
        c.m_nMethod = 1;
        c.m_nJackCount = jacks;
    };
    auto equation = [](CConversionDlg& c) {
        c.m_bOilEquation = false;
        c.m_nMethod = 2;
    };
    const Case cases[] = {
        {"simple from rated values", [](CConversionDlg& c) { c = simpleBlock(); },
         0.07875f, 0.0f, 63.0f, 200.0f},
        {"simple with rated force 0", [](CConversionDlg& c) { c = simpleBlock(); c.m_fJackRatedForce = 0; },
         1.0f, 0.0f, 63.0f, 0.0f},
        {"simple, equation entered", [](CConversionDlg& c) {
             // An entered equation is kept and the rated pressure follows from it at the full load
             // of the jacks: 0.1 × 2 × 200 + 1 = 41.
             c.m_nMethod = 0; c.m_fOilSlope = 0.1f; c.m_fOilOffset = 1.0f; c.m_nJackCount = 2;
         }, 0.1f, 1.0f, 41.0f, 200.0f},
        {"simple, equation entered, negative", [](CConversionDlg& c) {
             // The same sum gives 0.1 × 400 - 50 = -10, and a negative rated pressure is held at
             // 0.
             c.m_nMethod = 0; c.m_fOilSlope = 0.1f; c.m_fOilOffset = -50.0f; c.m_nJackCount = 2;
         }, 0.1f, -50.0f, 0.0f, 200.0f},
        {"table, two pairs, two jacks", [&](CConversionDlg& c) {
             // Pairs need not be adjacent. The line through (100, 10) and (200, 20) has slope 0.1
             // for one jack; two jacks share the load, so it becomes 0.05, and the rated pressure
             // is 0.05 × 400 = 20.
             table(c, 2);
             c.m_fCalStress[0] = 100; c.m_fCalPa[0] = 10;
             c.m_fCalStress[3] = 200; c.m_fCalPa[3] = 20;
             c.m_fCalStress[5] = 300;   // half a pair takes no part
         }, 0.05f, 0.0f, 20.0f, 200.0f},
        {"table, one pair", [&](CConversionDlg& c) {
             // A single pair gives a line through the origin: 12 / 100 = 0.12, and 0.12 × 200 = 24
             // MPa.
             table(c, 1); c.m_fCalStress[0] = 100; c.m_fCalPa[0] = 12;
         }, 0.12f, 0.0f, 24.0f, 200.0f},
        {"table, no pair", [&](CConversionDlg& c) { table(c, 2); }, 0.5f, 1.0f, 201.0f, 200.0f},
        {"table, equal loads fix no line", [&](CConversionDlg& c) {
             table(c, 1);
             c.m_fCalStress[0] = 100; c.m_fCalPa[0] = 10;
             c.m_fCalStress[1] = 100; c.m_fCalPa[1] = 12;
         }, 0.0f, 0.0f, 0.0f, 200.0f},
        {"jack equations, two jacks", [&](CConversionDlg& c) {
             // Jacks share one pressure and their loads (P - b) / a add up. The sum of 1/a is 10 +
             // 5 = 15 and that of b/a is 10 + 10 = 20, so the slope is 1/15 and the offset 20/15.
             // At 300 + 200 = 500 kN the pressure is 520/15 = 104/3.
             equation(c);
             c.m_bJackUse[0] = 1; c.m_fJackA[0] = 0.1f; c.m_fJackB[0] = 1; c.m_fJackForce[0] = 300;
             c.m_bJackUse[1] = 1; c.m_fJackA[1] = 0.2f; c.m_fJackB[1] = 2; c.m_fJackForce[1] = 200;
             c.m_bJackUse[2] = 1; c.m_fJackA[2] = 0.0f;   // a = 0 is left out
         }, 1.0f / 15, 4.0f / 3, 104.0f / 3, 500.0f},
        {"jack equations, one jack", [&](CConversionDlg& c) {
             equation(c);
             c.m_bJackUse[4] = 1; c.m_fJackA[4] = 0.05f; c.m_fJackB[4] = 0.5f; c.m_fJackForce[4] = 1000;
         }, 0.05f, 0.5f, 50.5f, 1000.0f},
        {"jack equations, none selected", [&](CConversionDlg& c) { equation(c); },
         1.0f, 1.0f, 201.0f, 200.0f},
        {"jack equations whose 1/a cancel", [&](CConversionDlg& c) {
             // 1/0.5 and 1/-0.5 add up to 0, which cannot be inverted, so the result is the same
             // as with no jack selected: 1·Q + 1 and the rated force of 200.
             equation(c);
             c.m_bJackUse[0] = 1; c.m_fJackA[0] = 0.5f;
             c.m_bJackUse[1] = 1; c.m_fJackA[1] = -0.5f;
         }, 1.0f, 1.0f, 201.0f, 200.0f},
    };
    for (const Case& k : cases) {
        CConversionDlg c;
        k.setup(c);
        c.DeriveEquation();
        EXPECT_NEAR(c.m_fOilSlope, k.slope, 1e-6) << k.what;
        EXPECT_NEAR(c.m_fOilOffset, k.offset, 1e-5) << k.what;
        EXPECT_NEAR(c.m_fJackRatedPa, k.ratedPa, 1e-4) << k.what;
        EXPECT_FLOAT_EQ(c.m_fJackRatedForce, k.ratedForce) << k.what;
    }
}

TEST(ConversionDerive, MeasuredMethodAveragesRowsInUse)
{
    CConversionDlg c;
    c.m_nMethod = 3;
    // The rows in use have ratios 1.05 and 0.95, mean 1.0. Row 2 gets its ratio of 3.0 but is not
    // in use; counting it would lift the mean to about 1.67.
    c.m_bMeasUse[0] = 1; c.m_fMeasLoad[0] = 105; c.m_fShownLoad[0] = 100;
    c.m_bMeasUse[1] = 1; c.m_fMeasLoad[1] = 95;  c.m_fShownLoad[1] = 100;
    c.m_bMeasUse[2] = 0; c.m_fMeasLoad[2] = 300; c.m_fShownLoad[2] = 100;
    c.m_fMeasLoad[3] = 50;   // shown 0
    // Taken before the derivation, to show that the measured method changes only the ratios and
    // leaves equation and rated pressure alone.
    const float slope = c.m_fOilSlope, ratedPa = c.m_fJackRatedPa;
    c.DeriveEquation();
    EXPECT_FLOAT_EQ(c.m_fMeasRatio[0], 1.05f);
    EXPECT_FLOAT_EQ(c.m_fMeasRatio[2], 3.0f);
    // A shown load of 0 gives ratio 0 instead of an infinite one.
    EXPECT_EQ(c.m_fMeasRatio[3], 0.0f);
    EXPECT_FLOAT_EQ(c.m_fMeanRatio, 1.0f);
    EXPECT_EQ(c.m_fOilSlope, slope);
    EXPECT_EQ(c.m_fJackRatedPa, ratedPa);

    // With no row in use there is nothing to average, so the earlier mean stays and is not reset.
    CConversionDlg none;
    none.m_nMethod = 3;
    none.m_fMeanRatio = 0.75f;
    none.DeriveEquation();
    EXPECT_EQ(none.m_fMeanRatio, 0.75f);
}

TEST(ConversionCopy, CopiesSettingsButNotTheEquation)
{
    CConversionDlg source = filledBlock();
    // None of these fields is in the archive block, so they show where copying goes further than a
    // store and load: the channel limits and sensor range must arrive, the equation and its flag
    // must not.
    source.m_nAdHigh = 4000;
    source.m_nAdLow = 100;
    source.m_fSensorRatedPa = 60.0f;
    source.m_bOilEquation = false;
    source.m_fOilSlope = 0.25f;
    source.m_fOilOffset = 3.0f;
    source.m_nOkPage = 1;

    CConversionDlg target;
    // These differ from the source's 0.25 and 3 as well as from the constructor's 1 and 1, so both
    // a copy and a reset of the equation would be noticed.
    target.m_fOilSlope = 0.5f;
    target.m_fOilOffset = 2.0f;
    CConversionDlg& result = target.CopyFrom(source);
    EXPECT_EQ(&result, &target);
    expectArchivedEqual(target, source);
    EXPECT_EQ(target.m_nAdHigh, 4000);
    EXPECT_EQ(target.m_nAdLow, 100);
    EXPECT_EQ(target.m_fSensorRatedPa, 60.0f);
    EXPECT_TRUE(target.m_bOilEquation);
    EXPECT_EQ(target.m_fOilSlope, 0.5f);
    EXPECT_EQ(target.m_fOilOffset, 2.0f);
    // The source's page 1 is not taken over; the target stands at 3 after the copy.
    EXPECT_EQ(target.m_nOkPage, 3);
}

TEST(ConversionArchive, BlockLayoutIs264Bytes)
{
    CConversionDlg c = filledBlock();
    const QByteArray b = store(c);
    // Stops the test on a wrong size, since the reads below do not check bounds. The layout is 16
    // bytes of head, 10 pairs of 8, 8 for count and mean ratio, then 5 rows of 32: 16 + 80 + 8 +
    // 160 = 264.
    ASSERT_EQ(b.size(), CConversionDlg::kArchiveBytes);
    EXPECT_EQ(intAt(b, 0), 2);
    EXPECT_EQ(floatAt(b, 4), 52.5f);
    EXPECT_EQ(floatAt(b, 8), 320.0f);
    EXPECT_EQ(intAt(b, 12), 3);
    // Calibration pairs interleaved: load, pressure.
    EXPECT_EQ(floatAt(b, 16), 10.0f);
    EXPECT_EQ(floatAt(b, 20), 0.75f);
    EXPECT_EQ(floatAt(b, 16 + 8 * 9), 100.0f);
    EXPECT_EQ(floatAt(b, 20 + 8 * 9), 5.25f);
    EXPECT_EQ(intAt(b, 96), 7);
    EXPECT_EQ(floatAt(b, 100), 1.0625f);
    // Row 1 (of 0..4): use, measured, shown, ratio, jack use, force, a, b.
    const int row = 104 + 32;
    EXPECT_EQ(intAt(b, row), 1);
    EXPECT_EQ(floatAt(b, row + 4), 101.0f);
    EXPECT_EQ(floatAt(b, row + 8), 91.0f);
    EXPECT_EQ(floatAt(b, row + 12), 1.125f);
    EXPECT_EQ(intAt(b, row + 16), 0);
    EXPECT_EQ(floatAt(b, row + 20), 160.0f);
    EXPECT_EQ(floatAt(b, row + 24), 0.25f);
    EXPECT_EQ(floatAt(b, row + 28), -0.5f);
}

TEST(ConversionArchive, RoundTripKeepsWhatTheBlockDoesNotCarry)
{
    CConversionDlg source = filledBlock();
    QByteArray bytes = store(source);

    CConversionDlg target;
    // Values unlike the defaults, so a load that reset any of these fields would be caught as
    // surely as one that overwrote them.
    target.m_nAdHigh = 3000;
    target.m_nAdLow = 10;
    target.m_fSensorRatedPa = 55.0f;
    target.m_bOilEquation = false;
    target.m_fOilSlope = 0.3f;
    target.m_fOilOffset = 0.7f;
    CArchive in(&bytes, CArchive::load);
    target.Serialize(in);
    // Loading must use up exactly the block, or whatever follows it in an archive would be read
    // from the wrong place.
    EXPECT_EQ(in.position(), CConversionDlg::kArchiveBytes);
    expectArchivedEqual(target, source);
    EXPECT_EQ(target.m_nAdHigh, 3000);
    EXPECT_EQ(target.m_nAdLow, 10);
    EXPECT_EQ(target.m_fSensorRatedPa, 55.0f);
    EXPECT_FALSE(target.m_bOilEquation);
    EXPECT_EQ(target.m_fOilSlope, 0.3f);
    EXPECT_EQ(target.m_fOilOffset, 0.7f);
}

TEST(ConversionArchive, ShortArchiveThrowsAndChangesNothing)
{
    CConversionDlg source = filledBlock();
    QByteArray bytes = store(source);
    // With only the last byte gone, nearly every field could still be read. A load that assigned
    // as it went would leave the target half changed, which the comparison with the earlier copy
    // would show.
    bytes.chop(1);
    CConversionDlg target;
    const CConversionDlg before = target;
    CArchive in(&bytes, CArchive::load);
    EXPECT_THROW(target.Serialize(in), CArchiveException);
    expectArchivedEqual(target, before);
}
