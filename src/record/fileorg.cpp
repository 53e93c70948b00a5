/*
 * Reads test records of several binary layouts into a CTestRecord and the document's settings, and
 * builds the current layout from them again. ParseORGData chooses by the leading text: a VOK
 * header goes to parseCurrent, other content to parseLineHeader, which passes files without header
 * lines on to ParseOldORGData. Fields are mostly read by sequence rather than by position, so the
 * reads in parseCurrent must match the writes in BuildORG byte for byte, padding included. SaveORG
 * copies the working record and builds the bytes under the document's record lock, then writes the
 * file after releasing it.
 */
#include "record/fileorg.h"

#include "document/exp.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/gbk.h"
#include "platform/oledatetime.h"
#include "platform/prompt.h"
#include "record/bytestream.h"
#include "record/orglayout.h"
#include "record/testrecord.h"
#include "platform/savefile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace orglayout;

namespace {

const char* const kCannotOpen = "不能打开文件!";

// Leading text decoded for header line 0 at most this far: a real file has its first zero
// byte well before (after the 40-byte header text, or after the 1200 bytes of header lines).
constexpr qsizetype kHeadScanLimit = 4096;

bool isAscii(QByteArrayView bytes)
{
    // Where char is signed, a byte from 0x80 up is negative and would pass a plain comparison,
    // hence the cast.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// GBK text, with the common all-ASCII case kept cheap (times of day, numbers, codes).
QString decodeText(QByteArrayView bytes)
{
    return isAscii(bytes) ? QString::fromLatin1(bytes.data(), bytes.size()) : gbk::decode(bytes);
}

QByteArray encodeText(const QString& text)
{
    // One character outside ASCII sends the whole text through the GBK encoder; below 0x80 both
    // encodings give the same bytes.
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return gbk::encode(text);
    return text.toLatin1();
}

// The result is a view into the caller's bytes, not a copy, so the buffer has to outlive it.
// Without a zero byte the whole field is text.
QByteArrayView upToZero(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.first(zero);
}

// A text field: its own bytes up to a zero byte, trimmed.
QString readText(ByteReader& r, int size) { return decodeText(upToZero(r.take(size))).trimmed(); }

// Exactly size bytes at p: the text cut on a character boundary, blank-filled, no terminator.
void putText(char* p, const QString& text, int size)
{
    // ASCII (times of day, numbers, codes) goes straight in: one byte a character.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        const qsizetype len = std::min<qsizetype>(text.size(), size);
        for (qsizetype i = 0; i < len; ++i)
            p[i] = char(text[i].unicode());
        std::memset(p + len, ' ', size_t(size - len));
        return;
    }
    // Cutting on a character boundary can leave the text shorter than the field, and the blanks
    // make up the rest. One ASCII letter and ten two-byte characters are 21 bytes: in a field of
    // 20 they are cut to 19 and one blank follows.
    QByteArray encoded = encodeText(text);
    if (encoded.size() > size)
        encoded = gbk::cutBytes(encoded, size);
    std::memcpy(p, encoded.constData(), size_t(encoded.size()));
    std::memset(p + encoded.size(), ' ', size_t(size - encoded.size()));
}

void writeText(ByteWriter& w, const QString& text, int size) { putText(w.grow(size), text, size); }

// The count comes from the declared size of the array. Resizing such an array in a settings class
// therefore changes how many bytes are read here and shifts the fields behind it, while the writer
// passes its counts as plain numbers.
template <size_t N>
void readFloats(ByteReader& r, float (&out)[N])
{
    for (auto& v : out)
        v = r.f32();
}
template <size_t N>
void readInts(ByteReader& r, int (&out)[N])
{
    for (auto& v : out)
        v = r.i32();
}
void readFloats(ByteReader& r, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = r.f32();
}
void writeFloats(ByteWriter& w, const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        w.f32(v[i]);
}
void writeInts(ByteWriter& w, const int* v, int n)
{
    for (int i = 0; i < n; ++i)
        w.i32(v[i]);
}

// Rounded to two decimals the way "%.2f" shows it.
float roundTwo(float v) { return float(cnum::atof(cnum::format("%.2f", double(v)))); }

// Written as a negation so that NaN counts as bad too, along with zero, negative values and values
// above 100000000.
bool badValue(float v) { return !(v > 0.0f) || v > 100000000.0f; }

const QString& kindName(int kind)
{
    const auto& names = CExp::KindNames();
    return (kind >= 0 && kind < CExp::kKindCount) ? names[kind] : names[0];
}

// Null for a missing document or a kind outside its table. The pointer leads into the document's
// own vector and is valid as long as that vector is not changed.
const std::vector<CExpGuiFan>* standardsOf(const CVOK_QKIVDoc* doc, int kind)
{
    if (!doc || kind < 0 || kind >= int(doc->m_vecExp.size()))
        return nullptr;
    return &doc->m_vecExp[kind].m_vecStandards;
}


// Every digit of the three BCD bytes is a decimal one.
bool bcdDigits(const unsigned char* b)
{
    // Both halves of a byte are tested: 0x29 passes, 0x2A fails on its low half.
    return std::all_of(b, b + 3, [](unsigned char c) { return (c >> 4) <= 9 && (c & 0x0F) <= 9; });
}

// The packed layout stores no count of its records: a whole file is its header and whole
// records, and any other length is a cut one.
bool wholePacked(qsizetype size) { return size >= kPackedHeader && (size - kPackedHeader) % kPackedRecord == 0; }

// Line k of a line-header file: its 80 bytes (fewer at the end of the file) up to a zero byte
// decoded, without leading blanks. After a zero stands what the writer's buffer held before.
QString headLine(QByteArrayView all, int k)
{
    // A line that starts past the end of the file comes back empty, so callers can test its
    // beginning without checking the length first.
    const qsizetype at = qsizetype(k) * kHeadLineBytes;
    if (at >= all.size())
        return QString();
    const QByteArrayView raw = all.sliced(at, std::min<qsizetype>(kHeadLineBytes, all.size() - at));
    QString text = decodeText(upToZero(raw)).left(kHeadLineBytes);
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == ' ')
        ++lead;
    return text.mid(lead);
}

// Coordinates files carry readings, a log and a block of settings; ChannelLine files carry
// readings alone; Packed files have a binary header and fixed-size records.
enum class OlderLayout { Coordinates, ChannelLine, Packed };

// An older acquisition record is told by its lines: line 2 names the coordinates, else line 11
// the channels; a file with neither never had lines.
OlderLayout olderLayoutOf(QByteArrayView bytes)
{
    if (headLine(bytes, 2).startsWith(QStringLiteral("实验经纬度")))
        return OlderLayout::Coordinates;
    if (headLine(bytes, 11).startsWith(QStringLiteral("传感器通道")))
        return OlderLayout::ChannelLine;
    return OlderLayout::Packed;
}

// Where the readings of a channel-line file begin. Blank padding may follow the lines, but a
// count whose low byte is itself a blank must not be skipped: the first position whose count
// fills the file exactly, else the first byte after the blanks.
qsizetype channelReadingsAt(const QByteArray& bytes)
{
    // A count of 32 is stored as the bytes 20 00 00 00, and 20 is also a blank. This loop would
    // run one byte into such a count, so the probe below starts again at kHeadBlock and finds that
    // 32 readings fill the file.
    qsizetype end = kHeadBlock;
    while (end < bytes.size() && bytes[end] == ' ')
        ++end;
    for (qsizetype p = kHeadBlock; p <= end; ++p) {
        ByteReader probe(bytes);
        probe.seek(p);
        const int32_t n = probe.i32();
        // The product is formed in 64 bits, as a stray 32-bit value taken for a count could
        // overflow an int.
        if (probe.ok() && n >= 0 && int64_t(probe.remaining()) == int64_t(n) * kOldReadingBytes)
            return p;
    }
    return end;
}

