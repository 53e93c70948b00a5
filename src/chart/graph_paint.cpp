#include "chart/graph.h"

#include "chart/metafile.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/gdi/painterdc.h"
#include "platform/gdi/screencaps.h"
#include "record/testrecord.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// GetSysColor(COLOR_WINDOW) of the standard scheme.
constexpr COLORREF kWindowColour = 0xFFFFFF;

int truncInt(double v) { return int(std::trunc(v)); }

} // namespace

void CGraph::computeLevelTimes()
{
    const CVOK_QKIVDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const int* I = doc->m_dlgDataSet.m_nLoadInterval;
    m_fLevelTime[0] = 0.0f;
    for (int k = 1; k <= 9; ++k) m_fLevelTime[k] = m_fLevelTime[k - 1] + float(I[k - 1]);
    m_fLevelTime[10] = m_fLevelTime[9] + float(I[8]);
}

void CGraph::layout(int width, int height, bool reportPicture)
{
    m_rcClient = CRect(0, 0, width, height);
    const double f = m_fTitleFrac;  // the float 0.11, products in double
    const double H = m_rcClient.Height();
    const double b0 = m_rcClient.bottom - H * f;
    m_nStretchBottom = reportPicture ? truncInt(b0) : truncInt(b0 * m_fStretchY);
    if (m_nStretchBottom == -1 || m_nStretchBottom < b0) m_nStretchBottom = truncInt(b0);
    m_nScrollOffset = truncInt(((m_nStretchBottom - m_rcClient.top - H) + H * f) * m_fScrollY);
    if (m_nScrollOffset < 0) m_nScrollOffset = 0;
    m_rcBody = CRect(m_rcClient.left, truncInt(m_rcClient.top + H * f - m_nScrollOffset),
                     m_rcClient.right, m_nStretchBottom - m_nScrollOffset);
    const int Wb = m_rcBody.Width();
    const int Hb = m_rcBody.Height();
    m_rcPlot = CRect(truncInt(Wb * f), m_rcBody.top, Wb, m_rcBody.top + Hb);
    m_rcLeftBand = CRect(0, m_rcBody.top, truncInt(Wb * f), m_rcBody.top + Hb);
}

void CGraph::OnPaint()
{
    PaintSteps();
    // Run directly (new data, an export), the fresh bitmap reaches the screen by one paint.
    update();
}

void CGraph::PaintSteps()
{
    const int W = std::max(0, width());
    const int H = std::max(0, height());
    computeLevelTimes();
    layout(W, H, m_bReportPicture != 0);

    const bool curves = m_pRecord && !m_pRecord->m_data.empty() && m_bDrawEnabled;
    if (curves) {
        BuildPoints(m_pRecord);
        if (m_bRescale == 1) CalcScale();
    }
    // A chart on a tab not shown keeps its points and scale current but no bitmap: it paints
    // afresh when shown.
    if (isHidden()) m_memBitmap = QImage();
    else drawBitmap(W, H, curves);
    m_bitmapFresh = true;

    // Report picture for the Word or Excel export.
    if (m_bDrawEnabled && m_bReportPicture) {
        const int w = m_style.m_nAspect != 0 ? 600 : 466;
        int right = w;
        int bottom = 700;
        const Env e = env();
        const int id = m_nControlId;
        const int layoutKind = m_style.m_nCurveLayout;
        const bool halved = (layoutKind == 1 && (id == kQs || id == kSlgt))
                            || (layoutKind == 2 && (id == kSlgQ || id == kSlgt))
                            || (layoutKind == 3 && (id == kQs || id == kSlgQ || id == kSlgt))
                            || id == kSt || id == kQt || id == kLgQLgs;
        if (!e.excelExport && halved) {
            right = e.coordMode == 1 ? w / 2 : w / 2 + 30;
            bottom = 700 / 2 + 20;
        }
        // Any format but BMP (0) is a metafile, as the exports read it.
        m_bPictureWritten = renderPicture(right, bottom, m_style.m_nPictureFormat != 0, false);
    }
    // Picture saved from the context menu.
    if (m_bSavePicture) m_bPictureWritten = renderPicture(400, 600, m_bSaveEmf != 0, true);
}

