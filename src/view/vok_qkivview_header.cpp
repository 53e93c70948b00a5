// The report header block: the full list of the test's named facts, a header definition laid
// out in lines, its values refreshed by name, and the ruled block drawn on a printer page.
#include "view/vok_qkivview.h"

#include "document/exp.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHeadLines = 30;
constexpr int kFullListSize = 23;

// Names of the full list, in its order.
const char* const kItemNames[kFullListSize] = {
    "工程名称", "检测单位", "试桩编号", "试点编号", "桩径", "设计承载力", "检测日期", "检测标准",
    "桩长", "仪器编号", "置换率", "承压板面积", "承压板形状", "最大预估荷载", "压力传感器编号",
    "原始档案编号", "位移传感器编号", "千斤顶数量", "千斤顶合方程", "千斤顶编号", "加载读数间隔",
    "卸载读数间隔", "检测开始时间"};

// Entries of the full list that always take a header line of their own.
constexpr int kFullWidthItems[] = {16, 18, 19, 20, 21};

bool isFullWidth(const std::vector<QString>& allNames, const QString& name)
{
    for (int i : kFullWidthItems) {
        const QString known = size_t(i) < allNames.size() ? allNames[size_t(i)] : QString::fromUtf8(kItemNames[i]);
        if (name == known) return true;
    }
    return false;
}

QString intervals(const int* values)
{
    return cnum::qformat("%d,%d,%d,%d,%d,%d,%d,%d,%d(min)", values[0], values[1], values[2], values[3], values[4],
                         values[5], values[6], values[7], values[8]);
}

// GDI's TextOut: the point is the top-left corner of the text cell.
void textOut(QPainter* dc, int x, int y, const QString& text)
{
    const QFontMetrics fm(dc->font());
    dc->drawText(QPoint(x, y + fm.ascent()), text);
}

void line(QPainter* dc, int x1, int y1, int x2, int y2) { dc->drawLine(x1, y1, x2, y2); }

}  // namespace

void CVOK_QKIVView::LayoutReportHeader(TableHead_Struct head)
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    doc->m_curHeadNames = head.m_itemNames;
    doc->m_curHeadValues = head.m_itemValues;
    // The values run parallel to the names, whatever the definition held.
    doc->m_curHeadValues.resize(doc->m_curHeadNames.size());
    auto& grid = doc->m_curHeadGrid;
    for (auto& l : grid) std::fill(std::begin(l), std::end(l), 0);

    size_t item = 0;
    int ln = 0;
    // A definition whose full-width items need more than 30 lines shows what fits.
    for (int r = 0; r < 10 && ln < kHeadLines; ++r) {
        if (head.m_layout[size_t(r)][3] < 1) continue;
        for (int k = 0; k < 3 && ln < kHeadLines; ++k) {
            if (!head.m_layout[size_t(r)][size_t(k)]) continue;
            const bool full = item < head.m_itemNames.size() && isFullWidth(doc->m_headItemNames, head.m_itemNames[item]);
            if (full) {
                if (grid[ln][0] || grid[ln][1] || grid[ln][2]) ++ln;
                if (ln >= kHeadLines) break;
                grid[ln][0] = 1;
                grid[ln][1] = 0;
                grid[ln][2] = 0;
                ++ln;
            } else {
                grid[ln][k] = 1;
            }
            ++item;
        }
        ++ln;
    }
    for (auto& l : grid) l[3] = l[0] + l[1] + l[2];
}

void CVOK_QKIVView::BuildHeaderItems()
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    const CInitSetDlg& init = doc->m_dlgInitSet;
    const CDataSetDlg& data = doc->m_dlgDataSet;
    const bool kPa = LoadInKPa();

    QString standard;
    const int kind = init.m_nTestType;
    if (kind >= 0 && size_t(kind) < doc->m_vecExp.size()) {
        const auto& list = doc->m_vecExp[size_t(kind)].m_vecStandards;
        if (data.m_nStandard >= 0 && size_t(data.m_nStandard) < list.size())
            standard = list[size_t(data.m_nStandard)].m_strCode;
    }
    const float shape = init.m_fPileDiameter;
    QString shapeText = QStringLiteral("方形");
    if (std::fabs(shape - 1.0f) < 0.00001f) shapeText = QStringLiteral("圆形");
    else if (std::fabs(shape - 2.0f) < 0.00001f) shapeText = QStringLiteral("其他板形");
    const QString date = init.m_dateTest.Format("%Y-%m-%d");
    const CConversionDlg& jack = data.m_conversion;

    const QString values[kFullListSize] = {
        init.m_strProjectName,
        init.m_strTestingUnit,
        init.m_strPileNo,
        init.m_strPileNo,
        cnum::qformat("%.0fmm", init.m_fPileDiameter),
        cnum::qformat("%.0f", kPa ? init.m_fDesignCapacity / PlateArea() : init.m_fDesignCapacity)
            + (kPa ? QStringLiteral("kPa") : QStringLiteral("kN")),
        date,
        standard,
        cnum::qformat("%.2fm", init.m_fPileLength),
        init.m_strDeviceNo,
        QString(),
        cnum::qformat("%.2fm²", init.m_fPlateArea),
        shapeText,
        cnum::qformat(kPa ? "%.2fKPa" : "%.2fKN", data.m_fMaxLoad),
        init.m_strPressSensorNo,
        doc->m_strArchiveNo,
        init.m_strDispSensorNo,
        cnum::qformat("%d", jack.m_nJackCount),
        cnum::qformat("Y(MPa)=(%.4f)*X(KN)+(%.4f)MPa", jack.m_fOilSlope, jack.m_fOilOffset),
        init.m_strJackNo,
        intervals(data.m_nLoadInterval),
        intervals(data.m_nUnloadInterval),
        date + QStringLiteral(" ") + init.m_strStartTime,
    };
    doc->m_headItemNames.clear();
    doc->m_headItemValues.clear();
    for (int i = 0; i < kFullListSize; ++i) {
        doc->m_headItemNames.push_back(QString::fromUtf8(kItemNames[i]));
        doc->m_headItemValues.push_back(values[i]);
    }
}

