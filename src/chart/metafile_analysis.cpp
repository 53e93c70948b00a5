/*
 * Takes a metafile apart into lists of what it draws and can replay it onto a device context. Load
 * keeps the file's bytes and its frame in reference pixels; Analyse derives a scale and offset
 * from that frame and walks the records through RecordProc. The lists hold points already mapped
 * into the target. SplitLines works on the lines of the last Analyse, so it has to come after it,
 * and adds the rectangles it finds to the fills. The Player keeps the pens, brushes and fonts the
 * records create, so that drawing uses the ones selected.
 */
#include "chart/metafile.h"

#include "chart/metafilegeometry.h"
#include "platform/gdi/emfreader.h"
#include "platform/gbk.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <variant>

using emfreader::Record;
using emfreader::Type;

namespace {

// This bit in an object index marks a stock object, which no record creates; 0x80000005 therefore
// means stock object 5, the null brush.
constexpr std::uint32_t kStockObject = 0x80000000u;
constexpr std::uint32_t kNullBrushStock = 5;
constexpr std::uint32_t kNullPenStock = 8;
constexpr std::uint32_t kHollowBrushStyle = 1;
constexpr int kFaceNameChars = 32;

// The stock objects a metafile may select: the null pen and brush are the ones that change
// what is drawn; the others are black and white, as on Windows.
std::variant<CPen, CBrush, CFont> stockObject(std::uint32_t index)
{
    switch (index & ~kStockObject) {
    case kNullBrushStock: return CBrush::Hollow();
    case kNullPenStock: return CPen(PS_NULL, 0, 0);
    case 0: return CBrush(0xFFFFFF);
    case 4: return CBrush(0x000000);
    case 6: return CPen(PS_SOLID, 0, 0xFFFFFF);
    case 7: return CPen(PS_SOLID, 0, 0x000000);
    default: return CFont();
    }
}

CFont fontOf(const Record& r)
{
    // EMR_EXTCREATEFONTINDIRECTW: the object index, then a LOGFONTW.
    CFont font;
    // Offsets count from the record's data, where the object index takes the first four bytes, so
    // the LOGFONTW starts at 4.
    font.height = r.i32(4);
    font.weight = r.i32(20);
    // Four one-byte fields are read as one little-endian word: 0x86000001 gives italic on,
    // underline and strikeout off, and character set 134.
    const std::uint32_t flags = r.u32(24);
    font.italic = (flags & 0xFF) != 0;
    font.underline = ((flags >> 8) & 0xFF) != 0;
    font.strikeOut = ((flags >> 16) & 0xFF) != 0;
    font.charSet = int((flags >> 24) & 0xFF);
    // utf16At counts from the start of the record, so the 8 bytes of type and size are added to
    // the data offset 32.
    QString face = r.utf16At(8 + 32, kFaceNameChars);
    face.truncate(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0)));
    font.face = face;
    return font;
}

// Halves go up on both sides of zero, 2.5 to 3 and -2.5 to -2, so rounding does not change
// direction where coordinates turn negative.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

} // namespace

// Plays the drawing records onto a device context with the pens, brushes, fonts and text
// colours the metafile selects.
struct CMetaFile::Player {
    CDC* dc;
    // Keyed by the metafile's own object index; creating an object under an index in use replaces
    // the old one.
    std::map<std::uint32_t, std::variant<CPen, CBrush, CFont>> objects;

    void select(std::uint32_t index)
    {
        const auto found = objects.find(index);
        // An index that no record created selects a default font instead of failing.
        const auto object = (index & kStockObject) ? stockObject(index)
                            : found != objects.end() ? found->second
                                                     : std::variant<CPen, CBrush, CFont>(CFont());
        std::visit([this](const auto& o) { dc->SelectObject(o); }, object);
    }
    void play(const Record& r);
};

// Handles only objects, selection and text colours. The shapes are drawn by RecordProc, which has
// their mapped coordinates.
void CMetaFile::Player::play(const Record& r)
{
    switch (Type(r.type())) {
    case Type::CreatePen:
        // The width is a point, of which only x at 8 is used; that is why the colour follows at 16
        // and not at 12.
        objects[r.u32(0)] = CPen(int(r.u32(4) & 0xFF), r.i32(8), r.u32(16));
        break;
    case Type::CreateBrushIndirect:
        objects[r.u32(0)] = r.u32(4) == kHollowBrushStyle ? CBrush::Hollow() : CBrush(r.u32(8));
        break;
    case Type::ExtCreateFontIndirectW: objects[r.u32(0)] = fontOf(r); break;
    case Type::DeleteObject: objects.erase(r.u32(0)); break;
    case Type::SelectObject: select(r.u32(0)); break;
    case Type::SetTextColor: dc->SetTextColor(r.u32(0)); break;
    case Type::SetBkColor: dc->SetBkColor(r.u32(0)); break;
    case Type::SetBkMode: dc->SetBkMode(r.i32(0)); break;
    default: break;
    }
}

