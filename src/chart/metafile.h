#pragma once
// The enhanced-metafile recorder of the chart pictures. For now it gives a recording device
// context that the chart draws into; writing the .emf file itself comes with the metafile
// back end of the device context.

#include "platform/gdi/recordingdc.h"

#include <QString>

#include <memory>

class CMetaFile {
public:
    CMetaFile() = default;
    ~CMetaFile();  // closes a recording that is still open

    // A new recording of width x height pixels at dpi; null when the user keeps an existing
    // file of that name or the file cannot be replaced.
    CDC* Create(const QString& file, int width, int height, int dpi, int unused);
    void Close();
    bool IsOpen() const { return m_dc != nullptr; }
    const CRecordingDC* recording() const { return m_dc.get(); }
    CSize size() const { return m_size; }

private:
    std::unique_ptr<CRecordingDC> m_dc;
    QString m_file;
    CSize m_size;
};
