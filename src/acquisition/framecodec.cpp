/*
 * Translates between the program's values and the byte frames of the data box. The builders fill a
 * caller's buffer and hand back the frame size. The parsers have the complete frame checked before
 * they read fixed positions, and refuse one whose counted bytes end too early. Gauge words and
 * pressure counts become displacement and load through the run settings of the document, which
 * ParseSensorFlags also updates when a gauge reappears.
 */
#include "acquisition/framecodec.h"

#include "acquisition/netlib/netframe.h"
#include "document/vok_qkivdoc.h"
#include "settings/datasetdlg.h"

#include <cstring>

namespace {

using netframe::kEnd;
using netframe::kLongStart;
using netframe::kShortStart;

// Sub-codes of the 0x46 control commands; the command variant sets bit 0x10 on them.
constexpr BYTE kVariantBit = 0x10;
constexpr BYTE kSubStart = 0x01;
constexpr BYTE kSubLower = 0x02;
constexpr BYTE kSubPause = 0x04;
constexpr BYTE kSubStop = 0x08;

// Frequency words: f = kFrequencyNumerator / (5 x w).
constexpr unsigned kFrequencyNumerator = 200000000u;
constexpr unsigned kNegativeWord = 0x800000u;
// The box encodes negative displacements against 0xFFFFFF, not 2^24.
constexpr int kNegativeBase = 0xFFFFFF;

constexpr int kChannels = 16;

unsigned Be16(const BYTE* p) { return unsigned(p[0]) << 8 | p[1]; }

// Head of a long frame with L counted bytes; returns the index of the first data byte.
int PutLongHead(BYTE* out, int l, BYTE control, int address)
{
    // L counts the control byte, the address and the data, so the data end at index L + 3; it is
    // sent twice between the two start bytes.
    out[0] = kLongStart;
    out[1] = BYTE(l);
    out[2] = BYTE(l);
    out[3] = kLongStart;
    out[4] = control;
    out[5] = BYTE(address);
    return 6;
}

// Checksum over bytes 1 .. L+3 and the end byte.
void PutLongTail(BYTE* out, int l, int* length)
{
    // The sum leaves out the first start byte: for L = 7 it covers indexes 1 to 10, with the
    // checksum at 11 and the end byte at 12.
    out[l + 4] = FrameChecksum(out + 1, l + 3);
    out[l + 5] = kEnd;
    *length = l + netframe::kLongOverhead;
}

void PutBe16(BYTE* p, unsigned v)
{
    p[0] = BYTE(v >> 8);
    p[1] = BYTE(v);
}

// A long reply of the given control byte whose data reach at least to byte lastIndex.
bool IsLongReply(const BYTE* frame, int length, BYTE control, int lastIndex)
{
    if (!framecodec::CheckFrame(frame, length)) return false;
    if (frame[0] != kLongStart || frame[4] != control) return false;
    // Data bytes run from 6 to L + 3.
    return lastIndex <= frame[1] + 3;
}

void UnpackChannelBits(const BYTE* twoBytes, char* flags)
{
    // The first byte carries channels 8 to 15 and the second 0 to 7, lowest bit first: 0x01 0x80
    // sets flags 8 and 7.
    for (int ch = 0; ch < 8; ++ch) {
        flags[8 + ch] = (twoBytes[0] >> ch) & 1;
        flags[ch] = (twoBytes[1] >> ch) & 1;
    }
}

float FloatFromBe(const BYTE* p)
{
    const uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The count clamped to the A/D range (from below only for a readings reply) as a load, by
// the settings the run works by.
float DocLoad(int r, const CVOK_QKIVDoc* doc, bool clampHigh)
{
    const CVOK_QKIVDoc::AdConversion_Struct ad = doc->RunAdConversion();
    // Below the low end r - low would be negative; raising r to low makes the load start at zero
    // before any shield value.
    if (r < ad.m_nLow) r = ad.m_nLow;
    if (clampHigh && r > ad.m_nHigh) r = ad.m_nHigh;
    const CDataSetDlg& scheme = doc->RunSettings()->m_scheme;
    return framecodec::AdToLoad(r, ad.m_nLow, ad.m_fCoef, scheme.m_bPressureShieldOn != 0, scheme.m_fPressureShield);
}

} // namespace

namespace framecodec {

bool CheckFrame(const BYTE* frame, int length)
{
    if (!frame || length <= 0) return false;
    int size = 0;
    // The scanned size must equal length, so a valid frame followed by extra bytes is refused as
    // well.
    return netframe::ScanFrame(frame, length, &size) == netframe::Scan::Frame && size == length;
}

int CoefficientThousandths(float coefficient)
{
    // The box's field holds 16 bits: what it cannot carry saturates instead of wrapping.
    constexpr double kLargest = 65535.0;
    const double product = double(coefficient) * 1000.0;
    // Written as a negated comparison so that NaN gives 0 too, like zero and negative
    // coefficients.
    if (!(product > 0.0)) return 0;
    if (product >= kLargest) return int(kLargest);
    // 1.2346 gives 1234.6, is cut to 1234 and raised to 1235; a remainder of exactly one half
    // stays down, so 0.0625 gives 62.
    int t = int(product);
    if (product - t > 0.5) ++t;
    return t;
}

float AdToLoad(int r, int low, float coefficient, bool shieldOn, float shield)
{
    // Uses the same thousandths that BuildSetupFrame sends to the box. With r = 1200, low = 200
    // and coefficient 0.5 the load is 1000 x 0.5 = 500; a shield value of 3 makes it 503.
    const double k = CoefficientThousandths(coefficient) / 1000.0;
    float load = float((r - low) * k);
    if (shieldOn) load += shield;
    return load;
}

} // namespace framecodec

BYTE FrameChecksum(const BYTE* bytes, int count) { return netframe::Checksum(bytes, count); }

// The type picks either a control byte of its own or a sub-code under the shared kCtlControl; an
// unknown type returns before out and *length are touched.
bool BuildShortFrame(int address, BYTE* out, int* length, int type)
{
    BYTE c = 0;
    BYTE s = 0;
    BYTE sub = 0;
    switch (type) {
    case framecodec::kTypeStartLoad: sub = kSubStart; break;
    case framecodec::kTypeLowerLoad: sub = kSubLower; break;
    case framecodec::kTypePause: sub = kSubPause; break;
    case framecodec::kTypeStop: sub = kSubStop; break;
    case framecodec::kTypeDetect: c = framecodec::kCtlDetect; break;
    case framecodec::kTypePressure: c = framecodec::kCtlPressure; break;
    case framecodec::kTypeStatusFlag: c = framecodec::kCtlStatusFlag; break;
    case framecodec::kTypeReadings: c = framecodec::kCtlReadings; break;
    case framecodec::kTypeUnused10: c = framecodec::kCtlUnused; break;
    case framecodec::kTypeAdRange: c = framecodec::kCtlAdRange; break;
    case framecodec::kTypeGps: c = framecodec::kCtlGps; break;
    default: return false;
    }
    if (sub) {
        c = framecodec::kCtlControl;
        // With the variant on, start goes out as 0x11 instead of 0x01. Requests outside the
        // control group keep sub-code 0 in either variant.
        s = g_nCommandVariant ? BYTE(sub | kVariantBit) : sub;
    }
    out[0] = kShortStart;
    out[1] = c;
    out[2] = BYTE(address);
    out[3] = s;
    out[4] = FrameChecksum(out + 1, 3);
    out[5] = kEnd;
    *length = netframe::kShortLength;
    return true;
}

bool BuildSetupFrame(int address, BYTE* out, int* length, const char flags[18], float coefficient)
{
    constexpr int l = framecodec::kSetupFrameLength - netframe::kLongOverhead;
    const int d = PutLongHead(out, l, framecodec::kCtlSetup, address);
    // A set bit names a channel that is not in use.
    unsigned mask = 0;
    for (int ch = 0; ch < kChannels; ++ch)
        if (flags[ch] == 0) mask |= 1u << ch;
    // With channels 0 and 9 out of use the mask is 0x0201, sent as 02 01: channels 8 to 15 travel
    // in the first byte, as in the replies.
    PutBe16(out + d, mask);
    // 0x12 stands for flag 16 set and flag 17 clear, and is also kept for flag values other than 0
    // and 1.
    BYTE mode = 0x12;
    if (flags[16] == 1 && flags[17] == 1) mode = 0x11;
    else if (flags[16] == 0 && flags[17] == 1) mode = 0x21;
    else if (flags[16] == 0 && flags[17] == 0) mode = 0x22;
    out[d + 2] = mode;
    PutBe16(out + d + 3, unsigned(framecodec::CoefficientThousandths(coefficient)) & 0xFFFF);
    PutLongTail(out, l, length);
    return true;
}

bool BuildLoadValuesFrame(int address, BYTE* out, int* length, int value1, int value2, int value3,
                          int loadSpeed, int topUpSpeed)
{
    constexpr int l = framecodec::kLoadValuesFrameLength - netframe::kLongOverhead;
    const int d = PutLongHead(out, l, framecodec::kCtlLoadValues, address);
    // The first two values saturate; the third goes out as its low 16 bits.
    auto capped = [](int v) { return unsigned(v) > 0xFFFFu ? 0xFFFFu : unsigned(v); };
    // A negative value becomes a huge unsigned one and so goes out as 0xFFFF, just like 70000.
    PutBe16(out + d, capped(value1));
    PutBe16(out + d + 2, capped(value2));
    PutBe16(out + d + 4, unsigned(value3) & 0xFFFF);
    out[d + 6] = BYTE(loadSpeed);
    out[d + 7] = BYTE(topUpSpeed);
    PutLongTail(out, l, length);
    return true;
}

bool BuildWordFrame(int address, BYTE* out, int* length, int value)
{
    constexpr int l = framecodec::kWordFrameLength - netframe::kLongOverhead;
    const int d = PutLongHead(out, l, framecodec::kCtlWord, address);
    PutBe16(out + d, unsigned(value) & 0xFFFF);
    PutLongTail(out, l, length);
    return true;
}

// Control byte and address sit at indexes 4 and 5 of a long frame but 1 and 2 of a short one. The
// address, if asked for, is stored even when the control byte turns out unknown.
int ClassifyFrame(const BYTE* frame, int length, BYTE* address)
{
    if (!framecodec::CheckFrame(frame, length)) return framecodec::kReplyNone;
    if (frame[0] == kLongStart) {
        if (address) *address = frame[5];
        switch (frame[4]) {
        case 5: return framecodec::kReplyDetect;
        case 11: return framecodec::kReplyReadings;
        case 4: return framecodec::kReplyLong04;
        case 10: return framecodec::kReplyAdRange;
        case 9: return framecodec::kReplyPressure;
        case 14: return framecodec::kReplyGps;
        default: return framecodec::kReplyNone;
        }
    }
    if (address) *address = frame[2];
    switch (frame[1]) {
    case 1: return framecodec::kReplyAck;
    case 3: return framecodec::kReplyShort03;
    case 12: return framecodec::kReplyShort0C;
    case 15: return framecodec::kReplyStatusFlag;
    default: return framecodec::kReplyNone;
    }
}

bool ParseSensorFlags(const BYTE* frame, int length, char flags[17], CVOK_QKIVDoc* doc)
{
    if (!flags) return false;
    if (!IsLongReply(frame, length, 5, 8)) return false;
    UnpackChannelBits(frame + 6, flags);
    flags[16] = frame[8] & 1;
    if (!doc) return true;
    // A gauge lost during the run that the box finds again is taken back into use.
    for (int ch = 0; ch < kChannels; ++ch) {
        // A channel must be found now, out of the run and marked present; one not marked present
        // is not taken in. m_bGaugeReturned is raised here and not lowered.
        if (flags[ch] && !doc->m_bRunGaugeInUse[ch] && doc->m_bGaugePresent[ch]) {
            doc->m_bRunGaugeInUse[ch] = true;
            doc->m_bGaugeReturned = 1;
        }
    }
    return true;
}

bool ParseReadings(const BYTE* frame, int length, char present[16], float values[16], float* load,
                   CVOK_QKIVDoc* doc)
{
    if (!IsLongReply(frame, length, 11, 7) || !doc) return false;
    char bits[kChannels];
    UnpackChannelBits(frame + 6, bits);
    int words = 0;
    // Three bytes follow for each set channel, packed without gaps. Four gauges put the words at 8
    // to 19 and the pressure at 20 and 21, so L must be at least 18.
    for (char b : bits) words += b;
    // The words and the pressure value must lie within the frame's data.
    const int pressureAt = 8 + 3 * words;
    if (!IsLongReply(frame, length, 11, pressureAt + 1)) return false;
    int at = 8;
    for (int ch = 0; ch < kChannels; ++ch) {
        present[ch] = bits[ch];
        if (bits[ch]) {
            values[ch] = ConvertGaugeReading(ch, frame + at, doc);
            at += 3;
        } else {
            values[ch] = 0.0f;
        }
    }
    *load = DocLoad(int(Be16(frame + pressureAt)), doc, false);
    return true;
}

bool ParsePressureReply(const BYTE* frame, int length, float* load, CVOK_QKIVDoc* doc)
{
    if (!IsLongReply(frame, length, 9, 7) || !doc) return false;
    *load = DocLoad(int(Be16(frame + 6)), doc, true);
    return true;
}

bool ParseAdRange(const BYTE* frame, int length, int* high, int* low)
{
    // Index 12 is the last byte read: low is in 9 and 10, high in 11 and 12, and bytes 6 to 8 are
    // passed over.
    if (!IsLongReply(frame, length, 10, 12)) return false;
    *high = int(Be16(frame + 11));
    *low = int(Be16(frame + 9));
    return true;
}

bool ParseGps(const BYTE* frame, int length, float* longitude, float* latitude, char* valid)
{
    *longitude = 0.0f;
    *latitude = 0.0f;
    // The position is already zeroed when a frame is refused, but *valid is left as the caller set
    // it.
    if (!IsLongReply(frame, length, 14, 14)) return false;
    *valid = frame[6] == 1;
    *longitude = float(double(FloatFromBe(frame + 7) * 180.0f) / 3.1415926);
    *latitude = float(double(FloatFromBe(frame + 11) * 180.0f) / 3.1415926);
    // True means only that the frame was readable; the caller must test *valid as well. The angles
    // come in radians: 2.0 becomes about 114.59 degrees.
    return true;
}

bool ParseStatusFlag(const BYTE* frame, int length, char* flag)
{
    if (!framecodec::CheckFrame(frame, length) || frame[0] != kShortStart || frame[1] != 15) return false;
    *flag = frame[3] != 0;
    return true;
}

float ConvertGaugeReading(int channel, const BYTE* word, CVOK_QKIVDoc* doc)
{
    const unsigned w = unsigned(word[0]) << 16 | unsigned(word[1]) << 8 | word[2];
    // The lowest bit tells the two kinds of word apart: odd is a signed count, even a frequency
    // word.
    if (w & 1u) {
        int v = int(w);
        // 0xFFFFFD becomes 16777213 - 16777215 = -2, which is -0.00248 mm.
        if (w > kNegativeWord) v -= kNegativeBase;
        return float(double(float(v)) * framecodec::kMmPerCount);
    }
    // A frequency word of 0 has no frequency; the box does not send it.
    if (w == 0 || !doc) return 0.0f;
    // Integer division drops the fraction before the conversion to float: w = 30000 gives
    // 200000000 / 150000 = 1333. A 24-bit w keeps 5 x w within unsigned.
    const float f = float(kFrequencyNumerator / (5u * w));
    return doc->RunSettings()->m_gauges.m_SensorSet.FrequencyToDisplacement(channel, f);
}

bool compareTime(const QTime& start, const QTime& end, int* seconds)
{
    const int s = start.hour() * 3600 + start.minute() * 60 + start.second();
    int e = end.hour() * 3600 + end.minute() * 60 + end.second();
    // Only the hours decide on midnight: 23:50:00 to 00:10:00 gives 87000 - 85800 = 1200, while
    // 10:30 to 10:20 stays on one day and gives 0.
    if (end.hour() < start.hour()) e += 24 * 3600;
    *seconds = s > e ? 0 : e - s;
    return true;
}

bool HexTextToInt(const QString& text, int* value)
{
    bool ok = !text.isEmpty() && text.size() % 2 == 0;
    unsigned v = 0;
    for (QChar qc : text) {
        int c = qc.unicode();
        const bool digit = c >= '0' && c <= '9';
        if (c >= 'A' && c <= 'Z') {
            ok = ok && c <= 'F';
            // Moves 'A' (65) to 58, right behind '9', so that subtracting '0' gives 10; 39 does
            // the same for 'a'.
            c -= 7;
        } else if (c >= 'a' && c <= 'z') {
            ok = ok && c <= 'f';
            c -= 39;
        } else if (!digit) {
            ok = false;
        }
        // Runs for refused characters as well, so *value is computed even when ok is false: 'G'
        // counts as 16. "1F" gives 31.
        v = v * 16u + unsigned(c - '0');
    }
    *value = int(v);
    return ok;
}
