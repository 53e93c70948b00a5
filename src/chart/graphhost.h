#pragma once
// What a chart asks of the window that holds it: the main view implements this, so that the
// chart finds its document, the view's reversed-sign and equivalent-load flags and the number
// of tabs of the curve tab control through its parent window. The chart's edit commands also
// let the view refill its tables and fit its displacement axes; those have empty defaults so
// that a host without tables (a test, a picture export) need not provide them.

#include "platform/wintypes.h"

class CGraph;
class CGridCtrl;
class QPainter;
class CTestRecord;
class CVOK_QKIVDoc;

class CGraphHost {
public:
    virtual ~CGraphHost() = default;
    virtual CVOK_QKIVDoc* GetDocument() const = 0;
    // Most load levels end with a negative cumulative displacement (the view's m_bReverseSign).
    virtual bool IsReverseSign() const = 0;
    // The view's equivalent-load-method flag (command 33031).
    virtual bool IsEquivalentLoadMethod() const = 0;
    // Item count of the view's curve tab control (3, 4, 6 or 7).
    virtual int GetCurveTabCount() const = 0;

    // ---- the record a chart draws and the one its edits change
    // What a chart handed this record draws: while another thread writes the record, a copy
    // taken under the record lock.
    virtual CTestRecord* DrawnRecord(CTestRecord* record) { return record; }
    // The record an edit of a chart drawing this one changes, under the record lock.
    virtual CTestRecord* EditedRecord(CTestRecord* drawn) { return drawn; }

    // ---- one point build for the charts painted together
    // While a batch is open the host's charts are painted from records that do not change in
    // between: the first chart to build the curve points of a record lends them to the others,
    // so that the charts of a test walk its readings once.
    class PointBatch {
    public:
        explicit PointBatch(CGraphHost& host) : m_host(host)
        {
            if (host.m_pointBatchDepth++ == 0) host.m_pointSource = nullptr;
        }
        ~PointBatch()
        {
            if (--m_host.m_pointBatchDepth == 0) m_host.m_pointSource = nullptr;
        }
        PointBatch(const PointBatch&) = delete;
        PointBatch& operator=(const PointBatch&) = delete;

    private:
        CGraphHost& m_host;
    };
    bool PointBatchOpen() const { return m_pointBatchDepth > 0; }
    const CGraph* PointSource() const { return m_pointSource; }
    void OfferPoints(const CGraph* chart)
    {
        if (PointBatchOpen() && m_pointSource == nullptr) m_pointSource = chart;
    }

    // ---- what the chart's mouse and edit commands call on the view
    // With true refills the detail, summary and log tables from the working record.
    virtual void ExchangeTableData(bool fill) { (void)fill; }
    // Fits the displacement-axis maxima of the first four charts to the record.
    virtual void AdjustDisplacementScale(CTestRecord* record) { (void)record; }
    // The view's detail and summary tables (null when the host has none).
    virtual CGridCtrl* DetailGrid() const { return nullptr; }
    virtual CGridCtrl* SummaryGrid() const { return nullptr; }

    // ---- what the chart's printing calls on the view
    // The output settings' left page margin (mm) copied when printing began; 0 for none.
    virtual float GetPrintLeftMargin() const { return 0.0f; }
    // The report header block of a curve page: fills the current header's values, prints its
    // items into the block and draws its lines (kind 2, the curve page). The painter is set
    // up in the page's logical units; it is null when the chart prints on another device.
    // Lines of the current report header that hold at least one item.
    virtual int HeaderLineCount() const { return 0; }
    virtual void FillHeaderValues() {}
    virtual void PrintHeaderText(QPainter* dc, CRect block, int kind) { (void)dc, (void)block, (void)kind; }
    virtual void PrintHeaderFrame(QPainter* dc, CRect block, int kind) { (void)dc, (void)block, (void)kind; }

private:
    int m_pointBatchDepth = 0;
    const CGraph* m_pointSource = nullptr;
};
