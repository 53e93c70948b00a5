/*
 * Finds the chart windows inside the view and makes each write its report picture by painting once
 * with a report flag set. The list from ReportCharts goes to RenderReportPictures, and the paths
 * that returns go to TellUnwrittenPictures, whose result tells the caller whether pictures are
 * missing.
 */
#include "report/ui/reportcharts.h"

#include "chart/graph.h"
#include "document/idocview.h"
#include "platform/prompt.h"
#include "report/reportvalues.h"

#include <QDir>
#include <QWidget>

namespace reportvalues {

std::vector<CGraph*> ReportCharts(IDocView* view)
{
    std::vector<CGraph*> charts(6, nullptr);
    if (QWidget* w = dynamic_cast<QWidget*>(view))
        for (CGraph* g : w->findChildren<CGraph*>()) {
            // The control id's distance from kQs is the position; of two charts with the same id
            // the first found is kept.
            const int k = g->GetDlgCtrlID() - CGraph::kQs;
            if (k >= 0 && k < 6 && !charts[size_t(k)]) charts[size_t(k)] = g;
        }
    return charts;
}

QStringList RenderReportPictures(const std::vector<CGraph*>& charts, bool bitmapsOnly)
{
    QStringList unwritten;
    for (CGraph* g : charts) {
        if (!g) continue;
        const int format = g->m_style.m_nPictureFormat;
        // Overrides the chart's own format for this one paint; it is put back below.
        if (bitmapsOnly) g->m_style.m_nPictureFormat = 0;
        const bool metafile = g->m_style.m_nPictureFormat != 0;
        g->m_bReportPicture = 1;
        g->OnPaint();
        g->m_bReportPicture = 0;
        g->m_style.m_nPictureFormat = format;
        // A chart with drawing switched off is not counted as a failure.
        if (g->m_bDrawEnabled && !g->m_bPictureWritten) unwritten << g->ReportPicturePath(metafile ? "emf" : "bmp");
        ExportStep();
    }
    return unwritten;
}

bool TellUnwrittenPictures(const QStringList& files)
{
    if (files.isEmpty()) return true;
    QStringList names;
    for (const QString& f : files) names << QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(f));
    AfxMessageBox(QStringLiteral("以下曲线图片无法写入文件,报告中缺少这些曲线:\n%1\n请检查该文件夹是否可写、磁盘是否已满。")
                      .arg(names.join(QLatin1Char('\n'))),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace reportvalues