QString bcdText(const unsigned char* b, const char* sep)
{
    QString out;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            out += QLatin1String(sep);
        // The bytes 12 05 30 with ":" give "12:05:30". A half byte above 9 prints as two digits,
        // 1A as "110", so damaged bytes make the text longer; ParseOldORGData relies on this to
        // reject a date.
        out += cnum::qformat("%d%d", b[i] >> 4, b[i] & 0x0F);
    }
    return out;
}

// The gauges whose columns the writer marks as holding no reading: a gauge not present whose
// every value is 0 or the mark already. A value a gauge has read, however small, is kept.
std::array<bool, kGauges> gaugesWithoutReadings(const ReadingArray& readings, const CSensorSetDlg& gauges)
{
    std::array<bool, kGauges> unread{};
    // With no readings at all, all_of is true and an absent gauge counts as unread, which has no
    // effect as no values are written then.
    for (int g = 0; g < kGauges; ++g)
        unread[size_t(g)] = !gauges.m_bPresent[g]
                         && std::all_of(readings.begin(), readings.end(), [g](const Data_Struct& d) {
                                return d.gauge[g] == 0.0f || d.gauge[g] == kNoReading;
                            });
    return unread;
}

} // namespace

bool CFileORG::ParseGaugeLetters(CTestRecord& rec, const QString& line)
{
    // The scan starts at the first blank, past the caption. Flags and kinds fill their arrays
    // independently in order of appearance: after the blank, "T2T3F2" gives the flags T, T, F and
    // the kinds 2, 3, 2. Surplus letters are dropped, other characters are passed over, and with
    // too few letters the remaining entries keep their old values. The result tells whether a
    // blank was found, not whether letters followed it.
    const qsizetype blank = line.indexOf(' ');
    if (line.isEmpty() || blank < 0)
        return false;
    int flags = 0, kinds = 0;
    for (qsizetype i = blank; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if ((c == 'T' || c == 'F') && flags < kGauges)
            rec.m_gaugeFlag[flags++] = char(c.unicode());
        else if ((c == '2' || c == '3') && kinds < kGauges)
            rec.m_gaugeKind[kinds++] = char(c.unicode());
    }
    return true;
}

// The first character of the version is a placeholder in the sense that SaveORG sets it to 3 or 4
// before writing; the part after the first dot is what ParseORGData compares with a file.
CFileORG::CFileORG() : m_strFormatDate(QString::fromLatin1(kFormatDate)), m_strFormatVersion("1.2.5") {}

CFileORG::CFileORG(CTestRecord* record) : CFileORG() { m_pRecord = record; }

// ------------------------------------------------------------------------------------------
// reading

int CFileORG::ParseORG(const QString& path, CVOK_QKIVDoc* doc, bool bVokFile)
{
    // The whole file is loaded before parsing because the parsers check stored counts against the
    // total length.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(QString::fromUtf8(kCannotOpen), MB_ICONEXCLAMATION);
        return kUnreadable;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return ParseORGData(bytes, doc, bVokFile);
}

int CFileORG::ParseORGData(const QByteArray& bytes, CVOK_QKIVDoc* doc, bool bVokFile)
{
    if (!m_pRecord || bytes.isEmpty())
        return kUnreadable;
    CTestRecord& rec = *m_pRecord;
    // The version stays 0 unless parseCurrent runs to its end and sets it to 1, so a failed parse
    // or an older layout does not keep the value of an earlier file.
    rec.m_version = 0;

    const QByteArrayView lead(bytes.constData(), std::min(bytes.size(), kHeadScanLimit));
    // The leading text goes into the record before the header is judged, so it changes even when
    // the file is then refused.
    rec.m_head[0] = decodeText(upToZero(lead));
    const QString h = rec.m_head[0].left(kHeaderTextSize);

    if (h.startsWith("QKIV") || h.startsWith("qkiv") || h.startsWith("QKIII") || h.startsWith("qkiii"))
        return kDebugBuild;
    if (h.startsWith("VOK") || h.startsWith("vok")) {
        // Split the header: brand-model-version-date, with any "-BT" tag ignored.
        QString rest = QString(h).remove("-BT").trimmed().mid(4);
        // Takes the piece before the next dash and shortens rest by it. From "VOK-XX-3.2.5-D" this
        // gives "XX", then "3.2.5", and rest keeps "D", further dashes included. Without a dash it
        // takes everything, so a header with missing parts ends with an empty version or date and
        // is refused below.
        auto cut = [&rest]() {
            const qsizetype dash = rest.indexOf('-');
            QString piece = dash < 0 ? rest : rest.left(dash);
            rest = dash < 0 ? QString() : rest.mid(dash + 1);
            return piece;
        };
        const QString s = cut().trimmed();
        const QString v = cut().left(5).trimmed();
        const QString d = rest.trimmed();
        // Version 4 requires the stem QK and version 1 excludes it. With bVokFile set, just the
        // versions 3 and 4 are accepted.
        if ((v.startsWith('4') && s != "QK") || (v.startsWith('1') && s == "QK")
            || (bVokFile && !v.startsWith('4') && !v.startsWith('3')) || s.isEmpty() || v.isEmpty()
            || d.isEmpty())
            return kBadHeader;
        // SaveORG reads this flag again to choose the leading 3 or 4 of the version, so a document
        // keeps its generation when it is saved.
        if (doc)
            doc->m_bPrevGeneration = v.startsWith('3');
        // The part after the first dot is compared as text: "3.0" from a file is greater than the
        // own "2.5" and means a newer format. The text order matches the numbers as long as both
        // parts have one digit. Version 2.4.0 is let through although "4.0" compares greater.
        const QString fileMinor = v.mid(v.indexOf('.') + 1);
        const QString ownMinor = m_strFormatVersion.mid(m_strFormatVersion.indexOf('.') + 1);
        if (QString::compare(fileMinor, ownMinor, Qt::CaseSensitive) > 0 && v.left(5) != "2.4.0")
            return kNewerFormat;
        return parseCurrent(bytes, doc, bVokFile);
    }
    if (bVokFile)
        return kNotBinary;
    return parseLineHeader(bytes);
}

CFileORG::BlockCounts CFileORG::readBlockCounts(const QByteArray& bytes, bool bVokFile)
{
    BlockCounts counts;
    ByteReader r(bytes);
    // Walks over both counts and both blocks without storing anything. A seek past the end fails
    // the reader, and the next read then yields 0, so one test of failed() covers both steps.
    r.seek(bVokFile ? kVokReadings : kOrgReadings);
    const int32_t n = r.i32();
    // The count is limited and checked by division before it is multiplied by the size of a
    // reading, so the product below stays within the file.
    if (r.failed() || n < 0 || n > kMaxReadings || !r.fits(n, kReadingBytes))
        return counts;
    r.skip(qsizetype(n) * kReadingBytes);
    // A negative log count is taken as no log. A file that ends before this count does not fit,
    // because the failed read is caught below although it yields 0.
    const int32_t m = std::max(r.i32(), int32_t(0));
    if (r.failed() || m > kMaxLogEntries || !r.fits(m, kLogEntryBytes))
        return counts;
    r.skip(qsizetype(m) * kLogEntryBytes);
    // Bytes left over after the log still allow a fit but clear exact.
    counts = {true, n, m, r.pos() == r.size()};
    return counts;
}

