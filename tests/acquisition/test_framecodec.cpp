// Data-box frames: the requests built byte for byte, replies checked, classified and
// parsed, refusals of damaged or short frames, and the gauge-word conversion.
#include "acquisition/framecodec.h"
#include "document/vok_qkivdoc.h"
#include "settings/datasetdlg.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Runs a builder into a 200-byte buffer and returns the frame it wrote.
template <class Build>
Bytes Built(Build build)
{
    // A builder that refuses leaves length at 0, so the result is an empty vector. The expectation
    // here does not stop the test, and the caller's comparison then fails as well.
    BYTE out[200];
    int length = 0;
    EXPECT_TRUE(build(out, &length));
    return Bytes(out, out + length);
}

// A long reply with a correct checksum around the given control, address and data.
Bytes LongReply(BYTE control, BYTE address, const Bytes& data)
{
    // The length byte counts control and address besides the data. Three data bytes give 5, in a
    // frame of 4 + 5 + 2 = 11 bytes.
    const int l = int(data.size()) + 2;
    Bytes f{0x68, BYTE(l), BYTE(l), 0x68, control, address};
    for (BYTE b : data) f.push_back(b);
    // The sum starts behind the first 0x68 and covers both length bytes, the second 0x68, control,
    // address and data, hence l + 3 bytes. It has to be taken before the end byte is appended.
    f.push_back(FrameChecksum(f.data() + 1, l + 3));
    f.push_back(0x16);
    return f;
}

// The sum covers control, address and s but not the start byte 0x10. It goes into index 4, which
// holds a placeholder until then. Control 1, address 5 and s 0 give 6.
Bytes ShortReply(BYTE control, BYTE address, BYTE s)
{
    Bytes f{0x10, control, address, s, 0, 0x16};
    f[4] = FrameChecksum(f.data() + 1, 3);
    return f;
}

// Restores the global command variant when the test leaves its scope, also by an early return, so
// a changed variant cannot leak into tests that run later.
struct CommandVariantGuard {
    int saved = g_nCommandVariant;
    ~CommandVariantGuard() { g_nCommandVariant = saved; }
};

} // namespace

TEST(FrameCodecBuild, ShortFramesOfEveryTypeAndTheCommandVariant)
{
    CommandVariantGuard guard;
    struct Case { int type; BYTE c; BYTE s; BYTE sVariant; };
    // Types 3, 4, 5 and 13 share control 0x46 and differ in the s byte, to which variant 1 adds
    // 0x10. The other types have a control byte of their own and send s as 0 under both variants.
    const Case cases[] = {
        {3, 0x46, 0x01, 0x11}, {4, 0x46, 0x02, 0x12}, {5, 0x46, 0x04, 0x14}, {13, 0x46, 0x08, 0x18},
        {6, 0x45, 0, 0},       {7, 0x44, 0, 0},       {8, 0x42, 0, 0},       {9, 0x4B, 0, 0},
        {10, 0x4D, 0, 0},      {11, 0x4A, 0, 0},      {14, 0x4E, 0, 0},
    };
    BYTE out[200];
    int length = 0;
    for (const Case& c : cases) {
        for (int variant : {0, 1}) {
            g_nCommandVariant = variant;
            const BYTE s = variant ? c.sVariant : c.s;
            // The expected sum is worked out from the table row. Type 3 under variant 1 gives 0x46
            // + 0x05 + 0x11 = 0x5C.
            const Bytes expected{0x10, c.c, 0x05, s, BYTE(c.c + 0x05 + s), 0x16};
            EXPECT_EQ(Built([&](BYTE* o, int* n) { return BuildShortFrame(5, o, n, c.type); }), expected)
                << "type " << c.type << " variant " << variant;
        }
    }
    g_nCommandVariant = 0;
    // The same frame written out in literals, so the check does not rest on the sum formula of the
    // loop: 0x46 + 0x05 + 0x01 = 0x4C.
    EXPECT_EQ(Built([](BYTE* o, int* n) { return BuildShortFrame(5, o, n, 3); }), (Bytes{0x10, 0x46, 0x05, 0x01, 0x4C, 0x16}));
    for (int bad : {0, 1, 2, 12, 15, -1}) {
        // The odd starting value shows that a refused type leaves the caller's length untouched.
        // It does not become 0.
        length = -7;
        EXPECT_FALSE(BuildShortFrame(5, out, &length, bad)) << bad;
        EXPECT_EQ(length, -7);
    }
}