bool CMetaFile::Load(const QString& fileName, const CDC& reference, CSize& sizePx, CRect& bounds, CRect& frame)
{
    // The previous metafile is dropped first, so a failed Load leaves nothing for Analyse to walk.
    m_loaded.clear();
    m_nLoadState = -1;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    const emfreader::Reader reader(bytes);
    if (!reader.valid()) return false;
    const emfreader::Header& h = reader.header();
    const auto pixels = [](int hundredths, int res, int size) {
        // The product is formed in 64 bits, and a device of size 0 gives 0 instead of a division
        // by zero. A frame edge at 21100 on 1920 pixels and 508 mm lands at 797.
        return size > 0 ? int((long long)hundredths * res / ((long long)size * 100)) : 0;
    };
    const int resX = reference.GetDeviceCaps(HORZRES), resY = reference.GetDeviceCaps(VERTRES);
    const int mmX = reference.GetDeviceCaps(HORZSIZE), mmY = reference.GetDeviceCaps(VERTSIZE);
    m_rcFramePx = CRect(pixels(h.frame.left, resX, mmX), pixels(h.frame.top, resY, mmY),
                        pixels(h.frame.right, resX, mmX), pixels(h.frame.bottom, resY, mmY));
    sizePx = CSize(std::abs(m_rcFramePx.Width()), std::abs(m_rcFramePx.Height()));
    bounds = h.bounds;
    frame = h.frame;
    // The bytes are moved away only after the header has been read out, because the reader was
    // built on them.
    m_loaded = std::move(bytes);
    m_nLoadState = 0;
    return true;
}

bool CMetaFile::Analyse(CDC* dc, const CRect& target)
{
    if (m_nLoadState != 0) return false;
    ClearElements();
    m_rcTarget = target;
    // The offset puts the frame's corner on the target's corner. With a frame 800 wide from 100
    // and a target 400 wide from 10, the scale is 0.5 and the offset 10 - 50 = -40, so x 100 maps
    // to 10. A frame without width or height keeps scale 1.
    m_fScaleX = m_rcFramePx.Width() != 0 ? float(target.Width()) / float(m_rcFramePx.Width()) : 1.0f;
    m_fScaleY = m_rcFramePx.Height() != 0 ? float(target.Height()) / float(m_rcFramePx.Height()) : 1.0f;
    m_ptOffset = CPoint(target.left - roundHalfUp(m_rcFramePx.left * m_fScaleX),
                        target.top - roundHalfUp(m_rcFramePx.top * m_fScaleY));
    m_ptCurrent = m_ptViewportOrg = CPoint();
    Player player{dc, {}};
    emfreader::Reader reader(m_loaded);
    Record record(0, nullptr, 0);
    while (reader.next(record))
        if (!RecordProc(record, dc ? &player : nullptr)) break;
    return true;
}

// The viewport origin is taken off before scaling, since it is in the metafile's units, while the
// offset is already in target pixels.
CPoint CMetaFile::Map(CPoint p) const
{
    return {roundHalfUp((p.x - m_ptViewportOrg.x) * double(m_fScaleX)) + m_ptOffset.x,
            roundHalfUp((p.y - m_ptViewportOrg.y) * double(m_fScaleY)) + m_ptOffset.y};
}

void CMetaFile::AddLineTo(CPoint to, Player* player)
{
    // m_ptCurrent is already mapped, so only the new end goes through Map. A later change of the
    // viewport origin does not shift it.
    const CPoint from = m_ptCurrent;
    m_ptCurrent = Map(to);
    m_lines.push_back({from, m_ptCurrent});
    if (player) {
        // MoveToEx records are not played, so the start has to be set on the context for each
        // line.
        player->dc->MoveTo(from);
        player->dc->LineTo(m_ptCurrent);
    }
}

void CMetaFile::AddGraph(int kind, std::vector<CPoint> points, Player* player)
{
    for (CPoint& p : points) p = Map(p);
    // Bezier points are listed but not drawn. A polygon gets its first point again for drawing
    // only: a triangle is drawn with four points and stored with three.
    if (player && kind != GRAPHARRAY::PolyBezier && !points.empty()) {
        if (kind == GRAPHARRAY::Polygon) points.push_back(points.front());
        player->dc->Polyline(points.data(), int(points.size()));
        if (kind == GRAPHARRAY::Polygon) points.pop_back();
    }
    m_graphs.push_back({kind, std::move(points)});
}