bool CFileORG::FillsLayout(const QByteArray& bytes, bool bVokFile)
{
    // Stricter than ParseORGData: the upper-case prefix is required and the two blocks have to end
    // exactly at the end of the file.
    return bytes.startsWith("VOK") && readBlockCounts(bytes, bVokFile).exact;
}

int CFileORG::parseCurrent(const QByteArray& bytes, CVOK_QKIVDoc* doc, bool bVokFile)
{
    CTestRecord& rec = *m_pRecord;
    const int readingsAt = bVokFile ? kVokReadings : kOrgReadings;

    // Every count is checked against the file before anything is taken over, so a short or
    // damaged file changes nothing and reserves nothing.
    const BlockCounts counts = readBlockCounts(bytes, bVokFile);
    // A missing document is refused here because nearly everything in the fixed part goes into its
    // settings objects.
    if (!counts.fit || !doc)
        return kUnreadable;
    const int32_t n = counts.readings;
    const int32_t m = counts.logEntries;
    ByteReader r(bytes);

    CInitSetDlg& init = doc->m_dlgInitSet;
    InitSetAdd& add = init.m_initSetAdd;
    CDataSetDlg& scheme = doc->m_dlgDataSet;
    CConversionDlg& conv = scheme.m_conversion;
    CSensorSetDlg& gauges = doc->m_dlgSensorSet;

    // ---- fixed part
    r.seek(kTestType);
    // From here to the tail, position follows from the order of reads alone. Single-byte flags
    // leave later numbers unaligned, which does no harm because ByteReader puts its numbers
    // together from bytes.
    init.m_nTestType = r.i32();
    // A kind outside the table reads as the first kind, whose name it is given below too.
    if (init.m_nTestType < 0 || init.m_nTestType >= CExp::kKindCount)
        init.m_nTestType = 0;
    init.m_strProjectName = readText(r, 80);
    init.m_strPileNo = readText(r, 80);
    doc->m_dLongitude = r.f32();
    doc->m_dLatitude = r.f32();
    init.m_fDesignCapacity = r.f32();
    init.m_fPileLength = r.f32();
    init.m_fPileDiameter = r.f32();
    init.m_nPlateShape = r.i32();
    init.m_fPlateArea = r.f32();
    init.m_strJackNo = readText(r, 80);
    init.m_strDispSensorNo = readText(r, 80);
    init.m_strPressSensorNo = readText(r, 80);
    init.m_strTestingUnit = readText(r, 80);
    r.skip(80);  // the testing unit's second copy
    QString date = readText(r, 8);
    init.m_strStartTime = readText(r, 8);
    r.skip(kZero648Size);
    add.m_fUpperPileLength = r.f32();
    add.m_fPileModulus = r.f32();
    add.m_fConcreteDensity = r.f32();
    add.m_fResistanceRatio = r.f32();
    add.m_fMiddlePileLength = r.f32();
    r.skip(kZero688Size);
    scheme.m_fLevelSettleRatio = r.f32();
    scheme.m_fUnevenSettleRatio = r.f32();
    scheme.m_nMaxLoadingTime = r.i32();
    scheme.m_fMaxSettle = r.f32();
    scheme.m_fMaxLoad = r.f32();
    scheme.m_fFirstLoad = r.f32();
    scheme.m_fLoadDropAllowed = r.f32();
    scheme.m_nLoadLevels = r.i32();
    scheme.m_nUnloadLevels = r.i32();
    scheme.m_nStandard = r.i32();
    readInts(r, scheme.m_nLoadInterval);
    // The writer puts nine intervals and four zero bytes here; the skip covers those four, and the
    // next list is laid out the same way.
    r.skip(4);
    readInts(r, scheme.m_nUnloadInterval);
    r.skip(4);
    scheme.m_nUnloadTime = r.i32();
    scheme.m_nLastUnloadTime = r.i32();
    scheme.m_nStableCount = r.i32();
    scheme.m_nStablePeriod = r.i32();
    scheme.m_fStableSettle = r.f32();
    scheme.m_bFastLoad = r.u8();
    scheme.m_nHoldTime = r.i32();
    scheme.m_bPressureShieldOn = r.u8();
    scheme.m_fPressureShield = r.f32();
    scheme.m_bCustomLoads = r.u8();
    readFloats(r, scheme.m_fCustomLoad);
    readFloats(r, scheme.m_fCustomUnload);
    r.skip(40);  // the custom unloading loads' second copy
    scheme.m_fPressureCoef = PressureCoefficientRead(r.f32());
    conv.m_nAdHigh = r.i32();
    conv.m_nAdLow = r.i32();
    conv.m_fSensorRatedPa = r.f32();
    conv.m_fJackRatedPa = r.f32();
    conv.m_fJackRatedForce = r.f32();
    conv.m_nJackCount = r.i32();
    conv.m_fOilSlope = r.f32();
    conv.m_fOilOffset = r.f32();
    readFloats(r, conv.m_fCalPa, 10);
    readFloats(r, conv.m_fCalStress, 10);
    // Per-jack columns hold five values followed by kPerJackZeroSize bytes of padding, which has
    // to be skipped after each of them.
    readFloats(r, conv.m_fJackA, 5);
    r.skip(kPerJackZeroSize);
    readFloats(r, conv.m_fJackB, 5);
    r.skip(kPerJackZeroSize);
    readFloats(r, conv.m_fJackForce, 5);
    r.skip(kPerJackZeroSize);
    readFloats(r, conv.m_fMeasLoad, 5);
    r.skip(kPerJackZeroSize);
    readFloats(r, conv.m_fShownLoad, 5);
    // The load factor sits in the first bytes of the padding behind the fifth column, so the skip
    // further down is shorter by kLoadFactorSize. A file with zeros there reads as having no
    // factor.
    const float storedFactor = r.f32();
    const bool factored = std::isfinite(storedFactor) && storedFactor > 0.0f;
    // No factor stored: the loads carry none, and the measured ratio of the settings stays.
    doc->m_fLoadFactor = factored ? storedFactor : 1.0f;
    if (factored) conv.m_fMeanRatio = storedFactor;
    r.skip(kPerJackZeroSize - kLoadFactorSize);
    conv.m_nMethod = r.i32();
    // The code and the step are held in locals: the code needs the standards list, and the step
    // has a fallback that depends on the load levels.
    const QString standardCode = readText(r, 40);
    const float storedStep = r.f32();
    init.m_nLoadUnitChoice = r.u8();
    r.skip(kZero1374Size);
    // The four groups are collected as raw bytes first, since a gauge's final direction depends on
    // its presence, enable and settlement bytes together.
    uint8_t present[kGauges], settle[kGauges], enable[kGauges], direction[kGauges];
    for (auto& b : present) b = r.u8();
    for (auto& b : settle) b = r.u8();
    for (auto& b : enable) b = r.u8();
    readFloats(r, gauges.m_fSensorValue);
    gauges.m_fOverRange = r.f32();
    r.skip(kZero1545Size);
    for (auto& b : direction) b = r.u8();
    r.skip(kZero1563Size);

    // ---- fix-ups of the fixed part
    if (!date.contains('-') && date.size() >= 8)
        date = date.left(4) + '-' + date.mid(4, 2) + '-' + date.mid(6, 2);
    // By now eight digits such as 20100203 have become 2010-02-03. The floor drops the time of
    // day, and a date that cannot be parsed leaves the document's test date as it was.
    COleDateTime testDate;
    if (testDate.ParseDateTime(date))
        init.m_dateTest = COleDateTime(std::floor(testDate.m_dt));

    if (badValue(add.m_fUpperPileLength))
        add.m_fUpperPileLength = init.m_fPileLength;
    struct Fallback { float* value; float bad; };
    const Fallback fallbacks[] = {{&add.m_fPileModulus, 30.0f},   {&add.m_fConcreteDensity, 2500.0f},
                                  {&add.m_fResistanceRatio, 0.8f}, {&add.m_fAddedWeight, 0.0f},
                                  {&add.m_fMiddlePileLength, 0.0f}};
    // Rounding comes before the test, so a modulus of 0.004 first becomes 0.00, then counts as bad
    // and is replaced by 30. The added weight is not read from this file; its present value passes
    // through the same check.
    for (const auto& f : fallbacks) {
        *f.value = roundTwo(*f.value);
        if (badValue(*f.value))
            *f.value = f.bad;
    }

    const auto* standards = standardsOf(doc, init.m_nTestType);
    const int count = standards ? int(standards->size()) : 0;
    // For the first kind the stored code takes precedence over the stored index, so the standard
    // is still found if it has moved within the list. With the one excepted code, or with no
    // match, the index decides.
    if (init.m_nTestType == 0 && standards && !standardCode.isEmpty() && standardCode != "DBJ15-60-2008") {
        for (int i = 0; i < count; ++i)
            if ((*standards)[i].m_strCode.trimmed() == standardCode) {
                scheme.m_nStandard = i;
                break;
            }
    }
    // An index outside the list becomes its last entry, the one treated as the custom standard
    // below, or 0 when the list is empty.
    if (scheme.m_nStandard < 0 || scheme.m_nStandard >= count)
        scheme.m_nStandard = count > 0 ? count - 1 : 0;
    // Decided from the index as it stands here, before the next step can turn 0 into 12.
    scheme.m_bCustomStandard = count > 0 && scheme.m_nStandard == count - 1;
    // Index 12 travels as 0 with the fast-load byte; only a list that has an entry 12 gets it.
    constexpr int kFastStandard = 12;
    if (scheme.m_nStandard == 0 && scheme.m_bFastLoad == 1 && count > kFastStandard)
        scheme.m_nStandard = kFastStandard;

    conv.m_bOilEquation = true;
    conv.m_nCalPairs = 0;
    for (float f : conv.m_fCalStress)
        if (f != 0.0f)
            ++conv.m_nCalPairs;

    if (init.m_nLoadUnitChoice > 2)
        init.m_nLoadUnitChoice = 0;

    for (int i = 0; i < kGauges; ++i) {
        gauges.m_bPresent[i] = present[i] != 0;
        // The enable byte of an absent gauge is dropped, whatever the file says.
        gauges.m_bEnable[i] = gauges.m_bPresent[i] ? enable[i] : 0;
        gauges.m_bSettlement[i] = settle[i] != 0;
        int dir = direction[i];
        if (gauges.m_bPresent[i] && gauges.m_bEnable[i]) {
            // A pile-top gauge keeps its code; the others follow their settlement byte.
            if (dir != 2 && settle[i] == 1)
                dir = 1;
            else if (dir != 2 && settle[i] == 0)
                dir = 0;
        } else {
            dir = 0;
        }
        gauges.m_nDirection[i] = dir;
    }

    // ---- tail
    if (bVokFile) {
        // This tail holds just the device and archive numbers, so the run settings get fixed
        // values instead of keeping those of the document opened before.
        for (int i = 0; i < kGauges; ++i) {
            doc->m_fGaugeAdjust[i] = 0.0f;
            rec.m_gaugeRun[i] = 0.0f;
        }
        scheme.m_nCommandVariant = 0;
        doc->m_nStartMode = 0;
        doc->m_nTestRunFlag = 0;
        doc->m_nLoadSpeed = 50;
        doc->m_nTopUpSpeed = 30;
        init.m_strDeviceNo = readText(r, 20);
        doc->m_strArchiveNo = readText(r, 20);
    } else {
        scheme.m_nCommandVariant = r.u8();
        for (int i = 0; i < kGauges; ++i) {
            // The adjustment goes to both the document and the record, which hold separate copies.
            doc->m_fGaugeAdjust[i] = r.f32();
            rec.m_gaugeRun[i] = doc->m_fGaugeAdjust[i];
        }
        doc->m_nStartMode = r.u8();
        doc->m_nTestRunFlag = r.u8();
        doc->m_nLoadSpeed = r.i32();
        doc->m_nTopUpSpeed = r.i32();
        r.skip(kOrgZero1720Size);
        init.m_strDeviceNo = readText(r, 20);
        doc->m_strArchiveNo = readText(r, 20);
        r.skip(kOrgZero1763Size);
    }

    // ---- readings, column by column
    r.seek(readingsAt + 4);
    // The count passed readBlockCounts, so this allocation is bounded by the size of the file.
    std::vector<Data_Struct> readings(static_cast<size_t>(n));
    float previous = 0.0f;
    for (int i = 0; i < n; ++i)
        readings[i].control = FiniteReading(r.f32());
    // A control value within 0.005 of its predecessor takes over that value, so readings of one
    // load level compare equal. The comparison is with the adopted value, which prevents drift:
    // 100.000, 100.004, 100.008 become 100.000, 100.000, 100.008. The time column, stored behind
    // the control column, is read in the same loop.
    for (int i = 0; i < n; ++i) {
        readings[i].time = readText(r, kTimeText);
        float& c = readings[i].control;
        if (i > 0 && std::fabs(c - previous) < 0.005f)
            c = previous;
        previous = c;
    }
    for (auto& d : readings)
        d.load = FiniteReading(r.f32());
    // Each pressure as stored: a negative one says none was recorded and one value for all
    // says the jack's conversion gives them, as the view reads them; a save writes them back.
    for (auto& d : readings)
        d.pressure = FiniteReading(r.f32());
    // The gauge is the outer loop because the file holds one complete column per gauge.
    for (int g = 0; g < kGauges; ++g)
        for (auto& d : readings)
            d.gauge[g] = FiniteReading(r.f32());
    rec.TakeReadings(std::move(readings));

    // ---- log, column by column; the file keeps only the time of day of an entry
    r.skip(4);
    std::vector<Log_Struct> log(static_cast<size_t>(m));
    for (auto& e : log)
        e.kind = char(r.u8());
    for (auto& e : log) {
        // kLogText bytes are consumed whatever the length of the text, which keeps the following
        // columns aligned.
        const QByteArrayView text = upToZero(r.take(kLogText));
        std::memcpy(e.text, text.data(), size_t(text.size()));
    }
    // The day of loading is put in front of the stored time, so after a reload the date of an
    // entry is not the day on which it was made.
    const QString today = COleDateTime::GetCurrentTime().Format("%Y-%m-%d ");
    for (auto& e : log)
        e.time.ParseDateTime(today + readText(r, kTimeText));
    for (auto& e : log)
        e.oldValue = r.f32();
    for (auto& e : log)
        e.newValue = r.f32();
    // Entries starting with these two texts are left out of the record. That can happen only after
    // all columns are read, since the entries still have their places in them. The others are
    // appended to whatever the log already holds.
    for (auto& e : log)
        if (std::strncmp(e.text, "L-WeiYi", 7) != 0 && std::strncmp(e.text, "C-WeiYi", 7) != 0)
            rec.m_log.push_back(e);

    // ---- what the record and the document take over
    for (int i = 0; i < kGauges; ++i) {
        // A gauge counts as in use when it is present and enabled, but a disabled one that is
        // present still counts as having data. A settlement byte other than 0 or 1 leaves the kind
        // as it was.
        const bool on = gauges.m_bPresent[i] && gauges.m_bEnable[i];
        rec.m_gaugeFlag[i] = on ? 'T' : 'F';
        rec.m_inUse[i] = on;
        rec.m_hasData[i] = gauges.m_bPresent[i];
        rec.m_gaugeEnable[i] = on ? 1 : 0;
        doc->m_bRunGaugeInUse[i] = on;
        if (settle[i] == 1)
            rec.m_gaugeKind[i] = '2';
        else if (settle[i] == 0)
            rec.m_gaugeKind[i] = '3';
    }
    init.m_strTestType = kindName(init.m_nTestType);
    rec.m_testType = init.m_strTestType;

    rec.m_adHigh = scheme.m_nAdHigh = doc->m_nAdHigh = conv.m_nAdHigh;
    rec.m_adLow = scheme.m_nAdLow = doc->m_nAdLow = conv.m_nAdLow;

    // The step is stored at 1369; a file without a usable one gets the step that agrees with
    // its maximum, first load and level count.
    if (std::isfinite(storedStep) && storedStep > 0.0f)
        scheme.m_fLoadStep = storedStep;
    else if (scheme.m_nLoadLevels > 1 && scheme.m_fMaxLoad > scheme.m_fFirstLoad)
        scheme.m_fLoadStep = (scheme.m_fMaxLoad - scheme.m_fFirstLoad) / float(scheme.m_nLoadLevels - 1);
    // With a maximum of 1000, a first load of 200 and 5 levels, the derived step is 800 / 4 = 200
    // and the correction a tenth of it, 20. A step below 10 is used whole, and one that is not
    // positive gives a correction of 1.
    const float step = scheme.m_fLoadStep;
    scheme.m_fLoadCorrection = step < 10.0f ? step : step / 10.0f;
    if (!(scheme.m_fLoadCorrection > 0.0f))
        scheme.m_fLoadCorrection = 1.0f;

    rec.m_unloadTime = scheme.m_nUnloadTime;
    rec.m_unloadLevels = scheme.m_nUnloadLevels;
    rec.m_fastLoading = scheme.m_bFastLoad;
    rec.m_stableCount = scheme.m_nStableCount;
    rec.m_stableSettle = scheme.m_fStableSettle;
    rec.m_holdTime = scheme.m_nHoldTime;
    rec.m_pressureShield = scheme.m_fPressureShield;
    rec.m_lastLevelTime = scheme.m_nLastUnloadTime;
    // The lock load is not read from the file; the record takes what the settings hold at this
    // moment. The same goes for m_bHoldTimeOn below.
    rec.m_lockLoad = scheme.m_nLockLoad;
    rec.m_loadCorrection = scheme.m_fLoadCorrection;
    rec.m_firstLoad = scheme.m_fFirstLoad;
    rec.m_sensorCoef = scheme.m_fPressureCoef;
    rec.m_settleRatio = scheme.m_fLevelSettleRatio;
    rec.m_unevenSettle = scheme.m_fUnevenSettleRatio;
    rec.m_maxSettle = scheme.m_fMaxSettle;
    rec.m_maxLoadTime = scheme.m_nMaxLoadingTime;
    rec.m_maxLoad = scheme.m_fMaxLoad;
    rec.m_loadStep = scheme.m_fLoadStep;
    rec.m_loadDrop = scheme.m_fLoadDropAllowed;
    rec.m_openShield = scheme.m_bPressureShieldOn;
    rec.m_openHold = scheme.m_bHoldTimeOn;
    rec.m_jackPressure = conv.m_fJackRatedPa;
    rec.m_sensorPressure = conv.m_fSensorRatedPa;
    rec.m_jackForce = conv.m_fJackRatedForce;
    rec.m_pressureCoef = scheme.m_fPressureCoef;
    doc->m_fRunPressureCoef = scheme.m_fPressureCoef;

    // Set last, so a 1 here means that the whole file was taken over.
    rec.m_version = 1;
    return kRead;
}

