#include "document/vok_qkivdoc.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {
// The tile's name: "_i" before the first full stop of the file name. Only the file name is
// looked at, so that a full stop in a folder name does not send the tile elsewhere.
QString TilePath(const QString& path, int index)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString tile = dot < 0 ? name + QStringLiteral("_%1").arg(index)
                                 : name.left(dot) + QStringLiteral("_%1").arg(index) + name.mid(dot);
    return info.dir().filePath(tile);
}
} // namespace

BOOL CVOK_QKIVDoc::SplitPictureFile(const QString& path, int parts)
{
    if (parts % 2) ++parts;
    if (parts <= 1 || !QFileInfo::exists(path)) return FALSE;
    const QImage picture(path);
    if (picture.isNull()) return FALSE;
    const int columns = parts == 2 ? 1 : 2;
    const int rows = parts / columns;
    const int tileWidth = picture.width() / columns, tileHeight = picture.height() / rows;
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    int index = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The last row and column take what the division leaves over.
            const int width = column == columns - 1 ? picture.width() - column * tileWidth : tileWidth;
            const int height = row == rows - 1 ? picture.height() - row * tileHeight : tileHeight;
            const QImage tile = picture.copy(column * tileWidth, row * tileHeight, width, height);
            if (!tile.save(TilePath(path, ++index), format.constData())) return FALSE;
        }
    }
    return TRUE;
}
