#pragma once
// The curve chart control of the main view. The view places seven of them (control ids 1162
// to 1168); each draws one curve of the document's working test record, chosen by its id:
// Q-s, s-lgQ, s-lgt, s-t, Q-t, lgQ-lgs and the equivalent Q-s curve of the self-balanced
// test. It builds its own point series from the record, scales its axes and renders through
// the GDI-like device context into a memory bitmap that the paint copies to the window.
//
// The operations are spread over several source files:
//   graph.cpp              construction, record binding, rescale entry, style
//   graph_points.cpp       the point series
//   graph_scale.cpp        axis scaling and its rounding rules
//   graph_paint.cpp        paint pipeline, layout, report and saved pictures
//   graph_helpers.cpp      pens, fonts, brushes, titles, grid, scales, labels, marks
//   graph_render.cpp       renderer frame: prologue, frames, ladders, mapping, curve walk
//   graph_render_load.cpp  Q-s, s-lgQ and Q-t charts
//   graph_render_time.cpp  s-lgt and s-t charts
//   graph_render_log.cpp   lgQ-lgs and equivalent Q-s charts

#include "chart/graphpagesetup.h"
#include "chart/sharedseries.h"
#include "grid/gridpagesetup.h"
#include "platform/gdi/cdc.h"
#include "platform/wintypes.h"
#include "print/printstyle.h"
#include "record/dotstruct.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

class CGraphHost;
class CGridCtrl;
class IDocView;
struct Data_Struct;
class QDialog;
class QPainter;
class CTestRecord;
class CVOK_QKIVDoc;

class CGraph : public QWidget {
    Q_OBJECT
public:
    using Mark_Struct = ::Mark_Struct;

    // Control ids of the seven charts.
    enum ChartId {
        kQs = 1162, kSlgQ = 1163, kSlgt = 1164, kSt = 1165, kQt = 1166, kLgQLgs = 1167,
        kEquivQs = 1168,
    };

    explicit CGraph(int controlId, QWidget* parent = nullptr);
    ~CGraph() override;

    int GetDlgCtrlID() const { return m_nControlId; }
    // The curve the chart draws, as the id of the chart that draws it on every layout: the
    // s-t chart of a self-balanced test with four curve tabs draws the equivalent Q-s curve,
    // and the equivalent chart draws it only with seven tabs (0: nothing).
    int DrawnCurve() const;

    // ---- record and style
    void SetData(CTestRecord* record);
    void UpdateScale();
    // Takes the applied style of the output settings as the chart's own and repaints.
    void ApplyPrintStyle();

    // ---- point series and axes
    void BuildPoints(CTestRecord* record);
    void CalcScale();

    // ---- paint pipeline
    // The paint's steps into the memory bitmap, then a repaint of the window.
    void OnPaint();
    // The steps alone, as the window's own paint runs them.
    void PaintSteps();
    // Marks the picture stale after a change of what the chart draws, shown or not: the
    // next paint runs every step from the record.
    void Invalidate();
    void DrawBackground(CDC* dc);
    void Draw(CDC* dc);
    BOOL RenderScreen(CDC* dc);
    // The memory bitmap of the last paint.
    const QImage& memoryBitmap() const { return m_memBitmap; }

    // ---- picture renderer (graph_picture*.cpp, graph_readout.cpp, graph_bitmap.cpp)
    // The chart in black with a title band into the picture rectangle (logical pixels of dc);
    // FALSE with nothing drawn when the chart has no record or no view around it.
    BOOL DrawInRect(CDC* dc, int left, int top, int right, int bottom);
    BOOL RenderPicture(CDC* dc, int left, int top, int right, int bottom);
    // The red disc and the two values of the selected point on the screen chart.
    void DrawSelectedPoint(CDC* dc);
    // Writes the bitmap as an uncompressed .bmp: the user's file while m_bSavePicture is set,
    // the numbered report picture otherwise; FALSE when the file cannot be written.
    BOOL SaveBitmapFile(const QImage& bitmap);
    // The bytes of that file for a bitmap and the screen's pixels per inch.
    static QByteArray BitmapFileBytes(const QImage& bitmap, int dpiX, int dpiY);
    // The view's Q-s, s-lgQ and s-lgt charts that the style's print flags select, side by
    // side in one bitmap of this chart's size, with a cross-hair at the last mouse position;
    // written as SaveBitmapFile writes. FALSE when the chart has no size or the file fails.
    BOOL SaveCrossHairPicture();
    friend class CGraphPicture;