bool CMetaFile::RecordProc(const Record& r, Player* player)
{
    // The point lists: a count at 16 after the bounds, then 32- or 16-bit points.
    const auto points = [&r](bool sixteen) {
        std::vector<CPoint> out;
        const std::uint32_t count = r.u32(16), size = sixteen ? 4 : 8;
        // The length is checked before memory is reserved for the count. In 32 bits 0x40000000
        // points of 8 bytes would wrap to 0 and pass; the wide product is capped instead, and a
        // record too short yields no points.
        if (!r.has(20, count * std::uint64_t(size) > 0xFFFFFFFFu ? 0xFFFFFFFFu : count * size)) return out;
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            out.push_back(sixteen ? r.point16(20 + 4 * i) : r.point(20 + 8 * i));
        return out;
    };
    const auto mapRect = [this](const CRect& rc) {
        const CPoint a = Map(rc.TopLeft()), b = Map(rc.BottomRight());
        return CRect(a.x, a.y, b.x, b.y);
    };
    if (player) player->play(r);
    switch (Type(r.type())) {
    case Type::Eof:
        m_ptCurrent = m_ptViewportOrg = CPoint();
        return false;
    case Type::MoveToEx: m_ptCurrent = Map(r.point(0)); break;
    // Applies to the points of later records; those already listed stay where they are.
    case Type::SetViewportOrgEx: m_ptViewportOrg = r.point(0); break;
    case Type::LineTo: AddLineTo(r.point(0), player); break;
    case Type::PolylineTo:
    case Type::PolylineTo16:
        // Each point continues from the last, so n points give n lines and move the current
        // position. The Polyline records below leave it alone.
        for (const CPoint& p : points(r.is(Type::PolylineTo16))) AddLineTo(p, player);
        break;
    case Type::Polyline:
    case Type::Polyline16: AddGraph(GRAPHARRAY::Polyline, points(r.is(Type::Polyline16)), player); break;
    case Type::PolyBezier:
    case Type::PolyBezier16:
        AddGraph(GRAPHARRAY::PolyBezier, points(r.is(Type::PolyBezier16)), player);
        break;
    case Type::Polygon:
    case Type::Polygon16: AddGraph(GRAPHARRAY::Polygon, points(r.is(Type::Polygon16)), player); break;
    case Type::Ellipse:
    case Type::Rectangle: {
        const bool ellipse = r.is(Type::Ellipse);
        const CRect rc = mapRect(r.rect(0));
        m_fills.push_back({ellipse ? FILLGRAPHARR::Ellipse : FILLGRAPHARR::Rectangle, rc});
        if (player && ellipse) player->dc->Ellipse(rc);
        if (player && !ellipse) player->dc->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
        break;
    }
    case Type::Pie:
    case Type::Arc:
        m_circles.push_back({r.is(Type::Pie) ? CIRCLEARRAY::Pie : CIRCLEARRAY::Arc, mapRect(r.rect(0)),
                             Map(r.point(16)), Map(r.point(24))});
        break;
    case Type::AngleArc:
        // The radius is a single number and takes the horizontal scale; the two angles are kept as
        // recorded.
        m_angleArcs.push_back({Map(r.point(0)), roundHalfUp(r.i32(8) * double(m_fScaleX)), r.f32(12), r.f32(16)});
        break;
    case Type::ExtTextOutA:
    case Type::ExtTextOutW: {
        // The text record: bounds, graphics mode, two scales, then the reference point, the
        // character count and the string's offset from the start of the record.
        const std::uint32_t count = r.u32(36), offset = r.u32(40);
        const QString text = r.is(Type::ExtTextOutW) ? r.utf16At(offset, count)
                                                    : gbk::decode(r.bytesAt(offset, count));
        const CPoint at = Map(r.point(28));
        m_texts.push_back({at, text});
        if (player && !text.isEmpty()) player->dc->TextOut(at.x, at.y, text);
        break;
    }
    case Type::SetPixelV:
        // Single pixels are only drawn; no list records them.
        if (player) player->dc->SetPixel(Map(r.point(0)).x, Map(r.point(0)).y, r.u32(8));
        break;
    default: break;
    }
    return true;
}

// Leaves the loaded bytes alone, so Analyse can run again with another target.
void CMetaFile::ClearElements()
{
    m_lines.clear();
    m_circles.clear();
    m_angleArcs.clear();
    m_graphs.clear();
    m_texts.clear();
    m_fills.clear();
    m_verticalLines.clear();
    m_horizontalLines.clear();
    m_obliqueLines.clear();
}

