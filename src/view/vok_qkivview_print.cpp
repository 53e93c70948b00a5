// The print job of a test: the detail table's pages, the summary table's pages, then the
// curve pages, with a title and the report header block above the tables. The tables print
// themselves through the table control; the charts through the chart's print operations
// (a job without them holds the table pages only).
#include "view/vok_qkivview.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridcell.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "platform/savefile.h"
#include "print/printsetdlg.h"
#include "report/reportvalues.h"
#include "record/testrecord.h"
#include "view/printfont.h"
#include "view/printpreview.h"
#include "view/printprogress.h"
#include "view/viewframe.h"
#include "widgets/appprinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <set>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kTitleGap = 30;     // from the title's top to the block
constexpr int kLineHeight = 20;   // one header line
constexpr int kTableShift = 60;   // the table below a header block starts this much lower
constexpr UINT kLeftFormat = 0x24;
constexpr UINT kCentreFormat = 0x25;

QToolBar* frameToolBar(CViewFrame* frame) { return frame ? frame->findChild<QToolBar*>() : nullptr; }

// The file a job printed to a PDF goes to; empty for a printer.
QString pdfFileOf(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

// What the user is told of a PDF file that could not be written.
QString pdfFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("PDF文件无法写入，打印未完成。\n文件：%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// A job printed to a PDF file is printed into a private folder of its own, and the file the
// user named is replaced only by the whole document, as every file the program owns: a job
// that fails or is cancelled keeps the earlier file. The printer keeps the user's name.
class PdfJob {
public:
    explicit PdfJob(QPrinter& printer) : m_printer(printer), m_target(pdfFileOf(printer))
    {
        if (!m_target.isEmpty()) m_printer.setOutputFileName(m_dir.filePath(QStringLiteral("job.pdf")));
    }
    ~PdfJob()
    {
        if (!m_target.isEmpty()) m_printer.setOutputFileName(m_target);
    }
    PdfJob(const PdfJob&) = delete;
    PdfJob& operator=(const PdfJob&) = delete;

    const QString& target() const { return m_target; }
    // Puts the printed document in place; empty when it is, else what the user is told.
    QString commit(bool ended) const
    {
        QByteArray bytes;
        const QString printed = m_printer.outputFileName();
        if (!ended || readOwnedFile(printed, bytes) != ReadResult::Read || !whole(bytes)) return printFailure();
        QString reason;
        return writeOwnedFile(m_target, bytes, &reason) ? QString() : pdfFailure(m_target, reason);
    }
    // The job could not be printed into its private folder.
    QString printFailure() const { return pdfFailure(m_target, folderWriteFailure(m_dir.path())); }

private:
    // The PDF engine ends well even when its writes failed (a full disk): the file itself
    // shows whether it holds the whole document, which ends with its end-of-file mark.
    static bool whole(const QByteArray& pdf) { return pdf.right(32).contains("%%EOF"); }

    QPrinter& m_printer;
    QString m_target;
    QTemporaryDir m_dir;
};

// The view's print job as the preview runs it: begun once, its pages printed one at a time
// in any order, ended when the preview closes.
class ViewPreviewJob : public IPreviewJob {
public:
    ViewPreviewJob(CVOK_QKIVView& view, const CVOK_QKIVView::CPrintInfo& info) : m_view(view), m_info(info) {}
    int BeginPreview(QPainter* dc) override
    {
        m_view.OnBeginPrinting(dc, &m_info);
        return m_info.m_nMaxPage - m_info.m_nMinPage + 1;
    }
    void PreviewPage(QPainter* dc, int page) override
    {
        m_view.PrintJobPage(dc, &m_info, m_info.m_nMinPage + page - 1);
    }
    void EndPreview(QPainter* dc) override { m_view.OnEndPrinting(dc, &m_info); }

private:
    CVOK_QKIVView& m_view;
    CVOK_QKIVView::CPrintInfo m_info;
};

}  // namespace

CVOK_QKIVView::ChartPrinter& CVOK_QKIVView::chartPrinter()
{
    static ChartPrinter printer = [] {
        ChartPrinter p;
        CGraph::InstallPrintOperations(p);
        return p;
    }();
    return printer;
}

std::function<bool(QPrinter&, CVOK_QKIVView::CPrintInfo&)>& CVOK_QKIVView::printDialogRunner()
{
    static std::function<bool(QPrinter&, CPrintInfo&)> runner = [](QPrinter& printer, CPrintInfo& info) {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, info.m_nDialogMaxPage > 0 ? info.m_nDialogMaxPage : 0xFFFF);
        if (dialog.exec() != QDialog::Accepted) return false;
        if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
            info.m_bPageRange = true;
            info.m_nFromPage = dialog.fromPage();
            info.m_nToPage = dialog.toPage();
        }
        return true;
    };
    return runner;
}