    // Where the report pictures go: "bitmap%d.emf" / "bitmap%d.bmp" in the process's own
    // temporary folder, %d = control id - 1161; empty when no folder can be made.
    QString ReportPicturePath(const char* extension) const;
    // Removes that folder with the pictures in it; the next picture gets a new folder.
    static void RemoveReportPictureFolder();

    // ---- drawing helpers
    BOOL SelectPen(CDC* dc, int kind, int unused = 0);
    BOOL SelectFont(CDC* dc, int kind, int unused = 0);
    BOOL SelectBrush(CDC* dc, int kind, int unused = 0);
    int GetMarkerHalfSize(int unused1 = 0, int unused2 = 0) const;
    void GetCurveTitles(QString& qs, QString& slgq, QString& slgt, QString& st, QString& qt,
                        QString& lglg) const;
    BOOL DrawGrid(CDC* dc, CRect rc);
    void DrawXScale(CDC* dc, CRect rc, int unused1, int unused2, COLORREF labelColour, int unused3);
    void DrawLoadLabels(CDC* dc, CRect rc);
    void DrawEquivalentLoadLabels(CDC* dc, CRect rc);
    void DrawMarks(CDC* dc, CRect rc, BOOL bothGroups);

    // ---- rounding rules of the axis scaling (all on 32-bit floats)
    static float RoundTens(float x);
    static float RoundDecade(float x);
    static int DecadeCount(float decade);
    static float RoundSettlement(float x);

    // ---- the window
    CGraphHost* GetHost() const;
    CVOK_QKIVDoc* GetDocument() const;