bool CFileORG::CutLineHeader(const QByteArray& bytes)
{
    // A byte below 0x20 shows binary content, so only a short file of pure text counts as a cut
    // line header. The cast keeps GBK bytes from 0x80 up from looking negative and failing the
    // test.
    return bytes.size() < kHeadBlock
        && std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}

bool CFileORG::CutOlderLayout(const QByteArray& bytes)
{
    if (CutLineHeader(bytes))
        return true;
    const OlderLayout layout = olderLayoutOf(bytes);
    // For the two layouts with lines, cut means that the stored counts ask for more than the file
    // holds.
    if (layout != OlderLayout::Packed)
        return !readOldBlockCounts(bytes, layout == OlderLayout::Coordinates).fit;
    // A header whose date is no date is no packed record, whatever its length.
    const bool dated = bytes.size() < kPackedDate + 3
                    || bcdDigits(reinterpret_cast<const unsigned char*>(bytes.constData()) + kPackedDate);
    return dated && !wholePacked(bytes.size());
}

CFileORG::OldBlockCounts CFileORG::readOldBlockCounts(const QByteArray& bytes, bool coordinates)
{
    OldBlockCounts counts;
    if (bytes.size() < kHeadBlock)
        return counts;
    ByteReader r(bytes);
    // Coordinates files have their count right behind the header block, while the position in the
    // other layout has to be searched for.
    const qsizetype readingsAt = coordinates ? kHeadBlock : channelReadingsAt(bytes);
    r.seek(readingsAt);
    const int32_t n = r.i32();
    if (r.failed() || n < 0 || n > kMaxOldReadings || !r.fits(n, kOldReadingBytes))
        return counts;
    int32_t m = 0;
    if (coordinates) {
        r.skip(qsizetype(n) * kOldReadingBytes);
        m = std::max(r.i32(), int32_t(0));
        // The settings block follows the log, so its size has to fit as well. Checking it here
        // refuses a shortened file before readings and log are allocated.
        if (r.failed() || m > kMaxLogEntries || !r.fits(m, kOldLogEntryBytes)
            || int64_t(r.remaining()) < int64_t(m) * kOldLogEntryBytes + kSnapshotBytes)
            return counts;
    }
    counts = {true, readingsAt, n, m};
    return counts;
}