std::function<bool(const QPrinter&, IPreviewJob&)>& CVOK_QKIVView::previewRunner()
{
    static std::function<bool(const QPrinter&, IPreviewJob&)> runner = [](const QPrinter& printer, IPreviewJob& job) {
        CPrintPreview preview(printer, job, CViewFrame::MainFrame());
        preview.exec();
        return preview.PrintRequested();
    };
    return runner;
}

CVOK_QKIVView::CurvePages CVOK_QKIVView::PlanCurvePages(int base, int layout, bool qs, bool slgq, bool slgt, bool aux)
{
    const int Q = qs ? 1 : 0, L = slgq ? 1 : 0;
    int pq = base + 1, pl = base + 1 + Q, pt = base + 1;
    switch (layout) {
    case 0: pt = base + 1 + Q + L; break;
    case 1: pt = base + 1; break;
    case 2: pt = base + 1 + Q; break;
    case 3: pl = base + 1; pt = base + 1; break;
    default: pt = base + 1 + Q + L; break;   // unknown layouts print one curve a page
    }
    CurvePages plan;
    std::set<int> pages;
    if (qs) pages.insert(plan.qs = pq);
    if (slgq) pages.insert(plan.slgq = pl);
    if (slgt) pages.insert(plan.slgt = pt);
    plan.mainPages = int(pages.size());
    plan.total = base + plan.mainPages;
    if (aux) plan.auxPage = ++plan.total;
    return plan;
}

void CVOK_QKIVView::ReboundFigures(const std::vector<Ztable_Struct>& rows, float& maxSettle, float& rebound,
                                   float& ratio)
{
    // The same figures as the reports' closing lines.
    const reportvalues::Closing c = reportvalues::ClosingFigures(rows);
    maxSettle = c.max;
    rebound = c.rebound;
    ratio = c.rate;
}

BOOL CVOK_QKIVView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (!m_pDocument || !pInfo) return FALSE;
    CVOK_QKIVDoc* doc = m_pDocument;
    // The three report headers must be ready for this test's kind (a custom one may be
    // missing; the check says so).
    if (!doc->CheckReportHeads()) return FALSE;

    {
        // A running test goes on storing its readings meanwhile.
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        FillGaugeList();
        OnSelchangeGauge();
        SetSummaryColumnWidths();
    }
    if (m_pDetailGrid) m_pDetailGrid->ScrollToRow(0);

    if (m_bHasPrinted) {
        const PrintStyle& s = m_pPrintSet->m_applied;
        const int D = s.m_bPrintDetailTable ? m_nLastDetailPages : 0;
        const int S = s.m_bPrintSummaryTable ? m_nLastSummaryPages : 0;
        int C = 0;
        if (chartPrinter())
            C = PlanCurvePages(0, s.m_nCurveLayout, s.m_bPrintQs, s.m_bPrintSlgQ, s.m_bPrintSlgt, false).mainPages;
        pInfo->m_nDialogMaxPage = D + S + C;
    }
    return DoPreparePrinting(pInfo);
}

BOOL CVOK_QKIVView::DoPreparePrinting(CPrintInfo* pInfo)
{
    // Preview asks nothing; a job without a printer (a device of the caller's) neither.
    if (pInfo->m_bPreview || !pInfo->m_pPrinter) return TRUE;
    return printDialogRunner()(*pInfo->m_pPrinter, *pInfo) ? TRUE : FALSE;
}

