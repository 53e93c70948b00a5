#pragma once
// Bounds-checked readers and writers of the fixed binary fields of the test-data files.
// A read past the end of the buffer yields zero and leaves the reader failed for good, so a
// parser can read a whole group of fields and test once; nothing is ever read outside.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstring>

class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool failed() const { return m_failed; }
    bool ok() const { return !m_failed; }
    QByteArrayView bytes() const { return m_bytes; }

    // True when count more bytes are there; otherwise the reader fails.
    bool need(qsizetype count)
    {
        if (m_failed || count < 0 || count > remaining()) {
            m_failed = true;
            return false;
        }
        return true;
    }
    // True when count items of itemSize bytes fit in the rest, without overflow.
    bool fits(int64_t count, int64_t itemSize) const
    {
        return !m_failed && count >= 0 && itemSize > 0 && count <= remaining() / itemSize;
    }

    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > m_bytes.size())
            m_failed = true;
        else
            m_pos = pos;
    }
    void skip(qsizetype count)
    {
        if (need(count))
            m_pos += count;
    }

    QByteArrayView take(qsizetype count)
    {
        if (!need(count))
            return {};
        QByteArrayView v = m_bytes.sliced(m_pos, count);
        m_pos += count;
        return v;
    }

    uint8_t u8()
    {
        if (!need(1))
            return 0;
        return static_cast<uint8_t>(m_bytes[m_pos++]);
    }
    uint32_t u32le()
    {
        if (!need(4))
            return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
        m_pos += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint32_t u32be()
    {
        if (!need(4))
            return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
        m_pos += 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    uint64_t u64le()
    {
        const uint64_t lo = u32le();
        const uint64_t hi = u32le();
        return m_failed ? 0 : (lo | hi << 32);
    }
    int32_t i32() { return static_cast<int32_t>(u32le()); }
    float f32() { return bitsToFloat(u32le()); }
    float f32be() { return bitsToFloat(u32be()); }
    double f64()
    {
        const uint64_t bits = u64le();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    static float bitsToFloat(uint32_t bits)
    {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}

    qsizetype pos() const { return m_out.size(); }

    // n more bytes at the end, to be written by the caller (growing the buffer is cheaper
    // than appending, which a file of many readings does a hundred thousand times).
    char* grow(qsizetype n)
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + n);
        return m_out.data() + at;
    }

    void u8(uint8_t v) { *grow(1) = static_cast<char>(v); }
    void u32le(uint32_t v) { le32(grow(4), v); }
    static void le32(char* b, uint32_t v)
    {
        b[0] = char(v & 0xFF), b[1] = char(v >> 8 & 0xFF), b[2] = char(v >> 16 & 0xFF), b[3] = char(v >> 24 & 0xFF);
    }
    void u32be(uint32_t v)
    {
        char* b = grow(4);
        b[0] = char(v >> 24 & 0xFF), b[1] = char(v >> 16 & 0xFF), b[2] = char(v >> 8 & 0xFF), b[3] = char(v & 0xFF);
    }
    void i32(int32_t v) { u32le(static_cast<uint32_t>(v)); }
    void f32(float v) { u32le(floatToBits(v)); }
    void f32be(float v) { u32be(floatToBits(v)); }
    void f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32le(static_cast<uint32_t>(bits));
        u32le(static_cast<uint32_t>(bits >> 32));
    }
    void zeros(qsizetype n) { std::memset(grow(n), 0, size_t(n)); }
    void raw(QByteArrayView bytes) { std::memcpy(grow(bytes.size()), bytes.data(), size_t(bytes.size())); }
    // Exactly n bytes: the bytes cut at n, then filled.
    void field(QByteArrayView bytes, qsizetype n, char fill = ' ')
    {
        const qsizetype len = bytes.size() < n ? bytes.size() : n;
        char* p = grow(n);
        std::memcpy(p, bytes.data(), size_t(len));
        std::memset(p + len, fill, size_t(n - len));
    }

    static uint32_t floatToBits(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }

private:
    QByteArray& m_out;
};
