/*
 * Serialises numbers and strings into a byte buffer and reads them back from a moving position.
 * Multi-byte values pass through putLE and getLE, so the layout does not depend on the host's byte
 * order. A read checks the remaining bytes first and moves the position only after.
 */
#include "archive.h"

#include "gbk.h"

#include <cstring>

// A negative size needs its own test: it would pass the comparison with remaining() and reach
// memcpy as a huge size_t.
void CArchive::need(qsizetype bytes) const
{
    if (bytes < 0 || remaining() < bytes) throw CArchiveException(CArchiveException::endOfFile);
}

CArchive& CArchive::putLE(uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) m_buffer->append(char((v >> (8 * i)) & 0xFF));
    return *this;
}

uint64_t CArchive::getLE(int bytes)
{
    need(bytes);
    uint64_t v = 0;
    // The cast to uint8_t prevents sign extension of bytes from 0x80 up. Bytes 34 12 give 0x1234.
    for (int i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(m_buffer->at(m_pos + i))) << (8 * i);
    m_pos += bytes;
    return v;
}

CArchive& CArchive::operator<<(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return putLE(bits, 4);
}

CArchive& CArchive::operator<<(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return putLE(bits, 8);
}

CArchive& CArchive::operator>>(float& v)
{
    const uint32_t bits = uint32_t(getLE(4));
    std::memcpy(&v, &bits, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    const uint64_t bits = getLE(8);
    std::memcpy(&v, &bits, 8);
    return *this;
}

CArchive& CArchive::operator<<(const QString& v)
{
    const uint32_t length = uint32_t(v.size());
    putLE(0xFF, 1);
    putLE(0xFFFE, 2);
    // The length counts UTF-16 units: 10 is stored as 0A, 300 as FF 2C 01. The word form stops
    // below 0xFFFE because that word is the Unicode mark.
    if (length < 0xFF) {
        putLE(length, 1);
    } else if (length < 0xFFFE) {
        putLE(0xFF, 1);
        putLE(length, 2);
    } else {
        putLE(0xFF, 1);
        putLE(0xFFFF, 2);
        putLE(length, 4);
    }
    for (QChar c : v) putLE(c.unicode(), 2);
    return *this;
}

uint32_t CArchive::readStringLength(bool* unicode)
{
    *unicode = false;
    // Runs at most twice: a mark, then the length; a second mark throws.
    for (;;) {
        const uint32_t byteLength = uint32_t(getLE(1));
        if (byteLength < 0xFF) return byteLength;
        const uint32_t wordLength = uint32_t(getLE(2));
        if (wordLength == 0xFFFE) {
            if (*unicode) throw CArchiveException(CArchiveException::badLength);
            *unicode = true;
            continue;
        }
        if (wordLength < 0xFFFF) return wordLength;
        return uint32_t(getLE(4));
    }
}

CArchive& CArchive::operator>>(QString& v)
{
    bool unicode = false;
    const uint32_t length = readStringLength(&unicode);
    const qsizetype bytes = qsizetype(length) * (unicode ? 2 : 1);
    // Checked before the string is allocated, so a corrupt length throws instead of claiming
    // gigabytes.
    need(bytes);
    if (unicode) {
        QString text(qsizetype(length), Qt::Uninitialized);
        for (uint32_t i = 0; i < length; ++i) text[i] = QChar(char16_t(getLE(2)));
        v = text;
    } else {
        // In the 8-bit form the length counts bytes, not characters.
        v = gbk::decode(QByteArrayView(m_buffer->constData() + m_pos, bytes));
        m_pos += bytes;
    }
    return *this;
}

void CArchive::Write(const void* data, qsizetype size)
{
    m_buffer->append(static_cast<const char*>(data), size);
}

void CArchive::Read(void* data, qsizetype size)
{
    need(size);
    std::memcpy(data, m_buffer->constData() + m_pos, size_t(size));
    m_pos += size;
}
