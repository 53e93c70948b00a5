/*
 * Checks the bytes that CGraph::BitmapFileBytes builds from an image, and how SaveBitmapFile puts
 * them on disk. The helpers decode little-endian fields and build expected byte runs. The first
 * test covers the headers for three pixel depths, the second the order of rows and colour bytes,
 * and the third the choice of file and the results of success and failure. Offsets follow from a
 * 14-byte file header and a 40-byte info header, so pixels start at 54 unless a colour table comes
 * between.
 */
#include "test_graph_picture_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each byte passes through quint8 first; a plain signed char above 127 would extend its sign and
// spoil the higher bytes.
quint32 u32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
           | quint32(quint8(b[at + 3])) << 24;
}

quint16 u16(const QByteArray& b, int at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

QByteArray bytesAt(const QByteArray& b, qsizetype at, int n) { return b.mid(at, n); }

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

// A colour as stored in 32-bit pixels and in colour-table entries: blue first, with a zero fourth
// byte.
QByteArray bgr0(int b, int g, int r) { return bytes({b, g, r, 0}); }

} // namespace

// The image size rounds each row up to 8 bytes: 401 x 4 = 1604 becomes 1608, and 3 x 3 = 9 becomes
// 16.
TEST(PictureBitmap, HeadersOfTheThreeDepths)
{
    struct Case {
        QImage::Format format;
        int w, h;
        int bits;
        int headerSize;       // info header with its colour table
        quint32 imageSize;    // rows of the device bitmap rounded up to 8 bytes
    };
    const Case cases[] = {
        {QImage::Format_RGB32, 466, 700, 32, 40, 4 * 466 * 700},
        {QImage::Format_RGB32, 401, 3, 32, 40, 1608 * 3},
        {QImage::Format_Indexed8, 5, 2, 8, 40 + 4 * 256, 8 * 2},
        {QImage::Format_RGB888, 3, 2, 24, 40, 16 * 2},
    };
    for (const Case& c : cases) {
        QImage img(c.w, c.h, c.format);
        if (c.format == QImage::Format_Indexed8) {
            // The table must exist before the fill, because an indexed image is filled with an
            // index; index 0 is white here.
            img.setColorTable({qRgb(255, 255, 255), qRgb(10, 20, 30)});
            img.fill(0);
        } else {
            img.fill(Qt::white);
        }
        const QByteArray b = CGraph::BitmapFileBytes(img, 96, 120);
        const quint32 H = quint32(c.headerSize);
        ASSERT_EQ(quint32(b.size()), 14 + H + c.imageSize) << c.w;
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(u32(b, 2), 14 + H + c.imageSize);
        EXPECT_EQ(u32(b, 6), 0u);
        // The pixel offset includes the colour table, so it is 1078 for the 8-bit case and 54 for
        // the others.
        EXPECT_EQ(u32(b, 10), 14 + H);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 18), quint32(c.w));
        EXPECT_EQ(u32(b, 22), quint32(c.h));
        EXPECT_EQ(u16(b, 26), 1);
        EXPECT_EQ(u16(b, 28), c.bits);
        EXPECT_EQ(u32(b, 30), 0u);
        EXPECT_EQ(u32(b, 34), c.imageSize);
        // The resolution arguments are dots per inch and the header stores dots per metre. Unequal
        // values for x and y would expose a swap.
        EXPECT_EQ(u32(b, 38), 3780u);  // 96 x 39.375
        EXPECT_EQ(u32(b, 42), 4725u);  // 120 x 39.375
        EXPECT_EQ(u32(b, 46), 0u);
        EXPECT_EQ(u32(b, 50), 0u);
    }
}