void CVOK_QKIVView::OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo)
{
    if (!m_pDocument || !dc || !pInfo) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    const PrintStyle& s = m_pPrintSet->m_applied;
    const CPrintSetDlg& own = *m_pPrintSet;
    // The job's rows and pages are taken from the record as it stands: a running test waits.
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);

    CViewFrame* frame = CViewFrame::MainFrame();
    m_bPrintHidToolbar = false;
    if (QToolBar* bar = frameToolBar(frame); bar && bar->isVisible()) {
        frame->ToggleToolbarMenus();
        m_bPrintHidToolbar = true;
    }

    GridPageSetup_Struct table;
    table.bHeaderOn = s.m_bPrintHeader;
    table.strHeaderText = s.m_strHeader;
    table.nHeaderAlign = own.m_nHeaderAlign;
    table.nHeaderFontSize = own.m_nHeaderSizeIndex;
    table.bFooterOn = s.m_bPrintFooter;
    table.strFooterText = s.m_strFooter;
    table.nFooterAlign = own.m_nFooterAlign;
    table.nFooterFontSize = own.m_nFooterSizeIndex;
    table.bPageNumberOn = s.m_nPageNumberMode != 0;
    table.nPageNumberStyle = s.m_nPageNumberStyle;
    table.nPageNumberAlign = s.m_nPageNumberPos;
    table.nMarginLeft = s.m_nMarginLeft;
    table.nMarginTop = s.m_nMarginTop;
    table.nMarginRight = s.m_nMarginRight;
    table.nMarginBottom = s.m_nMarginBottom;
    GraphPageSetup_Struct chart;
    chart.bHeader = s.m_bPrintHeader ? 1 : 0;
    chart.strHeader = s.m_strHeader;
    chart.nHeaderAlign = own.m_nHeaderAlign;
    chart.nHeaderFontSize = own.m_nHeaderSizeIndex;
    chart.bFooter = s.m_bPrintFooter ? 1 : 0;
    chart.strFooter = s.m_strFooter;
    chart.nFooterAlign = own.m_nFooterAlign;
    chart.nFooterFontSize = own.m_nFooterSizeIndex;
    chart.bPageNumber = s.m_nPageNumberMode != 0 ? 1 : 0;
    chart.nPageNumberStyle = s.m_nPageNumberStyle;
    chart.nPageNumberAlign = s.m_nPageNumberPos;
    chart.nMarginLeft = s.m_nMarginLeft;
    chart.nMarginTop = s.m_nMarginTop;
    chart.nMarginRight = s.m_nMarginRight;
    chart.nMarginBottom = s.m_nMarginBottom;
    m_fPrintLeftMargin = float(s.m_nMarginLeft);

    GridPrintContext context;
    if (!s.m_strHeadFont.isEmpty()) context.strPrinterFace = s.m_strHeadFont;
    context.nTestKind = GetTestKindIndex();
    context.strPileNumber = doc->m_dlgInitSet.m_strPileNo;
    context.nSignOffMode = s.m_nSignOffMode;
    context.nPageNumberMode = s.m_nPageNumberMode;
    context.nFirstPageNumber = s.m_nFirstPageNumber;
    context.strTotalPages = own.m_strTotalPages;

    // A header block too tall for the room above the table pushes the table down (see
    // PrintReportHeader); the table's first page keeps that room free.
    auto reserveHeaderRoom = [this, dc, pInfo, &context](CGridCtrl* g, const TableHead_Struct& head, int& saved) {
        LayoutReportHeader(head);
        const int marginTop = CGridCtrl::MarginToPixels(g->GetPageSetup().nMarginTop, context.nScreenDpiY);
        const int pageTop = -(marginTop + g->GetPrintCharSize().cy);
        const int overflow = std::max(0, pageTop - (kTitleGap - kLineHeight * HeaderLineCount()));
        if (overflow == 0) return;
        saved = g->GetPageSetup().nFirstPageReserve;
        g->SetFirstPageReserve(saved + overflow);
        g->BeginPrinting(dc, pInfo);
    };

    int D = 0, S = 0;
    m_nDetailReserve = m_nSummaryReserve = -1;
    if (m_pDetailGrid) {
        if (s.m_bPrintDetailTable) {
            GridPageSetup_Struct setup = table;
            setup.bSummaryTable = false;
            m_pDetailGrid->SetPageSetup(setup);
            if (s.m_bColRemarks) {
                const int col = m_pDetailGrid->InsertColumn(QStringLiteral("备注"), kCentreFormat);
                const int w = m_nGaugeColumns > 0 && 200 / m_nGaugeColumns > 50 ? 200 / m_nGaugeColumns : 50;
                if (col >= 0) m_pDetailGrid->SetColumnWidth(col, w);
            }
            m_pDetailGrid->SetFirstPage(1);
            m_pDetailGrid->SetPrintContext(context);
            m_pDetailGrid->BeginPrinting(dc, pInfo);
            if (own.m_bDetailHeadBlock) reserveHeaderRoom(m_pDetailGrid, doc->m_detailHead, m_nDetailReserve);
            D = m_pDetailGrid->GetPageCount();
        } else {
            m_pDetailGrid->ClearPageCount();
        }
    }

    m_bReboundBothGroups = false;
    if (m_pSummaryGrid) {
        if (s.m_bPrintSummaryTable) {
            GridPageSetup_Struct setup = table;
            setup.bSummaryTable = true;
            m_pSummaryGrid->SetPageSetup(setup);
            if (own.m_bReboundLine) AppendReboundRows();
            context.bConclusionFlag = m_bReboundBothGroups;
            context.bPrintPageFlag = m_bReboundBothGroups;
            m_pSummaryGrid->SetFirstPage(D + 1);
            m_pSummaryGrid->SetPrintContext(context);
            m_pSummaryGrid->BeginPrinting(dc, pInfo);
            if (own.m_bSummaryHeadBlock) reserveHeaderRoom(m_pSummaryGrid, doc->m_summaryHead, m_nSummaryReserve);
            S = m_pSummaryGrid->GetPageCount();
        } else {
            m_pSummaryGrid->ClearPageCount();
        }
    }
    if (frame) frame->m_bPrintPageFlag = m_bReboundBothGroups;

    // Curve pages only with a chart printer.
    const ChartPrinter& charts = chartPrinter();
    const bool aux = s.m_bPrintOtherCurves != 0;
    CurvePages plan;
    if (charts) {
        plan = PlanCurvePages(D + S, s.m_nCurveLayout, s.m_bPrintQs, s.m_bPrintSlgQ, s.m_bPrintSlgt, aux);
        const bool print[6] = {s.m_bPrintQs != 0, s.m_bPrintSlgQ != 0, s.m_bPrintSlgt != 0, aux, aux, aux};
        const int first[6] = {plan.qs, plan.slgq, plan.slgt, plan.auxPage, plan.auxPage, plan.auxPage};
        for (int i : {3, 4, 5, 0, 1, 2}) {
            if (!print[i]) continue;
            CGraph* g = m_graph[size_t(i)];
            g->m_pageSetup = chart;
            charts.beginPrinting(*g, dc, pInfo);
        }
        for (int i = 0; i < 6; ++i)
            if (print[i]) m_graph[size_t(i)]->m_nFirstPage = first[i];
        // The curve pages are numbered from the plan, whichever page is drawn first.
        m_pPrintSet->m_nFirstCurvePage = D + S + 1;
        m_pPrintSet->m_nCurvePageCount = plan.mainPages;
    } else {
        plan.total = D + S;
    }
    m_nLastDetailPages = D;
    m_nLastSummaryPages = S;

    pInfo->m_nMinPage = 1;
    pInfo->m_nMaxPage = plan.total;
    // The page numbers of the tables count to the job's last page.
    context.nJobLastPage = std::max(1, plan.total);
    context.nDetailPageCount = D;
    if (m_pDetailGrid && D > 0) m_pDetailGrid->SetPrintContext(context);
    if (m_pSummaryGrid && S > 0) m_pSummaryGrid->SetPrintContext(context);
}

