#pragma once
// The enhanced-metafile recorder of the chart pictures: Create starts a named .emf file of a
// picture size (pixels of the reference screen, or millimetres), asking before it replaces an
// existing file, and hands back the recording device context; Close ends the recording. The
// picture is recorded into a temporary file beside the named one, which it replaces only
// once it is complete: an existing file stays until then, and a failed recording leaves it.
// Load and Analyse take an existing metafile apart into lists of the lines, shapes and texts
// it draws.

#include "chart/metafileelements.h"
#include "platform/gdi/emfdc.h"

#include <QString>

#include <memory>
#include <vector>

namespace emfreader {
class Record;
}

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

    // ---- analysis
    // Reads an existing metafile for analysis: false (nothing loaded) when the file cannot be
    // read or holds no enhanced-metafile header. sizePx is its frame in pixels of `reference`;
    // bounds and frame are the header's.
    bool Load(const QString& fileName, const CDC& reference, CSize& sizePx, CRect& bounds, CRect& frame);
    // Walks the loaded metafile mapped into `target` (pixels), filling the element lists
    // anew; with a device context each drawing record is also played onto it. False when
    // nothing is loaded.
    bool Analyse(CDC* dc, const CRect& target);
    // Sorts the lines found into vertical, horizontal and oblique lists, dropping those
    // shorter than minLength, and records four lines that close a rectangle as one.
    void SplitLines(double minLength);
    void ClearElements();
    int CountGraphs(int kind) const;
    int CountFills(int kind) const;
    int CountCircles(int kind) const;

    int m_nLoadState = -1;  // -1 nothing loaded, 0 a metafile is loaded
    CPoint m_ptCurrent;      // the current position while walking
    CPoint m_ptViewportOrg;  // the recorded viewport origin
    CRect m_rcTarget;
    CRect m_rcFramePx;
    float m_fScaleX = 1.0f, m_fScaleY = 1.0f;
    CPoint m_ptOffset;
    std::vector<LINEARRAY> m_lines;
    std::vector<CIRCLEARRAY> m_circles;
    std::vector<ANGLEARCARRAY> m_angleArcs;
    std::vector<GRAPHARRAY> m_graphs;
    std::vector<TEXTOUTARRAY> m_texts;
    std::vector<FILLGRAPHARR> m_fills;
    std::vector<LINEARRAY> m_verticalLines, m_horizontalLines, m_obliqueLines;

private:
    struct Player;
    // One record of the walk; false at the end-of-file record.
    bool RecordProc(const emfreader::Record& record, Player* player);
    CPoint Map(CPoint p) const;
    void AddLineTo(CPoint to, Player* player);
    void AddGraph(int kind, std::vector<CPoint> points, Player* player);
    void FindRectangles();

    QByteArray m_loaded;  // the metafile being analysed

    std::unique_ptr<CEmfDC> m_dc;
    QString m_strPartFile;  // the recording until it is complete
    CRect m_rcFrame;
};
