#pragma once
// Dialog units of a font: a quarter of the average character width across, an eighth of the
// character height down. The entry dialogs keep the proportions they were designed in.

#include <QFont>
#include <QFontMetrics>
#include <QSize>

inline QSize dialogUnits(const QFont& font, int x, int y)
{
    const QFontMetrics fm(font);
    const int baseX = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    return {(x * baseX + 2) / 4, (y * fm.height() + 4) / 8};
}

// A key of the touch dialogs: its designed size, widened when its caption needs more room.
inline QSize keySize(const QFont& font, const QString& caption, QSize designed)
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& line : caption.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(QString(line).replace(QStringLiteral("&&"), QStringLiteral("&"))));
    return designed.expandedTo(QSize(widest + 10, 0));
}
