#pragma once
// The small value types of the GDI-like device context: colours, pens, brushes, fonts and the
// constants of text alignment, DrawText formats, background modes, mapping modes and device
// capabilities, with their Windows values so that stored settings keep their meaning.

#include <QString>

#include <cstdint>

using COLORREF = std::uint32_t;  // 0x00BBGGRR

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;

// Font weights and character sets (the character set is carried, not used).
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment of TextOut.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// DrawText formats.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_EXTERNALLEADING = 0x200;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// GetDeviceCaps indices.
inline constexpr int HORZSIZE = 4;    // mm
inline constexpr int VERTSIZE = 6;    // mm
inline constexpr int HORZRES = 8;     // pixels
inline constexpr int VERTRES = 10;    // pixels
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// A pen as CreatePen describes it; width in logical units, 0 the thinnest pen.
struct CPen {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    constexpr CPen() = default;
    constexpr CPen(int s, int w, COLORREF c) : style(s), width(w), color(c) {}
    constexpr bool operator==(const CPen&) const = default;
};

// A solid brush, or the hollow stock brush (NULL_BRUSH) that fills nothing.
struct CBrush {
    bool hollow = false;
    COLORREF color = 0xFFFFFF;
    constexpr CBrush() = default;
    constexpr explicit CBrush(COLORREF c) : hollow(false), color(c) {}
    static constexpr CBrush Hollow()
    {
        CBrush b;
        b.hollow = true;
        return b;
    }
    constexpr bool operator==(const CBrush&) const = default;
};

// A font as CreateFont describes it: a positive height is the cell height (ascent plus
// descent), a negative one the character height, both in logical units.
struct CFont {
    QString face = QStringLiteral("System");
    int height = 16;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = DEFAULT_CHARSET;
    CFont() = default;
    CFont(const QString& f, int h, int w = FW_NORMAL) : face(f), height(h), weight(w) {}
    bool operator==(const CFont&) const = default;
};