TEST(FrameCodecBuild, SetupFrameMaskModeAndRoundedCoefficient)
{
    // Entries 0 to 15 are the channels in use. Entries 16 and 17 choose the mode byte.
    char flags[18] = {};
    flags[0] = flags[1] = 1;
    flags[16] = 1;
    BYTE out[200];
    int length = 0;
    // The mask marks channels out of use, so with channels 0 and 1 in use it is 0xFF for the high
    // byte and 0xFC for the low one. The coefficient becomes 1841 thousandths, sent as 0x07 0x31,
    // and the bytes add up to 0x308, of which 0x08 is kept.
    EXPECT_EQ(Built([&](BYTE* o, int* n) { return BuildSetupFrame(5, o, n, flags, 1.8406f); }),
              (Bytes{0x68, 0x07, 0x07, 0x68, 0x48, 0x05, 0xFF, 0xFC, 0x12, 0x07, 0x31, 0x08, 0x16}));
    // 1.8404 rounds down to 1840, which is 0x0730. Together with 1.8406 above this tells rounding
    // from both truncation and rounding up.
    BuildSetupFrame(5, out, &length, flags, 1.8404f);
    EXPECT_EQ(out[9], 0x07);
    EXPECT_EQ(out[10], 0x30);
    EXPECT_TRUE(framecodec::CheckFrame(out, length));

    struct Mode { char f16, f17; BYTE mode; };
    // Flag 16 gives the high digit of the mode byte and flag 17 the low one, 1 when set and 2 when
    // clear. The last case shows that a flag of 2 counts as set, so the test is for non-zero.
    for (Mode m : {Mode{1, 1, 0x11}, Mode{0, 1, 0x21}, Mode{0, 0, 0x22}, Mode{1, 0, 0x12}, Mode{2, 0, 0x12}}) {
        flags[16] = m.f16;
        flags[17] = m.f17;
        BuildSetupFrame(5, out, &length, flags, 1.0f);
        EXPECT_EQ(out[8], m.mode) << int(m.f16) << "/" << int(m.f17);
    }
    // Channels 8 and 15 out of use set bits 0 and 7 of the high mask byte.
    for (int ch = 0; ch < 16; ++ch) flags[ch] = 1;
    flags[8] = flags[15] = 0;
    BuildSetupFrame(5, out, &length, flags, 1.0f);
    EXPECT_EQ(out[6], 0x81);
    EXPECT_EQ(out[7], 0x00);
}

TEST(FrameCodecBuild, CoefficientRoundingKeepsAnExactHalfDown)
{
    EXPECT_EQ(framecodec::CoefficientThousandths(1.8406f), 1841);
    EXPECT_EQ(framecodec::CoefficientThousandths(1.8404f), 1840);
    // 0.0625 is exact in binary, so the product is a true half and not a neighbour of it. An
    // ordinary round-half-up would give 63 here.
    EXPECT_EQ(framecodec::CoefficientThousandths(0.0625f), 62);  // 62.5 exactly stays down
    EXPECT_EQ(framecodec::CoefficientThousandths(0.0f), 0);
    // The box's field is 16 bits of thousandths: what it cannot carry saturates.
    EXPECT_EQ(framecodec::CoefficientThousandths(65.535f), 65535);
    EXPECT_EQ(framecodec::CoefficientThousandths(65.536f), 65535);
    // The limit has to be applied before the conversion to an integer, because converting a
    // floating value outside the integer's range is undefined in C++.
    EXPECT_EQ(framecodec::CoefficientThousandths(3e9f), 65535);
    EXPECT_EQ(framecodec::CoefficientThousandths(-1.0f), 0);
    // NaN compares false with any number, so a plain "less than 0" test would let it through to
    // the conversion.
    EXPECT_EQ(framecodec::CoefficientThousandths(std::nanf("")), 0);
}