void CVOK_QKIVView::AppendReboundRows()
{
    CVOK_QKIVDoc* doc = m_pDocument;
    CGridCtrl* g = m_pSummaryGrid;
    const CTestRecord& rec = doc->m_WorkRecord;
    int down = 0, up = 0;
    const bool both = rec.CountUpDownGauges(down, up);
    auto figures = [](const std::vector<Ztable_Struct>& rows) {
        float m = 0, r = 0, p = 0;
        ReboundFigures(rows, m, r, p);
        return std::array<QString, 3>{cnum::qformat("%-.2f mm", double(m)), cnum::qformat("%-.2f mm", double(r)),
                                      cnum::qformat("%-.2f %%", double(p))};
    };
    m_nReboundRowFirst = g->GetRowCount();
    m_nReboundRowCount = both ? 3 : 1;
    auto writeRow = [g](const std::array<QString, 6>& cells) {
        const int row = g->InsertRow(QString());
        for (int c = 0; c < 6 && c < g->GetColumnCount(); ++c) g->SetItemText(row, c, cells[size_t(c)]);
        return row;
    };
    if (both) {
        m_bReboundBothGroups = true;
        const auto upper = figures(rec.m_upZtable);
        const int r1 = writeRow({QStringLiteral("最大向上位移:"), upper[0], QStringLiteral("最大回弹量:"), upper[1],
                                 QStringLiteral("回弹率:"), upper[2]});
        for (int c : {1, 3, 5})
            if (c < g->GetColumnCount()) g->SetItemFormat(r1, c, kLeftFormat);
        const auto lower = figures(rec.m_ztable);
        writeRow({QStringLiteral("最大向下位移:"), lower[0], QStringLiteral("最大回弹量:"), lower[1],
                  QStringLiteral("回弹率:"), lower[2]});
        const int r3 = g->InsertRow(QString());
        for (int c = 0; c < g->GetColumnCount(); ++c)
            if (CGridCell* cell = g->GetCell(r3, c)) cell->m_bCovered = 1;
        return;
    }
    const bool selfBalanced = doc->m_dlgInitSet.m_strTestType == QStringLiteral("自平衡");
    QString first;
    if (up > 0) first = selfBalanced ? QStringLiteral("   最大向上位移：") : QStringLiteral("   最大上拔量：");
    else first = selfBalanced ? QStringLiteral("   最大向下位移：") : QStringLiteral("   最大沉降量：");
    const auto main = figures(rec.m_ztable);
    const int row = writeRow({first, main[0], QStringLiteral("最大回弹量："), main[1], QStringLiteral("回弹率："), main[2]});
    for (int c = 0; c < 6 && c < g->GetColumnCount(); ++c) g->SetItemFormat(row, c, c % 2 ? kLeftFormat : kCentreFormat);
}

