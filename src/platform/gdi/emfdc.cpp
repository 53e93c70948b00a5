#include "platform/gdi/emfdc.h"

#include "platform/gdi/emfdc_writer.h"
#include "platform/gdi/fontresolver.h"

#include <QFile>
#include <QFontInfo>

#include <vector>

namespace {

std::u16string u16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

// The font as the advances were measured with it: the installed face that stood for the named
// one, at its character height (negative, the em size). A reader then draws the glyphs with
// the widths and at the size the advances come from; a cell height would let its em size
// follow the line height of whatever face it takes for the name.
emfwriter::Font measuredFont(const CFont& font)
{
    const QFont& measured = gdifont::resolve(font);
    emfwriter::Font f;
    f.face = u16(QFontInfo(measured).family());
    f.height = -measured.pixelSize();
    f.weight = font.weight;
    f.italic = font.italic;
    f.underline = font.underline;
    f.strikeOut = font.strikeOut;
    f.charSet = font.charSet;
    return f;
}

} // namespace

CEmfDC::CEmfDC(const QString& file, const CRect& frame, const QString& description, int dpi,
               const emfwriter::Device& device)
    : CDC(dpi), m_file(file)
{
    const emfwriter::Frame f{frame.left, frame.top, frame.right, frame.bottom};
    m_writer = std::make_unique<emfwriter::Writer>(QFile::encodeName(file).toStdString(), f, u16(description), device);
    m_open = m_writer->valid();
}

CEmfDC::~CEmfDC() { Close(); }

bool CEmfDC::IsValid() const { return m_writer && m_writer->valid(); }

bool CEmfDC::IsOpen() const { return m_open; }

bool CEmfDC::Close()
{
    if (!m_open) return false;
    m_open = false;
    return m_writer->close();
}

void CEmfDC::devLine(QPoint from, QPoint to, const CPen& pen)
{
    if (m_open) m_writer->line(from.x(), from.y(), to.x(), to.y(), pen.style, pen.width, pen.color);
}

void CEmfDC::devEllipse(const CRect& box, const CPen& pen, const CBrush& brush)
{
    if (m_open)
        m_writer->ellipse(box.left, box.top, box.right, box.bottom, pen.style, pen.width, pen.color,
                          brush.hollow, brush.color);
}

void CEmfDC::devRectangle(const CRect& box, const CPen& pen, const CBrush& brush)
{
    if (m_open)
        m_writer->rectangle(box.left, box.top, box.right, box.bottom, pen.style, pen.width, pen.color,
                            brush.hollow, brush.color);
}

void CEmfDC::devFillRect(const CRect& box, COLORREF color)
{
    if (m_open) m_writer->fill(box.left, box.top, box.right, box.bottom, color);
}

void CEmfDC::devPixel(QPoint p, COLORREF color)
{
    if (m_open) m_writer->pixel(p.x(), p.y(), color);
}

void CEmfDC::devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                     bool opaque, COLORREF bkColor)
{
    if (!m_open || text.isEmpty()) return;
    const emfwriter::Font f = measuredFont(font);
    // Advances from the widths of the growing prefix, so that rounding does not add up.
    std::vector<int> dx;
    dx.reserve(size_t(text.size()));
    int previous = 0;
    for (int i = 1; i <= text.size(); ++i) {
        const int w = devTextExtent(font, text.left(i)).cx;
        dx.push_back(w - previous);
        previous = w;
    }
    m_writer->text(topLeft.x(), topLeft.y(), u16(text), dx.data(), f, color, opaque, bkColor);
}
