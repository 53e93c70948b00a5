/*
 * Turns a target field into a window position and size: placeWindow gets the screen area, has
 * placeBeside choose the corner and applies both to the window.
 */
#include "widgets/touchplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace touch {

QRect screenAreaFor(const CRect& target)
{
    // The centre decides for a target that spans two screens; the corner helps when the centre
    // lies on none.
    QScreen* screen = QGuiApplication::screenAt(target.toQRect().center());
    if (!screen) screen = QGuiApplication::screenAt(QPoint(target.left, target.top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint placeBeside(const CRect& target, int w, int h, int shownHeight, const QRect& screen)
{
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    int x, y;
    if (right - target.left >= w) {
        x = target.left;
        y = bottom - target.bottom >= h ? target.bottom : target.top - h;
    } else {
        x = target.left - w;
        y = bottom - target.top >= h ? target.bottom : target.top - h;
    }
    // Whatever the rule gives, the whole window stays on the screen.
    x = std::max(screen.x(), std::min(x, right - w));
    // The outer max wins, so a window taller than the screen keeps its top edge visible and
    // overflows at the bottom.
    y = std::max(screen.y(), std::min(y, bottom - shownHeight));
    return {x, y};
}

int extraHeight(const CRect& target, bool capped)
{
    int e = static_cast<int>(target.Height() * 1.5);
    // A height of 33 gives 49 and stays; 34 gives 51 and becomes 37.
    if (capped && e > 50) e = 37;
    return e;
}

void placeWindow(QWidget* window, QSize designed, const CRect& target, int extra)
{
    const int w = designed.width();
    const int h = designed.height();
    const int frame = std::max(window->frameGeometry().height() - window->geometry().height(), 0);
    // With h 300, extra 45 and a frame of 30 the client height is 315, or 345 with the frame. A
    // frame larger than extra leaves the client at h.
    window->resize(w, std::max(h, h + extra - frame));
    window->move(placeBeside(target, w, h, h + extra, screenAreaFor(target)));
}

} // namespace touch
