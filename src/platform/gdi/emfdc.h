#pragma once
// The device context that records into a real enhanced metafile (.emf) through libEMF: one
// logical unit is one pixel of the reference screen (MM_TEXT), and the frame is given in
// hundredths of a millimetre. Text is measured like the painter back end, and every text
// record carries its advances and names the face and em size they were measured with, so
// that readers place and draw the characters as we measured them.

#include "platform/gdi/cdc.h"
#include "platform/gdi/emfdc_writer.h"

#include <QString>

#include <memory>

class CEmfDC : public CDC {
public:
    // Starts the metafile `file` with the frame (0.01 mm) and the description (its strings
    // separated by '\0'); the header names the reference device when one is given, so that
    // readers map its pixels onto the frame as the frame was measured. IsValid() is false when
    // the file cannot be created.
    CEmfDC(const QString& file, const CRect& frame, const QString& description, int dpi = 96,
           const emfwriter::Device& device = {});
    ~CEmfDC() override;

    bool IsValid() const;
    // Ends the recording and writes the file: true when it was written; later calls do
    // nothing and return false.
    bool Close();
    bool IsOpen() const;
    const QString& FileName() const { return m_file; }

protected:
    void devLine(QPoint from, QPoint to, const CPen& pen) override;
    void devEllipse(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devRectangle(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devFillRect(const CRect& box, COLORREF color) override;
    void devPixel(QPoint p, COLORREF color) override;
    void devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                 bool opaque, COLORREF bkColor) override;

private:
    QString m_file;
    std::unique_ptr<emfwriter::Writer> m_writer;
    bool m_open = false;
};
