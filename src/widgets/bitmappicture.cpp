/*
 * Loads a picture from a resource, a file or a file dialog into one decoded image with its size.
 * The resource and file loaders clear the old picture first, so a failed load leaves none.
 * Failures are reported in a message box and by FALSE, except for "BMP" resources, which fail
 * silently.
 */
#include "widgets/bitmappicture.h"

#include "platform/prompt.h"

#include <QFile>

namespace {
void fail(const QString& text)
{
    prompt().MessageBox(text, QStringLiteral("CPanoramaBitmap Error"), MB_OK | MB_ICONERROR);
}
} // namespace

QString CBitmapPicture::ResourcePath(int nID, const QString& type)
{
    // Number 130 with type "JPG" gives ":/res/130.jpg".
    return QStringLiteral(":/res/%1.%2").arg(nID).arg(type.toLower());
}

void CBitmapPicture::FreePicture()
{
    m_image = QImage();
    m_nWidth = m_nHeight = m_nDataSize = 0;
}

BOOL CBitmapPicture::LoadFromBytes(const QByteArray& bytes)
{
    // Set before decoding, so the byte count remains even when the data turns out not to be an
    // image.
    m_nDataSize = static_cast<int>(bytes.size());
    const QImage img = QImage::fromData(bytes);
    if (img.isNull()) {
        m_nWidth = m_nHeight = 0;
        fail(QStringLiteral("IPicture interface is not supported\t"));
        return FALSE;
    }
    m_image = img;
    m_nWidth = img.width();
    m_nHeight = img.height();
    return TRUE;
}

BOOL CBitmapPicture::LoadFromResource(int nID, const QString& type)
{
    FreePicture();
    QFile f(ResourcePath(nID, type));
    // The comparison is case-sensitive although the path is lower-cased: "bmp" opens the same
    // resource but takes the route with messages. This branch leaves m_nDataSize at 0.
    if (type == QLatin1String("BMP")) {
        // A missing bitmap resource is no error worth a message.
        if (!f.open(QIODevice::ReadOnly)) return FALSE;
        const QImage img = QImage::fromData(f.readAll());
        if (img.isNull()) return FALSE;
        m_image = img;
        m_nWidth = img.width();
        m_nHeight = img.height();
        return TRUE;
    }
    if (!f.exists()) {
        fail(QStringLiteral("FindResource() Failed\t"));
        return FALSE;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("LoadResource() Failed\t"));
        return FALSE;
    }
    return LoadFromBytes(f.readAll());
}

BOOL CBitmapPicture::LoadFromFile(const QString& path)
{
    FreePicture();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(f.errorString());
        return FALSE;
    }
    return LoadFromBytes(f.readAll());
}

BOOL CBitmapPicture::LoadFromFileDialog()
{
    FileChoice choice;
    choice.defaultExt = QStringLiteral("jpg");
    choice.filter = QStringLiteral("All Supported Image files|*.jpg;*.jif;*.jpeg;*.gif;*.bmp;*.dib;|"
                                   "JPG - JFIF Compliant (*.jpg,*.jif,*.jpeg)|*.jpg;*.jif;*.jpeg|"
                                   "CompuServe Graphics Interchange (*.gif)|*.gif|"
                                   "Windows or OS/2 Bitmap (*.bmp)|*.bmp|Windows or OS/2 DIB (*.dib)|*.dib||");
    const QString path = prompt().GetOpenFileName(choice);
    // Cancelling gives an empty path and returns before anything is freed, so the current picture
    // stays.
    return path.isEmpty() ? FALSE : LoadFromFile(path);
}