void CVOK_QKIVView::RemoveReboundRows()
{
    if (m_nReboundRowFirst < 0) return;
    for (int i = 0; i < m_nReboundRowCount; ++i) m_pSummaryGrid->DeleteRow(m_nReboundRowFirst);
    m_nReboundRowFirst = -1;
    m_nReboundRowCount = 0;
    // The levels that came during the job.
    if (TablesFollowTheRun()) RefreshLiveSummaryRows();
}

void CVOK_QKIVView::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
    if (!m_pDocument || !dc || !pInfo) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    m_bHasPrinted = true;
    dc->setBackgroundMode(Qt::TransparentMode);
    const PrintStyle& s = m_pPrintSet->m_applied;
    const CPrintSetDlg& own = *m_pPrintSet;
    const int p = pInfo->m_nCurPage;
    const int D = m_pDetailGrid ? m_pDetailGrid->GetPageCount() : 0;
    const int S = m_pSummaryGrid ? m_pSummaryGrid->GetPageCount() : 0;

    if (s.m_bPrintDetailTable && m_pDetailGrid && p <= D) {
        m_pDetailGrid->PrintHeader(dc, pInfo);
        if (p == 1 && own.m_bDetailHeadBlock) {
            m_nPrintPart = 1;
            LayoutReportHeader(doc->m_detailHead);
            FillHeaderValues();
            PrintReportHeader(pInfo, dc);
        }
        m_pDetailGrid->PrintPage(dc, pInfo);
        return;
    }
    if (s.m_bPrintSummaryTable && m_pSummaryGrid && p > D && p <= D + S) {
        m_pSummaryGrid->PrintHeader(dc, pInfo);
        if (own.m_bSummaryHeadBlock) {
            m_nPrintPart = 0;
            LayoutReportHeader(doc->m_summaryHead);
            FillHeaderValues();
            PrintReportHeader(pInfo, dc);
        }
        m_pSummaryGrid->PrintPage(dc, pInfo);
        return;
    }

    const ChartPrinter& charts = chartPrinter();
    if (!charts) return;
    const BOOL onePage = s.m_nCurveLayout == 3;
    const int options[3] = {own.m_nPrintPenStyle, own.m_nPrintPenWidth, int(own.m_clrPrintPen)};
    const int printed[3] = {s.m_bPrintQs, s.m_bPrintSlgQ, s.m_bPrintSlgt};
    for (int i = 0; i < 3; ++i) {
        if (!printed[i]) continue;
        m_nPrintPart = 2;
        LayoutReportHeader(doc->m_curveHead);
        CGraph& g = *m_graph[size_t(i)];
        charts.printHeader(g, dc, pInfo);
        charts.printPage(g, dc, pInfo, i, onePage, s.m_bPrintQs, s.m_bPrintSlgQ, s.m_bPrintSlgt, options[0],
                         options[1], options[2]);
    }
    if (s.m_bPrintOtherCurves) {
        m_nPrintPart = 2;
        LayoutReportHeader(doc->m_curveHead);
        charts.printHeader(*m_graph[3], dc, pInfo);
        for (int i = 3; i < 6; ++i)
            charts.printPage(*m_graph[size_t(i)], dc, pInfo, i + 1, onePage, s.m_bPrintQs, s.m_bPrintSlgQ,
                             s.m_bPrintSlgt, options[0], options[1], options[2]);
    }
}