int CMetaFile::CountGraphs(int kind) const
{
    return int(std::count_if(m_graphs.begin(), m_graphs.end(), [kind](const auto& g) { return g.nKind == kind; }));
}

int CMetaFile::CountFills(int kind) const
{
    return int(std::count_if(m_fills.begin(), m_fills.end(), [kind](const auto& f) { return f.nKind == kind; }));
}

int CMetaFile::CountCircles(int kind) const
{
    return int(std::count_if(m_circles.begin(), m_circles.end(), [kind](const auto& c) { return c.nKind == kind; }));
}

// Starts from m_lines each time, so it can be called again with another length. A line of exactly
// minLength is kept.
void CMetaFile::SplitLines(double minLength)
{
    m_verticalLines.clear();
    m_horizontalLines.clear();
    m_obliqueLines.clear();
    for (const LINEARRAY& line : m_lines) {
        if (line.Length() < minLength) continue;
        // Vertical is asked first, so a line that passes both tests counts as vertical.
        auto& list = line.IsVertical() ? m_verticalLines : line.IsHorizontal() ? m_horizontalLines : m_obliqueLines;
        // Equal lines are kept once; repeats would only multiply the combinations FindRectangles
        // has to try.
        if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(line);
    }
    std::sort(m_verticalLines.begin(), m_verticalLines.end(), LineCompare(LineCompare::LeftmostFirst));
    std::sort(m_horizontalLines.begin(), m_horizontalLines.end(), LineCompare(LineCompare::TopmostFirst));
    std::sort(m_obliqueLines.begin(), m_obliqueLines.end(), LineCompare(LineCompare::LongerFirst));
    FindRectangles();
}

void CMetaFile::FindRectangles()
{
    // Two horizontal and two vertical lines whose eight ends are four corners with exactly two
    // distinct x and two distinct y values close a rectangle.
    const auto& h = m_horizontalLines;
    const auto& v = m_verticalLines;
    // Starting b and d one further on tries each pair once. The work still grows with the squares
    // of both counts: 20 horizontal and 20 vertical lines make 190 * 190 = 36100 combinations.
    for (size_t a = 0; a < h.size(); ++a)
        for (size_t b = a + 1; b < h.size(); ++b)
            for (size_t c = 0; c < v.size(); ++c)
                for (size_t d = c + 1; d < v.size(); ++d) {
                    std::set<std::pair<int, int>> corners;
                    std::set<int> xs, ys;
                    for (const LINEARRAY* l : {&h[a], &h[b], &v[c], &v[d]})
                        for (const CPoint& p : {l->ptStart, l->ptEnd}) {
                            corners.insert({p.x, p.y});
                            xs.insert(p.x);
                            ys.insert(p.y);
                        }
                    // Ends must meet to the pixel. Lines at y 0 and 5 from x 0 to 10, with
                    // verticals at 0 and 10, share four corners; if one vertical stopped at y 4,
                    // there would be five.
                    if (corners.size() != 4 || xs.size() != 2 || ys.size() != 2) continue;
                    // The sets are sorted, so their first values are left and top and their last
                    // ones right and bottom.
                    const FILLGRAPHARR rect{FILLGRAPHARR::Rectangle, CRect(*xs.begin(), *ys.begin(), *xs.rbegin(), *ys.rbegin())};
                    // The fills may already hold this rectangle from a record or an earlier call;
                    // an equal one is not added again.
                    if (std::find(m_fills.begin(), m_fills.end(), rect) == m_fills.end()) m_fills.push_back(rect);
                }
}

double LINEARRAY::Length() const { return metafilegeometry::Distance(ptStart, ptEnd); }

// The comparisons are strict because std::sort needs equal lines to compare false both ways. The
// position keys look at both ends, so the direction a line was drawn in does not matter.
bool LineCompare::operator()(const LINEARRAY& a, const LINEARRAY& b) const
{
    switch (m_key) {
    case LongerFirst: return a.Length() > b.Length();
    case ShorterFirst: return a.Length() < b.Length();
    case LeftmostFirst: return std::min(a.ptStart.x, a.ptEnd.x) < std::min(b.ptStart.x, b.ptEnd.x);
    case RightmostFirst: return std::max(a.ptStart.x, a.ptEnd.x) > std::max(b.ptStart.x, b.ptEnd.x);
    case TopmostFirst: return std::min(a.ptStart.y, a.ptEnd.y) < std::min(b.ptStart.y, b.ptEnd.y);
    case BottommostFirst: return std::max(a.ptStart.y, a.ptEnd.y) > std::max(b.ptStart.y, b.ptEnd.y);
    }
    return false;
}