TEST(FrameCodecBuild, LoadValuesAndWordFrames)
{
    BYTE out[200];
    int length = 0;
    // The first three values take two bytes each, high byte first (300 is 0x012C), and the last
    // two one byte each. With control and address that makes the length 10, or 0x0A.
    EXPECT_EQ(Built([](BYTE* o, int* n) { return BuildLoadValuesFrame(5, o, n, 300, 20, 20, 30, 20); }),
              (Bytes{0x68, 0x0A, 0x0A, 0x68, 0x47, 0x05, 0x01, 0x2C, 0x00, 0x14, 0x00, 0x14, 0x1E, 0x14, 0x4F, 0x16}));
    // Values 1 and 2 saturate (a negative one too); value 3 goes out as its low 16 bits.
    BuildLoadValuesFrame(5, out, &length, 70000, -1, 0x12345, 300, 20);
    // The fourth value keeps just its low byte: 300 is 0x12C and goes out as 0x2C, so a caller has
    // to keep it within 0 to 255.
    EXPECT_EQ(Bytes(out + 6, out + 14), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x23, 0x45, 0x2C, 0x14}));
    EXPECT_TRUE(framecodec::CheckFrame(out, length));

    // The word goes out high byte first. The sum is 268, or 0x10C, so the frame carries 0x0C.
    EXPECT_EQ(Built([](BYTE* o, int* n) { return BuildWordFrame(7, o, n, 0x1234); }),
              (Bytes{0x68, 0x04, 0x04, 0x68, 0x4F, 0x07, 0x12, 0x34, BYTE(4 + 4 + 0x68 + 0x4F + 7 + 0x12 + 0x34), 0x16}));
}

TEST(FrameCodecClassify, KindsAddressesAndRefusals)
{
    struct Case { Bytes frame; int kind; BYTE address; };
    // Ten known control codes map to kinds 1 to 10. The last two rows are intact frames with codes
    // that have no kind. 0x8B shows that the high bit is not masked off, or it would pass as code
    // 11.
    const Case cases[] = {
        {LongReply(5, 3, {0, 3, 0}), 1, 3},
        {LongReply(11, 4, {0, 0, 0, 0}), 2, 4},
        {ShortReply(1, 5, 0), 3, 5},
        {LongReply(4, 6, {}), 4, 6},
        {ShortReply(3, 7, 0), 5, 7},
        {LongReply(10, 8, {0, 0, 0, 1, 0xC8, 0x0E, 0x84}), 6, 8},
        {LongReply(9, 9, {8, 0}), 7, 9},
        {ShortReply(12, 10, 0), 8, 10},
        {LongReply(14, 11, Bytes(9, 0)), 9, 11},
        {ShortReply(15, 12, 1), 10, 12},
        {ShortReply(2, 5, 0), -1, 5},
        {LongReply(0x0B | 0x80, 5, {0, 0, 0, 0}), -1, 5},
    };
    for (const Case& c : cases) {
        // 0xEE is no address used in the table, so a match proves that the address was written.
        // That also holds for an intact frame whose kind is unknown and comes back as -1.
        BYTE address = 0xEE;
        EXPECT_EQ(ClassifyFrame(c.frame.data(), int(c.frame.size()), &address), c.kind);
        EXPECT_EQ(address, c.address);
    }

    const Bytes ack = ShortReply(1, 5, 0);
    Bytes badSum = ack;
    badSum[4] ^= 1;
    Bytes badEnd = ack;
    badEnd[5] = 0x17;
    // Sum and end byte of this frame are right (1 + 5 + 0 = 6), so the start byte 0x55 is the
    // reason for the refusal.
    const Bytes junk{0x55, 0x01, 0x05, 0x00, 0x06, 0x16};
    Bytes lengthLie = LongReply(9, 5, {8, 0});
    lengthLie[2] = 5;  // the two length bytes disagree
    for (const Bytes& f : {badSum, badEnd, junk, lengthLie}) {
        BYTE address = 0xEE;
        EXPECT_EQ(ClassifyFrame(f.data(), int(f.size()), &address), -1);
    }
    // A frame cut short or given with surplus bytes is not the frame it starts.
    EXPECT_EQ(ClassifyFrame(ack.data(), 5, nullptr), -1);
    // A length byte of 4 calls for exactly 10 bytes, so 9 and 11 are both refused. The null
    // address pointer is allowed and means the caller does not want the address.
    Bytes longer = LongReply(9, 5, {8, 0});
    EXPECT_EQ(ClassifyFrame(longer.data(), int(longer.size()) - 1, nullptr), -1);
    longer.push_back(0);
    EXPECT_EQ(ClassifyFrame(longer.data(), int(longer.size()), nullptr), -1);
    EXPECT_EQ(ClassifyFrame(nullptr, 6, nullptr), -1);
}

