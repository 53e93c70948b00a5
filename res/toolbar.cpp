/*
 * Supplies the toolbar's button order and paints its image strips in code. toolbarStrip() picks
 * three colours for the requested bitmap, then moves the painter from cell to cell and lets
 * drawIcon() paint one picture in each. The pictures are the same in all strips; only the colours
 * differ. The order of the button ids and the case numbers in drawIcon() are tied together by
 * index and must change together.
 */
#include "res/toolbar.h"
#include "res/resource.h"

#include <QPainter>
#include <QPainterPath>

namespace res {

const std::vector<int>& toolbarButtons()
{
    // The position is the image index: ID_MANUAL_RECORD at 0 gets case 0 of drawIcon(), ID_UNDO at
    // 13 gets case 13. Inserting an id in the middle shifts the pictures of all buttons after it.
    static const std::vector<int> buttons = {
        ID_MANUAL_RECORD, ID_FILE_OPEN, ID_FILE_SAVE, ID_RECOVER_PROJECT, ID_FILE_PRINT_SETUP,
        ID_FILE_PRINT_PREVIEW, ID_EXPORT_WORD, ID_FILE_PRINT, ID_INIT_SETTINGS, ID_DATA_SETTINGS,
        ID_SENSOR_SETTINGS, ID_NEXT_DOCUMENT, ID_TABLE_EXPAND, ID_UNDO,
    };
    return buttons;
}

namespace {

// The colours of one strip. The drawing code takes its colours from here alone, so a new button
// state needs only another set of three.
struct Inks {
    QColor main;     // outlines
    QColor fill;     // paper and bodies
    QColor accent;   // the distinguishing detail
};

// Draws a sheet with its top right corner cut off by 6 units: for QRectF(5, 4, 18, 24) the edge
// runs from (17, 4) to (23, 10). The painter is left with the main pen and the fill brush.
void page(QPainter& p, const Inks& k, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(k.fill);
    p.setPen(QPen(k.main, 1.5));
    p.drawPath(path);
}

// Draws n level lines from x0 to x1, the first at y: y 11, n 4 and gap 4 give lines at 11, 15, 19
// and 23. The accent pen stays set afterwards, so a caller that wants outlines next must set its
// own pen.
void lines(QPainter& p, const Inks& k, qreal x0, qreal x1, qreal y, int n, qreal gap)
{
    p.setPen(QPen(k.accent, 1.5));
    for (int i = 0; i < n; ++i) p.drawLine(QPointF(x0, y + i * gap), QPointF(x1, y + i * gap));
}

// Coordinates are those of a single 32 x 32 cell; the caller has already moved the origin to it.
// Within a case, later shapes cover earlier ones, so the order of the calls matters.
void drawIcon(QPainter& p, int index, const Inks& k)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: // manual record: a sheet and a pencil
        page(p, k, QRectF(5, 4, 18, 24));
        lines(p, k, 9, 19, 11, 4, 4);
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.accent);
        p.drawPolygon(QPolygonF({QPointF(27, 10), QPointF(30, 13), QPointF(19, 26), QPointF(15, 28), QPointF(16, 23)}));
        break;
    case 1: // open: a folder
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.accent);
        p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(12, 9), QPointF(14, 12), QPointF(27, 12), QPointF(27, 26), QPointF(3, 26)}));
        // The front of the folder is drawn second so that it covers the lower part of the back.
        p.setBrush(k.fill);
        p.drawPolygon(QPolygonF({QPointF(7, 16), QPointF(30, 16), QPointF(27, 26), QPointF(3, 26)}));
        break;
    case 2: // save: a disk
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.accent);
        p.drawRect(QRectF(5, 5, 22, 22));
        p.setBrush(k.fill);
        p.drawRect(QRectF(10, 5, 12, 8));
        p.drawRect(QRectF(9, 17, 14, 10));
        break;
    case 3: // recover project: a circular arrow around a sheet
        page(p, k, QRectF(11, 10, 12, 15));
        p.setPen(QPen(k.accent, 2.5));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 30 degrees and spans 300, leaving a gap of 60 degrees on the right.
        p.drawArc(QRectF(4, 4, 24, 24), 30 * 16, 300 * 16);
        break;
    case 4: // output settings: a sheet with a slider
        page(p, k, QRectF(6, 4, 20, 24));
        lines(p, k, 10, 22, 10, 3, 5);
        // The two knobs sit on the first and third lines, at y 10 and 20, and keep the accent pen
        // that lines() left behind.
        p.setBrush(k.main);
        p.drawEllipse(QPointF(14, 10), 2.5, 2.5);
        p.drawEllipse(QPointF(19, 20), 2.5, 2.5);
        break;
    case 5: // print preview: a sheet under a magnifier
        page(p, k, QRectF(4, 4, 18, 24));
        p.setPen(QPen(k.accent, 2.5));
        p.setBrush(k.fill);
        p.drawEllipse(QPointF(19, 17), 6, 6);
        p.drawLine(QPointF(23.5, 21.5), QPointF(29, 27));
        break;
    case 6: { // output to Word: a sheet marked W
        page(p, k, QRectF(6, 4, 20, 24));
        p.setPen(QPen(k.accent, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(12, 23), QPointF(16, 14), QPointF(20, 23), QPointF(23, 12)}));
        break;
    }
    case 7: // print: a printer
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.fill);
        p.drawRect(QRectF(9, 4, 14, 8));
        p.setBrush(k.accent);
        p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
        p.setBrush(k.fill);
        p.drawRect(QRectF(9, 19, 14, 9));
        break;
    case 8: // initial settings: a project sheet with a title band
        page(p, k, QRectF(6, 4, 20, 24));
        p.setPen(Qt::NoPen);
        p.setBrush(k.accent);
        p.drawRect(QRectF(9, 8, 11, 4));
        lines(p, k, 9, 22, 16, 3, 4);
        break;
    case 9: { // data settings: a small table
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.fill);
        p.drawRect(QRectF(4, 6, 24, 20));
        p.setPen(QPen(k.accent, 1.2));
        // Lines at y 11, 16 and 21 split the height of 20 into four rows; the two upright lines
        // below make three columns of 8.
        for (int i = 1; i < 4; ++i) p.drawLine(QPointF(4, 6 + 5 * i), QPointF(28, 6 + 5 * i));
        p.drawLine(QPointF(12, 6), QPointF(12, 26));
        p.drawLine(QPointF(20, 6), QPointF(20, 26));
        break;
    }
    case 10: // gauge settings: a dial
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.fill);
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setPen(QPen(k.accent, 2.5));
        p.drawLine(QPointF(16, 16), QPointF(23, 10));
        p.setBrush(k.main);
        p.drawEllipse(QPointF(16, 16), 2, 2);
        break;
    case 11: // switch document: two windows and an arrow
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.fill);
        p.drawRect(QRectF(3, 4, 16, 13));
        p.drawRect(QRectF(13, 15, 16, 13));
        p.setPen(QPen(k.accent, 2.2));
        p.drawLine(QPointF(8, 21), QPointF(8, 27));
        p.drawLine(QPointF(5, 24), QPointF(8, 27));
        p.drawLine(QPointF(11, 24), QPointF(8, 27));
        break;
    case 12: // expand table: a table with outward arrows
        p.setPen(QPen(k.main, 1.5));
        p.setBrush(k.fill);
        p.drawRect(QRectF(9, 9, 14, 14));
        p.setPen(QPen(k.accent, 2));
        p.drawLine(QPointF(3, 16), QPointF(8, 16));
        p.drawLine(QPointF(24, 16), QPointF(29, 16));
        p.drawLine(QPointF(3, 16), QPointF(6, 13));
        p.drawLine(QPointF(3, 16), QPointF(6, 19));
        p.drawLine(QPointF(29, 16), QPointF(26, 13));
        p.drawLine(QPointF(29, 16), QPointF(26, 19));
        break;
    case 13: { // undo: a curved arrow to the left
        p.setPen(QPen(k.accent, 3));
        // drawPath() also fills an open path, so without this the curve would become a solid
        // shape.
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(8, 13);
        path.cubicTo(QPointF(16, 5), QPointF(30, 10), QPointF(24, 26));
        p.drawPath(path);
        p.setBrush(k.accent);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(12, 6), QPointF(12, 18)}));
        break;
    }
    // Indexes 14 to 17 end here and leave their cells plain white.
    default: // spare images of the strip
        break;
    }
}

} // namespace

