#pragma once
// Walks the records of an enhanced metafile held in memory: the header's bounds, frame and
// reference device, then each record's type and parameters. Every read is checked against
// the record's own size and the file's, so a damaged file ends the walk instead of reading
// past it.

#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace emfreader {

// The record types the readers of this program look at, with their file values.
enum class Type : std::uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolylineTo = 6,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetBkMode = 18,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    AngleArc = 41,
    Ellipse = 42,
    Rectangle = 43,
    Arc = 45,
    Pie = 47,
    LineTo = 54,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolylineTo16 = 89,
};

// The enhanced-metafile header's fields (" EMF" signature checked).
struct Header {
    CRect bounds;      // device pixels, inclusive as stored
    CRect frame;       // hundredths of a millimetre, inclusive as stored
    std::uint32_t bytes = 0;
    std::uint32_t records = 0;
    CSize devicePixels;
    CSize deviceMillimetres;
};

// One record: its type and the bytes after the type and size fields.
class Record {
public:
    Record(std::uint32_t type, const char* params, std::uint32_t size)
        : m_type(type), m_params(params), m_size(size) {}
    std::uint32_t type() const { return m_type; }
    bool is(Type t) const { return m_type == std::uint32_t(t); }
    // Whether `count` bytes at `offset` (from the start of the parameters) lie in the record.
    bool has(std::uint32_t offset, std::uint32_t count) const;
    // Readers of the parameters; zero where the record is too short (check has() first).
    std::int32_t i32(std::uint32_t offset) const;
    std::uint32_t u32(std::uint32_t offset) const { return std::uint32_t(i32(offset)); }
    std::int16_t i16(std::uint32_t offset) const;
    float f32(std::uint32_t offset) const;
    CPoint point(std::uint32_t offset) const { return {i32(offset), i32(offset + 4)}; }
    CPoint point16(std::uint32_t offset) const { return {i16(offset), i16(offset + 2)}; }
    CRect rect(std::uint32_t offset) const
    {
        return {i32(offset), i32(offset + 4), i32(offset + 8), i32(offset + 12)};
    }
    // `count` 16-bit or 8-bit characters at `offset` from the start of the record (as the
    // text records locate their strings); empty when they do not lie in the record.
    QString utf16At(std::uint32_t recordOffset, std::uint32_t count) const;
    QByteArray bytesAt(std::uint32_t recordOffset, std::uint32_t count) const;

private:
    std::uint32_t m_type;
    const char* m_params;
    std::uint32_t m_size;  // bytes of the parameters
};

class Reader {
public:
    // Takes the file's bytes; valid() tells whether they begin with an enhanced-metafile
    // header. The bytes must outlive the reader.
    explicit Reader(const QByteArray& bytes);
    bool valid() const { return m_valid; }
    const Header& header() const { return m_header; }
    // The next record after the header; false at the end of the bytes or at a record whose
    // size field does not fit.
    bool next(Record& record);

private:
    const QByteArray& m_bytes;
    Header m_header;
    qsizetype m_at = 0;
    bool m_valid = false;
};

} // namespace emfreader
