/*
 * Sets up charts with fixed divisions and recognisable pens, draws them into a recorder or an
 * image, and filters the resulting records for the tests. Since pictures come out black, the line
 * style is what separates curve segments from frame and ticks, and the readers below rely on that.
 */
#include "test_graph_picture_fixture.h"

#include "platform/gdi/painterdc.h"

PictureHost::PictureHost()
{
    for (auto& c : charts) {
        c->m_style.m_nLoadLineKind = kLoadingKind;
        c->m_style.m_nUnloadLineKind = kUnloadingKind;
        // The grid is off so its lines do not mix with the records the tests count.
        c->m_style.m_bShowGrid = 0;
        c->m_style.m_nAspect = 0;
        c->m_style.m_bFilledPoints = 1;
        c->m_nDivX = 10;
        c->m_nDivY = 5;
    }
}

// The point series are left untouched, so points set earlier remain when a test changes the axes.
CGraph& PictureHost::axes(int id, float loadMax, float settleMax, float settleMin)
{
    CGraph& g = chart(id);
    g.m_pRecord = &record();
    g.m_fLoadAxisMax = loadMax;
    g.m_fSettleAxisMax = settleMax;
    g.m_fSettleAxisMin = settleMin;
    return g;
}

// The result of DrawInRect is dropped; a refused drawing shows up as an empty recorder.
std::unique_ptr<CRecordingDC> PictureHost::draw(int id, int w, int h)
{
    auto dc = std::make_unique<CRecordingDC>(96);
    chart(id).DrawInRect(dc.get(), 0, 0, w, h);
    return dc;
}

QImage PictureHost::image(int id, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    CPainterDC dc(&img, 96);
    dc.SetBkMode(TRANSPARENT);
    chart(id).DrawInRect(&dc, 0, 0, w, h);
    // Pending painting must reach the image before it is returned.
    dc.Flush();
    return img;
}

std::vector<Dot_Struct> dots(std::initializer_list<std::pair<float, float>> xy)
{
    std::vector<Dot_Struct> out;
    for (const auto& [x, y] : xy) {
        Dot_Struct d;
        d.x = x;
        d.y = y;
        out.push_back(d);
    }
    return out;
}

std::vector<GdiRecord> curveSegments(const CRecordingDC& dc)
{
    std::vector<GdiRecord> out;
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Line))
        if (r.pen.style == kLoadingKind || r.pen.style == kUnloadingKind) out.push_back(r);
    return out;
}

// Requiring a level line of at most 5 px to the left excludes the slanted arrowheads and the axes.
std::vector<GdiRecord> ticksAt(const CRecordingDC& dc, int x0)
{
    std::vector<GdiRecord> out;
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Line))
        if (r.pen.style == PS_SOLID && r.from.x == x0 && r.to.y == r.from.y && r.to.x < x0
            && x0 - r.to.x <= 5)
            out.push_back(r);
    return out;
}

std::vector<QString> dump(const CRecordingDC& dc)
{
    std::vector<QString> out;
    for (const GdiRecord& r : dc.records())
        out.push_back(QStringLiteral("%1 %2,%3 %4,%5 [%6 %7 %8 %9] p%10/%11/%12 b%13 %14 %15")
                          .arg(int(r.op)).arg(r.from.x).arg(r.from.y).arg(r.to.x).arg(r.to.y)
                          .arg(r.box.left).arg(r.box.top).arg(r.box.right).arg(r.box.bottom)
                          .arg(r.pen.style).arg(r.pen.width).arg(r.pen.color).arg(r.brush.color)
                          .arg(r.color).arg(r.text));
    return out;
}

// Gives null when no such text was drawn.
const GdiRecord* textRecord(const CRecordingDC& dc, const char* utf8)
{
    return dc.findText(QString::fromUtf8(utf8));
}

CPoint centre(const GdiRecord& ellipse)
{
    return {(ellipse.box.left + ellipse.box.right) / 2, (ellipse.box.top + ellipse.box.bottom) / 2};
}