    // ---- mouse handling (graph_mouse.cpp): read-out, selection, drag, double-click
    void OnMouseMove(unsigned flags, CPoint point);
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);
    // Unless the user set the axis limits, lets the view fit its displacement axes.
    void AdjustViewScale(CTestRecord* record);
    float GetScaleFactor(float) const { return 1.0f; }
    // Pixel position of a curve point by the chart's mapping (lower or upper curve); false
    // when the value has no place on the axis (no logarithm, an empty axis).
    bool PointPixel(const Dot_Struct& p, bool upperCurve, CPoint& pixel) const;
    // The values under a mouse position into m_fCursorX and m_fCursorY.
    void CursorValues(CPoint mouse);
    // Runs the axis-limits dialog on this chart as the double-click and the view's command
    // 32996 do: true after OK (the limits are written and the divisions set).
    bool RunAxisDialog();

    // ---- context menu (graph_menu.cpp)
    enum Command {
        ID_REVERSE_CURVE = 32952, ID_SHIFT_CURVE = 32953, ID_MARK = 32954, ID_CLEAR_MARKS = 32955,
        ID_DELETE_LEVEL = 32971, ID_DELETE_READING = 32972, ID_CHANGE_LOAD = 32973,
        ID_MOVE_TO = 32974, ID_SAVE_QS_PICTURE = 33018, ID_SAVE_SLGQ_PICTURE = 33019,
        ID_SAVE_SLGT_PICTURE = 33020, ID_SAVE_EQQS_PICTURE = 33021,
    };
    struct MenuItem {
        int id = 0;  // 0: separator
        QString text;
        bool enabled = true;
    };
    // The popup of menu 176 for this chart as a right click builds it; false when the chart
    // offers no popup.
    bool BuildContextMenu(std::vector<MenuItem>& items) const;
    void OnRButtonDown(unsigned flags, CPoint point);
    void OnRButtonUp(unsigned, CPoint) {}
    // WM_SETCURSOR: shows m_hCursor.
    bool OnSetCursor();
    // Dispatches a chosen popup command; false for an id the chart does not handle.
    bool OnCommand(int id);
    // "保存" + curve name + "到图片" for the picture item; the curve name alone is the
    // default file name of the picture.
    QString PictureCurveName() const;

    // ---- edit commands (graph_commands.cpp)
    void OnReverseCurve();
    void OnShiftCurve();
    void OnDeleteReading();
    void OnDeleteLevel();
    void OnChangeLoad();
    void OnMoveTo();
    void OnMark();
    void OnClearMarks();
    void OnSaveQsPicture();
    void OnSaveSlgQPicture();
    void OnSaveSlgtPicture();
    void OnSaveEqQsPicture();
    // The readings of summary level `level`: count readings from first.
    struct LevelReadings {
        int first = 0;
        int count = 0;
    };
    // kDipAllowance: an initial load dip belongs to the loading phase, and the peak level
    // tells loading from unloading levels; kLoadingPhase: only the readings up to the first
    // drop of the load; kPeakPhase: the peak level decides, without the dip exception.
    enum LevelMode { kDipAllowance, kLoadingPhase, kPeakPhase };
    LevelReadings LevelSearch(int level, LevelMode mode, bool secondGroup) const;

    // How the commands run their modal dialogs (IDOK or IDCANCEL) and the popup (the chosen
    // id, 0 for none); tests replace them with scripted answers.
    using DialogRunner = std::function<int(QDialog&)>;
    using MenuRunner = std::function<int(CGraph&, const std::vector<MenuItem>&, QPoint globalPos)>;
    static DialogRunner& dialogRunner();
    static MenuRunner& menuRunner();

    // ---- members (defaults set by the constructor)
    CTestRecord* m_pRecord = nullptr;
    PrintStyle m_style;
    CPen m_penWork, m_penGreen, m_penWhiteDot, m_penYellowDot, m_penCyanDot, m_penWhiteDashDot;
    CPen m_penBlack1, m_penBlack2;
    CFont m_fontWork, m_fontPrint;
    CBrush m_brushWork;
    unsigned char m_bReportPicture = 0;
    unsigned char m_bDragging = 0;
    unsigned char m_bPointSelected = 0;
    unsigned char m_bRescale = 1;
    unsigned char m_bStandardView = 0;
    unsigned char m_bMouseTick = 1;
    int m_nSelIndex = -1;
    int m_nLoadingCount = 0;
    CRect m_rcClient, m_rcBody, m_rcPlot, m_rcLeftBand;
    int m_nStretchBottom = -1;
    int m_nScrollOffset = 0;
    float m_fTitleFrac = 0.11f;
    float m_fAxisFracX = 0.9f;
    float m_fAxisFracY = 0.8f;
    CPoint m_ptCur, m_ptNext;
    int m_nAxisLenX = 0;
    int m_nAxisLenY = 0;
    int m_nDivX = 10;
    int m_nDivY = 5;
    float m_fZoomX = 1.0f;
    float m_fZoomY = 1.0f;
    float m_fStretchY = 1.0f;
    float m_fScrollY = 0.0f;
    int m_nChannel = -1;
    float m_fDataMaxX = 0, m_fDataMaxY = 0, m_fDataMinY = 0;
    float m_fLoadAxisMax = 1.0f;
    float m_fTimeAxisMin = 0;
    float m_fLogTimeMin = 0;
    float m_fSettleAxisMax = 0;
    float m_fSettleAxisMin = 0;
    float m_fFitLoadMax = 0, m_fFitSettleMax = 0, m_fFitSettleMin = 0;
    // The settlement span every drawing divides by, from the axes as they stand (a fit, the
    // axis-limits dialog, the zoom spins, an undo), never less than 0.001: 1.0 then.
    float SettleSpan() const
    {
        const float span = m_fSettleAxisMax - m_fSettleAxisMin;
        return span >= 0.001f ? span : 1.0f;
    }
    int m_nCurveFamily = 1;
    float m_fLevelTime[11] = {0, 5, 15, 30, 45, 60, 90, 120, 150, 180, 210};
    float m_fTimeSlot[500] = {};
    unsigned char m_bPrintBlack = 0;
    int m_nArrowHalfWidth = 4;
    int m_nArrowLength = 5;
    float m_fCursorX = 0, m_fCursorY = 0;
    SharedSeries<Dot_Struct> m_vecQs, m_vecQsLoading, m_vecTimeSettle, m_vecTimeSettle2, m_vecQt;
    std::vector<Dot_Struct> m_vecEquivQs;
    SharedSeries<float> m_vecReadingTime;
    const CTestRecord* m_pointsRecord = nullptr;  // the record the series were built from
    mutable struct { float max, log; } m_logLoadAxis = {1.0f, 0.0f};  // log10 of the last load maximum
    int m_nPageCount = 1;
    int m_nFirstPage = 1;
    GraphPageSetup_Struct m_pageSetup;
    unsigned char m_bDrawEnabled = 1;
    std::vector<Mark_Struct> m_marks;
    int m_bSaveEmf = 0;
    int m_bSavePicture = 0;
    QString m_strPictureFile;
    unsigned char m_bBuildBalance = 0;  // no effect: nothing sets it
    unsigned char m_bFreezeAxes = 0;    // no effect: nothing sets it
    unsigned char m_bKeepPrintBlack = 0;  // the picture renderer draws in black
    CSize m_lastPictureSize;            // size of the last report or saved picture
    bool m_bPictureWritten = false;     // whether that picture reached its file

    // ---- interaction state
    unsigned char m_bLButtonDown = 0;      // the left button went down here and is not up yet
    int m_nPrevSelIndex = -2;              // selection before the last successful click
    unsigned char m_bSelOnSecondCurve = 0; // the selection lies on the upper curve
    unsigned char m_bOverSelection = 0;    // the mouse rests on the selection, or a drag runs
    Qt::CursorShape m_hCursor = Qt::ArrowCursor;
    CPoint m_ptMouse;
    unsigned char m_bUserAxisLimits = 0;   // the axis limits came from the axis-limits dialog
    CRect m_rcXAxisBand, m_rcYAxisBand;    // the bands of the axis labels, for the double-click

    // ---- chart printing
    // Logical units of a printed chart page are the chart window's screen pixels; the page
    // header sets an isotropic mapping of that page onto the printer's printable area.
    using CPrintInfo = GridPrintInfo;
    void SetPageSetup(const GraphPageSetup_Struct& setup);
    void SetFirstPage(int page) { m_nFirstPage = page; }
    void BeginPrinting(CDC* printer, CPrintInfo* info);
    void PrintHeader(CDC* dc, CPrintInfo* info);
    static unsigned GetHeaderAlignFlags(int code);
    bool PrintChart(CDC* dc, int penStyle, int penWidth, COLORREF colour, int unused);
    bool DrawForPrint(CDC* dc, int penStyle, int penWidth, COLORREF colour);
    void PrintPage(CDC* dc, CPrintInfo* info, BOOL layout3, BOOL printQs, BOOL printSlgQ,
                   BOOL printSlgt, int penStyle, int penWidth, COLORREF penColour);
    void PrintLevelTable(CDC* dc, CPrintInfo* info);
    void PrintFooter(CDC* dc, CPrintInfo* info);
    // The same operations on a painter that the print loop holds open on the printer: the
    // device context's state (mapping, origin, objects) carries over from one call to the
    // next within the painter's job, as one printer DC's would.
    void BeginPrinting(QPainter* printer, CPrintInfo* info);
    void PrintHeader(QPainter* dc, CPrintInfo* info);
    void PrintPage(QPainter* dc, CPrintInfo* info, BOOL layout3, BOOL printQs, BOOL printSlgQ,
                   BOOL printSlgt, int penStyle, int penWidth, COLORREF penColour);
    // Fills the view's chart-printer hooks (begin, page header, page with its print slot).
    template <class Printer> static void InstallPrintOperations(Printer& printer)
    {
        printer.beginPrinting = [](CGraph& g, QPainter* dc, auto* info) { g.BeginPrinting(dc, info); };
        printer.printHeader = [](CGraph& g, QPainter* dc, auto* info) { g.PrintHeader(dc, info); };
        printer.printPage = [](CGraph& g, QPainter* dc, auto* info, int slot, BOOL layout3, BOOL qs,
                               BOOL slgq, BOOL slgt, int penStyle, int penWidth, int penColour) {
            g.m_nPrintSlot = slot;
            g.PrintPage(dc, info, layout3, qs, slgq, slgt, penStyle, penWidth, COLORREF(penColour));
        };
    }
    int m_nPrintSlot = 0;         // position in the job: 0, 1, 2 main curves, 4, 5, 6 the others
    CSize m_sizeChar;             // average width and height of m_fontPrint on the printer
    int m_nPrintableHeight = 0;
    CSize m_sizePage;             // logical page
    CSize m_sizePaper;            // printable area, printer pixels
    CRect m_rectChart;            // the chart's rectangle on a curve page
    CRect m_rectXScale, m_rectYScale;
    float m_fPlotLow = 0.11f;
    float m_fPlotHigh = 0.9f;
    int m_nAxisMode = 1;

