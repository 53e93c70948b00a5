#pragma once
// The enhanced-metafile recorder of the chart pictures: Create starts a named .emf file of a
// picture size (pixels of the reference screen, or millimetres), asking before it replaces an
// existing file, and hands back the recording device context; Close ends the recording. The
// picture is recorded into a temporary file beside the named one, which it replaces only
// once it is complete: an existing file stays until then, and a failed recording leaves it.

#include "platform/gdi/emfdc.h"

#include <QString>

#include <memory>

class CMetaFile {
public:
    // The reference screen whose resolution turns pixel sizes into the frame's millimetres.
    struct Screen {
        int horzRes = 0, vertRes = 0;    // pixels
        int horzSize = 0, vertSize = 0;  // millimetres
    };
    // The screen the recorder measures with; tests fix it (all zero: the real screen).
    static void SetReferenceScreen(const Screen& screen);
    static Screen ReferenceScreen();

    CMetaFile() = default;
    ~CMetaFile();

    // Returns the recording context, or null when the user keeps an existing file or the
    // metafile cannot be created. The fourth argument is not used; with pixelFlag set width
    // and height are screen pixels, else millimetres.
    CDC* Create(const QString& fileName, int width, int height, int unused, int pixelFlag);
    // Ends a recording and puts the picture in place; false when it could not be written.
    // Harmless when none runs.
    bool Close();
    // Whether Create asks before it replaces an existing file (the report's own numbered
    // pictures are replaced without asking).
    bool m_bAskBeforeReplacing = true;

    bool IsRecording() const { return m_nRecState == 0; }
    // The frame of the last Create, in hundredths of a millimetre.
    CRect Frame() const { return m_rcFrame; }

    int m_nRecState = -1;  // -1 closed, 0 recording
    QString m_strFileName;

private:
    std::unique_ptr<CEmfDC> m_dc;
    QString m_strPartFile;  // the recording until it is complete
    CRect m_rcFrame;
};
