/*
 * Paints a progress bar whose raised look comes from shades computed from one base colour. Setters
 * store the range, position, colour or mode and ask Qt for a repaint; in indeterminate mode a
 * timer shifts a stripe offset and does the same. A paint calls Render, which builds the whole
 * picture in an image from that stored state, fills the bar and overlays either the edge bands or
 * the moving stripes. The shades must be recomputed whenever the base colour changes, since
 * drawing reads the stored results.
 */
#include "app/macprogressctrl.h"

#include <QPainter>

#include <cmath>

namespace {

// The DWORD keeps red in its low byte while a QRgb keeps blue there, so colours are converted
// channel by channel and never copied as raw numbers.
QColor toQColor(DWORD c)
{
    return QColor(CMacProgressCtrl::GetR(c), CMacProgressCtrl::GetG(c), CMacProgressCtrl::GetB(c));
}

DWORD fromQColor(const QColor& c) { return CMacProgressCtrl::MakeRGB(c.red(), c.green(), c.blue()); }

// Device-context drawing with the Windows rules: a line stops short of its last point.
class BandPainter {
public:
    explicit BandPainter(QImage& img) : m_img(img) {}
    void pen(DWORD c) { m_pen = toQColor(c).rgb(); }
    void pixel(int x, int y, DWORD c)
    {
        if (m_img.rect().contains(x, y)) m_img.setPixel(x, y, toQColor(c).rgb());
    }
    void moveTo(int x, int y) { m_x = x; m_y = y; }
    // Axis-parallel or diagonal lines, which are all the bands use.
    void lineTo(int x, int y)
    {
        const int dx = (x > m_x) - (x < m_x);
        const int dy = (y > m_y) - (y < m_y);
        int cx = m_x, cy = m_y;
        // The end pixel stays unpainted: (2,5) to (5,5) paints x = 2, 3 and 4. In a chain of
        // lineTo calls the next line paints it as its own start.
        while (cx != x || cy != y) {
            if (m_img.rect().contains(cx, cy)) m_img.setPixel(cx, cy, m_pen);
            if (cx != x) cx += dx;
            if (cy != y) cy += dy;
        }
        m_x = x;
        m_y = y;
    }

private:
    QImage& m_img;
    QRgb m_pen = 0;
    int m_x = 0, m_y = 0;
};

} // namespace

CMacProgressCtrl::CMacProgressCtrl(QWidget* parent) : QWidget(parent)
{
    m_crColor = fromQColor(palette().color(QPalette::Highlight));
    GetColors();
    // With the offset's cycle of 20 ticks, the stripes repeat every 500 ms.
    m_indTimer.setInterval(25);
    connect(&m_indTimer, &QTimer::timeout, this, &CMacProgressCtrl::OnTimer);
}

DWORD CMacProgressCtrl::LightenColor(DWORD c, int amount)
{
    int ch[3] = {GetR(c), GetG(c), GetB(c)};
    for (int& v : ch)
        if (v + amount <= 255) v += amount;
    return MakeRGB(ch[0], ch[1], ch[2]);
}

DWORD CMacProgressCtrl::DarkenColor(DWORD c, int amount)
{
    int ch[3] = {GetR(c), GetG(c), GetB(c)};
    for (int& v : ch)
        if (v >= amount) v -= amount;
    return MakeRGB(ch[0], ch[1], ch[2]);
}

DWORD CMacProgressCtrl::ButtonFaceColor() const { return fromQColor(palette().color(QPalette::Button)); }

void CMacProgressCtrl::GetColors()
{
    // Each shade builds on the previous one. Base (0,0,255) gives light (51,51,255), lighter
    // (102,102,255), dark (0,0,204) and darker (0,0,153).
    m_crLight = LightenColor(m_crColor);
    m_crLighter = LightenColor(m_crLight);
    m_crLightest = LightenColor(m_crLighter);
    m_crDark = DarkenColor(m_crColor);
    m_crDarker = DarkenColor(m_crDark);
    m_crDkShadow = fromQColor(palette().color(QPalette::Shadow));
    m_crLiteShadow = fromQColor(palette().color(QPalette::Dark));
    // Halfway between the two shadows, channel by channel.
    const int r = GetR(m_crLiteShadow) + ((GetR(m_crDkShadow) - GetR(m_crLiteShadow)) >> 1);
    const int g = GetG(m_crLiteShadow) + ((GetG(m_crDkShadow) - GetG(m_crLiteShadow)) >> 1);
    const int b = GetB(m_crLiteShadow) + ((GetB(m_crDkShadow) - GetB(m_crLiteShadow)) >> 1);
    m_crShadow = MakeRGB(r, g, b);
}

void CMacProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    // std::clamp needs its low bound first, so the limits are sorted to allow a reversed range.
    m_nPos = std::clamp(m_nPos, std::min(lower, upper), std::max(lower, upper));
    update();
}