QImage toolbarStrip(int bitmapId)
{
    Inks inks;
    switch (bitmapId) {
    case IDB_TOOLBAR_NORMAL: inks = {QColor(40, 40, 40), QColor(250, 250, 236), QColor(30, 90, 170)}; break;
    case IDB_TOOLBAR_HOT: inks = {QColor(0, 0, 0), QColor(255, 255, 214), QColor(0, 120, 230)}; break;
    case IDB_TOOLBAR_DISABLED: inks = {QColor(150, 150, 150), QColor(226, 226, 226), QColor(170, 170, 170)}; break;
    default: return {};
    }
    // The strip is 18 * 32 = 576 pixels wide and 32 high. The format has no alpha channel, so the
    // background has to be white; the ink colours all differ from pure white and so stay distinct
    // from it.
    QImage strip(kToolbarImageSize * kToolbarStripImages, kToolbarImageSize, QImage::Format_RGB888);
    strip.fill(Qt::white);
    QPainter p(&strip);
    for (int i = 0; i < kToolbarStripImages; ++i) {
        // Saving and restoring undoes the shift, the clip and the pens of each cell. Without it
        // the shifts would add up: cell 2 would start at 32 + 64 = 96 instead of 64.
        p.save();
        p.translate(i * kToolbarImageSize, 0);
        // Set after the shift, so the rectangle is in cell coordinates and keeps an icon from
        // painting into its neighbours.
        p.setClipRect(0, 0, kToolbarImageSize, kToolbarImageSize);
        drawIcon(p, i, inks);
        p.restore();
    }
    return strip;
}

} // namespace res
