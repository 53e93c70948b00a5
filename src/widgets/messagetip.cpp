/*
 * Shows a small text window above a point of its owner, with an optional shadow, and takes it away
 * again by itself. Create must succeed before Show, which measures the text, fits the window to
 * the screen and starts the timer. The tip goes when its time is up, when the program has no
 * active window, or on a key or mouse press seen by a filter on the whole application. That filter
 * serves one tip at a time, tracked in g_servedTip.
 */
#include "widgets/messagetip.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimerEvent>

namespace {

// One tip at a time is served by the key and mouse watch.
CMessageTip* g_servedTip = nullptr;

// Shared by measuring and drawing, so that the text breaks the same way in both.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

// A point outside every screen falls back to the primary screen, and without one to a fixed
// rectangle.
QRect screenAt(const QPoint& p)
{
    QScreen* s = QGuiApplication::screenAt(p);
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

CMessageTip::CMessageTip()
{
    const QPalette tipPalette = QApplication::palette("QToolTip");
    m_crBack = tipPalette.color(QPalette::ToolTipBase);
    m_crText = tipPalette.color(QPalette::ToolTipText);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

CMessageTip::~CMessageTip()
{
    // Also removes the application's event filter and clears g_servedTip, which would otherwise
    // point to a destroyed tip.
    Hide();
}

CMessageTip* CMessageTip::ServedTip() { return g_servedTip; }

bool CMessageTip::Create(QWidget* owner)
{
    if (!owner) return false;
    // The flags keep the tip a window of its own although it has a parent; as a child it is also
    // destroyed with the owner.
    setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(0, 0, 10, 10);
    m_pOwner = owner;
    m_font = QApplication::font("QStatusBar");
    return true;
}

// Brightness in per cent of shadow line i, counted outwards from the body. The step is negative,
// so values rise: size 4 gives step -12 and 50, 62, 74, 86. Size 0 gives 50.
int CMessageTip::StripPercent(int size, int i)
{
    const int step = size ? -50 / size : 0;
    return 50 - i * step;
}

// The same scale run backwards for the ends of the shadow: size 4 gives 98, 86, 74, 62.
int CMessageTip::TaperPercent(int size, int i)
{
    const int step = size ? -50 / size : 0;
    return 50 - (size - i) * step;
}

CRect CMessageTip::GetTipSize(const QString& text) const
{
    const QFontMetrics fm(m_font);
    // Every line counts for the width, also those after an empty line.
    int widest = 0;
    // The two added spaces leave some room beside the longest line.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line + QStringLiteral("  ")));
    // Laid out at the widest line's width, so lines need not wrap, and with a height that sets no
    // practical limit.
    const QRect textRect = fm.boundingRect(QRect(0, 0, std::max(widest, 1), 100000), kTextFlags, text);
    CRect r(0, 0, widest, textRect.height());
    r.right += m_rcMargins.left + m_rcMargins.right;
    r.bottom += m_rcMargins.top + m_rcMargins.bottom;
    // The shadow lies to the right and below, so only those sides grow.
    if (m_bShadow) {
        r.right += m_nShadowSize;
        r.bottom += m_nShadowSize;
    }
    return r;
}

CRect CMessageTip::PositionTip(CPoint anchor, const CRect& size) const
{
    // The tip stands above the anchor with its bottom-left corner there.
    CRect r(anchor.x, anchor.y - size.Height(), anchor.x + size.Width(), anchor.y);
    const QRect screen = screenAt(anchor.toQPoint());
    // x plus width, because QRect::right() is one less than the edge that CRect uses.
    const int screenRight = screen.x() + screen.width();
    // With a screen edge at 1920, a tip from 1900 to 2000 moves left by 80. The left edge is
    // checked afterwards, so a tip wider than the screen shows its beginning.
    if (r.right > screenRight) r.OffsetRect(screenRight - r.right, 0);
    if (r.left < screen.x()) r.OffsetRect(screen.x() - r.left, 0);
    if (r.top < screen.y()) r.OffsetRect(0, screen.y() - r.top);
    return r;
}

// The point is in the owner's coordinates. An empty text does nothing and leaves a visible tip as
// it is; a new text replaces the old one and starts the time afresh.
void CMessageTip::Show(CPoint point, const QString& text)
{
    if (text.isEmpty() || !IsCreated()) return;
    m_strText = text;
    const CPoint offset = m_bShadow ? m_ptOffset : CPoint(0, -2);
    const QPoint anchor = m_pOwner->mapToGlobal((point + offset).toQPoint());
    InstallTipHooks(true);
    const CRect rect = PositionTip(CPoint(anchor.x(), anchor.y()), GetTipSize(text));
    setGeometry(rect.toQRect());
    show();
    // A tip already visible at the same size would not repaint for its new text by itself.
    update();
    m_nElapsed = 0;
    m_timer.start(m_nTimerPeriod, this);
}

void CMessageTip::Hide()
{
    if (IsCreated()) {
        m_timer.stop();
        hide();
    }
    InstallTipHooks(false);
}

bool CMessageTip::IsCursorInTip() const
{
    if (!IsCreated()) return false;
    QRect r = geometry();
    // The shadow does not count as part of the tip.
    if (m_bShadow) r.adjust(0, 0, -m_nShadowSize, -m_nShadowSize);
    return r.contains(QCursor::pos());
}

void CMessageTip::OnTimer()
{
    if (!QApplication::activeWindow()) {
        Hide();
        return;
    }
    // Time also runs while the cursor rests on the tip, so an overdue tip goes at the first tick
    // after the cursor leaves.
    m_nElapsed += m_nTimerPeriod;
    if (IsCursorInTip()) return;
    if (m_nElapsed >= m_nDisplayTime) Hide();
}

void CMessageTip::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) OnTimer();
    else QWidget::timerEvent(event);
}

void CMessageTip::InstallTipHooks(bool on)
{
    if (on) {
        if (g_servedTip == this) return;
        // The former tip stops watching but is not hidden; its own timer still ends it.
        if (g_servedTip) qApp->removeEventFilter(g_servedTip);
        qApp->installEventFilter(this);
        g_servedTip = this;
    } else if (g_servedTip) {
        // Hiding any tip ends the watch, as only one tip is served at a time.
        qApp->removeEventFilter(g_servedTip);
        g_servedTip = nullptr;
    }
}

// Hide is queued because it removes this very filter; the event is not swallowed and still reaches
// its receiver.
bool CMessageTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The Enter that ran the check must not close the tip it caused.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            QMetaObject::invokeMethod(this, &CMessageTip::Hide, Qt::QueuedConnection);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress: {
        const auto b = static_cast<QMouseEvent*>(event)->button();
        if (b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton)
            QMetaObject::invokeMethod(this, &CMessageTip::Hide, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The shadow starts S pixels in from the left and top ends, where the taper lines fade it in. The
// pieces meet along diagonals without overlapping, as black laid twice would show darker spots.
void CMessageTip::DrawShadow(QPainter& painter, const CRect& body) const
{
    const int S = m_nShadowSize;
    if (S <= 0) return;
    const int W = body.Width();
    const int H = body.Height();
    const int x0 = body.left;
    const int y0 = body.top;
    // Darkening what lies beneath to p per cent is black laid over it at 1 - p/100.
    auto shade = [&](int x, int y, int w, int h, int percent) {
        if (w <= 0 || h <= 0) return;
        // 50 per cent gives alpha 127, 98 per cent gives 5.
        painter.fillRect(QRect(x0 + x, y0 + y, w, h), QColor(0, 0, 0, (100 - percent) * 255 / 100));
    };
    for (int i = 0; i < S; ++i) {
        shade(S + i, H, 1, S - i, TaperPercent(S, i));
        shade(2 * S - i, H + i, W + i - (2 * S - i), 1, StripPercent(S, i));
        // The extra 1 takes in the corner pixel at (W+i, H+i), which the bottom line i stops short
        // of.
        shade(W + i, 2 * S - i, 1, H + i - (2 * S - i) + 1, StripPercent(S, i));
        shade(W, S + i, S - i, 1, TaperPercent(S, i));
    }
}

void CMessageTip::paintEvent(QPaintEvent*)
{
    if (m_strText.isEmpty()) return;
    QPainter painter(this);
    CRect body(0, 0, width(), height());
    if (m_bShadow) {
        body.right -= m_nShadowSize;
        body.bottom -= m_nShadowSize;
        DrawShadow(painter, body);
    }
    painter.setFont(m_font);
    painter.fillRect(body.toQRect(), m_crBack);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the given size, hence the
    // minus 1.
    painter.drawRect(QRect(body.left, body.top, body.Width() - 1, body.Height() - 1));
    painter.setPen(m_crText);
    // Undoes the additions of GetTipSize, so the text gets the width it was measured with.
    const QRect textRect(body.left + m_rcMargins.left, body.top + m_rcMargins.top,
                         body.Width() - m_rcMargins.left - m_rcMargins.right,
                         body.Height() - m_rcMargins.top - m_rcMargins.bottom);
    painter.drawText(textRect, kTextFlags, m_strText);
}