int CMacProgressCtrl::SetPos(int pos)
{
    const int old = m_nPos;
    m_nPos = std::clamp(pos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    if (old != m_nPos) update();
    return old;
}

// With range 0 to 100 and step 10, position 95 goes to 105 and wraps to 5; exactly 100 is kept.
int CMacProgressCtrl::StepIt()
{
    const int old = m_nPos;
    int next = m_nPos + m_nStep;
    if (next > m_nUpper) next = m_nLower + (next - m_nUpper);   // the control wraps past its end
    m_nPos = next;
    update();
    return old;
}

void CMacProgressCtrl::SetColor(DWORD color)
{
    m_crColor = color;
    GetColors();
    // Unlike update(), repaint() paints before this call returns.
    repaint();
}

void CMacProgressCtrl::SetIndeterminate(bool on)
{
    m_bIndeterminate = on;
    if (on) {
        m_nIndOffset = 0;
        update();
        m_indTimer.start();
    } else {
        m_indTimer.stop();
        update();
    }
}

void CMacProgressCtrl::OnTimer()
{
    // The modulus must equal the stripe spacing of 20 in DrawIndeterminateStripes, or the pattern
    // would jump at the wrap.
    m_nIndOffset = (m_nIndOffset + 1) % 20;
    update();
}

QImage CMacProgressCtrl::Render() const
{
    // A zero-sized QImage is null and can't be painted, hence at least one pixel; the bar keeps
    // the real size.
    QImage img(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    img.fill(toQColor(ButtonFaceColor()));
    CRect bar(0, 0, width(), height());
    if (!m_bIndeterminate) {
        const int span = m_nUpper - m_nLower;
        // Equal limits would divide by zero, so they give an empty bar. Position 25 of 0 to 100 on
        // a width of 200 fills 50 pixels.
        const double frac = span != 0 ? double(m_nPos - m_nLower) / double(span) : 0.0;
        bar.right = bar.left + int(frac * double(bar.Width()));
    }
    if (bar.Width() <= 0) return img;
    // The temporary painter ends with this statement, before the bands write pixels straight into
    // the image.
    QPainter(&img).fillRect(bar.toQRect(), toQColor(m_crColor));
    if (m_bIndeterminate)
        DrawIndeterminateStripes(img, bar);
    else
        DrawHorizontalBar(img, bar);
    return img;
}

// The bands run inwards from the edges. With T = 0 and B = 20, rows 19 to 15 are darker, dark,
// base, light and lighter; the interior keeps the base fill. On a very small bar bands overlap and
// the later pen wins.
void CMacProgressCtrl::DrawHorizontalBar(QImage& img, const CRect& r) const
{
    BandPainter dc(img);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;

    dc.pen(m_crLight);
    dc.moveTo(L + 2, B - 4); dc.lineTo(R - 2, B - 4);
    dc.moveTo(L + 2, T + 2); dc.lineTo(R - 2, T + 2);
    dc.pixel(L + 1, B - 3, m_crLight);
    dc.pixel(L + 1, T + 1, m_crLight);

    dc.pen(m_crLighter);
    dc.moveTo(L + 2, B - 5); dc.lineTo(R - 3, B - 5); dc.lineTo(R - 3, T + 3); dc.lineTo(L + 1, T + 3);
    dc.pixel(L + 1, B - 4, m_crLighter);
    dc.pixel(L + 1, T + 2, m_crLighter);

    dc.pen(m_crColor);
    dc.moveTo(L, B - 1); dc.lineTo(L, T); dc.lineTo(L + 2, T);
    dc.pixel(L + 1, B - 2, m_crColor);
    dc.moveTo(L + 2, B - 3); dc.lineTo(R - 2, B - 3);
    dc.moveTo(L + 2, T + 1); dc.lineTo(R - 1, T + 1);

    dc.pen(m_crDark);
    dc.moveTo(L + 2, B - 2); dc.lineTo(R - 2, B - 2); dc.lineTo(R - 2, T + 1);
    dc.moveTo(L + 2, T); dc.lineTo(R, T);
    dc.pixel(L + 1, B - 1, m_crDark);

    dc.pen(m_crDarker);
    dc.moveTo(L + 2, B - 1); dc.lineTo(R - 1, B - 1); dc.lineTo(R - 1, T);

    // The shadow falls on the two columns just right of the fill. On a full bar these lie outside
    // the image and BandPainter drops them.
    dc.pen(m_crShadow);
    dc.moveTo(R, T); dc.lineTo(R, B);
    dc.pen(m_crLiteShadow);
    dc.moveTo(R + 1, T); dc.lineTo(R + 1, B);
}

void CMacProgressCtrl::DrawIndeterminateStripes(QImage& img, const CRect& r) const
{
    BandPainter dc(img);
    const int h = r.Height() + 1;
    const int stripes = r.Width() / 20 + 2;
    struct Line { int k; DWORD color; };
    // k is the column within a 20-pixel period. Columns without an entry, such as 11 to 20, keep
    // the base fill.
    const Line lines[] = {{1, m_crDarker}, {2, m_crDark}, {10, m_crDark}, {3, m_crColor}, {9, m_crColor},
                          {4, m_crLight}, {8, m_crLight}, {5, m_crLighter}, {7, m_crLighter}};
    for (int i = 0; i < stripes; ++i) {
        // The first stripe starts up to 20 pixels left of the bar, so it slides in as the offset
        // grows: offset 5 puts stripes at -15, 5, 25 and so on.
        const int x = r.left + m_nIndOffset - 20 + 20 * i;
        for (const Line& l : lines) {
            dc.pen(l.color);
            dc.moveTo(x + l.k, r.top);
            // h is the height plus one, so the line moves as far across as down: at height 16 it
            // runs 16 columns over 16 rows, a true diagonal.
            dc.lineTo(x + l.k - 1 + h, r.bottom);
        }
    }
}

void CMacProgressCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Render());
}
