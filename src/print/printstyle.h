#pragma once
// The output style: how curves, axes, titles, marks and the chart background are drawn, and
// how tables and curve pages are printed. The output settings keep an applied, a saved and a
// working copy; every chart keeps its own copy. Colours are 0x00BBGGRR, line kinds are pen
// styles, widths and the point diameter are millimetres, font sizes are GDI font heights.

#include <QString>

#include <vector>

class CArchive;

// Some fields are named differently where printing and the output-settings pages speak of
// them; the names here are the ones the charts and the standards code use:
//   m_strHeadFontName = m_strHeadFont        m_nSummaryHeadFormat = m_nSummaryHeadMode
//   m_nDetailHeadFormat = m_nDetailHeadMode  m_nCurveHeadFormat = m_nCurveHeadMode
//   m_bHeadShowUnit = m_bPrintTestingUnit    m_clrLoadLine = m_crLoadLine
//   m_nLoadLineStyle = m_nLoadLineKind       m_clrUnloadLine = m_crUnloadLine
//   m_nUnloadLineStyle = m_nUnloadLineKind   m_clrPointFill = m_crPointFill
//   m_nPointFill = m_bFilledPoints           m_clrTitle = m_crTitle
//   m_strTitleFontName = m_strTitleFont      m_clrScale = m_crScale
//   m_strScaleFontName = m_strScaleFont      m_clrAxis = m_crAxis
//   m_fAxisLineWidth = m_fAxisWidth          m_clrMarkText = m_crMarkText
//   m_strMarkFontName = m_strMarkFont        m_clrMarkLine = m_crMarkLine
//   m_nMarkLineStyle = m_nMarkLineKind       m_clrBackground = m_crBackground
//   m_nPaperKind = m_nPaperSize              m_strHeaderText = m_strHeader
//   m_strFooterText = m_strFooter            m_bSummaryIncrement = m_bLevelIncrement
//   m_nCurveAspect = m_nAspect               m_bColTime = m_bColObsTime
//   m_bColThis = m_bColThisReading           m_bColLevel = m_bColThisLevel
//   m_bColRemark = m_bColRemarks             m_tableTitles = m_vecTableTitles
class PrintStyle {
public:
    // Strings and the list start empty, numbers at zero; creators call SetDefaults or assign.
    PrintStyle() = default;

    void SetDefaults();
    // Every field, in the order of the output-settings block of the settings archive.
    // Loading the title list empties it first and appends each title as it is read.
    void Serialize(CArchive& ar);

    bool operator==(const PrintStyle&) const = default;

    float m_fMaxLineWidth = 0;      // bounds of the line widths and point diameter, mm
    float m_fMinLineWidth = 0;
    QString m_strHeadFont;          // report table headers
    int m_nSummaryHeadMode = 0;
    int m_nDetailHeadMode = 0;
    int m_nCurveHeadMode = 0;
    // 保持表头一致: the detail and curve pages print the summary's header, their own formats
    // kept for the day the tie is cleared. Archived in the output settings' own block.
    bool m_bHeadsTied = false;
    int m_nHeadFontSize = 0;
    int m_nHeadRowHeight = 0;       // mm
    int m_bPrintTestingUnit = 0;
    int m_bSummaryHeadBorder = 0;
    int m_bDetailHeadBorder = 0;
    int m_bCurveHeadBorder = 0;
    unsigned m_crLoadLine = 0;      // loading curve
    int m_nLoadLineKind = 0;
    float m_fLoadLineWidth = 0;     // mm
    unsigned m_crUnloadLine = 0;    // unloading curve
    int m_nUnloadLineKind = 0;
    float m_fUnloadLineWidth = 0;   // mm
    unsigned m_crPointFill = 0;     // data-point fill, also their outline
    int m_bFilledPoints = 0;
    float m_fPointDiameter = 0;     // mm
    int m_nPictureFormat = 0;       // report pictures: 0 BMP, 1 EMF
    unsigned m_crTitle = 0;
    QString m_strTitleFont;
    int m_nTitleFontSize = 0;
    unsigned m_crScale = 0;         // scale labels
    QString m_strScaleFont;
    int m_nScaleFontSize = 0;
    unsigned m_crAxis = 0;          // axis lines and grid
    float m_fAxisWidth = 0;         // mm
    int m_bShowGrid = 0;
    int m_nGridDensity = 0;         // grid lines per axis division
    unsigned m_crMarkText = 0;
    QString m_strMarkFont;
    int m_nMarkFontSize = 0;
    unsigned m_crMarkLine = 0;
    int m_nMarkLineKind = 0;
    float m_fMarkLineWidth = 0;     // mm
    int m_nMarkSymbol = 0;          // chosen in the settings page only
    unsigned m_crBackground = 0;
    int m_nPaperSize = 0;
    float m_fPaperWidth = 0;        // mm
    float m_fPaperHeight = 0;       // mm
    int m_nOrientation = 0;         // 0 portrait, 1 landscape
    int m_nMarginTop = 0;           // mm
    int m_nMarginBottom = 0;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    int m_nRowHeight = 0;           // printed table row, mm
    int m_nPageNumberMode = 0;      // 0 none, 1 all, 2 tables only, 3 curves only
    int m_nPageNumberStyle = 0;
    int m_nPageNumberPos = 0;
    int m_nFirstPageNumber = 0;
    int m_nTotalPages = 0;
    int m_bPrintHeader = 0;
    QString m_strHeader;
    int m_bPrintFooter = 0;
    QString m_strFooter;
    int m_bSimpleSummary = 0;
    int m_bLevelIncrement = 0;
    int m_bPrintOtherCurves = 0;    // s-t, Q-t and lgQ-lgs
    int m_bPrintQs = 0;
    int m_bPrintSlgt = 0;
    int m_bPrintSlgQ = 0;
    int m_nAspect = 0;              // 0 "3:2", 1 "1:1"
    int m_nCurveLayout = 0;         // 0 one curve a page ... 3 three curves on one page
    int m_bPrintDetailTable = 0;
    int m_bColControlLoad = 0;      // detail-table columns
    int m_bColLoad = 0;
    int m_bColObsTime = 0;
    int m_bColOilPressure = 0;
    int m_bColInterval = 0;
    int m_bColThisReading = 0;
    int m_bColCumulative = 0;
    int m_bColThisLevel = 0;
    int m_bColRemarks = 0;
    int m_bPrintSummaryTable = 0;
    QString m_strTableTitle;
    // Titles offered for m_strTableTitle: the first ten belong to the test kinds 0..9, the
    // last is the entry by which the user adds a title of his own.
    std::vector<QString> m_vecTableTitles;
    int m_nSignOffMode = 0;         // where the tester/checker lines print
};
