#include "widgets/titlewidth.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Room of the title bar that is not the title: the window icon, three buttons and margins.
constexpr int kTitleBarExtras = 130;

} // namespace

int TitleBarWidth(const QString& title)
{
    // Window managers draw titles in a bold face, about the size of the application's.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarExtras;
}

void FitMessageBoxToTitle(QMessageBox& box)
{
    // The box sizes itself to its layout when shown: a spacer across the layout carries the width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int contentWidth = TitleBarWidth(box.windowTitle()) - 2 * grid->contentsMargins().left();
    grid->addItem(new QSpacerItem(contentWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                  0, 1, grid->columnCount());
}

bool CTitleWidthGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && !qobject_cast<QMessageBox*>(dialog)) {
            const int needed = TitleBarWidth(dialog->windowTitle());
            if (dialog->width() < needed) {
                if (dialog->maximumWidth() < needed) dialog->setMaximumWidth(needed);
                dialog->setMinimumWidth(needed);
                dialog->resize(needed, dialog->height());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