int CFileORG::parseLineHeader(const QByteArray& bytes)
{
    CTestRecord& rec = *m_pRecord;
    // Without its channel line a cut file would pass for the packed layout.
    if (CutLineHeader(bytes))
        return kUnreadable;
    const OlderLayout layout = olderLayoutOf(bytes);
    if (layout == OlderLayout::Packed) {
        // These bytes were never lines.
        rec.m_head[11].clear();
        return ParseOldORGData(bytes);
    }
    const bool coordinates = layout == OlderLayout::Coordinates;
    // The header lines enter the record before the length is checked, so they stay there even when
    // the file turns out unreadable.
    for (int k = 0; k < kHeadLines; ++k)
        rec.m_head[k] = headLine(bytes, k);
    if (bytes.size() < kHeadBlock)
        return kUnreadable;

    if (!coordinates) {
        const auto& names = CExp::KindNames();
        for (const QString& name : names) {
            const qsizetype at = rec.m_head[12].indexOf(name);
            if (at >= 0) {
                rec.m_head[12] = rec.m_head[12].mid(at);
                break;
            }
        }
    }
    if (!CFileORG::ParseGaugeLetters(rec, rec.m_head[11]))
        return kUnreadable;

    const OldBlockCounts counts = readOldBlockCounts(bytes, coordinates);
    if (!counts.fit)
        return kUnreadable;
    const int32_t n = counts.readings;
    ByteReader r(bytes);
    r.seek(counts.readingsAt + 4);

    std::vector<Data_Struct> readings(static_cast<size_t>(n));
    for (auto& d : readings)
        d.control = FiniteReading(r.f32());
    // Times are stored here as 8-byte date values and turned into the time-of-day text that the
    // current layout stores directly.
    for (auto& d : readings)
        d.time = COleDateTime(r.f64()).Format("%H:%M:%S");
    for (auto& d : readings)
        d.load = FiniteReading(r.f32());
    for (int g = 0; g < kGauges; ++g)
        for (auto& d : readings)
            d.gauge[g] = FiniteReading(r.f32());

    std::vector<Log_Struct> log;
    if (coordinates) {
        r.skip(4);
        log.resize(size_t(counts.logEntries));
        for (auto& e : log)
            e.kind = char(r.u8());
        for (auto& e : log) {
            const QByteArrayView text = upToZero(r.take(kLogText));
            std::memcpy(e.text, text.data(), size_t(text.size()));
        }
        // Unlike the current layout, this one keeps the full date and time of an entry.
        for (auto& e : log)
            e.time = COleDateTime(r.f64());
        for (auto& e : log)
            e.oldValue = r.f32();
        for (auto& e : log)
            e.newValue = r.f32();

        // These reads follow the stored order of the settings block. A read past the end yields 0
        // and fails the reader for good, so the single test after the last field is enough.
        rec.m_unloadTime = r.i32();
        rec.m_unloadLevels = r.i32();
        rec.m_fastLoading = r.i32();
        rec.m_stableCount = r.i32();
        rec.m_stableSettle = r.f32();
        rec.m_holdTime = r.i32();
        rec.m_pressureShield = r.f32();
        rec.m_lastLevelTime = r.i32();
        rec.m_lockLoad = r.i32();
        rec.m_loadCorrection = r.f32();
        rec.m_firstLoad = r.f32();
        rec.m_sensorCoef = PressureCoefficientRead(r.f32());
        rec.m_settleRatio = r.f32();
        rec.m_unevenSettle = r.f32();
        rec.m_maxSettle = r.f32();
        rec.m_maxLoadTime = r.i32();
        rec.m_maxLoad = r.f32();
        rec.m_loadStep = r.f32();
        rec.m_loadDrop = r.f32();
        readInts(r, rec.m_loadIntervals);
        readInts(r, rec.m_unloadIntervals);
        rec.m_openShield = r.i32();
        rec.m_openHold = r.i32();
        readInts(r, rec.m_gaugeEnable);
        for (auto& b : rec.m_gaugeMark)
            b = char(r.u8());
        for (auto& v : rec.m_gaugeSettle)
            v = r.u8();
        rec.m_jackPressure = r.f32();
        rec.m_sensorPressure = r.f32();
        rec.m_jackForce = r.f32();
        rec.m_adHigh = r.i32();
        rec.m_adLow = r.i32();
        readFloats(r, rec.m_gaugeRun);
        if (r.failed())
            return kUnreadable;
        rec.m_storedSettings = CTestRecord::storedAll;
    } else {
        // This layout stores no converter range, so fixed bounds are set, and m_storedSettings
        // records how much really came from the file.
        rec.m_adHigh = 3716;
        rec.m_adLow = 456;
        rec.m_pressureCoef = 0.0f;
        rec.m_storedSettings = CTestRecord::storedAdRange;
    }

    // There is no pressure column here; a negative pressure says that none was recorded.
    for (auto& d : readings)
        d.pressure = -1.0f;
    // Readings and log stay in locals until the settings block has been read, so a failure there
    // leaves the record's own readings and log untouched.
    rec.TakeReadings(std::move(readings));
    for (auto& e : log)
        rec.m_log.push_back(e);

    // A stored bound that cannot be used is replaced by the fixed one, and the pressure
    // coefficient is cleared along with it.
    if (rec.m_adHigh < 1) {
        rec.m_adHigh = 3716;
        rec.m_pressureCoef = 0.0f;
    }
    if (rec.m_adLow < 0) {
        rec.m_adLow = 456;
        rec.m_pressureCoef = 0.0f;
    }
    return kRead;
}