class FrameCodecParse : public ::testing::Test {
protected:
    CVOK_QKIVDoc doc;
    void SetUp() override
    {
        doc.m_nAdLow = 456;
        doc.m_nAdHigh = 3716;
        doc.m_fRunPressureCoef = 1.8406f;
        doc.m_dlgDataSet.m_bPressureShieldOn = 0;
        doc.m_dlgDataSet.m_fPressureShield = 0.0f;
        // Comes after the assignments above. The tests below repeat it when they change a dialog
        // field, before they parse again.
        doc.HandSettingsToRun();
    }
};

TEST_F(FrameCodecParse, ReadingsReplyGaugesAndLoad)
{
    // The bitmap 0x0003 names channels 0 and 1, its high byte first. One 3-byte word follows for
    // each named channel, then the pressure word. The words are 0x65 = 101 and 0x3E9 = 1001, times
    // 0.00124, and the pressure is 0x0800 = 2048.
    const Bytes f{0x68, 0x0C, 0x0C, 0x68, 0x0B, 0x05, 0x00, 0x03, 0x00, 0x00, 0x65, 0x00, 0x03, 0xE9, 0x08, 0x00, 0xEC, 0x16};
    char present[16];
    float values[16];
    float load = 0;
    ASSERT_TRUE(ParseReadings(f.data(), int(f.size()), present, values, &load, &doc));
    EXPECT_EQ(present[0], 1);
    EXPECT_EQ(present[1], 1);
    // Both arrays start uninitialised, so the parser has to clear the entries of absent channels
    // itself.
    for (int ch = 2; ch < 16; ++ch) {
        EXPECT_EQ(present[ch], 0);
        EXPECT_EQ(values[ch], 0.0f);
    }
    EXPECT_FLOAT_EQ(values[0], 0.12524f);
    EXPECT_FLOAT_EQ(values[1], 1.24124f);
    // (2048 - 456) * 1.841 = 2930.872. The coefficient 1.8406 counts rounded to thousandths, as it
    // is sent to the box.
    EXPECT_FLOAT_EQ(load, 2930.872f);

    // The shield value is added while shielding is on; an A/D value below the range is raised.
    doc.m_dlgDataSet.m_bPressureShieldOn = 1;
    doc.m_dlgDataSet.m_fPressureShield = 5.0f;
    doc.HandSettingsToRun();
    ASSERT_TRUE(ParseReadings(f.data(), int(f.size()), present, values, &load, &doc));
    EXPECT_FLOAT_EQ(load, 2935.872f);
    // The shield value stays at 5 while the switch goes off, so the load of 0 below also shows
    // that the value is ignored then. The A/D value 16 is raised to 456, which leaves nothing to
    // multiply.
    doc.m_dlgDataSet.m_bPressureShieldOn = 0;
    doc.HandSettingsToRun();
    const Bytes low = LongReply(11, 5, {0x00, 0x00, 0x00, 0x10});
    ASSERT_TRUE(ParseReadings(low.data(), int(low.size()), present, values, &load, &doc));
    EXPECT_EQ(load, 0.0f);
    // No upper bound in the readings reply.
    const Bytes high = LongReply(11, 5, {0x00, 0x00, 0x10, 0x00});
    ASSERT_TRUE(ParseReadings(high.data(), int(high.size()), present, values, &load, &doc));
    // 4096 lies above the range's end of 3716 and still counts in full: 3640 * 1.841 = 6701.24.
    EXPECT_FLOAT_EQ(load, float((4096 - 456) * 1.841));
}

