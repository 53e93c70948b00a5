#pragma once
// The thin layer over libEMF that the metafile device context writes through. It takes only
// plain types: libEMF brings its own Windows declarations, which must not meet ours, so they
// stay inside emfdc_writer.cpp.

#include <cstdint>
#include <string>

namespace emfwriter {

struct Frame {
    int left, top, right, bottom;  // hundredths of a millimetre
};

// The reference device whose pixels the drawing's coordinates are: its size in pixels and in
// millimetres. Readers map those pixels onto the frame through it.
struct Device {
    int pixelsX = 0, pixelsY = 0, millimetresX = 0, millimetresY = 0;
};

struct Font {
    std::u16string face;
    int height = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charSet = 1;
};

class Writer {
public:
    // Opens the file and starts a metafile with the frame and the description (its strings
    // separated by zeros, ending in two zeros). valid() is false when either fails.
    // With a device (all above zero) the header names it, else libEMF's own.
    Writer(const std::string& path, const Frame& frame, const std::u16string& description,
           const Device& device = {});
    ~Writer();  // closes when still open
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool valid() const { return m_dc != 0; }
    // Ends the metafile and closes the file; true when it was written. Later calls do nothing.
    bool close();

    void line(int x1, int y1, int x2, int y2, int penStyle, int penWidth, std::uint32_t penColour);
    void ellipse(int l, int t, int r, int b, int penStyle, int penWidth, std::uint32_t penColour,
                 bool hollow, std::uint32_t brushColour);
    void rectangle(int l, int t, int r, int b, int penStyle, int penWidth, std::uint32_t penColour,
                   bool hollow, std::uint32_t brushColour);
    void fill(int l, int t, int r, int b, std::uint32_t colour);
    void pixel(int x, int y, std::uint32_t colour);
    // Text with its top-left corner at (x, y); dx the advance of each UTF-16 unit.
    void text(int x, int y, const std::u16string& text, const int* dx, const Font& font,
              std::uint32_t colour, bool opaque, std::uint32_t bkColour);

private:
    void writeDevice(void* file) const;
    void selectPen(int style, int width, std::uint32_t colour);
    void selectBrush(bool hollow, std::uint32_t colour);
    void selectFont(const Font& font);

    void* m_file = nullptr;  // FILE*
    Frame m_frame;
    Device m_device;
    // libEMF's handles are plain numbers; 0 is none.
    std::uint32_t m_dc = 0;
    std::uint32_t m_pen = 0;
    std::uint32_t m_brush = 0;
    std::uint32_t m_font = 0;
    int m_penStyle = -1, m_penWidth = -1;
    std::uint32_t m_penColour = 0;
    bool m_brushHollow = false;
    std::uint32_t m_brushColour = 0;
    bool m_brushValid = false;
    Font m_fontKey;
    bool m_fontValid = false;
    int m_curX = 0, m_curY = 0;
    bool m_posValid = false;
    int m_textColour = -1;
    int m_bkMode = -1;
    int m_bkColour = -1;
};

} // namespace emfwriter