int CFileORG::ParseOldORG(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(QString::fromUtf8(kCannotOpen), MB_ICONEXCLAMATION);
        return kUnreadable;
    }
    const QByteArray bytes = file.readAll();
    return ParseOldORGData(bytes);
}

int CFileORG::ParseOldORGData(const QByteArray& bytes)
{
    // Besides sorting out cut files, this check covers the raw accesses through head below: the
    // header is complete, and the size divides into whole records.
    if (!m_pRecord || !wholePacked(bytes.size()))
        return kUnreadable;
    CTestRecord& rec = *m_pRecord;
    ByteReader r(bytes);
    OldOrgHeader_Struct& h = m_oldHeader;
    // The text is cut at a zero byte but not trimmed, unlike in readText.
    auto text9 = [&r]() { return decodeText(upToZero(r.take(kPackedTextSize))); };
    h.testingUnit = text9();
    h.projectName = text9();
    h.pileNo = text9();
    h.text4 = text9();
    h.kindCode = r.u8();
    h.pileLength = text9();
    h.pileDiameter = text9();
    // Numbers in this layout are big-endian, hence f32be here and for the readings.
    for (float& f : h.floats)
        f = r.f32be();
    if (h.floats[0] == 0.0f)
        h.floats[0] = 1.0f;
    r.seek(kPackedByte105);
    h.byte105 = r.u8();
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.constData());
    h.testDate = "20" + bcdText(head + kPackedDate, "-");
    h.time = bcdText(head + kPackedTime, ":");
    h.byte112 = head[kPackedByte112];
    h.gaugeMask = head[kPackedGaugeMask];
    h.byte114 = head[kPackedByte114];
    // Proper digits give "20" plus eight characters, ten in all; a longer text means that a half
    // byte was above 9.
    if (h.testDate.size() > 10)
        return kUnreadable;
    if (h.testDate == "2000-00-00")
        h.testDate = "2010-02-03";

    static const int kPackedKinds[] = {0, 1, 4, 6, 5, 7, 8, 9, 2, 3};  // code 1..10 → kind
    // Code 3 picks the third entry, kind 4. Codes outside 1 to 10 fall back to kind 0.
    const int kind = (h.kindCode >= 1 && h.kindCode <= 10) ? kPackedKinds[h.kindCode - 1] : 0;
    // The packed header is spread over the same numbered lines that a line-header file fills.
    // Lines without a counterpart are cleared so that no text of an earlier file remains.
    rec.m_head[0] = h.projectName;
    rec.m_head[1] = h.pileNo;
    rec.m_head[2].clear();
    rec.m_head[3] = h.testDate;
    rec.m_head[4] = cnum::qformat("%f", double(h.floats[1]));
    rec.m_head[5] = h.pileLength;
    rec.m_head[6] = h.pileDiameter;
    rec.m_head[7].clear();
    rec.m_head[8].clear();
    rec.m_head[9] = cnum::qformat("%f", double(h.floats[0]));
    rec.m_head[10] = h.testingUnit;
    rec.m_head[12] = kindName(kind);
    rec.m_head[14].clear();

    // The mask starts from the header and gains the bit of any gauge with a non-zero reading: 0x03
    // with a value in gauge 2 becomes 0x07. The flags are therefore set after the loop over the
    // records, when the mask is final.
    unsigned mask = h.gaugeMask;
    for (int i = kPackedGauges; i < kGauges; ++i) {
        rec.m_gaugeFlag[i] = 'F';
        rec.m_inUse[i] = false;
        rec.m_hasData[i] = false;
        rec.m_gaugeMark[i] = 0;
        rec.m_gaugeEnable[i] = 0;
    }

    const qsizetype count = (bytes.size() - kPackedHeader) / kPackedRecord;
    std::vector<Data_Struct> readings;
    readings.reserve(size_t(count));
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype at = kPackedHeader + k * kPackedRecord;
        r.seek(at);
        OldOrgReading_Struct& o = m_oldReading;
        o.control = FiniteReading(r.f32be());
        o.time = bcdText(head + at + kPackedRecTime, ":");
        r.seek(at + kPackedRecLoad);
        o.load = FiniteReading(r.f32be());
        for (int g = 0; g < kPackedGauges; ++g) {
            o.gauge[g] = FiniteReading(r.f32be());
            if (o.gauge[g] != 0.0f)
                mask |= 1u << g;
        }
        Data_Struct d;
        d.control = o.control;
        d.time = o.time;
        d.load = o.load;
        d.pressure = -1.0f;
        for (int g = 0; g < kPackedGauges; ++g)
            d.gauge[g] = o.gauge[g];
        readings.push_back(std::move(d));
    }
    for (int g = 0; g < kPackedGauges; ++g) {
        const bool on = (mask >> g) & 1u;
        rec.m_gaugeFlag[g] = on ? 'T' : 'F';
        rec.m_gaugeKind[g] = on ? '2' : '3';
        rec.m_inUse[g] = on;
        rec.m_hasData[g] = on;
        rec.m_gaugeEnable[g] = on ? 1 : 0;
        rec.m_gaugeMark[g] = on ? 1 : 0;
        rec.m_gaugeSettle[g] = on ? 1 : 0;
    }
    // A file consisting of the header alone is valid; the record then keeps the readings it had.
    if (count > 0)
        rec.TakeReadings(std::move(readings));
    // The layout holds no converter range, so the record's own bounds stay unless they are
    // negative.
    if (rec.m_adHigh < 0)
        rec.m_adHigh = 3716;
    if (rec.m_adLow < 0)
        rec.m_adLow = 456;
    rec.m_pressureCoef = 0.0f;
    rec.m_storedSettings = CTestRecord::storedGauges;
    return r.ok() ? kRead : kUnreadable;
}