void CVOK_QKIVView::PrintReportHeader(CPrintInfo* pInfo, QPainter* dc)
{
    if (!m_pDocument || !dc || !pInfo) return;
    const PrintStyle& s = m_pPrintSet->m_applied;
    const int D = m_pDetailGrid ? m_pDetailGrid->GetPageCount() : 0;
    const bool detailPage = pInfo->m_nCurPage <= D;
    CGridCtrl* grid = detailPage ? m_pDetailGrid : m_pSummaryGrid;

    const int n = HeaderLineCount();
    CRect R = pInfo->m_rectDraw;
    R.OffsetRect(0, kTitleGap - kLineHeight * n);
    // A tall block would start above the paper: it moves down, and the table with it.
    const int pageTop = grid ? grid->GetPrintOrigin().y : R.top;
    const int extra = std::max(0, pageTop - R.top);
    R.OffsetRect(0, extra);

    dc->save();
    const QString word = s.m_strTableTitle.trimmed();
    const QString title = word + (detailPage ? QStringLiteral("记录表") : QStringLiteral("汇总表"));
    // The title's height of 30 is its whole text cell, which fits between its top and the block.
    dc->setFont(FitFontToCellHeight(title, *CreatePrintFont(1), kTitleGap));
    dc->setPen(Qt::black);
    dc->drawText(QRect(R.left, R.top, R.Width(), R.Height()),
                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, title);
    dc->restore();

    dc->save();
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setFont(*CreatePrintFont(3));
    dc->setPen(Qt::black);
    const CRect B(R.left, R.top + kTitleGap, R.right - 1, R.top + kTitleGap + kLineHeight * n);
    if ((m_nPrintPart == 1 && s.m_bDetailHeadBorder) || (m_nPrintPart == 0 && s.m_bSummaryHeadBorder))
        PrintHeaderFrame(dc, B, 2);
    PrintHeaderText(dc, B, 2);
    dc->restore();

    if (grid) grid->OffsetPrintOrigin(dc, 0, -(kTableShift + extra));
}

