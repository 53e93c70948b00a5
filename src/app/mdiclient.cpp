/*
 * Paints the backdrop of an MDI area by filtering the paint events of its viewport. Each setter
 * changes a field and asks for a repaint; the next paint event then has Render build the whole
 * image from those fields. Attaching an area restores the stored settings, and the area's
 * destruction writes them back, both only while m_bAutoSaveRestore is set. The area and its
 * viewport are held by QPointer, so either may go before this object.
 */
#include "app/mdiclient.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>
#include <QSettings>

namespace {

QSettings profile() { return QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV")); }

QColor workspaceColour() { return QApplication::palette().color(QPalette::Dark); }

// Colours are kept in the profile as 0x00BBGGRR.
int colorRef(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
// Red sits in the lowest byte: colour (31, 78, 121) is stored as 0x00794E1F and comes back as the
// same three values.
QColor fromColorRef(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

} // namespace

CMDIClient::CMDIClient() { Reset(); }

CMDIClient::~CMDIClient()
{
    // The pointer reads null if the viewport went first.
    if (m_pViewport) m_pViewport->removeEventFilter(this);
}

void CMDIClient::SubclassWindow(QMdiArea* area)
{
    m_pArea = area;
    m_pViewport = area ? area->viewport() : nullptr;
    if (!area) return;
    m_pViewport->installEventFilter(this);
    // The viewport may already be gone when this signal comes, so SaveState reads only this
    // object's own fields. With this object as context, the connection ends if the background is
    // destroyed before the area.
    connect(area, &QObject::destroyed, this, [this] {
        if (m_bAutoSaveRestore) SaveState();
    });
    // Restoring comes last, so stored values replace whatever was set before the area was
    // attached.
    if (m_bAutoSaveRestore) RestoreState();
    Repaint();
}

void CMDIClient::Reset()
{
    // The constructor runs this too, before any viewport is attached; Repaint then does nothing.
    // The profile is not touched here.
    m_ptOrigin = CPoint();
    m_sizeImage = CSize();
    m_nDisplayMode = Tile;
    m_strFileName.clear();
    m_crBack = workspaceColour();
    m_bitmap = QPixmap();
    Repaint();
}

bool CMDIClient::SetBitmap(const QString& fileName)
{
    QPixmap picture;
    // Loading goes into a local pixmap, so an empty name or an unreadable file leaves picture,
    // name and size as they were.
    if (fileName.isEmpty() || !picture.load(fileName)) return false;
    m_bitmap = picture;
    m_strFileName = fileName;
    m_sizeImage = CSize(picture.width(), picture.height());
    Repaint();
    return true;
}

bool CMDIClient::SetBitmap(int resourceId)
{
    // The new picture is loaded before the old one goes, so a failure keeps the old one.
    if (resourceId != IDB_COVER) return false;
    m_bitmap = CoverPicture();
    m_sizeImage = CSize(m_bitmap.width(), m_bitmap.height());
    Repaint();
    return true;
}

void CMDIClient::SetBkColor(const QColor& colour)
{
    m_crBack = colour;
    Repaint();
}

void CMDIClient::SetDisplayMode(unsigned mode)
{
    // The value is not checked: Render treats anything outside the first three modes as AtOrigin.
    m_nDisplayMode = mode;
    Repaint();
}

void CMDIClient::SetOrigin(CPoint origin)
{
    m_ptOrigin = origin;
    Repaint();
}

void CMDIClient::RestoreState()
{
    QSettings s = profile();
    s.beginGroup(QStringLiteral("MDIClient"));
    m_nDisplayMode = s.value(QStringLiteral("DisplayMode"), 0).toUInt();
    m_ptOrigin.x = s.value(QStringLiteral("OriginX"), 0).toInt();
    m_ptOrigin.y = s.value(QStringLiteral("OriginY"), 0).toInt();
    SetBkColor(s.contains(QStringLiteral("BkColor")) ? fromColorRef(s.value(QStringLiteral("BkColor")).toInt())
                                                      : workspaceColour());
    const QString file = s.value(QStringLiteral("FileName")).toString();
    // If the file can no longer be loaded, the current picture stays while the colour, mode and
    // origin just read still apply.
    if (!file.isEmpty()) SetBitmap(file);
}

void CMDIClient::SaveState() const
{
    QSettings s = profile();
    s.beginGroup(QStringLiteral("MDIClient"));
    s.setValue(QStringLiteral("DisplayMode"), m_nDisplayMode);
    s.setValue(QStringLiteral("BkColor"), colorRef(m_crBack));
    s.setValue(QStringLiteral("FileName"), m_strFileName);
    s.setValue(QStringLiteral("OriginX"), m_ptOrigin.x);
    s.setValue(QStringLiteral("OriginY"), m_ptOrigin.y);
}

void CMDIClient::Repaint()
{
    if (m_pViewport) m_pViewport->update();
}

QImage CMDIClient::Render(int W, int H) const
{
    // A QImage with a zero side would be null and could not be painted on, so each side is at
    // least 1.
    QImage out(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    QPainter p(&out);
    if (m_bitmap.isNull()) {
        p.fillRect(out.rect(), m_crBack);
        return out;
    }
    const int w = m_bitmap.width();
    const int h = m_bitmap.height();
    switch (m_nDisplayMode) {
    case Tile:
        // The cover picture, 739 x 455, on a 1000 x 600 client is drawn four times, at x 0 and 739
        // and y 0 and 455; the overhang is clipped.
        for (int y = 0; y < H; y += h)
            for (int x = 0; x < W; x += w) p.drawPixmap(x, y, m_bitmap);
        break;
    case Centre:
        p.fillRect(out.rect(), m_crBack);
        // A client 1000 wide and a picture 739 wide give x = 130. A picture larger than the client
        // gets a negative offset and loses about the same on both sides.
        p.drawPixmap((W - w) / 2, (H - h) / 2, m_bitmap);
        break;
    case Stretch:
        p.drawPixmap(QRect(0, 0, W, H), m_bitmap);
        break;
    default:
        p.fillRect(out.rect(), m_crBack);
        p.drawPixmap(m_ptOrigin.x, m_ptOrigin.y, m_bitmap);
        break;
    }
    return out;
}

QPixmap CMDIClient::CoverPicture()
{
    QPixmap pm(739, 455);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(31, 78, 121));
    g.setColorAt(1, QColor(12, 36, 64));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255));
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(48);
    f.setBold(true);
    p.setFont(f);
    // Cutting 60 from the bottom of the rectangle lifts the centred title by 30 pixels; the lower
    // line's rectangle loses 80 at the top and so drops by 40, which keeps the two apart.
    p.drawText(pm.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("VOK静载分析软件"));
    f.setPixelSize(20);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(200, 220, 240));
    p.drawText(pm.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, QStringLiteral("单桩竖向静载试验 · 数据分析"));
    return pm;
}

bool CMDIClient::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointers are compared: while the area is torn down its viewport still sends
    // events, and the half-destroyed area must not be asked for anything.
    if (m_pViewport && watched == m_pViewport && event->type() == QEvent::Paint) {
        QWidget* vp = m_pViewport;
        QPainter p(vp);
        p.drawImage(0, 0, Render(vp->width(), vp->height()));
        // Reporting the event as handled keeps the area's own background painting from running
        // over this image.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