// ------------------------------------------------------------------------------------------
// writing

int CFileORG::FileLoadLevels(float maxLoad, float firstLoad, float loadStep, int current)
{
    // With 1000, 200 and 200 this is 4.5, cut to 4, plus 1 for the first load: 5 levels. A zero
    // step gives infinity or NaN here, which the test below turns into the current count. The
    // limit one below the largest int leaves room for the added 1.
    const double levels = double(maxLoad - firstLoad) * 1.0 / double(loadStep) + 0.5;
    if (!(loadStep > 0.0f) || !std::isfinite(levels) || std::fabs(levels) > std::numeric_limits<int>::max() - 1.0)
        return current;
    return int(std::trunc(levels)) + 1;
}

int CFileORG::SaveORG(const QString& path, CVOK_QKIVDoc* doc, bool bVokFile, QString* reason)
{
    if (!m_pRecord || !doc)
        return kSaveFailed;
    QByteArray bytes;
    {
        // A run stores readings into both records meanwhile: the file holds them as they
        // stood at one moment; only the write is outside the lock.
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        // When the record is the working copy itself there is nothing to take over.
        if (m_pRecord != &doc->m_WorkRecord) {
            // The file image takes over the working copy but keeps its own log, which is
            // where the document writes its entries.
            std::vector<Log_Struct> log = std::move(m_pRecord->m_log);
            *m_pRecord = doc->m_WorkRecord;
            m_pRecord->m_log = std::move(log);
        }
        // BuildORG puts this version into the header, so the digit has to be set before the call.
        m_strFormatVersion[0] = doc->m_bPrevGeneration ? '3' : '4';
        bytes = BuildORG(doc, bVokFile);
        // Copied under the same lock, so it holds exactly the readings in the bytes, even if the
        // write then fails.
        m_savedReadings = m_pRecord->m_allData;
    }

    return writeOwnedFile(path, bytes, reason) ? kSaved : kSaveFailed;
}

