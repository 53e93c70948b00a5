#pragma once
// Binary test-data files built byte by byte from the layout, and a document to read them into.

#include "document/vok_qkivdoc.h"
#include "platform/gbk.h"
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

inline void putU32le(QByteArray& b, qsizetype off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
}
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
    QByteArray& b;
    void i32(int32_t v) { b.append(4, '\0'); putU32le(b, b.size() - 4, uint32_t(v)); }
    void f32(float v) { i32(int32_t(bits(v))); }
    void f64(double v)
    {
        const uint64_t u = bits(v);
        i32(int32_t(uint32_t(u)));
        i32(int32_t(uint32_t(u >> 32)));
    }
    void u8(uint8_t v) { b.append(char(v)); }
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
        for (int i = 0; i < n; ++i)
            b[off + i] = i < t.size() ? t[i] : ' ';
    }
    void gbkText(int off, int n, const QString& t) { text(off, n, gbk::encode(t)); }

    QByteArray bytes(const std::vector<Row>& rows = {}, const std::vector<LogRow>& log = {}) const
    {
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
        QByteArray line = k < lines.size() ? gbk::encode(lines[k]) : QByteArray();
        line = line.left(80);
        line.append(80 - line.size(), ' ');
        out.append(line);
    }
    return out;
}

class FileOrgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VOK_QKIV_HOME", m_home.path().toLocal8Bit());
        doc = std::make_unique<CVOK_QKIVDoc>();
    }
    CTestRecord& rec() { return doc->m_FileRecord; }
    int parse(const QByteArray& bytes, bool vok = true) { return doc->m_FileORG.ParseORGData(bytes, doc.get(), vok); }
    // A fresh document, for reading back what another one wrote.
    std::unique_ptr<CVOK_QKIVDoc> freshDoc() { return std::make_unique<CVOK_QKIVDoc>(); }
    QString path(const QString& name) const { return m_home.filePath(name); }

    QTemporaryDir m_home;
    std::unique_ptr<CVOK_QKIVDoc> doc;
};

} // namespace orgfixture