TEST_F(FrameCodecParse, ReadingsReplyWithMoreBitsThanWordsIsRefused)
{
    // The bitmap names three channels but the frame carries two words and the pressure.
    const Bytes f = LongReply(11, 5, {0x00, 0x07, 0, 0, 0x65, 0, 0x03, 0xE9, 0x08, 0x00});
    char present[16];
    float values[16];
    float load = 0;
    EXPECT_FALSE(ParseReadings(f.data(), int(f.size()), present, values, &load, &doc));
    // One channel needs 2 + 3 + 2 data bytes. These 5 end behind the gauge word, so there is no
    // pressure to read.
    const Bytes noPressure = LongReply(11, 5, {0x00, 0x01, 0, 0, 0x65});
    EXPECT_FALSE(ParseReadings(noPressure.data(), int(noPressure.size()), present, values, &load, &doc));
    // All sixteen channels in the longest reply the bitmap allows.
    Bytes data{0xFF, 0xFF};
    // Channel ch gets the word 2 * ch + 1, so a word assigned to the wrong channel would show.
    // Channel 15 has 31.
    for (int ch = 0; ch < 16; ++ch) data.insert(data.end(), {0, 0, BYTE(2 * ch + 1)});
    data.insert(data.end(), {0x01, 0xC8});
    const Bytes all = LongReply(11, 5, data);
    ASSERT_TRUE(ParseReadings(all.data(), int(all.size()), present, values, &load, &doc));
    EXPECT_FLOAT_EQ(values[15], float(31 * 0.00124));
    EXPECT_EQ(load, 0.0f);
}

TEST_F(FrameCodecParse, PressureReplyClampedToTheRange)
{
    struct Case { int r; float load; };
    // Unlike the readings reply, this one limits the A/D value at both ends: 100 is raised to 456
    // and gives 0, 60000 is lowered to 3716 and gives 3260 * 1.841 = 6001.66.
    for (Case c : {Case{0x0800, float((2048 - 456) * 1.841)}, Case{100, 0.0f}, Case{60000, float((3716 - 456) * 1.841)}}) {
        const Bytes f = LongReply(9, 5, {BYTE(c.r >> 8), BYTE(c.r)});
        float load = -1;
        ASSERT_TRUE(ParsePressureReply(f.data(), int(f.size()), &load, &doc));
        EXPECT_FLOAT_EQ(load, c.load) << c.r;
    }
    // Length and checksum are right here, so the control code alone makes the parser refuse the
    // frame.
    const Bytes wrongKind = LongReply(10, 5, {8, 0});
    float load = -1;
    EXPECT_FALSE(ParsePressureReply(wrongKind.data(), int(wrongKind.size()), &load, &doc));
    const Bytes tooShort = LongReply(9, 5, {8});
    EXPECT_FALSE(ParsePressureReply(tooShort.data(), int(tooShort.size()), &load, &doc));
}

