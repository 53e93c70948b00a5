// Print preparation of a chart: the page setup, the logical page in screen pixels, the
// running page header with its rule, and the painter-based entry points of the print loop.
#include "chart/graph.h"

#include "chart/graphhost.h"
#include "document/vok_qkivdoc.h"
#include "platform/gdi/painterdc.h"
#include "platform/gdi/screencaps.h"
#include "record/testrecord.h"

#include <QPaintDevice>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The 52 characters the average character width is taken from (the literal's extra 'A' is
// kept: it decides which 52 characters are measured).
const QString kMeasureText = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ").left(52);

// Millimetres per inch as the single-precision constant the margins were always divided by.
constexpr float kMmPerInch = 25.400051f;

constexpr int kHeaderHeights[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// MulDiv: the product in 64 bits, rounded half away from zero; -1 for a zero divisor.
int mulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    return int(std::llround(double((long long)a * b) / double(c)));
}

// The printer seen through a painter: its capabilities are those of the painted device.
class PrinterDC : public CPainterDC {
public:
    explicit PrinterDC(QPainter* p) : CPainterDC(p, p->device() ? p->device()->logicalDpiX() : 96) {}
    int GetDeviceCaps(int index) const override
    {
        const QPaintDevice* d = painter()->device();
        if (!d) return CDC::GetDeviceCaps(index);
        switch (index) {
        case HORZRES: return d->width();
        case VERTRES: return d->height();
        case HORZSIZE: return d->widthMM();
        case VERTSIZE: return d->heightMM();
        case LOGPIXELSX: return d->logicalDpiX();
        case LOGPIXELSY: return d->logicalDpiY();
        default: return CDC::GetDeviceCaps(index);
        }
    }
};

// The device context state that one printer DC would keep from call to call of a job.
struct PrinterState {
    const QPainter* painter = nullptr;
    const QPaintDevice* device = nullptr;
    int mapMode = MM_TEXT;
    CPoint windowOrg, viewportOrg;
    CSize windowExt{1, 1}, viewportExt{1, 1};
    CPen pen;
    CBrush brush;
    CFont font;
    COLORREF textColour = 0, bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    unsigned textAlign = TA_LEFT | TA_TOP;
    CPoint position;
};

PrinterState& printerState()
{
    static PrinterState state;
    return state;
}

std::mutex& printerStateLock()
{
    static std::mutex lock;
    return lock;
}

void restoreState(CDC& dc, const PrinterState& s)
{
    dc.SetMapMode(s.mapMode);
    dc.SetWindowExt(s.windowExt.cx, s.windowExt.cy);
    dc.SetViewportExt(s.viewportExt.cx, s.viewportExt.cy);
    dc.SetWindowOrg(s.windowOrg.x, s.windowOrg.y);
    dc.SetViewportOrg(s.viewportOrg.x, s.viewportOrg.y);
    dc.SelectObject(s.pen);
    dc.SelectObject(s.brush);
    dc.SelectObject(s.font);
    dc.SetTextColor(s.textColour);
    dc.SetBkColor(s.bkColour);
    dc.SetBkMode(s.bkMode);
    dc.SetTextAlign(s.textAlign);
    dc.MoveTo(s.position);
}

void keepState(CDC& dc, PrinterState& s)
{
    s.mapMode = dc.GetMapMode();
    s.windowOrg = dc.SetWindowOrg(0, 0);
    s.viewportOrg = dc.SetViewportOrg(0, 0);
    s.windowExt = dc.SetWindowExt(1, 1);
    s.viewportExt = dc.SetViewportExt(1, 1);
    s.pen = dc.GetCurrentPen();
    s.brush = dc.GetCurrentBrush();
    s.font = dc.GetCurrentFont();
    s.textColour = dc.GetTextColor();
    s.bkColour = dc.GetBkColor();
    s.bkMode = dc.GetBkMode();
    s.textAlign = dc.GetTextAlign();
    s.position = dc.GetCurrentPosition();
}

// Runs one print operation on a device context over the painter. A new job (another painter
// or device, or `fresh`) starts from a default DC; otherwise the state the last operation left
// is put back. The painter's own transform and objects are left as the caller had them.
template <class F> void onPrinterDC(QPainter* painter, bool fresh, F&& f)
{
    if (!painter || !painter->isActive()) {
        f(nullptr);
        return;
    }
    std::lock_guard<std::mutex> guard(printerStateLock());
    PrinterState& s = printerState();
    if (fresh || s.painter != painter || s.device != painter->device()) {
        s = PrinterState();
        s.painter = painter;
        s.device = painter->device();
    }
    painter->save();
    painter->resetTransform();
    {
        PrinterDC dc(painter);
        restoreState(dc, s);
        f(&dc);
        dc.Flush();
        keepState(dc, s);
    }
    painter->restore();
}

} // namespace

void CGraph::SetPageSetup(const GraphPageSetup_Struct& setup) { m_pageSetup = setup; }

unsigned CGraph::GetHeaderAlignFlags(int code)
{
    if (code == 1) return DT_CENTER;
    if (code == 2) return DT_RIGHT;
    return DT_LEFT;
}

