/*
 * Decodes an enhanced metafile as little-endian values, whatever the host's byte order. The
 * Reader's constructor accepts the header and sets m_at behind it; each next() then hands out a
 * Record and moves on by that record's size. A Record points into the Reader's bytes without
 * copying them, so it is usable only while they live.
 */
#include "platform/gdi/emfreader.h"

#include <QtEndian>

#include <cstring>

namespace emfreader {

namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr qsizetype kHeaderMinimum = 88;
constexpr std::uint32_t kRecordPrefix = 8;  // type and size

std::int32_t readI32(const char* at) { return qFromLittleEndian<std::int32_t>(at); }

CRect readRect(const char* at)
{
    return {readI32(at), readI32(at + 4), readI32(at + 8), readI32(at + 12)};
}

} // namespace

bool Record::has(std::uint32_t offset, std::uint32_t count) const
{
    // Written without offset + count, which could wrap: 0xFFFFFFFC + 8 would give 4. The first
    // test keeps the subtraction from going below zero.
    return offset <= m_size && count <= m_size - offset;
}

std::int32_t Record::i32(std::uint32_t offset) const
{
    return has(offset, 4) ? readI32(m_params + offset) : 0;
}

std::int16_t Record::i16(std::uint32_t offset) const
{
    return has(offset, 2) ? qFromLittleEndian<std::int16_t>(m_params + offset) : 0;
}

float Record::f32(std::uint32_t offset) const
{
    float value = 0.0f;
    if (has(offset, 4)) {
        const std::uint32_t bits = u32(offset);
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

QString Record::utf16At(std::uint32_t recordOffset, std::uint32_t count) const
{
    // Offsets here include the 8-byte prefix that m_params leaves out, so smaller ones are refused
    // before subtracting. The count is bounded first because count * 2 could wrap: 0x80000001
    // would become 2.
    if (recordOffset < kRecordPrefix || count > m_size / 2 || !has(recordOffset - kRecordPrefix, count * 2))
        return QString();
    QString text(qsizetype(count), Qt::Uninitialized);
    const char* at = m_params + (recordOffset - kRecordPrefix);
    for (std::uint32_t i = 0; i < count; ++i)
        text[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(at + 2 * i));
    return text;
}

QByteArray Record::bytesAt(std::uint32_t recordOffset, std::uint32_t count) const
{
    if (recordOffset < kRecordPrefix || !has(recordOffset - kRecordPrefix, count)) return QByteArray();
    return QByteArray(m_params + (recordOffset - kRecordPrefix), qsizetype(count));
}

Reader::Reader(const QByteArray& bytes) : m_bytes(bytes)
{
    if (bytes.size() < kHeaderMinimum) return;
    const char* b = bytes.constData();
    const std::uint32_t size = qFromLittleEndian<std::uint32_t>(b + 4);
    if (readI32(b) != std::int32_t(Type::Header) || size < kHeaderMinimum || size > std::uint64_t(bytes.size())
        || qFromLittleEndian<std::uint32_t>(b + 40) != kSignature)
        return;
    m_header.bounds = readRect(b + 8);
    m_header.frame = readRect(b + 24);
    m_header.bytes = qFromLittleEndian<std::uint32_t>(b + 48);
    m_header.records = qFromLittleEndian<std::uint32_t>(b + 52);
    m_header.devicePixels = {readI32(b + 72), readI32(b + 76)};
    m_header.deviceMillimetres = {readI32(b + 80), readI32(b + 84)};
    // The header's stated size is skipped whole, including whatever follows its fixed fields.
    m_at = size;
    m_valid = true;
}

bool Reader::next(Record& record)
{
    if (!m_valid || m_at + qsizetype(kRecordPrefix) > m_bytes.size()) return false;
    const char* at = m_bytes.constData() + m_at;
    const std::uint32_t type = qFromLittleEndian<std::uint32_t>(at);
    const std::uint32_t size = qFromLittleEndian<std::uint32_t>(at + 4);
    // A size below 8 could stall the walk at one place. On failure m_at does not move, so further
    // calls return false too.
    if (size < kRecordPrefix || size % 4 != 0 || qsizetype(size) > m_bytes.size() - m_at) return false;
    record = Record(type, at + kRecordPrefix, size - kRecordPrefix);
    m_at += size;
    return true;
}

} // namespace emfreader
