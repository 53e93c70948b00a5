#pragma once
// Page setup of a printed table, filled by the view from the output settings.
// Margins stay in millimetres here; printing converts them to pixels without touching them.

#include "platform/wintypes.h"

#include <QString>

struct GridPageSetup_Struct {
    int bHeaderOn = 0;
    QString strHeaderText;
    int nHeaderExtra = 0;
    int nHeaderAlign = 1;          // 1 centre, 2 right, otherwise left
    int nHeaderFontSize = 4;       // index into the font-size table
    int bFooterOn = 0;
    QString strFooterText;
    int nFooterExtra = 0;
    int nFooterAlign = 2;
    int nFooterFontSize = 4;
    int bPageNumberOn = 1;
    int nPageNumberStyle = 4;      // 0 "%d", 1 ".%d.", 2 "-%d-", 3 "第%d页", 4 "第%d页 共%d页"
    int nPageNumberAlign = 0;
    int nMarginLeft = 20;
    int nMarginTop = 20;
    int nMarginRight = 15;
    int nMarginBottom = 15;
    int nFirstPageReserve = 45;    // logical units kept free on the table's first page
    bool bConclusionLine = false;
    bool bSummaryTable = false;
};

// What the table's printing needs from the document and the frame, handed in by the view.
struct GridPrintContext {
    QString strPrinterFace = QStringLiteral("宋体");  // first font face of the applied print style
    int nTestKind = 0;                 // 0..9
    QString strPileNumber;
    bool bPileLabelSuppressed = true;  // the document keeps this set
    int nSignOffMode = 0;              // 0 every page, 1 none, 2 tables, 3 curves, 4 first page of each table
    int nPageNumberMode = 1;           // 0 none, 1 all, 2 tables only, 3 curves only
    int nFirstPageNumber = 1;
    QString strTotalPages = QStringLiteral("0");
    int nJobLastPage = 1;              // last page number of the whole job
    int nDetailPageCount = 0;          // pages of the detail table (sign-off option 4 on the summary)
    bool bConclusionFlag = true;       // the summary table ends with a conclusion row
    bool bPrintPageFlag = false;       // the summary table ends with three conclusion rows
    int nScreenDpiX = 96;              // pixels per inch of the grid's screen
    int nScreenDpiY = 96;
};

// The job information of one printed page.
struct GridPrintInfo {
    int m_nCurPage = 1;
    int m_nMaxPage = 1;
    CRect m_rectDraw;
};
