#pragma once
// The report pictures come from the view's own chart windows.

#include <QStringList>

#include <vector>

class CGraph;
class IDocView;

namespace reportvalues {

// The first six charts of the view (Q-s, s-lgQ, s-lgt, s-t, Q-t, lgQ-lgs) by position; a
// chart the view lacks is null.
std::vector<CGraph*> ReportCharts(IDocView* view);

// Has every chart draw its report picture anew, in the charts' own format or, for a
// workbook, as a bitmap; the files of the pictures that could not be written.
QStringList RenderReportPictures(const std::vector<CGraph*>& charts, bool bitmapsOnly);

// Tells the user of the pictures that could not be written; false when there were any.
bool TellUnwrittenPictures(const QStringList& files);

} // namespace reportvalues