void CGraph::BeginPrinting(CDC* printer, CPrintInfo* info)
{
    if (!printer || !info) {
#ifndef NDEBUG
        qWarning("CGraph::BeginPrinting: no printer DC or print information");
#endif
        return;
    }
    // The screen's resolution stands for the chart window's DC.
    const int dpiX = screencaps::dpi();
    const int dpiY = screencaps::dpi();
    GraphPageSetup_Struct& ps = m_pageSetup;
    ps.nMarginLeft = int(float(ps.nMarginLeft * dpiX) / kMmPerInch);
    ps.nMarginRight = int(float(ps.nMarginRight * dpiX) / kMmPerInch);
    ps.nMarginTop = int(float(ps.nMarginTop * dpiY) / kMmPerInch);
    ps.nMarginBottom = int(float(ps.nMarginBottom * dpiY) / kMmPerInch);

    const CFont oldFont = printer->SelectObject(m_fontPrint);
    const CSize extent = printer->GetTextExtent(kMeasureText);
    m_sizeChar = CSize(extent.cx / 52, extent.cy);
    m_sizePaper = CSize(printer->GetDeviceCaps(HORZRES), printer->GetDeviceCaps(VERTRES));

    const int pageWidth = width() + ps.nMarginLeft + ps.nMarginRight;
    const int pageHeight = mulDiv(pageWidth, m_sizePaper.cy, m_sizePaper.cx);
    m_sizePage = CSize(pageWidth, pageHeight);
    m_nPrintableHeight = pageHeight - (ps.nMarginTop + ps.nMarginBottom) - 2 * m_sizeChar.cy;

    // The printed record is the working record recomputed from its readings.
    if (CVOK_QKIVDoc* doc = GetDocument()) {
        {
            std::lock_guard<std::recursive_mutex> guard(doc->m_recordLock);
            CTestRecord& rec = doc->m_WorkRecord;
            rec.m_xtable.clear();
            rec.m_ztable.clear();
            rec.m_upXtable.clear();
            rec.m_upZtable.clear();
            rec.Recalculate();
        }
        SetData(&doc->m_WorkRecord);
    }
    printer->SelectObject(oldFont);
}

void CGraph::PrintHeader(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info) return;
    const unsigned page = unsigned(info->m_nCurPage);
    const bool onPage = unsigned(m_nFirstPage) <= page && page <= unsigned(m_nFirstPage + m_nPageCount - 1);
    const GraphPageSetup_Struct& ps = m_pageSetup;

    dc->SelectObject(m_fontPrint);
    dc->SetTextColor(0);
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowExt(m_sizePage.cx, m_sizePage.cy);
    dc->SetViewportExt(m_sizePaper.cx, m_sizePaper.cy);
    dc->SetWindowOrg(-ps.nMarginLeft, 0);

    info->m_rectDraw = CRect(0, 0, m_sizePage.cx - ps.nMarginLeft - ps.nMarginRight, ps.nMarginTop);

    // Sizes beyond the list take its nearest end.
    const int sizeIndex = std::clamp(ps.nHeaderFontSize, 0, 15);
    CFont headerFont(QStringLiteral("Arial"), kHeaderHeights[sizeIndex], FW_NORMAL);
    headerFont.charSet = ANSI_CHARSET;
    dc->SelectObject(headerFont);
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);

    CRect band = info->m_rectDraw;
    band.OffsetRect(0, -5);
    if (onPage && ps.bHeader && !ps.strHeader.isEmpty())
        dc->DrawText(ps.strHeader, band,
                     GetHeaderAlignFlags(ps.nHeaderAlign) | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);

    dc->SetBkMode(oldBkMode);
    dc->SelectObject(m_fontPrint);
    dc->SelectObject(CPen(PS_SOLID, 0, 0));
    if (onPage && ps.bHeader) {
        dc->MoveTo(0, ps.nMarginTop);
        dc->LineTo(info->m_rectDraw.right, ps.nMarginTop);
    }
    dc->SetWindowOrg(-ps.nMarginLeft, -ps.nMarginTop - m_sizeChar.cy);
}

bool CGraph::PrintChart(CDC* dc, int penStyle, int penWidth, COLORREF colour, int)
{
    return DrawForPrint(dc, penStyle, penWidth, colour);
}

void CGraph::BeginPrinting(QPainter* printer, CPrintInfo* info)
{
    onPrinterDC(printer, true, [&](CDC* dc) { BeginPrinting(dc, info); });
}

void CGraph::PrintHeader(QPainter* dc, CPrintInfo* info)
{
    onPrinterDC(dc, false, [&](CDC* d) { PrintHeader(d, info); });
}

void CGraph::PrintPage(QPainter* dc, CPrintInfo* info, BOOL layout3, BOOL printQs, BOOL printSlgQ,
                       BOOL printSlgt, int penStyle, int penWidth, COLORREF penColour)
{
    onPrinterDC(dc, false, [&](CDC* d) {
        PrintPage(d, info, layout3, printQs, printSlgQ, printSlgt, penStyle, penWidth, penColour);
    });
}