QByteArray CFileORG::BuildORG(CVOK_QKIVDoc* doc, bool bVokFile)
{
    QByteArray out;
    if (!m_pRecord || !doc)
        return out;
    const CTestRecord& rec = *m_pRecord;
    const CInitSetDlg& init = doc->m_dlgInitSet;
    const InitSetAdd& add = init.m_initSetAdd;
    const CDataSetDlg& scheme = doc->m_dlgDataSet;
    const CConversionDlg& conv = scheme.m_conversion;
    const CSensorSetDlg& gauges = doc->m_dlgSensorSet;

    // saveData: every reading of the test, whatever the standard shows of them.
    const ReadingArray& saveData = rec.m_allData;
    const qsizetype n = qsizetype(saveData.size());
    const qsizetype m = qsizetype(rec.m_log.size());
    const int tailSize = bVokFile ? kVokTailSize : kOrgTailSize;
    // The 8 bytes are the two block counts.
    out.reserve(kTail + tailSize + 8 + n * kReadingBytes + m * kLogEntryBytes);
    ByteWriter w(out);

    // ParseORGData splits this text at its dashes in the same order: stem, version, date.
    const QString header = "VOK-" + QString::fromLatin1(kModelStem) + '-' + m_strFormatVersion + '-' + m_strFormatDate;
    writeText(w, header, kHeaderTextSize);
    w.i32(init.m_nTestType);
    writeText(w, init.m_strProjectName, 80);
    writeText(w, init.m_strPileNo, 80);
    // The two coordinates are stored as 32-bit floats (about a metre of resolution).
    w.f32(float(doc->m_dLongitude));
    w.f32(float(doc->m_dLatitude));
    w.f32(init.m_fDesignCapacity);
    w.f32(init.m_fPileLength);
    w.f32(init.m_fPileDiameter);
    w.i32(init.m_nPlateShape);
    w.f32(init.m_fPlateArea);
    writeText(w, init.m_strJackNo, 80);
    writeText(w, init.m_strDispSensorNo, 80);
    writeText(w, init.m_strPressSensorNo, 80);
    writeText(w, init.m_strTestingUnit, 80);
    writeText(w, init.m_strTestingUnit, 80);
    writeText(w, init.m_dateTest.Format("%Y%m%d"), 8);
    writeText(w, init.m_strStartTime, 8);
    w.zeros(kZero648Size);
    w.f32(add.m_fUpperPileLength);
    w.f32(add.m_fPileModulus);
    w.f32(add.m_fConcreteDensity);
    w.f32(add.m_fResistanceRatio);
    w.f32(add.m_fMiddlePileLength);
    w.zeros(kZero688Size);
    w.f32(scheme.m_fLevelSettleRatio);
    w.f32(scheme.m_fUnevenSettleRatio);
    w.i32(scheme.m_nMaxLoadingTime);
    w.f32(scheme.m_fMaxSettle);
    w.f32(scheme.m_fMaxLoad);
    w.f32(scheme.m_fFirstLoad);
    w.f32(scheme.m_fLoadDropAllowed);
    // The level count and the fast standard's encoding are worked out for the file only; the
    // user's settings stay as they are.
    w.i32(FileLoadLevels(scheme.m_fMaxLoad, scheme.m_fFirstLoad, scheme.m_fLoadStep, scheme.m_nLoadLevels));
    w.i32(scheme.m_nUnloadLevels);
    constexpr int kFastStandard = 12;
    const bool fastStandard = scheme.m_nStandard == kFastStandard;
    const int fileStandard = fastStandard ? 0 : scheme.m_nStandard;
    w.i32(fileStandard);
    writeInts(w, scheme.m_nLoadInterval, 9);
    w.zeros(4);
    writeInts(w, scheme.m_nUnloadInterval, 9);
    w.zeros(4);
    w.i32(scheme.m_nUnloadTime);
    w.i32(scheme.m_nLastUnloadTime);
    w.i32(scheme.m_nStableCount);
    w.i32(scheme.m_nStablePeriod);
    w.f32(scheme.m_fStableSettle);
    w.u8(fastStandard ? 1 : uint8_t(scheme.m_bFastLoad));
    w.i32(scheme.m_nHoldTime);
    w.u8(uint8_t(scheme.m_bPressureShieldOn));
    w.f32(scheme.m_fPressureShield);
    w.u8(uint8_t(scheme.m_bCustomLoads));
    writeFloats(w, scheme.m_fCustomLoad, 20);
    writeFloats(w, scheme.m_fCustomUnload, 10);
    writeFloats(w, scheme.m_fCustomUnload, 10);
    w.f32(scheme.m_fPressureCoef);
    w.i32(conv.m_nAdHigh);
    w.i32(conv.m_nAdLow);
    w.f32(conv.m_fSensorRatedPa);
    w.f32(conv.m_fJackRatedPa);
    w.f32(conv.m_fJackRatedForce);
    w.i32(conv.m_nJackCount);
    w.f32(conv.m_fOilSlope);
    w.f32(conv.m_fOilOffset);
    writeFloats(w, conv.m_fCalPa, 10);
    writeFloats(w, conv.m_fCalStress, 10);
    // Four columns share one form; the fifth follows separately because the load factor occupies
    // part of its padding.
    for (const float* column : {conv.m_fJackA, conv.m_fJackB, conv.m_fJackForce, conv.m_fMeasLoad}) {
        writeFloats(w, column, 5);
        w.zeros(kPerJackZeroSize);
    }
    writeFloats(w, conv.m_fShownLoad, 5);
    // A factor of 1 is stored as 0, which parseCurrent reads as none: the factor becomes 1 again
    // and the measured ratio of the settings stays.
    w.f32(doc->m_fLoadFactor == 1.0f ? 0.0f : doc->m_fLoadFactor);
    w.zeros(kPerJackZeroSize - kLoadFactorSize);
    w.i32(conv.m_nMethod);
    const auto* standards = standardsOf(doc, init.m_nTestType);
    // The code is looked up with the index written to the file, so the fast standard carries the
    // code of entry 0. An index outside the list gives a blank code.
    const bool known = standards && fileStandard >= 0 && fileStandard < int(standards->size());
    writeText(w, known ? (*standards)[fileStandard].m_strCode : QString(), 40);
    w.f32(scheme.m_fLoadStep);
    w.u8(uint8_t(init.m_nLoadUnitChoice));
    w.zeros(kZero1374Size);
    for (int i = 0; i < kGauges; ++i)
        w.u8(gauges.m_bPresent[i] ? 1 : 0);
    for (int i = 0; i < kGauges; ++i)
        w.u8(gauges.m_bSettlement[i] ? 1 : 0);
    for (int i = 0; i < kGauges; ++i)
        w.u8(uint8_t(gauges.m_bEnable[i]));
    writeFloats(w, gauges.m_fSensorValue, kGauges);
    w.f32(gauges.m_fOverRange);
    w.zeros(kZero1545Size);
    for (int i = 0; i < kGauges; ++i)
        w.u8(uint8_t(gauges.m_nDirection[i]));
    w.zeros(kZero1563Size);

    if (bVokFile) {
        writeText(w, init.m_strDeviceNo, 20);
        writeText(w, doc->m_strArchiveNo, 20);
    } else {
        w.u8(uint8_t(scheme.m_nCommandVariant));
        writeFloats(w, doc->m_fGaugeAdjust, kGauges);
        w.u8(doc->m_nStartMode);
        w.u8(doc->m_nTestRunFlag);
        w.i32(doc->m_nLoadSpeed);
        w.i32(doc->m_nTopUpSpeed);
        w.zeros(kOrgZero1720Size);
        writeText(w, init.m_strDeviceNo, 20);
        writeText(w, doc->m_strArchiveNo, 20);
        w.zeros(kOrgZero1763Size);
    }

    // The readings block holds one column after the other; it is filled in one pass over the
    // readings, which a long test's record does not fit in the cache for twenty times.
    w.i32(int32_t(n));
    // These pointers lead into the output buffer and are valid until it grows again, so the block
    // has to be complete before the log count is written. With 3 readings the control values take
    // bytes 0 to 11 and the times start at 12.
    char* block = w.grow(n * kReadingBytes);
    char* control = block;
    char* times = control + n * 4;
    char* load = times + n * kTimeText;
    char* pressure = load + n * 4;
    char* gauge = pressure + n * 4;
    // The column pointer is passed by reference and moves on by one value.
    const auto put = [](char*& column, float v) {
        ByteWriter::le32(column, ByteWriter::floatToBits(v));
        column += 4;
    };
    const std::array<bool, kGauges> unread = gaugesWithoutReadings(saveData, gauges);
    for (const Data_Struct& d : saveData) {
        put(control, d.control);
        putText(times, d.time, kTimeText);
        times += kTimeText;
        put(load, d.load);
        put(pressure, d.pressure);
        for (int g = 0; g < kGauges; ++g) {
            const float v = d.gauge[g];
            // With 100 readings, gauge 2 of reading 5 lies 2 * 100 * 4 + 5 * 4 = 820 bytes behind
            // the start of the gauge columns. put advances the local pointer, so gauge itself is
            // moved once per reading after the loop.
            char* at = gauge + (qsizetype(g) * n) * 4;
            put(at, unread[size_t(g)] ? kNoReading : v);
        }
        gauge += 4;
    }

    w.i32(int32_t(m));
    // The log is written column by column in the order parseCurrent reads it: kind, text, time,
    // old value, new value.
    for (const Log_Struct& e : rec.m_log)
        w.u8(uint8_t(e.kind));
    for (const Log_Struct& e : rec.m_log)
        w.raw(QByteArrayView(e.text, kLogText));
    for (const Log_Struct& e : rec.m_log)
        writeText(w, e.time.Format("%H:%M:%S"), kTimeText);
    for (const Log_Struct& e : rec.m_log)
        w.f32(e.oldValue);
    for (const Log_Struct& e : rec.m_log)
        w.f32(e.newValue);
    return out;
}
