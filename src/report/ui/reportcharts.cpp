#include "report/ui/reportcharts.h"

#include "chart/graph.h"
#include "document/idocview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace reportvalues {

std::vector<CGraph*> ReportCharts(IDocView* view)
{
    std::vector<CGraph*> charts(6, nullptr);
    if (QWidget* w = dynamic_cast<QWidget*>(view))
        for (CGraph* g : w->findChildren<CGraph*>()) {
            const int k = g->GetDlgCtrlID() - CGraph::kQs;
            if (k >= 0 && k < 6 && !charts[size_t(k)]) charts[size_t(k)] = g;
        }
    return charts;
}

void RemoveReportPictures(const std::vector<CGraph*>& charts)
{
    QString folder;
    for (CGraph* g : charts)
        if (g) {
            QFile::remove(g->ReportPicturePath("bmp"));
            QFile::remove(g->ReportPicturePath("emf"));
            folder = QFileInfo(g->ReportPicturePath("bmp")).absolutePath();
        }
    if (!folder.isEmpty()) QDir().rmdir(folder);
}

} // namespace reportvalues
