/*
 * Builds test-data files in memory for the current, line-header and packed layouts and hands them
 * to the reader under test. The put helpers overwrite bytes at a fixed offset, while the appending
 * writer grows the array for the counts and columns that follow a fixed part. Header values must
 * therefore be set before the final bytes are produced, and the appends must keep the order of the
 * columns, since nothing in the output names a column. The test fixture owns one document, which
 * its parse helper fills, and makes fresh ones for cases that must not see earlier state.
 */
#pragma once
// Binary test-data files built byte by byte from the layout, and a document to read them into.

#include "document/vok_qkivdoc.h"
#include "platform/gbk.h"
#include "platform/oledatetime.h"
#include "record/fileorg.h"
#include "record/testrecord.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace orgfixture {

// Overwrites four bytes in place, so off + 3 must already lie inside the array. For v = 0x01020304
// the bytes become 04 03 02 01; a negative int32_t cast to uint32_t keeps its two's complement
// pattern.
inline void putU32le(QByteArray& b, qsizetype off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
}
// The same four bytes with the most significant first, as the packed layout needs: 0x01020304 is
// stored as 01 02 03 04.
inline void putU32be(QByteArray& b, qsizetype off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * (3 - i))) & 0xFF);
}
inline uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline uint64_t bits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}
inline int32_t getI32(const QByteArray& b, qsizetype off)
{
    uint32_t v = 0;
    // The step through uint8_t matters where char is signed: a byte 0xFF would otherwise widen to
    // 0xFFFFFFFF and set the bits of the higher bytes as well.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[off + i])) << (8 * i);
    return int32_t(v);
}
inline float getF32(const QByteArray& b, qsizetype off)
{
    const uint32_t u = uint32_t(getI32(b, off));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Appending little-endian writer for the column blocks.
struct Out {
    // A reference, so the writer appends straight to the caller's array, which must outlive it.
    // Code that appends to the array directly between two writer calls stays in step, because
    // positions come from the current size.
    QByteArray& b;
    void i32(int32_t v) { b.append(4, '\0'); putU32le(b, b.size() - 4, uint32_t(v)); }
    void f32(float v) { i32(int32_t(bits(v))); }
    void f64(double v)
    {
        // The low word goes first, so the two 4-byte writes together form one 8-byte little-endian
        // double.
        const uint64_t u = bits(v);
        i32(int32_t(uint32_t(u)));
        i32(int32_t(uint32_t(u >> 32)));
    }
    void u8(uint8_t v) { b.append(char(v)); }
    // Gives exactly n bytes: longer text is cut and shorter text filled with blanks. A wrong
    // length here would shift every column after it.
    void text(const QByteArray& t, int n) { b.append(t.left(n)); b.append(n - std::min<int>(n, t.size()), ' '); }
};

struct Row {
    float control = 0, load = 0, pressure = 0;
    QByteArray time = "08:00:00";
    float gauge[16] = {};
};
struct LogRow {
    uint8_t kind = 0;
    QByteArray text;
    QByteArray time = "10:00:00";
    float oldValue = 0, newValue = 0;
};

// The fixed part and tail of the current layout, zero-filled, with a header text.
struct CurrentFile {
    // Holds only the part before the reading count, 1685 or 1770 bytes, so its size is also the
    // offset of that count.
    QByteArray b;
    bool vok;
    explicit CurrentFile(bool vokTail = true, const QByteArray& header = "VOK-QK-4.2.5-20121105")
        : b(vokTail ? 1685 : 1770, '\0'), vok(vokTail)
    {
        text(0, 40, header);
    }
    void i32(int off, int32_t v) { putU32le(b, off, uint32_t(v)); }
    void f32(int off, float v) { putU32le(b, off, bits(v)); }
    void u8(int off, uint8_t v) { b[off] = char(v); }
    void text(int off, int n, const QByteArray& t)
    {
        // Fills the whole field, so a second call leaves nothing of a longer earlier text. Its
        // length counts bytes, which for GBK text means two for each Chinese character.
        for (int i = 0; i < n; ++i)
            b[off + i] = i < t.size() ? t[i] : ' ';
    }
    void gbkText(int off, int n, const QString& t) { text(off, n, gbk::encode(t)); }

    QByteArray bytes(const std::vector<Row>& rows = {}, const std::vector<LogRow>& log = {}) const
    {
        // Works on a copy, so one object can produce several files. A reading takes 4 + 8 + 4 + 4
        // + 16 * 4 = 84 bytes and a log entry 1 + 30 + 8 + 4 + 4 = 47, each spread over the
        // columns; both counts are written even when they are zero.
        QByteArray out = b;
        Out o{out};
        o.i32(int32_t(rows.size()));
        for (const Row& r : rows) o.f32(r.control);
        for (const Row& r : rows) o.text(r.time, 8);
        for (const Row& r : rows) o.f32(r.load);
        for (const Row& r : rows) o.f32(r.pressure);
        for (int g = 0; g < 16; ++g)
            for (const Row& r : rows) o.f32(r.gauge[g]);
        o.i32(int32_t(log.size()));
        for (const LogRow& e : log) o.u8(e.kind);
        // Log text is filled with zero bytes, unlike the blank-filled times, and is cut to 30
        // bytes first so that the fill length cannot be negative.
        for (const LogRow& e : log) { QByteArray t = e.text.left(30); t.append(30 - t.size(), '\0'); out.append(t); }
        for (const LogRow& e : log) o.text(e.time, 8);
        for (const LogRow& e : log) o.f32(e.oldValue);
        for (const LogRow& e : log) o.f32(e.newValue);
        return out;
    }
};

// 15 header lines of exactly 80 bytes.
inline QByteArray headerLines(const QStringList& lines)
{
    QByteArray out;
    for (int k = 0; k < 15; ++k) {
        // Encoding comes before the cut because the 80 is a byte length. Lines beyond the list
        // become blank, so the result is 1200 bytes and whatever is appended starts at offset
        // 1200.
        QByteArray line = k < lines.size() ? gbk::encode(lines[k]) : QByteArray();
        line = line.left(80);
        line.append(80 - line.size(), ' ');
        out.append(line);
    }
    return out;
}

// Files of the two oldest layouts: a line-header file of the channel-line variant and a
// packed file.
inline const QString kChannelLine = QStringLiteral("传感器通道 T T F F 2 2 3 3");

// Readings of the line-header layout: N, controls, OLE times, loads, 16 gauge columns.
inline void appendOldReadings(QByteArray& b, int n)
{
    // Uses 80 bytes for each reading, as this layout has no pressure column. The index also serves
    // as the seconds, so n should stay at 60 or below. Reading 1 has control 200, time 09:15:01,
    // load 202 and 15.1 in the last gauge column.
    Out o{b};
    o.i32(n);
    for (int i = 0; i < n; ++i) o.f32(100.0f * (i + 1));
    for (int i = 0; i < n; ++i) o.f64(COleDateTime(2021, 6, 1, 9, 15, i).m_dt);
    for (int i = 0; i < n; ++i) o.f32(101.0f * (i + 1));
    for (int g = 0; g < 16; ++g)
        for (int i = 0; i < n; ++i) o.f32(g + 0.1f * i);
}

inline QByteArray channelFile(int n, int blanks = 0)
{
    QStringList lines(15);
    lines[0] = QStringLiteral("旧工程");
    lines[11] = kChannelLine;
    lines[12] = QStringLiteral("xx自平衡     0.07");
    QByteArray b = headerLines(lines);
    // Padding between the header and the count. With n = 32 the count itself starts with byte
    // 0x20, a blank, which is why a reader cannot simply skip all blanks here.
    b.append(blanks, ' ');
    appendOldReadings(b, n);
    return b;
}

// A line-header file of the coordinates variant: readings, m log entries and the settings
// snapshot, gauges 1-4 in use and 1-2 settlement gauges.
inline QByteArray coordinatesFile(int n, int m, const QString& channelLine = kChannelLine,
                                  const QString& kindLine = QStringLiteral("xx自平衡"))
{
    QStringList lines(15);
    lines[2] = QStringLiteral("实验经纬度 113.000000 22.000000");
    lines[11] = channelLine;
    lines[12] = kindLine;
    QByteArray b = headerLines(lines);
    appendOldReadings(b, n);
    Out o{b};
    o.i32(m);
    for (int i = 0; i < m; ++i) o.u8(uint8_t(i % 2));
    for (int i = 0; i < m; ++i) { QByteArray t = "entry " + QByteArray::number(i); t.append(30 - t.size(), '\0'); b.append(t); }
    // Log times are full OLE dates here, whereas the current layout stores eight characters of
    // clock time.
    for (int i = 0; i < m; ++i) o.f64(COleDateTime(2019, 3, 4, 5, 6, 7).m_dt);
    for (int i = 0; i < m; ++i) o.f32(1.0f + i);
    for (int i = 0; i < m; ++i) o.f32(2.0f + i);
    // settings snapshot, 336 bytes
    for (int i = 0; i < 19; ++i) {
        // Mixes floats and integers in the stored order, each value derived from its index so that
        // a shifted field shows up: index 3 gives the integer 4 and index 18 the float 1018.
        if (i == 4 || i == 6 || (i >= 9 && i <= 14) || i >= 16)
            o.f32(1000.0f + i);
        else
            o.i32(i + 1);
    }
    for (int i = 0; i < 18; ++i) o.i32(30 + i);
    o.i32(1);
    o.i32(0);
    for (int i = 0; i < 16; ++i) o.i32(i < 4);
    for (int i = 0; i < 16; ++i) o.u8(i < 4);
    for (int i = 0; i < 16; ++i) o.u8(i < 2);
    o.f32(63.0f);
    o.f32(70.0f);
    o.f32(200.0f);
    o.i32(0);      // A/D high below 1: the default comes in
    o.i32(300);
    for (int i = 0; i < 16; ++i) o.f32(0.5f * i);
    return b;
}

// A packed file: 128-byte header and 69-byte records, floats most significant byte first.
inline QByteArray packedFile(int records, int extra, const uint8_t date[3] = nullptr)
{
    QByteArray b(128, '\0');
    // Copies without a terminator; the zero-filled header ends each text.
    auto text = [&b](int off, const char* t) { for (int i = 0; t[i]; ++i) b[off + i] = t[i]; };
    text(0, "UNIT");
    text(9, "PROJ");
    text(18, "PILE9");
    b[36] = 3;  // composite foundation
    text(37, "25.5");
    text(46, "600");
    putU32be(b, 55, bits(0.0f));  // plate area 0 reads as 1
    putU32be(b, 59, bits(3000.0f));
    // The hex digits are read as decimal ones, so 21 07 15 means 2021-07-15.
    const uint8_t defaultDate[3] = {0x21, 0x07, 0x15};
    const uint8_t* d = date ? date : defaultDate;
    for (int i = 0; i < 3; ++i) b[106 + i] = char(d[i]);
    b[113] = 0x01;  // gauge 1 in use
    for (int k = 0; k < records; ++k) {
        QByteArray r(69, '\0');
        putU32be(r, 0, bits(200.0f * (k + 1)));
        r[4] = char(0x10); r[5] = char(0x20 + k); r[6] = char(0x59);
        putU32be(r, 7, bits(199.0f * (k + 1)));
        putU32be(r, 11, bits(1.5f * k));           // gauge 1
        // Non-zero only in the third record, so a test that expects gauge 6 to be found in use
        // needs at least three records.
        putU32be(r, 11 + 4 * 5, bits(k == 2 ? 7.0f : 0.0f));  // gauge 6 reads once
        b.append(r);
    }
    // Trailing bytes that belong to no whole record, for any extra that is not a multiple of 69.
    b.append(extra, '\x7f');
    return b;
}


class FileOrgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the document is constructed, so that a lookup made during construction
        // already finds the temporary directory.
        qputenv("VOK_QKIV_HOME", m_home.path().toLocal8Bit());
        doc = std::make_unique<CVOK_QKIVDoc>();
    }
    CTestRecord& rec() { return doc->m_FileRecord; }
    int parse(const QByteArray& bytes, bool vok = true) { return doc->m_FileORG.ParseORGData(bytes, doc.get(), vok); }
    // A fresh document, for reading back what another one wrote.
    std::unique_ptr<CVOK_QKIVDoc> freshDoc() { return std::make_unique<CVOK_QKIVDoc>(); }
    QString path(const QString& name) const { return m_home.filePath(name); }

    // Declared before the document, so it is destroyed after it and the directory still exists
    // while the document is torn down.
    QTemporaryDir m_home;
    std::unique_ptr<CVOK_QKIVDoc> doc;
};

} // namespace orgfixture