TEST(PictureBitmap, RowsBottomUpInBlueGreenRed)
{
    QImage img(401, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(200, 100, 50));    // top left
    img.setPixel(400, 2, qRgb(1, 2, 3));       // bottom right
    const QByteArray b = CGraph::BitmapFileBytes(img, 96, 96);
    const int stride = 4 * 401;  // rows stay 4-byte aligned inside the 8-byte-rounded block
    // The bottom row comes first in the file, so the last pixel of the last row is found within
    // the first stride.
    EXPECT_EQ(bytesAt(b, 54 + 400 * 4, 4), bgr0(3, 2, 1));
    // The top row is the third one stored, two strides of 1604 bytes further on.
    EXPECT_EQ(bytesAt(b, 54 + 2 * stride, 4), bgr0(50, 100, 200));
    EXPECT_EQ(bytesAt(b, 54 + stride, 4), bgr0(255, 255, 255));
    // The block ends in zero bytes: 3 x 1608 - 3 x 1604.
    EXPECT_EQ(b.right(12), QByteArray(12, '\0'));
    EXPECT_EQ(bytesAt(b, 54 + 3 * stride - 4, 4), bgr0(255, 255, 255));

    QImage indexed(5, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 255, 255), qRgb(10, 20, 30)});
    indexed.fill(0);
    indexed.setPixel(4, 0, 1);
    const QByteArray c = CGraph::BitmapFileBytes(indexed, 96, 96);
    EXPECT_EQ(bytesAt(c, 54, 8), bgr0(255, 255, 255) + bgr0(30, 20, 10));
    EXPECT_EQ(bytesAt(c, 54 + 8, 4), QByteArray(4, '\0'));  // unused table entries
    // The full table of 256 four-byte entries is written although the image defines two colours.
    const int pixels = 14 + 40 + 1024;
    EXPECT_EQ(bytesAt(c, pixels, 8), bytes({0, 0, 0, 0, 0, 0, 0, 0}));
    // The top row follows the bottom one; its five indices are padded with zeros to 8 bytes.
    EXPECT_EQ(bytesAt(c, pixels + 8, 8), bytes({0, 0, 0, 0, 1, 0, 0, 0}));

    QImage rgb(3, 1, QImage::Format_RGB888);
    rgb.fill(Qt::black);
    rgb.setPixel(1, 0, qRgb(7, 8, 9));
    const QByteArray d = CGraph::BitmapFileBytes(rgb, 96, 96);
    // 24-bit pixels take three bytes, so pixel 1 starts at offset 3, blue first and without a
    // fourth byte.
    EXPECT_EQ(bytesAt(d, 54 + 3, 3), bytes({9, 8, 7}));
}

// The save-picture flag selects between the numbered report picture and the user's own file name.
TEST(PictureBitmap, FileNamesReplacementAndFailure)
{
    ChartHost host;
    CGraph& g = host.chart(CGraph::kQs);
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::white);

    // With the save-picture flag clear the Q-s chart writes its numbered report picture.
    const QString report = g.ReportPicturePath("bmp");
    EXPECT_TRUE(report.endsWith(QStringLiteral("bitmap1.bmp")));
    // Any file left from an earlier run is removed, so the size check can succeed only through
    // this save: 54 + 32 = 86 bytes.
    QFile::remove(report);
    EXPECT_EQ(g.SaveBitmapFile(img), TRUE);
    EXPECT_EQ(QFile(report).size(), 54 + 4 * 4 * 2);

    QTemporaryDir dir;
    g.m_bSavePicture = 1;
    g.m_strPictureFile = dir.filePath(QStringLiteral("mine.bmp"));
    {
        QFile old(g.m_strPictureFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is much longer than the new picture, so leftover bytes would show. The
        // inner scope closes it before the save.
        old.write(QByteArray(5000, 'x'));
    }
    EXPECT_EQ(g.SaveBitmapFile(img), TRUE);
    QFile mine(g.m_strPictureFile);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), CGraph::BitmapFileBytes(img, 96, 96));

    g.m_strPictureFile = dir.filePath(QStringLiteral("missing/folder/x.bmp"));
    // The target folder does not exist; the save reports FALSE and leaves no file behind.
    EXPECT_EQ(g.SaveBitmapFile(img), FALSE);
    EXPECT_FALSE(QFile::exists(g.m_strPictureFile));
}