private:
    struct Env;
    enum PrintLayout { kPrintUplift, kPrintStandard, kPrintCentred, kPrintEquivalent };
    PrintLayout printLayout() const;
    void printAxisLengths(PrintLayout layout, bool logLog);
    void printTicks(CDC* dc, PrintLayout layout, bool upper, const Env& e);
    void printLogTicks(CDC* dc, PrintLayout layout, bool upper);
    // step 0 the (lower) vertical caption, 1 the upper one of the centred layout, 2 the
    // horizontal caption
    void printCaptions(CDC* dc, PrintLayout layout, const Env& e, int step);
    void printScale(CDC* dc);
    void printCurves(CDC* dc, PrintLayout layout, const Env& e, const CPen& rendererPen);
    struct PrintPolyRule {
        bool unloadingPen = false;     // segments that do not rise by 0.1 use the unloading pen
        bool rendererOutline = false;  // the renderer's pen outlines the markers
        float skipFirstBelow = 0.0f;   // a first point with a smaller load is left out
        bool onlyFromOne = false;      // only points with a displacement of at least 1 in size
    };
    void printPolyline(CDC* dc, const std::vector<Dot_Struct>& pts, PrintLayout layout, bool upper,
                       const Env& e, const CPen& rendererPen, const PrintPolyRule& rule);
    void printTimeCurve(CDC* dc, const std::vector<Dot_Struct>& pts, size_t count, PrintLayout layout,
                        bool upper, const Env& e, const CPen& rendererPen);
    enum PrintLegend { kLegendQsLower, kLegendQsUpper, kLegendSlgtLower, kLegendSlgtUpper, kLegendEquivalent };
    void printLegend(CDC* dc, PrintLegend which);
    bool printMap(const Dot_Struct& p, PrintLayout layout, bool upper, const Env& e, CPoint& out) const;
    // Page composition helpers.
    void printTitle(CDC* dc, const QString& title, CRect rc);
    void printPlotRects(const Env& e);

