/*
 * Binds the chart widget to a test record and to the host around it, and decides when its axes
 * need scaling again. A record that arrives with a host document present is painted at once, while
 * rescaling and style changes only mark the picture stale. Document settings are gathered afresh
 * into an Env value on each request, with defaults where no host or document exists. Edits run
 * inside a RecordEdit, which redirects the record pointer for its lifetime.
 */
#include "chart/graph.h"

#include "chart/graphhost.h"
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"

#include <cmath>

CGraph::CGraph(int controlId, QWidget* parent) : QWidget(parent), m_nControlId(controlId)
{
    setObjectName(QString::number(controlId));
    // Qt then skips clearing the background, so the paint has to cover every pixel of the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // the read-out follows the mouse with the button up too
    m_penGreen = CPen(PS_SOLID, 1, 0x00FF00);
    // Colours are COLORREFs with blue in the high byte (0x00BBGGRR), so 0x00FFFF is yellow and
    // 0xFFFF00 cyan.
    m_penWhiteDot = CPen(PS_DOT, 1, 0xFFFFFF);
    m_penYellowDot = CPen(PS_DOT, 1, 0x00FFFF);
    m_penCyanDot = CPen(PS_DOT, 1, 0xFFFF00);
    m_penWhiteDashDot = CPen(PS_DASHDOT, 1, 0xFFFFFF);
    m_penBlack1 = CPen(PS_SOLID, 1, 0);
    m_penBlack2 = CPen(PS_SOLID, 1, 0);
    m_fontPrint = CFont(QStringLiteral("Times New Roman"), -9, FW_NORMAL);
    ApplyPrintStyle();
}

CGraph::~CGraph() = default;

// Null when the chart has no parent or its parent is not a CGraphHost, so callers test the result.
CGraphHost* CGraph::GetHost() const { return dynamic_cast<CGraphHost*>(parentWidget()); }

CVOK_QKIVDoc* CGraph::GetDocument() const
{
    const CGraphHost* host = GetHost();
    return host ? host->GetDocument() : nullptr;
}

int CGraph::DrawnCurve() const
{
    const Env e = env();
    const bool selfBalanced = e.testKind == 3;
    switch (m_nControlId) {
    case kSt: return selfBalanced && e.tabCount == 4 ? kEquivQs : kSt;
    case kEquivQs: return selfBalanced && e.tabCount == 7 ? kEquivQs : 0;
    default: return m_nControlId;
    }
}

CGraph::Env CGraph::env() const
{
    Env e;
    if (const CGraphHost* host = GetHost()) {
        e.reversed = host->IsReverseSign();
        e.equivalentMethod = host->IsEquivalentLoadMethod();
        e.tabCount = host->GetCurveTabCount();
        e.doc = host->GetDocument();
    }
    if (CVOK_QKIVDoc* doc = e.doc) {
        e.testKind = doc->m_dlgInitSet.m_nTestType;
        e.kPa = doc->m_dlgInitSet.m_nLoadUnit != 0;
        // A plate area of zero or less would put every load at infinity.
        const float area = doc->m_dlgInitSet.m_fPlateArea;
        e.plateArea = (std::isfinite(area) && area > 0.0f) ? area : 1.0f;
        e.coordMode = doc->m_nCoordMode;
        e.curveStart = doc->m_nCurveStart;
        e.dbj15 = doc->IsDBJ15Standard();
        e.excelExport = doc->m_nExportRendering != 0;
        e.lastInterval = doc->m_dlgDataSet.m_nLoadInterval[8];
    }
    e.bothGroups = m_pRecord && m_pRecord->HasUpAndDownGauges();
    return e;
}

bool CGraph::initialLoadDip(int index) const
{
    // The readings the chart draws: during a live test a copy, which the run does not touch.
    return GetDocument() && m_pRecord && CVOK_QKIVDoc::IsInitialLoadDip(m_pRecord->m_data.vector(), index);
}

void CGraph::SetData(CTestRecord* given)
{
    CGraphHost* host = GetHost();
    CTestRecord* record = host && given ? host->DrawnRecord(given) : given;
    // Stored before the early return, so a null record also unbinds the previous one.
    m_pRecord = record;
    if (parentWidget() == nullptr || GetDocument() == nullptr || record == nullptr) return;

    const bool both = record->HasUpAndDownGauges();
    record->m_balancePoints.clear();
    record->m_balancePoints.reserve(record->m_ztable.size());
    for (size_t i = 0; i < record->m_ztable.size(); ++i) {
        Dot_Struct p;
        p.x = record->m_ztable[i].load;
        // Upper rows may be fewer than lower ones: loads 100, 200, 300 with upper settlements 1.5
        // and 2.0 give (100, 1.5), (200, 2.0), (300, 0).
        p.y = (both && i < record->m_upZtable.size()) ? record->m_upZtable[i].totalSettle : 0.0f;
        record->m_balancePoints.push_back(p);
    }
    OnPaint();
}

CGraph::RecordEdit::RecordEdit(CGraph& graph) : m_graph(graph), m_drawn(graph.m_pRecord), m_edited(graph.m_pRecord)
{
    // Taken before the edited record is looked up; as a member it is released after the
    // destructor's body, so the copy back still runs under it.
    if (CVOK_QKIVDoc* doc = graph.GetDocument()) m_lock = std::unique_lock<std::recursive_mutex>(doc->m_recordLock);
    if (CGraphHost* host = graph.GetHost(); host && m_drawn) m_edited = host->EditedRecord(m_drawn);
    graph.m_pRecord = m_edited;
}

CGraph::RecordEdit::~RecordEdit()
{
    if (m_graph.m_pRecord != m_edited) return;  // the edit handed the chart new data
    // Without a host or a record both pointers are equal and nothing is copied.
    if (m_edited != m_drawn) *m_drawn = *m_edited;
    m_graph.m_pRecord = m_drawn;
}

void CGraph::UpdateScale()
{
    if (m_pRecord && !m_pRecord->m_data.empty()) BuildPoints(m_pRecord);
    const std::vector<Dot_Struct>* series = nullptr;
    switch (m_nControlId) {
    case kQs: series = &m_vecQs.points(); break;
    case kSlgQ:
    case kLgQLgs: series = &m_vecQsLoading.points(); break;
    case kSlgt:
    case kSt: series = &m_vecTimeSettle.points(); break;
    case kQt: series = &m_vecQt.points(); break;
    default: break;
    }
    if (series) {
        for (const Dot_Struct& p : *series) {
            // Strict comparison: with m_fLoadAxisMax at 500, an x of 500 keeps the axes and 501
            // forces a new scale. A flag that was already set stays set.
            if (p.x > m_fLoadAxisMax || p.y > m_fSettleAxisMax) {
                m_bRescale = 1;
                break;
            }
        }
    }
    if (m_bRescale) CalcScale();
    Invalidate();
}

void CGraph::ApplyPrintStyle()
{
    m_style = AfxGetOutputSettings().m_applied;
    Invalidate();
}
