// Cutting a report picture into tiles beside it.
#include "document/vok_qkivdoc.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture whose four quarters have four colours.
QString MakeQuarteredPicture(const QString& folder, const QString& name)
{
    QImage image(40, 30, QImage::Format_RGB32);
    const QColor quarters[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // The index counts the lower half as 2 and the right half as 1: pixel (25, 20) gives 3,
    // yellow. The order is thus red, green, blue, yellow, row by row from the top left.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) image.setPixelColor(x, y, quarters[(y >= 15) * 2 + (x >= 20)]);
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    return path;
}

}  // namespace

TEST(SplitPicture, ThreePartsCutFourTilesRowByRowNamedBeforeTheFirstFullStop)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pictures.v1"));  // a full stop in the folder too
    QDir().mkpath(folder);
    const QString path = MakeQuarteredPicture(folder, QStringLiteral("bitmap1.curve.bmp"));
    ASSERT_TRUE(CVOK_QKIVDoc::SplitPictureFile(path, 3));
    const QColor expected[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 1; i <= 4; ++i) {
        // The tile number goes before the first full stop of the file name alone; the stop in the
        // folder name must not count, or the tiles would not be found here.
        const QImage tile(QDir(folder).filePath(QStringLiteral("bitmap1_%1.curve.bmp").arg(i)));
        ASSERT_FALSE(tile.isNull()) << i;
        EXPECT_EQ(tile.size(), QSize(20, 15));
        // Pixel (10, 7) is the middle of a 20 by 15 tile. Tiles count from 1 and the colours from
        // 0, hence i - 1.
        EXPECT_EQ(tile.pixelColor(10, 7), expected[i - 1]) << i;
    }
}

TEST(SplitPicture, TwoPartsGiveHalvesAndBadRequestsAreRefused)
{
    QTemporaryDir dir;
    const QString path = MakeQuarteredPicture(dir.path(), QStringLiteral("p.png"));
    ASSERT_TRUE(CVOK_QKIVDoc::SplitPictureFile(path, 2));
    const QImage lower(dir.filePath(QStringLiteral("p_2.png")));
    EXPECT_EQ(lower.size(), QSize(40, 15));
    // Row 5 of the lower half is row 20 of the source, so (30, 5) falls in the yellow quarter.
    EXPECT_EQ(lower.pixelColor(30, 5), QColor(Qt::yellow));

    EXPECT_FALSE(CVOK_QKIVDoc::SplitPictureFile(path, 0));
    EXPECT_FALSE(CVOK_QKIVDoc::SplitPictureFile(dir.filePath(QStringLiteral("none.png")), 4));
    const QString garbage = dir.filePath(QStringLiteral("junk.bmp"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing writes the buffered bytes out, so the call below meets a file that exists but holds
    // no image.
    f.close();
    EXPECT_FALSE(CVOK_QKIVDoc::SplitPictureFile(garbage, 4));
}