public:
signals:
    // WM_GRAPH_POINTCLICK: table 0 the detail table (s-lgt, s-t), 1 the summary table; index
    // the selected point, whose table row is index + 2.
    void graphPointClick(int table, int index);
    // WM_GRAPH_READOUT: the values under the mouse (m_fCursorX, m_fCursorY).
    void graphReadout(float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // An edit of the record the chart draws: holds the record lock and points the chart at
    // the record the edit changes (not the copy it draws during a live test); the copy
    // follows the edit when it ends.
    class RecordEdit {
    public:
        explicit RecordEdit(CGraph& graph);
        ~RecordEdit();
        RecordEdit(const RecordEdit&) = delete;
        RecordEdit& operator=(const RecordEdit&) = delete;

    private:
        CGraph& m_graph;
        std::unique_lock<std::recursive_mutex> m_lock;
        CTestRecord* m_drawn;
        CTestRecord* m_edited;
    };

    // ---- document values the chart reads (defaults when there is no document)
    struct Env {
        CVOK_QKIVDoc* doc = nullptr;
        bool reversed = false;
        bool equivalentMethod = false;
        int tabCount = 0;
        int testKind = 0;
        bool kPa = false;
        float plateArea = 1.0f;
        int coordMode = 0;
        int curveStart = 0;
        bool dbj15 = false;
        bool excelExport = false;
        int lastInterval = 30;
        bool bothGroups = false;
    };
    Env env() const;
    bool initialLoadDip(int index) const;
    float loadUnit(const Env& e) const { return e.kPa ? e.plateArea : 1.0f; }

    void layout(int width, int height, bool reportPicture);
    void computeLevelTimes();
    // False when the picture could not be written to its file.
    bool renderPicture(int width, int height, bool metafile, bool saved);

    // ---- renderer frame (graph_render.cpp)
    enum Frame { kUpward, kDownward, kTwoSided };
    enum Ladder { kUpLadder, kDownLadder, kLowerHalf, kUpperHalf };
    // Ladder label values: the displacement a point at the tick has, min + i*(max-min)/5n,
    // negated under the reversed sign (one-sided) or not (two-sided halves and the
    // equivalent curve).
    enum LabelRule { kOneSided, kRange };
    struct WalkRule {
        Frame frame = kDownward;
        bool upper = false;          // the upper curve of the two-sided frame
        bool reversed = false;       // one-sided frames measured from the far end
        bool unloadingPen = false;
        bool logarithmic = false;
        bool startPoint = false;
        float skipFirstBelow = 0.0f;   // point 0 left out when its load is below this
        float smallLoadAtLeft = 0.0f;  // loads below this are placed on the vertical axis
    };
    // Applies the zoom factors to the axis maxima and puts the maxima back afterwards.
    struct ZoomScope {
        ZoomScope(CGraph& g, bool loadToo);
        ~ZoomScope();
        CGraph& graph;
        float load, settle;
    };
    // Keeps the screen's plot and axes across a printed page or a picture, which lay the chart
    // out in their own terms: the read-out and the next click meet the chart the user sees.
    struct ScreenLayoutScope {
        explicit ScreenLayoutScope(CGraph& g);
        ~ScreenLayoutScope();
        CGraph& graph;
        CRect plot;
        int lenX, lenY, divY;
    };
    void drawFrame(CDC* dc, Frame frame);
    void axisLengths(bool twoSided, bool raiseX = true);
    void drawLadder(CDC* dc, Ladder ladder, LabelRule rule, const char* format, int fixedLabelX = 0);
    // Draws the text in the font kind; returns its width.
    int textOut(CDC* dc, int fontKind, int x, int y, const QString& text);
    int averageCharWidth(CDC* dc);
    float logLoadAxisMax() const;
    // The pixel column of a load and the pixel row of a settlement on the screen axes as they
    // stand; what stays the same over a walk of thousands of points is worked out once.
    struct LoadMap {
        LoadMap(const CGraph& g, const Env& e, bool logarithmic);
        bool operator()(float load, int& x) const
        {
            const float q = unit == 1.0f ? load : load / unit;  // a division by one changes nothing
            float v;
            if (logarithmic) {
                if (!(q > 0.0f) || !(max > 0.0f)) return false;
                v = left + onAxis(std::log10(q)) * lenX / max;
            } else {
                if (max == 0.0f) return false;
                v = left + q * lenX / max;
            }
            return screenPixel(v, x);
        }
        // The same on a logarithmic axis from the load's logarithm (NaN for a load without one).
        bool fromLog(float lg, int& x) const
        {
            if (std::isnan(lg) || !(max > 0.0f)) return false;
            return screenPixel(left + onAxis(lg) * lenX / max, x);
        }
        // The logarithmic axis starts at load 1: a smaller load stands on the vertical axis.
        static float onAxis(float lg) { return std::max(lg, 0.0f); }
        float left, lenX, unit;
        float max;  // the load axis maximum, its logarithm on a logarithmic axis
        bool logarithmic;
    };
    struct SettleMap {
        SettleMap(const CGraph& g, Frame frame, bool upper, bool reversed);
        bool operator()(float s, int& y) const
        {
            const float d = s - min;
            const float v = towardsTop ? base - d * lenY / span : base + d * lenY / span;
            return screenPixel(v, y);
        }
        float base, min, lenY;
        float span;       // twice the settlement span on a two-sided frame
        bool towardsTop;  // settlements grow upwards
    };
    // Pixel values that a value of the data cannot reach are not drawn; the rest truncate.
    static bool screenPixel(float v, int& pixel)
    {
        if (!std::isfinite(v) || !(std::fabs(double(v)) < 1e7)) return false;
        pixel = int(v);
        return true;
    }
    // log10 of each load of the series in load units, NaN where the load is not positive. The
    // s-lgQ and lgQ-lgs charts of a test ask for the same loads one after the other, so the
    // last answer is kept.
    static const std::vector<float>& loadLogs(const std::vector<Dot_Struct>& series, float unit);
    bool mapLoad(float load, bool logarithmic, const Env& e, int& x) const { return LoadMap(*this, e, logarithmic)(load, x); }
    bool mapSettle(float s, Frame frame, bool upper, bool reversed, int& y) const
    {
        return SettleMap(*this, frame, upper, reversed)(s, y);
    }
    void marker(CDC* dc, CPoint p);
    // What a walk over thousands of points keeps for all of them: the pen kind selected and
    // the marker's size and brush, chosen once instead of at every point.
    class WalkPen {
    public:
        WalkPen(CGraph& graph, CDC* dc);
        ~WalkPen();
        WalkPen(const WalkPen&) = delete;
        WalkPen& operator=(const WalkPen&) = delete;
        void select(int kind);
        void marker(CPoint p);

    private:
        CGraph& m_graph;
        CDC* m_dc;
        CBrush m_savedBrush;
        int m_halfSize;
        int m_kind = -1;
    };
    void curveWalk(CDC* dc, const std::vector<Dot_Struct>& series, const WalkRule& rule, const Env& e);
    bool downwardCurveWanted(const Env& e, bool recordCodesOnly) const;
    bool upwardCurveWanted(const Env& e, bool recordCodesOnly) const;
    float startDisplacement(const Env& e) const;
    void legend(CDC* dc, const QString* parts, const int* fontKinds, const int* xs, const int* ys, int count);

    // ---- chart kinds
    void renderQs(CDC* dc, const Env& e);
    void renderSlgQ(CDC* dc, const Env& e);
    void renderQt(CDC* dc, const Env& e);
    void drawTimeAxes(CDC* dc, Frame frame, const QString& timeCaption);
    void renderSlgt(CDC* dc, const Env& e);
    void renderSt(CDC* dc, const Env& e);
    void renderLgQLgs(CDC* dc, const Env& e);
    void renderEquivQs(CDC* dc, const Env& e);
    // The per-level polylines of the time charts; map(t, v, x, y) turns a point into pixels.
    template <typename Map>
    void levelWalk(CDC* dc, const std::vector<Dot_Struct>& series, bool dbjRule, const Map& map, const Env& e);

    // The screen bitmap of the chart shown, its curves drawn when it has any.
    void drawBitmap(int width, int height, bool curves);

    // ---- point builder parts (graph_points.cpp)
    // The series every chart of a record shares: reading times, Q-s, Q-t, s-t, loading part.
    void buildSeries(CTestRecord* record, const Env& e);
    // Takes the series of the chart that built them for the same record in an open batch.
    bool takeBatchPoints(const CTestRecord* record);
    void buildEquivalent(const Env& e);

    // ---- interaction helpers (graph_mouse.cpp, graph_commands.cpp)
    IDocView* docView() const;
    // The series of the lower curve the mouse selects on, null on a chart without one.
    SharedSeries<Dot_Struct>* lowerSeries();
    const std::vector<Dot_Struct>* lowerPoints();
    bool pointPixel(const Dot_Struct& p, bool upper, const Env& e, CPoint& pixel) const;
    bool hitTest(CPoint point, const Env& e, int& index, bool& upper);
    void dragStep(const Env& e);
    void axisBands();
    bool curveChannel(int channel, bool upperCurve, const Env& e) const;
    void addToCurveChannels(Data_Struct& reading, float d, bool upperCurve, const Env& e) const;
    void refreshView();
    void refillTables();
    int runDialog(QDialog& dialog);
    void savePicture();

    // ---- helpers' shared parts
    double pixelsPerMm() const;
    int horizontalBase(const CRect& rc) const;
    void drawLabelTick(CDC* dc, const CRect& rc, int x, int length);

    int m_nControlId;
    QImage m_memBitmap;
    bool m_bitmapFresh = false;
};