TEST_F(FrameCodecParse, SensorFlagsTakeBackALostGauge)
{
    // Channels 0, 2 and 9 reported; flag 16 set.
    const Bytes f = LongReply(5, 5, {0x02, 0x05, 0x01});
    // Channel 0 is the one gauge in use before the reply. Channels 2 and 9 are both reported but
    // differ in what was found at connection, and that decides which of them is taken back.
    doc.m_bRunGaugeInUse.fill(false);
    doc.m_bRunGaugeInUse[0] = true;
    doc.m_bGaugePresent[2] = 1;      // lost during the run, present at connection
    doc.m_bGaugePresent[9] = 0;      // never found at connection
    doc.m_bGaugeReturned = 0;
    char flags[17];
    ASSERT_TRUE(ParseSensorFlags(f.data(), int(f.size()), flags, &doc));
    const char expected[17] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(Bytes(flags, flags + 17), Bytes(expected, expected + 17));
    EXPECT_TRUE(doc.m_bRunGaugeInUse[2]);
    EXPECT_FALSE(doc.m_bRunGaugeInUse[9]);
    // Taking back channel 2 raises this mark. Channel 9 shows in the flags too but stays out of
    // use.
    EXPECT_EQ(doc.m_bGaugeReturned, 1);
    EXPECT_FALSE(ParseSensorFlags(f.data(), int(f.size()), nullptr, &doc));
    const Bytes cut = LongReply(5, 5, {0x02, 0x05});
    EXPECT_FALSE(ParseSensorFlags(cut.data(), int(cut.size()), flags, &doc));
}

TEST(FrameCodecParseNoDoc, AdRangeGpsAndStatusFlag)
{
    // Three bytes precede the limits, and the low limit comes first on the line (0x01C8 = 456),
    // then the high one (0x0E84 = 3716). The parser's arguments have the opposite order.
    const Bytes ad{0x68, 0x09, 0x09, 0x68, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x01, 0xC8, 0x0E, 0x84, 0xE4, 0x16};
    int high = 0, low = 0;
    ASSERT_TRUE(ParseAdRange(ad.data(), int(ad.size()), &high, &low));
    EXPECT_EQ(low, 456);
    EXPECT_EQ(high, 3716);

    // pi/2 and pi/4 radians, big-endian.
    const Bytes gps = LongReply(14, 5, {1, 0x3F, 0xC9, 0x0F, 0xDB, 0x3F, 0x49, 0x0F, 0xDB});
    float lon = -1, lat = -1;
    char valid = 0;
    ASSERT_TRUE(ParseGps(gps.data(), int(gps.size()), &lon, &lat, &valid));
    EXPECT_EQ(valid, 1);
    // The box sends radians and the parser returns degrees, longitude first. The tolerance allows
    // for the rounding of pi in a float.
    EXPECT_NEAR(lon, 90.0f, 1e-4);
    EXPECT_NEAR(lat, 45.0f, 1e-4);
    const Bytes gpsShort = LongReply(14, 5, {1, 0x3F, 0xC9});
    EXPECT_FALSE(ParseGps(gpsShort.data(), int(gpsShort.size()), &lon, &lat, &valid));
    // A refused frame sets the position to 0, so the 90 and 45 degrees of the call before do not
    // survive in the caller's variables.
    EXPECT_EQ(lon, 0.0f);
    EXPECT_EQ(lat, 0.0f);

    const Bytes flagSet{0x10, 0x0F, 0x05, 0x01, 0x15, 0x16};
    char flag = 0;
    ASSERT_TRUE(ParseStatusFlag(flagSet.data(), 6, &flag));
    EXPECT_EQ(flag, 1);
    const Bytes clear = ShortReply(15, 5, 0);
    ASSERT_TRUE(ParseStatusFlag(clear.data(), 6, &flag));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(ParseStatusFlag(ShortReply(1, 5, 1).data(), 6, &flag));
}

