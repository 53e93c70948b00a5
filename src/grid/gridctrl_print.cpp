// The grid's printing: page layout, headings on every page, header, sign-off and footer.
#include "grid/gridctrl.h"

#include <QPainter>

void CGridCtrl::SetPageSetup(const GridPageSetup_Struct& setup) { m_PageSetup = setup; }
void CGridCtrl::BeginPrinting(QPainter*, GridPrintInfo*) {}
void CGridCtrl::PrintPage(QPainter*, GridPrintInfo*) {}
void CGridCtrl::EndPrinting(QPainter*, GridPrintInfo*) {}
void CGridCtrl::PrintColumnHeadings(QPainter*, GridPrintInfo*) {}
void CGridCtrl::PrintHeader(QPainter*, GridPrintInfo*) {}
void CGridCtrl::PrintFooter(QPainter*, GridPrintInfo*) {}
void CGridCtrl::PrintSignOff(QPainter*, GridPrintInfo*) {}
BOOL CGridCtrl::PrintTo(QPaintDevice*) { return FALSE; }
int CGridCtrl::GetPageOfRow(int) const { return 0; }
QString CGridCtrl::PageNumberText(int, int, int) { return {}; }
QString CGridCtrl::PileLabel(int) { return {}; }
int CGridCtrl::MarginToPixels(int, int) { return 0; }
int CGridCtrl::PrintFontHeight(int) { return 8; }
QFont CGridCtrl::PrinterCellFont(const QFont& f) const { return f; }
bool CGridCtrl::OnGridPage(const GridPrintInfo*) const { return false; }
void CGridCtrl::SetPrintOrigin(QPainter*, int, int) {}
void CGridCtrl::EndPrintPage(QPainter*) {}
void CGridCtrl::PrintRows(QPainter*, GridPrintInfo*, int, int) {}
