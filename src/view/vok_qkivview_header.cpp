// The report header block: the full list of the test's named facts, a header definition laid
// out in lines, its values refreshed by name, and the ruled block drawn on a printer page.
#include "view/vok_qkivview.h"

#include "document/exp.h"
#include "document/vok_qkivdoc.h"
#include "print/headitems.h"
#include "view/printfont.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kHeadLines = 30;
constexpr int kCurvePart = 2;                 // the print part of the curve pages
constexpr int kHeaderTextInset = 3;          // text to its ruling
constexpr double kSmallestHeaderScale = 0.6;  // below this a header text wraps instead

QFont scaledFont(QFont font, double scale)
{
    if (scale >= 1.0) return font;
    if (font.pixelSize() > 0) font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    else font.setPointSizeF(std::max(1.0, font.pointSizeF() * scale));
    return font;
}

// The header font of a table page with its pixel height as the whole text cell, as the
// printer font's is: a line's text then stays inside its line, clear of the table below.
QFont cellHeightFont(const QFont& font)
{
    return FitFontToCellHeight(QStringLiteral("工程名称: 0123456789 mm"), font, font.pixelSize());
}

// Entries of the full list that always take a header line of their own.
constexpr int kFullWidthItems[] = {16, 18, 19, 20, 21};

bool isFullWidth(const std::vector<QString>& allNames, const QString& name)
{
    for (int i : kFullWidthItems) {
        const QString known = size_t(i) < allNames.size() ? allNames[size_t(i)] : headitems::Names()[size_t(i)];
        if (name == known) return true;
    }
    return false;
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
    // The same list as the header editor offers.
    m_pDocument->m_headItemNames = headitems::Names();
    m_pDocument->m_headItemValues = headitems::Values(*m_pDocument);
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

std::vector<CVOK_QKIVView::HeaderLine> CVOK_QKIVView::LayoutHeaderLines(const QFontMetrics& fm, const CRect& B) const
{
    std::vector<HeaderLine> lines;
    if (!m_pDocument) return lines;
    const CVOK_QKIVDoc* doc = m_pDocument;
    const int w = B.Width();
    size_t item = 0;
    for (const auto& l : doc->m_curHeadGrid) {
        const int c = l[3];
        if (c <= 0) continue;
        HeaderLine line;
        std::vector<int> need;
        for (int k = 0; k < c && item < doc->m_curHeadNames.size(); ++k, ++item) {
            const QString value = item < doc->m_curHeadValues.size() ? doc->m_curHeadValues[item] : QString();
            line.texts.push_back(doc->m_curHeadNames[item] + QStringLiteral(":  ") + value);
            need.push_back(fm.horizontalAdvance(line.texts.back()) + 2 * kHeaderTextInset);
        }
        const int count = int(need.size());
        int total = 0;
        bool fitsEvenly = true;
        for (int k = 0; k < count; ++k) {
            total += need[size_t(k)];
            fitsEvenly = fitsEvenly && need[size_t(k)] <= (c <= 2 ? 9 * w / 18 : 6 * w / 18);
        }
        // Items share the line evenly while their texts fit; otherwise each gets the room its
        // text needs, and a line that cannot hold them steps its font down.
        int x = B.left;
        for (int k = 0; k < count; ++k) {
            line.left.push_back(fitsEvenly ? B.left + (k * (c <= 2 ? 9 : 6) * w) / 18 : x);
            x += total <= w ? need[size_t(k)] + (w - total) / count : int(qint64(need[size_t(k)]) * w / total);
        }
        line.scale = total <= w ? 1.0 : std::max(kSmallestHeaderScale, double(w) / total);
        lines.push_back(std::move(line));
        if (item >= doc->m_curHeadNames.size()) break;
    }
    return lines;
}

bool CVOK_QKIVView::OnTablePage() const { return m_nPrintPart != kCurvePart; }

void CVOK_QKIVView::PrintHeaderText(QPainter* dc, CRect B, int /*mode*/)
{
    if (!dc || !m_pDocument) return;
    dc->setBackgroundMode(Qt::TransparentMode);
    const int n = HeaderLineCount();
    if (n == 0) return;
    // Chart pages keep the chart's own font.
    const QFont font = OnTablePage() ? cellHeightFont(dc->font()) : dc->font();
    // Measured on the page's own device, whose resolution the texts are drawn at.
    const std::vector<HeaderLine> lines = LayoutHeaderLines(QFontMetrics(font, dc->device()), B);
    for (size_t j = 0; j < lines.size(); ++j) {
        const HeaderLine& line = lines[j];
        const int top = B.top + (B.Height() * int(j)) / n, bottom = B.top + (B.Height() * int(j + 1)) / n;
        dc->save();
        dc->setFont(scaledFont(font, line.scale));
        for (size_t k = 0; k < line.texts.size(); ++k) {
            const int x = line.left[k] + kHeaderTextInset;
            const int right = (k + 1 < line.left.size() ? line.left[k + 1] : B.right) - kHeaderTextInset;
            // At the smallest font a text still too long wraps inside its own room.
            if (QFontMetrics(dc->font(), dc->device()).horizontalAdvance(line.texts[k]) > right - x)
                dc->drawText(QRect(x, top, std::max(1, right - x), bottom - top), Qt::TextWrapAnywhere, line.texts[k]);
            else
                textOut(dc, x, top + 2, line.texts[k]);
        }
        dc->restore();
    }
}

void CVOK_QKIVView::PrintHeaderFrame(QPainter* dc, CRect B, int /*mode*/)
{
    if (!dc || !m_pDocument) return;
    dc->save();
    // A copy of the font: the view's print font object is replaced by the next request.
    dc->setFont(OnTablePage() ? cellHeightFont(*CreatePrintFont(3)) : *CreatePrintFont(3));
    dc->setPen(QPen(Qt::black, 0));
    const int n = HeaderLineCount();
    const int h = B.Height();
    line(dc, B.left, B.top, B.left, B.bottom);
    line(dc, B.left, B.top, B.right, B.top);
    line(dc, B.right, B.top, B.right, B.bottom);
    for (int j = 1; j <= n; ++j) {
        const int y = B.top + (j * h) / n;
        line(dc, B.left, y, B.right, y);
    }
    line(dc, B.left, B.bottom, B.right, B.bottom);
    for (const auto& l : m_pDocument->m_curHeadGrid)
        if (l[3] > 3) Message(QStringLiteral("表头的行号值不在有效范围内！"));
    // The rulings between the items stand where the text layout put them.
    const std::vector<HeaderLine> lines = LayoutHeaderLines(QFontMetrics(dc->font(), dc->device()), B);
    for (size_t j = 0; j < lines.size(); ++j) {
        const int y0 = B.top + (h * int(j)) / n, y1 = B.top + (h * int(j + 1)) / n;
        for (size_t k = 1; k < lines[j].left.size(); ++k) line(dc, lines[j].left[k], y0, lines[j].left[k], y1);
    }
    dc->restore();
}
