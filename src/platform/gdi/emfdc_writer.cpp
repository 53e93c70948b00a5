/*
 * Turns drawing calls into the records of an enhanced metafile by passing them to libEMF. The
 * constructor creates the file and the metafile's device context, and close() ends the metafile,
 * patches its header and closes the stream. In between, a drawing call first selects the pen,
 * brush or font it needs, and the select methods skip what is already selected so that repeated
 * settings add no records. A zero m_dc means that nothing is being recorded, and the drawing calls
 * then return at once.
 */
#include "platform/gdi/emfdc_writer.h"

#include "platform/savefile.h"

#include <cstdio>
#include <unistd.h>
#include <exception>
#include <vector>

// After the standard headers: libEMF's Windows declarations define macros they would meet.
#include <libEMF/emf.h>

namespace emfwriter {

namespace {
HDC dcOf(std::uint32_t h) { return HDC(h); }
}

Writer::Writer(const std::string& path, const Frame& frame, const std::u16string& description,
               const Device& device)
    : m_frame(frame), m_device(device)
{
    // A new file, never one standing there already; the header is read back and patched at
    // the end.
    const int fd = createNewFile(path.c_str());
    // Opened for reading too, because writeDevice() reads the header's size back through this
    // stream.
    FILE* fp = fd < 0 ? nullptr : fdopen(fd, "w+b");
    if (fp == nullptr) {
        // Without a stream the descriptor has to be closed by itself. When fd is negative nothing
        // was created here, so whatever stands at the path must not be removed.
        if (fd >= 0) {
            ::close(fd);
            std::remove(path.c_str());
        }
        return;
    }
    RECT rc{frame.left, frame.top, frame.right, frame.bottom};
    std::vector<WCHAR> desc(description.begin(), description.end());
    // Adds one zero to the description's own characters: "a\0b\0" becomes "a\0b\0\0".
    desc.push_back(0);
    HDC dc = CreateEnhMetaFileWithFILEW(0, fp, &rc, desc.data());
    if (dc == 0) {
        std::fclose(fp);
        std::remove(path.c_str());
        return;
    }
    // The stream and the handle are kept only once both exist, so a non-zero m_dc implies an open
    // m_file, which close() relies on.
    m_file = fp;
    m_dc = dc;
    SetMapMode(dc, MM_TEXT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
}

// The result of close() is lost here; a caller that must know whether the file was written calls
// close() itself first.
Writer::~Writer() { close(); }

bool Writer::close()
{
    if (m_dc == 0) return false;
    HDC dc = dcOf(m_dc);
    // A selected object must not be deleted, so stock objects take the place of ours before the
    // loop deletes them.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (std::uint32_t obj : {m_pen, m_brush, m_font})
        if (obj) DeleteObject(HGDIOBJ(obj));
    m_pen = m_brush = m_font = 0;
    HENHMETAFILE meta = 0;
    try {
        meta = CloseEnhMetaFileWithFILE(dc);
    } catch (const std::exception&) {
        // libEMF throws when its records cannot be written (a full disk): a failed close.
    }
    // Cleared after a failed close as well, so that no later call draws on or closes this context
    // again.
    m_dc = 0;
    if (meta) DeleteEnhMetaFile(meta);
    FILE* fp = static_cast<FILE*>(m_file);
    m_file = nullptr;
    // Only a completed metafile has a header to patch; the patch comes before the flush so that
    // its write errors count too.
    if (meta) writeDevice(fp);
    const bool flushed = std::fflush(fp) == 0 && !std::ferror(fp);
    // fclose stands first in the chain so that the stream is closed whatever the other two
    // conditions say.
    return std::fclose(fp) == 0 && flushed && meta != 0;
}

void Writer::writeDevice(void* file) const
{
    const Device& d = m_device;
    // A device with a value of zero or less leaves the header as libEMF wrote it, and keeps the
    // divisions below from dividing by zero.
    if (d.pixelsX <= 0 || d.pixelsY <= 0 || d.millimetresX <= 0 || d.millimetresY <= 0) return;
    // The header's rclBounds (offset 8: the frame in the device's pixels, which the picture's
    // background fills), szlDevice and szlMillimeters (offsets 72 and 80), and szlMicrometers
    // (offset 100) when the header is long enough to hold it; little-endian 32-bit values.
    FILE* fp = static_cast<FILE*>(file);
    // Writes two neighbouring 32-bit values, low byte first on any host: 1920 (0x780) becomes 80
    // 07 00 00. The seek is also what C requires between reading and writing one stream.
    const auto put = [&](long at, std::int32_t a, std::int32_t b) {
        unsigned char bytes[8];
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<unsigned char>(std::uint32_t(a) >> (8 * i));
            bytes[4 + i] = static_cast<unsigned char>(std::uint32_t(b) >> (8 * i));
        }
        std::fseek(fp, at, SEEK_SET);
        std::fwrite(bytes, 1, 8, fp);
    };
    unsigned char size[4] = {};
    std::fseek(fp, 4, SEEK_SET);
    const bool read = std::fread(size, 1, 4, fp) == 4;
    const std::uint32_t headerSize = std::uint32_t(size[0]) | std::uint32_t(size[1]) << 8
                                   | std::uint32_t(size[2]) << 16 | std::uint32_t(size[3]) << 24;
    // Converts hundredths of a millimetre to pixels, rounded to nearest by adding half the
    // divisor: 2540 with 1000 pixels over 250 mm gives (2540000 + 12500) / 25000 = 102. The
    // products are 64-bit so that large frames do not overflow.
    const auto pixels = [](int hundredths, int px, int mm) {
        return std::int32_t((std::int64_t(hundredths) * px + std::int64_t(mm) * 50) / (std::int64_t(mm) * 100));
    };
    put(8, pixels(m_frame.left, d.pixelsX, d.millimetresX), pixels(m_frame.top, d.pixelsY, d.millimetresY));
    // The right and bottom bounds are inclusive, hence one less than the converted edge.
    put(16, pixels(m_frame.right, d.pixelsX, d.millimetresX) - 1, pixels(m_frame.bottom, d.pixelsY, d.millimetresY) - 1);
    put(72, d.pixelsX, d.pixelsY);
    put(80, d.millimetresX, d.millimetresY);
    // The field ends at byte 108; in a shorter header these bytes would belong to something else.
    // A failed read also skips it.
    if (read && headerSize >= 108) put(100, d.millimetresX * 1000, d.millimetresY * 1000);
    std::fseek(fp, 0, SEEK_END);
}

void Writer::selectPen(int style, int width, std::uint32_t colour)
{
    if (m_pen && style == m_penStyle && width == m_penWidth && colour == m_penColour) return;
    HDC dc = dcOf(m_dc);
    // The new pen is selected before the old one is deleted, so the deleted pen is no longer in
    // use.
    HPEN pen = CreatePen(style, width, colour);
    SelectObject(dc, pen);
    if (m_pen) DeleteObject(HGDIOBJ(m_pen));
    m_pen = pen;
    m_penStyle = style;
    m_penWidth = width;
    m_penColour = colour;
}

void Writer::selectBrush(bool hollow, std::uint32_t colour)
{
    // A hollow brush has no colour to compare. It also leaves m_brush at 0, so m_brushValid is
    // what tells "hollow selected" from "nothing selected yet".
    if (m_brushValid && hollow == m_brushHollow && (hollow || colour == m_brushColour)) return;
    HDC dc = dcOf(m_dc);
    const HGDIOBJ brush = hollow ? GetStockObject(NULL_BRUSH) : HGDIOBJ(CreateSolidBrush(colour));
    SelectObject(dc, brush);
    if (m_brush) DeleteObject(HGDIOBJ(m_brush));
    // The stock brush is not ours to delete, so it is remembered as 0.
    m_brush = hollow ? 0 : std::uint32_t(brush);
    m_brushValid = true;
    m_brushHollow = hollow;
    m_brushColour = colour;
}

void Writer::selectFont(const Font& font)
{
    if (m_fontValid && font.face == m_fontKey.face && font.height == m_fontKey.height
        && font.weight == m_fontKey.weight && font.italic == m_fontKey.italic
        && font.underline == m_fontKey.underline && font.strikeOut == m_fontKey.strikeOut
        && font.charSet == m_fontKey.charSet)
        return;
    LOGFONTW lf{};
    lf.lfHeight = font.height;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeOut;
    lf.lfCharSet = BYTE(font.charSet);
    // Longer face names are cut to LF_FACESIZE - 1 units; the zeroed structure supplies the
    // terminator.
    for (size_t i = 0; i < font.face.size() && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = font.face[i];
    HFONT f = CreateFontIndirectW(&lf);
    SelectObject(dcOf(m_dc), f);
    if (m_font) DeleteObject(HGDIOBJ(m_font));
    m_font = f;
    m_fontKey = font;
    m_fontValid = true;
}

void Writer::line(int x1, int y1, int x2, int y2, int penStyle, int penWidth, std::uint32_t penColour)
{
    if (m_dc == 0) return;
    selectPen(penStyle, penWidth, penColour);
    HDC dc = dcOf(m_dc);
    // A chain of segments is written as move-to once and line-to per segment.
    if (!m_posValid || m_curX != x1 || m_curY != y1) MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // Mirrors the context's current position, which only line() moves: ellipses, rectangles,
    // pixels and this text output leave it alone.
    m_curX = x2;
    m_curY = y2;
    m_posValid = true;
}

void Writer::ellipse(int l, int t, int r, int b, int penStyle, int penWidth, std::uint32_t penColour,
                     bool hollow, std::uint32_t brushColour)
{
    if (m_dc == 0) return;
    selectPen(penStyle, penWidth, penColour);
    selectBrush(hollow, brushColour);
    Ellipse(dcOf(m_dc), l, t, r, b);
}

void Writer::rectangle(int l, int t, int r, int b, int penStyle, int penWidth, std::uint32_t penColour,
                       bool hollow, std::uint32_t brushColour)
{
    if (m_dc == 0) return;
    selectPen(penStyle, penWidth, penColour);
    selectBrush(hollow, brushColour);
    Rectangle(dcOf(m_dc), l, t, r, b);
}

void Writer::fill(int l, int t, int r, int b, std::uint32_t colour)
{
    if (m_dc == 0) return;
    // No outline: with the null pen a rectangle covers one pixel less each way.
    selectPen(PS_NULL, 0, 0);
    selectBrush(false, colour);
    // The added pixel makes up for the null pen: fill(0, 0, 10, 10) passes 11 and 11 and covers 10
    // by 10 pixels.
    Rectangle(dcOf(m_dc), l, t, r + 1, b + 1);
}

void Writer::pixel(int x, int y, std::uint32_t colour)
{
    if (m_dc == 0) return;
    SetPixel(dcOf(m_dc), x, y, colour);
}

void Writer::text(int x, int y, const std::u16string& text, const int* dx, const Font& font,
                  std::uint32_t colour, bool opaque, std::uint32_t bkColour)
{
    if (m_dc == 0 || text.empty()) return;
    HDC dc = dcOf(m_dc);
    selectFont(font);
    // The remembered value starts at -1, which no 0x00BBGGRR colour equals, so the first text sets
    // its colour.
    if (m_textColour != int(colour)) {
        SetTextColor(dc, colour);
        m_textColour = int(colour);
    }
    const int mode = opaque ? OPAQUE : TRANSPARENT;
    if (m_bkMode != mode) {
        SetBkMode(dc, mode);
        m_bkMode = mode;
    }
    // Transparent text does not use the background colour, so it neither writes nor forgets the
    // last one.
    if (opaque && m_bkColour != int(bkColour)) {
        SetBkColor(dc, bkColour);
        m_bkColour = int(bkColour);
    }
    std::vector<WCHAR> w(text.begin(), text.end());
    // dx must hold one advance for each UTF-16 unit of the text.
    std::vector<INT> advances(dx, dx + text.size());
    ExtTextOutW(dc, x, y, 0, nullptr, w.data(), UINT(w.size()), advances.data());
}

} // namespace emfwriter