void CVOK_QKIVView::FillHeaderValues()
{
    BuildHeaderItems();
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    doc->m_curHeadValues.resize(doc->m_curHeadNames.size());
    for (size_t i = 0; i < doc->m_curHeadNames.size(); ++i)
        for (size_t k = 0; k < doc->m_headItemNames.size(); ++k)
            if (doc->m_curHeadNames[i] == doc->m_headItemNames[k]) doc->m_curHeadValues[i] = doc->m_headItemValues[k];
}

int CVOK_QKIVView::HeaderLineCount() const
{
    if (!m_pDocument) return 0;
    int n = 0;
    for (const auto& l : m_pDocument->m_curHeadGrid)
        if (l[3] > 0) ++n;
    return n;
}

void CVOK_QKIVView::PrintHeaderText(QPainter* dc, CRect B, int /*mode*/)
{
    if (!dc || !m_pDocument) return;
    const CVOK_QKIVDoc* doc = m_pDocument;
    dc->setBackgroundMode(Qt::TransparentMode);
    const int n = HeaderLineCount();
    if (n == 0) return;
    const int w = B.Width(), h = B.Height();
    size_t item = 0;
    int j = 0;
    for (const auto& l : doc->m_curHeadGrid) {
        const int c = l[3];
        if (c <= 0) continue;
        const int y = B.top + (h * j) / n + 2;
        for (int k = 0; k < c; ++k, ++item) {
            if (item >= doc->m_curHeadNames.size()) return;
            const int x = c <= 2 ? B.left + (k * 9 * w) / 18 + 3 : B.left + (k * 6 * w) / 18 + 3;
            const QString value = item < doc->m_curHeadValues.size() ? doc->m_curHeadValues[item] : QString();
            textOut(dc, x, y, doc->m_curHeadNames[item] + QStringLiteral(":  ") + value);
        }
        ++j;
    }
}

void CVOK_QKIVView::PrintHeaderFrame(QPainter* dc, CRect B, int /*mode*/)
{
    if (!dc || !m_pDocument) return;
    dc->save();
    // A copy of the font: the view's print font object is replaced by the next request.
    dc->setFont(*CreatePrintFont(3));
    dc->setPen(QPen(Qt::black, 0));
    const int n = HeaderLineCount();
    const int w = B.Width(), h = B.Height();
    line(dc, B.left, B.top, B.left, B.bottom);
    line(dc, B.left, B.top, B.right, B.top);
    line(dc, B.right, B.top, B.right, B.bottom);
    for (int j = 1; j <= n; ++j) {
        const int y = B.top + (j * h) / n;
        line(dc, B.left, y, B.right, y);
    }
    line(dc, B.left, B.bottom, B.right, B.bottom);
    int j = 0;
    for (const auto& l : m_pDocument->m_curHeadGrid) {
        const int c = l[3];
        if (c <= 0) continue;
        const int y0 = B.top + (h * j) / n, y1 = B.top + (h * (j + 1)) / n;
        if (c == 2) {
            line(dc, B.left + (w * 9) / 18, y0, B.left + (w * 9) / 18, y1);
        } else if (c == 3) {
            line(dc, B.left + (w * 6) / 18, y0, B.left + (w * 6) / 18, y1);
            line(dc, B.left + (w * 12) / 18, y0, B.left + (w * 12) / 18, y1);
        } else if (c > 3) {
            Message(QStringLiteral("表头的行号值不在有效范围内！"));
        }
        ++j;
    }
    dc->restore();
}
