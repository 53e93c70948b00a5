#include "chart/graph.h"

#include "platform/gdi/screencaps.h"
#include "platform/savefile.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// Pixels per metre per pixel per inch, as the picture files have always carried it.
constexpr double kResolutionFactor = 39.375;

void put16(QByteArray& b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray CGraph::BitmapFileBytes(const QImage& bitmap, int dpiX, int dpiY)
{
    // The bitmap keeps its own depth: 8 bits with a colour table, 24 or 32 bits of colour.
    QImage image;
    int bits = 32;
    switch (bitmap.format()) {
    case QImage::Format_Indexed8: image = bitmap; bits = 8; break;
    case QImage::Format_RGB888: image = bitmap; bits = 24; break;
    default: image = bitmap.convertToFormat(QImage::Format_RGB32); break;
    }
    const qsizetype w = image.width(), h = image.height();
    // The scan lines of a device bitmap are word-aligned; the pixel block rounds them up to a
    // multiple of 8 bytes, which leaves zero bytes after the 4-byte-aligned rows.
    const qsizetype deviceLine = (w * bits + 15) / 16 * 2;
    const qsizetype blockLine = (deviceLine + 7) / 8 * 8;
    const qsizetype S = blockLine * h;
    const int colours = bits <= 8 ? 1 << bits : 0;
    const qsizetype H = kInfoHeaderSize + 4 * colours;

    QByteArray out(kFileHeaderSize + H + S, '\0');
    put16(out, 0, 0x4D42);  // "BM"
    put32(out, 2, quint32(kFileHeaderSize + H + S));
    put32(out, 10, quint32(kFileHeaderSize + H));
    const qsizetype info = kFileHeaderSize;
    put32(out, info, kInfoHeaderSize);
    put32(out, info + 4, quint32(w));
    put32(out, info + 8, quint32(h));  // positive: rows bottom-up
    put16(out, info + 12, 1);
    put16(out, info + 14, quint16(bits));
    put32(out, info + 16, 0);          // uncompressed
    put32(out, info + 20, quint32(S));
    put32(out, info + 24, quint32(std::trunc(dpiX * kResolutionFactor)));
    put32(out, info + 28, quint32(std::trunc(dpiY * kResolutionFactor)));

    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < colours && i < table.size(); ++i) {
        const qsizetype at = info + kInfoHeaderSize + 4 * i;
        out[at] = char(qBlue(table[i]));
        out[at + 1] = char(qGreen(table[i]));
        out[at + 2] = char(qRed(table[i]));
    }

    const qsizetype rowBytes = (w * bits + 31) / 32 * 4;
    char* pixels = out.data() + kFileHeaderSize + H;
    for (qsizetype r = 0; r < h; ++r) {
        const uchar* src = image.constScanLine(int(h - 1 - r));
        char* dst = pixels + r * rowBytes;
        if (bits == 8) {
            std::memcpy(dst, src, size_t(w));
        } else if (bits == 24) {
            for (qsizetype x = 0; x < w; ++x) {
                dst[3 * x] = char(src[3 * x + 2]);
                dst[3 * x + 1] = char(src[3 * x + 1]);
                dst[3 * x + 2] = char(src[3 * x]);
            }
        } else {
            const QRgb* line = reinterpret_cast<const QRgb*>(src);
            for (qsizetype x = 0; x < w; ++x) {
                dst[4 * x] = char(qBlue(line[x]));
                dst[4 * x + 1] = char(qGreen(line[x]));
                dst[4 * x + 2] = char(qRed(line[x]));
            }
        }
    }
    return out;
}

BOOL CGraph::SaveBitmapFile(const QImage& bitmap)
{
    const QString file = m_bSavePicture ? m_strPictureFile : ReportPicturePath("bmp");
    if (file.isEmpty()) return FALSE;
    const int dpi = screencaps::dpi();
    const QByteArray bytes = BitmapFileBytes(bitmap, dpi, dpi);
    if (!m_bSavePicture) {
        // The report picture of an earlier drawing goes; the new one is a file of its own.
        QFile::remove(file);
        return writeNewFile(file, bytes) ? TRUE : FALSE;
    }
    return writeOwnedFile(file, bytes) ? TRUE : FALSE;
}