TEST(FrameCodecGauge, DirectWordsAndTheNegativeRule)
{
    struct Case { BYTE b[3]; double mm; };
    // From 0x800000 upwards 0xFFFFFF is subtracted, not 0x1000000 as in two's complement. So
    // 0xFFFFFF is zero and 0xFFFFFD is -2, where two's complement would give -3.
    const Case cases[] = {
        {{0x00, 0x00, 0x01}, 0.00124},
        {{0x00, 0x03, 0xE9}, 1001 * 0.00124},
        {{0x80, 0x00, 0x01}, (0x800001 - 0xFFFFFF) * 0.00124},
        {{0xFF, 0xFF, 0xFF}, 0.0},
        {{0xFF, 0xFF, 0xFD}, -2 * 0.00124},
        {{0x7F, 0xFF, 0xFF}, 0x7FFFFF * 0.00124},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ConvertGaugeReading(0, c.b, nullptr), float(c.mm));
}

TEST(FrameCodecGauge, FrequencyWordsThroughTheCalibrationTable)
{
    CVOK_QKIVDoc doc;
    CSensorSet& set = doc.m_dlgSensorSet.m_SensorSet;
    set.SetDefaults();
    doc.HandSettingsToRun();
    // Both pointers look into the document's own calibration for channel 3, whose points run from
    // index 0 to 20.
    const float* freq = set.m_fFrequency[3];
    const float* disp = set.m_fDisplacement[3];
    // Even word w gives f = 200000000 / (5 w), an integer division.
    auto wordFor = [](unsigned w) { return std::array<BYTE, 3>{BYTE(w >> 16), BYTE(w >> 8), BYTE(w)}; };
    const auto above = wordFor(2000);   // f = 20000, above the last point
    const auto below = wordFor(4000);   // f = 10000, below the first point
    // Outside the table the displacement of the nearest end point is returned unchanged, with no
    // extrapolation, so an exact comparison is right.
    EXPECT_EQ(ConvertGaugeReading(3, above.data(), &doc), disp[20]);
    EXPECT_EQ(ConvertGaugeReading(3, below.data(), &doc), disp[0]);
    // Inside the table the value is the calibration's own lookup of the truncated frequency.
    const auto inside = wordFor(2500);  // 16000
    EXPECT_EQ(ConvertGaugeReading(3, inside.data(), &doc), set.FrequencyToDisplacement(3, 16000.0f));
    const auto truncated = wordFor(2502);  // 15987.2 -> 15987
    EXPECT_EQ(ConvertGaugeReading(3, truncated.data(), &doc), set.FrequencyToDisplacement(3, 15987.0f));
    // Makes sure that 16000 does not lie above the last point. Otherwise the lookups above would
    // just be testing the end value.
    EXPECT_GE(freq[20], 16000.0f);
    // A frequency word of 0 has no frequency.
    const auto zero = wordFor(0);
    // The frequency formula would divide by zero for this word, so it needs a case of its own.
    EXPECT_EQ(ConvertGaugeReading(3, zero.data(), &doc), 0.0f);
}

TEST(FrameCodecHelpers, CompareTimeAndHexText)
{
    int s = -1;
    EXPECT_TRUE(compareTime(QTime(23, 59, 50), QTime(0, 0, 10), &s));
    EXPECT_EQ(s, 20);
    // A clock 20 seconds back counts as no time passed. Treated as a passage over midnight it
    // would give 86380 seconds.
    EXPECT_TRUE(compareTime(QTime(10, 0, 30), QTime(10, 0, 10), &s));
    EXPECT_EQ(s, 0);
    EXPECT_TRUE(compareTime(QTime(8, 0, 0), QTime(9, 30, 5), &s));
    EXPECT_EQ(s, 5405);

    struct Case { const char* text; int value; bool ok; };
    for (Case c : {Case{"1F", 31, true}, Case{"1f", 31, true}, Case{"ABC", 2748, false},
                   Case{"0000ABCD", 0xABCD, true}, Case{"", 0, false}, Case{"G1", 16 * 16 + 1, false},
                   Case{"1-", 16 + ('-' - '0'), false}}) {
        // A refused text still writes a value, so callers have to look at the result. "ABC" yields
        // 2748 and 'G' counts as 16, which makes "G1" 257; both return false.
        int v = -1;
        EXPECT_EQ(HexTextToInt(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}
