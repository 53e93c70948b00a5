#pragma once
// The report pictures come from the view's own chart windows.

#include <vector>

class CGraph;
class IDocView;

namespace reportvalues {

// The first six charts of the view (Q-s, s-lgQ, s-lgt, s-t, Q-t, lgQ-lgs) by position; a
// chart the view lacks is null.
std::vector<CGraph*> ReportCharts(IDocView* view);

// Removes the charts' report pictures and their folder.
void RemoveReportPictures(const std::vector<CGraph*>& charts);

} // namespace reportvalues