void CVOK_QKIVView::OnEndPrinting(QPainter* dc, CPrintInfo* pInfo)
{
    if (m_bPrintHidToolbar) {
        if (CViewFrame* frame = CViewFrame::MainFrame()) frame->ToggleToolbarMenus();
        m_bPrintHidToolbar = false;
    }
    const PrintStyle& s = m_pPrintSet->m_applied;
    if (m_pDetailGrid && s.m_bPrintDetailTable) {
        m_pDetailGrid->EndPrinting(dc, pInfo);
        if (s.m_bColRemarks) m_pDetailGrid->DeleteColumn(m_pDetailGrid->GetColumnCount() - 1);
        if (m_nDetailReserve >= 0) m_pDetailGrid->SetFirstPageReserve(m_nDetailReserve);
    }
    if (m_pSummaryGrid && s.m_bPrintSummaryTable) {
        m_pSummaryGrid->EndPrinting(dc, pInfo);
        if (m_nSummaryReserve >= 0) m_pSummaryGrid->SetFirstPageReserve(m_nSummaryReserve);
    }
    RemoveReboundRows();
    m_nDetailReserve = m_nSummaryReserve = -1;
    m_bReboundBothGroups = false;
    m_pPrintSet->m_nFirstCurvePage = -1;
    m_pPrintSet->m_nCurvePageCount = 0;
}

void CVOK_QKIVView::PrintJobPage(QPainter* dc, CPrintInfo* pInfo, int page)
{
    pInfo->m_nCurPage = page;
    pInfo->m_rectDraw = CRect(0, 0, dc->device()->width(), dc->device()->height());
    dc->save();
    OnPrint(dc, pInfo);
    dc->restore();
}

void CVOK_QKIVView::RunPrintJob(QPainter* dc, CPrintInfo* pInfo, const std::function<bool()>& newPage,
                                const std::function<bool(int n, int count)>& nextPage)
{
    OnBeginPrinting(dc, pInfo);
    const int from = pInfo->m_bPageRange ? std::max(pInfo->m_nMinPage, pInfo->m_nFromPage) : pInfo->m_nMinPage;
    const int to = pInfo->m_bPageRange ? std::min(pInfo->m_nMaxPage, pInfo->m_nToPage) : pInfo->m_nMaxPage;
    for (int p = from; p <= to; ++p) {
        if (nextPage && !nextPage(p - from + 1, to - from + 1)) break;
        if (p > from && newPage && !newPage()) break;
        PrintJobPage(dc, pInfo, p);
    }
    OnEndPrinting(dc, pInfo);
}

void CVOK_QKIVView::OnFilePrint()
{
    QPrinter& printer = AfxGetAppPrinter();
    CPrintInfo info;
    info.m_pPrinter = &printer;
    bool pdfFailed = false;
    if (OnPreparePrinting(&info)) {
        QPainter painter;
        const PdfJob pdf(printer);
        if (painter.begin(&printer)) {
            CPrintProgress progress(CViewFrame::MainFrame());
            RunPrintJob(&painter, &info, [&printer] { return printer.newPage(); },
                        [&progress](int n, int count) { return progress.NextPage(n, count); });
            const bool ended = painter.end();
            // A cancelled job leaves the earlier file as it was.
            const QString failure = progress.Cancelled() || pdf.target().isEmpty() ? QString() : pdf.commit(ended);
            pdfFailed = !failure.isEmpty();
            if (pdfFailed) Message(failure);
        } else {
            Message(pdf.target().isEmpty() ? QStringLiteral("无法打开打印机！") : pdf.printFailure());
        }
    }
    // The next job offers all pages again; the printer and its paper stay chosen.
    AfxEndPrinterJob(printer);
    if (pdfFailed) AfxRenewAppPrinter();
}

void CVOK_QKIVView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = true;
    if (!OnPreparePrinting(&info)) return;
    // The preview's pages have the measures of the application's printer.
    ViewPreviewJob job(*this, info);
    const bool print = previewRunner()(AfxGetAppPrinter(), job);
#ifdef __GLIBC__
    // What the preview held goes back to the system, not only to the heap.
    malloc_trim(0);
#endif
    if (print) OnFilePrint();
}
