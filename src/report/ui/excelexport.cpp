// The Excel export: the summary and detail tables on one sheet and the curve pictures below
// them, each under its title; the workbook is handed to the user's spreadsheet program.

#include "document/vok_qkivdoc.h"

#include "chart/graph.h"
#include "document/idocview.h"
#include "platform/office/dispatcherror.h"
#include "platform/prompt.h"
#include "report/officeexcel.h"
#include "report/reportvalues.h"
#include "report/ui/reportcharts.h"

#include <QFile>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

} // namespace

// The order of the steps matters, because each part is placed by the number of rows used so far:
// summary table, detail table, then a title and picture for each curve. A part that fails is
// reported and the export goes on with the next one.
void CVOK_QKIVDoc::OnExcelReport()
{
    IDocView* view = GetFirstView();
    if (!CheckReportHeads())
        return;
    // Made before the record is fetched and destroyed on return, so the references below stay
    // valid while the export lets events through.
    const ReportSnapshot snapshot(*this);
    const CTestRecord& record = ReportRecord();

    if (s_exportProgress) s_exportProgress(9);
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Needs calling on each way out after this point, or the wait cursor and the progress display
    // stay on.
    const auto done = [&] {
        if (s_exportProgress) s_exportProgress(0);
        if (cursor) QGuiApplication::restoreOverrideCursor();
    };

    const PrintStyle style = reportvalues::AppliedStyle();
    const std::vector<Ztable_Struct>& levels = record.m_ztable;
    const ReadingArray readings = record.m_data;
    const std::vector<Xtable_Struct>& rows = record.m_xtable;
    OfficeExcel excel;
    if (!excel.CreateWorkbook()) {
        AfxMessageBox(u("创建Excel失败!"), MB_OK);
        done();
        return;
    }
    const QString sheet = QStringLiteral("sheet1");
    if (!excel.WriteSummarySheet(sheet, levels, 1, this))
        AfxMessageBox(u("画数据总表失败!"), MB_OK);
    reportvalues::ExportStep();
    // With 30 rows used by the summary, the detail table starts at row 32.
    const int used = excel.GetUsedRowCount();
    if (!excel.WriteDetailSheet(reportvalues::Intervals(m_dlgDataSet.m_nLoadInterval, 9),
                                reportvalues::Intervals(m_dlgDataSet.m_nUnloadInterval, 9), sheet,
                                readings.vector(), rows, record.m_inUse, record.m_gaugeKind,
                                used + 2, this))
        AfxMessageBox(u("画数据详表失败!"), MB_OK);

    const std::vector<CGraph*> charts = reportvalues::ReportCharts(view);
    QString t[6] = {u("Q-s曲线"), u("s-lgQ曲线"), u("s-lgt曲线"), u("s-t曲线"), u("Q-t曲线"), u("lgQ-lgs曲线")};
    // The first chart supplies the titles of all six curves; without it the defaults stand.
    if (charts[0]) charts[0]->GetCurveTitles(t[0], t[1], t[2], t[3], t[4], t[5]);
    // Resets the gauge selection before the charts are drawn, since they paint what the view has
    // selected.
    if (view) {
        view->FillGaugeList();
        view->OnSelchangeGauge();
    }
    int row = excel.GetUsedRowCount() + 5;
    // The first title is written here, outside the loop, which is why the loop writes titles only
    // for k > 0.
    excel.SetCellText(sheet, row, 1, t[0]);

    // Emptying the folder first means that a file found in the loop below was drawn by this
    // export.
    CGraph::RemoveReportPictureFolder();
    // The workbook takes bitmaps only: the charts draw their pictures as BMP for it.
    m_nExportRendering = 1;
    const QStringList unwritten = reportvalues::RenderReportPictures(charts, true);
    m_nExportRendering = 0;
    reportvalues::TellUnwrittenPictures(unwritten);

    // Row height used to turn a row number into a vertical position: row 40 at 14.25 gives 570.
    const double h = excel.GetVersion() == QStringLiteral("12.0") ? 13.5 : 14.25;
    const char* failures[6] = {"画Q-s曲线失败!", "画s-lgQ曲线失败!", "画s-lgt曲线失败!",
                               "画s-t曲线失败!", "画Q-t曲线失败!", "画lgQ-lgs曲线失败!"};
    const int count = style.m_bPrintOtherCurves ? 6 : 3;
    for (int k = 0; k < count; ++k) {
        if (!charts[size_t(k)]) continue;
        const QString file = charts[size_t(k)]->ReportPicturePath("bmp");
        if (!QFile::exists(file)) continue;
        if (k > 0) {
            // A picture 400 high covers about 28 rows of 14.25 or 30 rows of 13.5, so a step of 32
            // rows clears the one above.
            row = excel.GetUsedRowCount() + 32;
            excel.SetCellText(sheet, row, 1, t[k]);
        }
        if (!excel.InsertPicture(sheet, file, 0.0f, float(row * h), 400.0f, 400.0f))
            AfxMessageBox(u(failures[k]), MB_OK);
    }
    // The pictures are in the workbook now.
    CGraph::RemoveReportPictureFolder();
    done();
    // The file name has to be set before the workbook is shown.
    excel.m_strShownFile = ReportFilePath(QStringLiteral("xlsx"));
    excel.ShowAndRelease();
}
