/*
 * Turns a document's settings and readings into the numbers and texts that the report writers
 * print. Facts reads the document once, and the load and displacement texts are then made from
 * those facts or from plain arguments. The series functions walk the readings in stored order,
 * spot a new load level by exact comparison with the reading before, and give one result per
 * reading, so writers can index readings and results together. Nothing is kept between calls.
 */
#include "report/reportvalues.h"

#include "document/appcontext.h"
#include "document/idocview.h"
#include "document/vok_qkivdoc.h"
#include "print/printsetdlg.h"
#include "platform/cnum.h"
#include "platform/office/documentopener.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace reportvalues {

// A null document gives the defaults of TestFacts: kN, area 1 and no gauges.
TestFacts Facts(CVOK_QKIVDoc* doc)
{
    TestFacts f;
    if (!doc)
        return f;
    const CInitSetDlg& init = doc->m_dlgInitSet;
    f.testKind = init.m_nTestType;
    f.kPa = init.m_nLoadUnit != 0;
    const float area = init.m_fPlateArea;
    // NaN, infinite, zero and negative areas become 1, so a kPa report then prints the same number
    // as the load in kN instead of dividing by zero.
    f.plateArea = (std::isfinite(area) && area > 0.0f) ? area : 1.0f;
    f.threeDecimals = f.testKind == 9 && doc->m_dlgSensorSet.m_nDecimals == 1;
    f.selfBalanced = doc->ReportRecord().IsSelfBalanced();
    f.bothGroups = doc->ReportRecord().CountUpDownGauges(f.down, f.up);
    f.dbj15 = doc->IsDBJ15Standard();
    return f;
}

PrintStyle AppliedStyle()
{
    return AfxGetOutputSettings().m_applied;
}

double LoadValue(const TestFacts& f, float loadKN)
{
    // The division is done in float and widened afterwards: 500 kN on an area of 0.5 gives 1000.
    return f.kPa ? double(loadKN / f.plateArea) : double(loadKN);
}

QString LoadText(const TestFacts& f, float loadKN)
{
    return cnum::qformat("%.0f", LoadValue(f, loadKN));
}

QString UnitText(const TestFacts& f)
{
    return f.kPa ? QStringLiteral("(kPa)") : QStringLiteral("(kN)");
}

QString DisplacementText(bool threeDecimals, float mm)
{
    return cnum::qformat(threeDecimals ? "%.3f" : "%.2f", double(mm));
}

std::vector<int> ScheduledMinutes(const std::vector<Data_Struct>& readings,
                                  const std::vector<int>& loadIntervals,
                                  const std::vector<int>& unloadIntervals, bool dbj15)
{
    // With intervals 5, 10, 15, five readings at one load give 0, 5, 15, 30, 45; under DBJ15 the
    // first four give 5, 15, 30, 45.
    std::vector<int> out;
    out.reserve(readings.size());
    const std::vector<int>* list = &loadIntervals;
    int value = 0;
    size_t index = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        const float c = readings[i].control;
        if (i == 0 || c != readings[i - 1].control) {
            // The list is chosen only where the load changes and holds for the whole level, since
            // readings inside a level show no direction.
            list = (i > 0 && readings[i - 1].control > c) ? &unloadIntervals : &loadIntervals;
            // A level at zero load starts at 0 even under DBJ15.
            if (dbj15 && c != 0.0f && !list->empty()) {
                value = (*list)[0];
                index = 1;
            } else {
                value = 0;
                index = 0;
            }
        } else if (!list->empty()) {
            // A list shorter than the index repeats its last entry.
            const size_t at = std::min(index, list->size() - 1);
            value += (*list)[at];
            if (index < list->size() - 1)
                ++index;
        }
        out.push_back(value);
    }
    return out;
}

std::vector<float> ShownPressures(const CVOK_QKIVDoc* doc, const std::vector<Data_Struct>& readings)
{
    IDocView* view = doc ? doc->GetFirstView() : nullptr;
    // During an export the pressures taken with the record are used, so a view that changes
    // meanwhile cannot mix into the report.
    const std::vector<float> fromView = doc && doc->m_pReportRecord ? doc->m_reportPressures
                                        : view                      ? view->GetOilPressuresOfReadings()
                                                                    : std::vector<float>();
    std::vector<float> shown(readings.size());
    // A missing or negative view pressure falls back to the stored one.
    for (size_t i = 0; i < readings.size(); ++i)
        shown[i] = i < fromView.size() && fromView[i] >= 0.0f ? fromView[i] : readings[i].pressure;
    return shown;
}

std::vector<Run> LoadRuns(const std::vector<Data_Struct>& readings)
{
    std::vector<Run> runs;
    for (size_t i = 0; i < readings.size(); ++i) {
        // Loads 0, 100, 100, 200 give {0,0}, {1,2}, {3,3}; a load that comes back later opens a
        // run of its own.
        if (i == 0 || readings[i].control != readings[i - 1].control)
            runs.push_back({int(i), int(i)});
        else
            runs.back().last = int(i);
    }
    return runs;
}

Closing ClosingFigures(const std::vector<Ztable_Struct>& rows)
{
    // A test whose gauges record the settlement as negative: the figures are its magnitudes.
    float extreme = 0.0f;
    // Keeps the sign of the largest magnitude; on a tie the earlier row wins.
    for (const Ztable_Struct& z : rows)
        if (std::fabs(z.totalSettle) > std::fabs(extreme))
            extreme = z.totalSettle;
    const float sign = extreme < 0.0f ? -1.0f : 1.0f;
    Closing c;
    for (const Ztable_Struct& z : rows)
        if (sign * z.totalSettle > c.max)
            c.max = sign * z.totalSettle;
    // Settlements -2, -10, -4 give max 10, rebound 6 and rate 60.
    c.rebound = rows.empty() ? 0.0f : c.max - sign * rows.back().totalSettle;
    c.rate = c.max == 0.0f ? 0.0f : c.rebound * 100.0f / c.max;
    return c;
}

void ExportStep()
{
    if (CVOK_QKIVDoc::s_exportStep) CVOK_QKIVDoc::s_exportStep();
}

void ShowReport(const QString& path)
{
    if (!office::openDocument(path))
        AfxMessageBox(QStringLiteral("没有能打开此报告的程序，报告已保存在：\n") + QDir::toNativeSeparators(path),
                      MB_OK | MB_ICONINFORMATION);
}

std::vector<int> Intervals(const int* values, int count)
{
    // Copies the values, so the array must hold at least count entries.
    return std::vector<int>(values, values + count);
}

} // namespace reportvalues
