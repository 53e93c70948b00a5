#pragma once
// Values the Word and Excel reports share: the test's load unit and displacement precision,
// the scheduled minutes of the detail tables, the load-level runs of the control-load column
// and the closing figures of the summary tables.

#include "print/printstyle.h"
#include "record/recordtypes.h"

#include <QString>

#include <vector>

class CVOK_QKIVDoc;
class IDocView;

class IDocView;

namespace reportvalues {

// What the report writers read of a document, taken once.
struct TestFacts {
    int testKind = 0;
    bool kPa = false;
    float plateArea = 1.0f;     // above zero: loads are divided by it in kPa mode
    bool threeDecimals = false; // rock foundation test with three-decimal gauges
    bool selfBalanced = false;  // test-kind name "自平衡"
    int down = 0;               // in-use downward (settlement) gauges
    int up = 0;                 // in-use upward (uplift) gauges
    bool bothGroups = false;
    bool dbj15 = false;
};
TestFacts Facts(CVOK_QKIVDoc* doc);

// The main frame's applied output style; the defaults while there is none.
PrintStyle AppliedStyle();

// A load as the report shows it: divided by the plate area in kPa mode, with "%.0f".
double LoadValue(const TestFacts& f, float loadKN);
QString LoadText(const TestFacts& f, float loadKN);
// "(kPa)" or "(kN)".
QString UnitText(const TestFacts& f);
// "%.3f" with three decimals, else "%.2f".
QString DisplacementText(bool threeDecimals, float mm);
inline int DisplacementDecimals(bool threeDecimals) { return threeDecimals ? 3 : 2; }

// The scheduled elapsed minutes of every reading within its level. A new level starts at
// the first reading and wherever the control load changes; it counts with the unloading
// intervals after a drop, else with the loading intervals. Under DBJ15 a level of non-zero
// load starts at its first interval; the last interval repeats.
std::vector<int> ScheduledMinutes(const std::vector<Data_Struct>& readings,
                                  const std::vector<int>& loadIntervals,
                                  const std::vector<int>& unloadIntervals, bool dbj15);

// The oil pressure a report shows for every reading of the document's report record: the
// view's as the export took them with the record (the view's now outside an export), else the
// stored one.
std::vector<float> ShownPressures(const CVOK_QKIVDoc* doc, const std::vector<Data_Struct>& readings);

// Runs of consecutive readings with the same control load: first and last index.
struct Run { int first; int last; };
std::vector<Run> LoadRuns(const std::vector<Data_Struct>& readings);

// Largest cumulative displacement (never below 0), rebound to the last level and the rebound
// rate in percent (0 when the largest is 0), in single precision. A test recorded with negative
// displacements (its largest magnitude is negative) gives the figures of the magnitudes.
struct Closing { float max = 0.0f; float rebound = 0.0f; float rate = 0.0f; };
Closing ClosingFigures(const std::vector<Ztable_Struct>& rows);

// Lets the window breathe between steps of an export (see CVOK_QKIVDoc::s_exportStep).
void ExportStep();
// The same every 1024th of count calls.
inline void ExportStepEvery(int i) { if ((i & 1023) == 1023) ExportStep(); }

// Hands a written report to the desktop's program for it; when none takes it the user is
// told where the file is.
void ShowReport(const QString& path);

// The nine intervals of a loading scheme as a list.
std::vector<int> Intervals(const int* values, int count);

} // namespace reportvalues