void CGraph::drawBitmap(int width, int height, bool curves)
{
    // The bitmap of the last paint is drawn over again when its size still fits.
    const QSize size(std::max(1, width), std::max(1, height));
    if (m_memBitmap.size() != size) m_memBitmap = QImage(size, QImage::Format_RGB32);
    // The background covers the whole bitmap when there is one; white shows otherwise.
    if (parentWidget() == nullptr || width < 1 || height < 1) m_memBitmap.fill(Qt::white);
    CPainterDC dc(&m_memBitmap, screencaps::dpi());
    DrawBackground(&dc);
    if (!curves) return;
    if (m_fSettleAxisMax != 0.0f || m_fLoadAxisMax != 0.0f) Draw(&dc);
    if (m_bPointSelected == 1) DrawSelectedPoint(&dc);
}

bool CGraph::renderPicture(int width, int height, bool metafile, bool saved)
{
    // The picture lays the chart out in its own terms; the screen keeps the layout it shows.
    const ScreenLayoutScope screen(*this);
    m_lastPictureSize = {width, height};
    const auto draw = [&](CDC* target) {
        target->SetBkMode(TRANSPARENT);
        target->FillSolidRect(CRect(0, 0, width, height), kWindowColour);
        if (m_pRecord && !m_pRecord->m_data.empty()) {
            BuildPoints(m_pRecord);
            if (saved || (m_bDragging && m_bPointSelected)) CalcScale();
            if (m_fSettleAxisMax != 0.0f || m_fLoadAxisMax != 0.0f)
                DrawInRect(target, 0, 0, width, height);
        }
        target->Flush();
    };
    if (metafile) {
        // The user's own file for a saved picture; the numbered report file otherwise.
        const QString file = saved && !m_strPictureFile.isEmpty() ? m_strPictureFile
                                                                   : ReportPicturePath("emf");
        CMetaFile meta;
        // The numbered report file is replaced without the recorder's question.
        meta.m_bAskBeforeReplacing = saved;
        CDC* target = meta.Create(file, width, height, 96, 1);
        if (target == nullptr) return false;
        draw(target);
        return meta.Close();
    }
    QImage bitmap(width, height, QImage::Format_RGB32);
    {
        CPainterDC target(&bitmap, screencaps::dpi());
        draw(&target);
    }
    return SaveBitmapFile(bitmap) != FALSE;
}

void CGraph::Invalidate()
{
    m_bitmapFresh = false;
    update();
}

void CGraph::showEvent(QShowEvent*)
{
    // A hidden chart ignores repaints: the commands run while it was hidden are not in its
    // last picture.
    m_bitmapFresh = false;
}

void CGraph::paintEvent(QPaintEvent*)
{
    // A paint asks for no further paint: the steps run here without OnPaint's update.
    if (!m_bitmapFresh || m_memBitmap.size() != size()) PaintSteps();
    m_bitmapFresh = false;  // the next paint repeats every step from the record
    QPainter p(this);
    p.drawImage(0, 0, m_memBitmap);
}

void CGraph::DrawBackground(CDC* dc)
{
    dc->SetBkMode(TRANSPARENT);
    if (parentWidget() != nullptr) dc->FillSolidRect(m_rcClient, m_style.m_crBackground);
}

void CGraph::Draw(CDC* dc) { RenderScreen(dc); }

namespace {

// The folder of the report pictures: made new by mkdtemp (a name no one has taken, open to
// this user only) whenever pictures are wanted after the last folder went, so that nothing
// another user placed in the temporary folder is written through; removed with what is in it.
std::unique_ptr<QTemporaryDir>& pictureFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

} // namespace

void CGraph::RemoveReportPictureFolder() { pictureFolder().reset(); }

QString CGraph::ReportPicturePath(const char* extension) const
{
    std::unique_ptr<QTemporaryDir>& folder = pictureFolder();
    if (!folder) folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("VOK_QKIV-XXXXXX")));
    // No folder could be made: an empty name, which no picture is written under.
    if (!folder->isValid()) return QString();
    return folder->filePath(cnum::qformat("bitmap%d.%s", m_nControlId - 1161, extension));
}
