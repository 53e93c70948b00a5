#pragma once
// A picture loaded from the program's resources (":/res/<id>.<type>") or from a BMP, JPEG
// or GIF file. Failures show a message box and give FALSE.

#include "platform/wintypes.h"

#include <QImage>
#include <QString>

class CBitmapPicture {
public:
    BOOL LoadFromResource(int nID, const QString& type);
    BOOL LoadFromFile(const QString& path);
    BOOL LoadFromFileDialog();
    void FreePicture();

    const QImage& Image() const { return m_image; }
    // The size of the picture loaded, kept after every kind of load.
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int DataSize() const { return m_nDataSize; }

    static QString ResourcePath(int nID, const QString& type);

private:
    BOOL LoadFromBytes(const QByteArray& bytes);

    int m_nHeight = 0;
    int m_nDataSize = 0;
    int m_nWidth = 0;
    QImage m_image;
};
