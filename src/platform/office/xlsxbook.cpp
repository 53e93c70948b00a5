#include "platform/office/xlsxbook.h"

#include "platform/office/opcpackage.h"
#include "platform/office/xmltext.h"
#include "platform/savefile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>


#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace office {

namespace {

bool overlaps(const XlsxBook::Area& a, const XlsxBook::Area& b)
{
    return a.row1 <= b.row2 && b.row1 <= a.row2 && a.col1 <= b.col2 && b.col1 <= a.col2;
}

bool inside(const XlsxBook::Area& a, int row, int col)
{
    return row >= a.row1 && row <= a.row2 && col >= a.col1 && col <= a.col2;
}

XlsxBook::Area normalized(XlsxBook::Area a)
{
    if (a.row1 > a.row2) std::swap(a.row1, a.row2);
    if (a.col1 > a.col2) std::swap(a.col1, a.col2);
    return a;
}

uint8_t horizontalOf(int value)
{
    switch (value) {
    case 2: return LXW_ALIGN_LEFT;
    case 3: return LXW_ALIGN_CENTER;
    case 4: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE;
    }
}

uint8_t verticalOf(int value)
{
    switch (value) {
    case 1: return LXW_ALIGN_VERTICAL_TOP;
    case 2: return LXW_ALIGN_VERTICAL_CENTER;
    case 3: return LXW_ALIGN_VERTICAL_BOTTOM;
    default: return LXW_ALIGN_NONE;
    }
}

constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Excel's default column: 64 pixels, 8.43 widths of a digit of Calibri 11 (7 pixels) and
// 5 pixels of margin.
constexpr int kDefaultColumnPixels = 64;
constexpr int kDigitPixels = 7;
constexpr int kColumnPaddingPixels = 5;

// Pixels a text needs to show whole in a cell of Calibri 11 points, Excel's default font,
// measured by the kinds of its characters (so that the file does not depend on the fonts of
// the machine that writes it), with room for the cell's margins and grid line.
int textPixels(const QString& text)
{
    int pixels = 8;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x2E80 || (u >= 0x1100 && u < 0x1200))
            pixels += 15;   // a Chinese character or full-width sign: the height of the font
        else if (QStringView(u"mwMW%@").contains(c))
            pixels += 12;
        else
            pixels += kDigitPixels;
    }
    return pixels;
}

// The column width libxlsxwriter takes (in digits) for a width in pixels.
double columnWidthOf(int pixels)
{
    return std::ceil(double(pixels - kColumnPaddingPixels) / kDigitPixels * 100.0) / 100.0;
}

// The merge among `merged` that covers the column, or null.
const XlsxBook::Area* coverOf(const std::vector<const XlsxBook::Area*>& merged, int col)
{
    const XlsxBook::Area* cover = nullptr;
    for (const XlsxBook::Area* m : merged)
        if (col >= m->col1 && col <= m->col2) cover = m;
    return cover;
}

// Excel's number format of a count of decimals: "0", "0.00", ...
QByteArray numberFormat(int decimals)
{
    return decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
}

// Why writing the workbook failed: the system's reason when it left one, else a general one.
QString workbookFailure(int errorNumber)
{
    return errorNumber ? writeFailureReason(errorNumber) : QStringLiteral("工作簿无法写出。");
}

// libxlsxwriter anchors a picture by the cells under both of its corners, so a reader whose
// columns are not exactly Excel's pixels wide (LibreOffice) stretches it. Anchored by its
// top-left cell with its own extent, it keeps the size it was given.
QByteArray anchoredByOneCell(const QByteArray& drawing)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(drawing.constData(), size_t(drawing.size()), pugi::parse_default | pugi::parse_declaration))
        return {};
    pugi::xml_node anchor = doc.document_element().child("xdr:twoCellAnchor");
    while (anchor) {
        const pugi::xml_node next = anchor.next_sibling("xdr:twoCellAnchor");
        const pugi::xml_node size = anchor.select_node(".//a:xfrm/a:ext").node();
        anchor.set_name("xdr:oneCellAnchor");
        anchor.remove_attribute("editAs");
        anchor.remove_child("xdr:to");
        pugi::xml_node extent = anchor.insert_child_after("xdr:ext", anchor.child("xdr:from"));
        extent.append_attribute("cx") = size.attribute("cx").value();
        extent.append_attribute("cy") = size.attribute("cy").value();
        anchor = next;
    }
    struct Bytes : pugi::xml_writer {
        QByteArray out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
    } bytes;
    doc.save(bytes, "", pugi::format_raw | pugi::format_no_declaration);
    return bytes.out;
}

// Rewrites the drawings of a written workbook with pictures anchored by one cell.
bool anchorPicturesByOneCell(const QByteArray& path, QString* error)
{
    int code = 0;
    zip_t* za = zip_open(path.constData(), 0, &code);
    if (!za) {
        if (error) *error = QStringLiteral("workbook cannot be reopened");
        return false;
    }
    std::vector<QByteArray> drawings;   // held until the archive is written
    drawings.reserve(size_t(zip_get_num_entries(za, 0)));
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(za, 0); ++i) {
        const QByteArray name = zip_get_name(za, zip_uint64_t(i), 0);
        if (!name.startsWith("xl/drawings/drawing") || !name.endsWith(".xml")) continue;
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(za, zip_uint64_t(i), 0) : nullptr;
        QByteArray xml(f ? qsizetype(st.size) : 0, '\0');
        ok = f && zip_fread(f, xml.data(), st.size) == zip_int64_t(st.size);
        if (f) zip_fclose(f);
        if (ok) drawings.push_back(anchoredByOneCell(xml));
        zip_source_t* src = ok && !drawings.back().isEmpty()
            ? zip_source_buffer(za, drawings.back().constData(), zip_uint64_t(drawings.back().size()), 0)
            : nullptr;
        ok = src && zip_file_replace(za, zip_uint64_t(i), src, 0) == 0;
        if (src && !ok) zip_source_free(src);
        ok = ok && zip_file_set_mtime(za, zip_uint64_t(i), fixedPartTime(), 0) == 0;
    }
    if (!ok || zip_close(za) != 0) {
        if (error) *error = workbookFailure(ok ? zip_error_code_system(zip_get_error(za)) : 0);
        zip_discard(za);
        return false;
    }
    return true;
}

} // namespace

int XlsxBook::addSheet(const QString& name)
{
    if (name.isEmpty() || sheetIndex(name) >= 0)
        return -1;
    m_sheets.push_back(Sheet{});
    m_sheets.back().name = name;
    return int(m_sheets.size()) - 1;
}

int XlsxBook::sheetIndex(const QString& name) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const XlsxBook::Cell* XlsxBook::Sheet::find(int row, int column) const
{
    if (row < 1 || column < 1 || size_t(row) > rows.size()) return nullptr;
    const auto& r = rows[size_t(row - 1)];
    if (size_t(column) > r.size() || r[size_t(column - 1)].decimals == kEmpty) return nullptr;
    return &r[size_t(column - 1)];
}

XlsxBook::Cell& XlsxBook::Sheet::at(int row, int column)
{
    if (size_t(row) > rows.size()) rows.resize(size_t(row));
    auto& r = rows[size_t(row - 1)];
    if (size_t(column) > r.size()) r.resize(size_t(column));
    return r[size_t(column - 1)];
}

template <typename Visit>
void XlsxBook::Sheet::forEachShownCell(int row, const std::vector<const Area*>& merged, Visit visit) const
{
    if (size_t(row) > rows.size()) return;
    const std::vector<Cell>& cells = rows[size_t(row - 1)];
    for (size_t k = 0; k < cells.size(); ++k) {
        const Cell& c = cells[k];
        const int col = int(k) + 1;
        if (c.decimals == kEmpty) continue;
        const Area* cover = coverOf(merged, col);
        if (cover && (row != cover->row1 || col != cover->col1))
            continue;   // a merged area shows its first cell's value only
        visit(col, c, cover);
    }
}

std::vector<int> XlsxBook::columnPixels(const Sheet& s) const
{
    std::vector<int> pixels;
    const auto widen = [&](int col1, int col2, int needed) {
        if (size_t(col2) > pixels.size()) pixels.resize(size_t(col2), kDefaultColumnPixels);
        int have = 0;
        for (int col = col1; col <= col2; ++col) have += pixels[size_t(col - 1)];
        const int columns = col2 - col1 + 1;
        const int more = (std::max(0, needed - have) + columns - 1) / columns;
        for (int col = col1; col <= col2; ++col) pixels[size_t(col - 1)] += more;
    };
    // Single cells first, then merged areas share out what they still lack.
    std::vector<std::tuple<int, int, int>> areas;   // first and last column, pixels needed
    for (int row = 1; row <= int(s.rows.size()); ++row) {
        std::vector<const Area*> merged;
        for (const Area& m : s.merges)
            if (row >= m.row1 && row <= m.row2) merged.push_back(&m);
        s.forEachShownCell(row, merged, [&](int col, const Cell& c, const Area* cover) {
            const int needed = textPixels(shown(s, c));
            if (cover)
                areas.emplace_back(cover->col1, cover->col2, needed);
            else
                widen(col, col, needed);
        });
    }
    for (const auto& [col1, col2, needed] : areas) widen(col1, col2, needed);
    return pixels;
}

QString XlsxBook::shown(const Sheet& s, const Cell& c) const
{
    if (c.decimals == kText) return s.texts[size_t(c.text)];
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", c.decimals, c.value);
    return QString::fromLatin1(text);
}

void XlsxBook::setCell(int sheet, int row, int column, const QString& text)
{
    if (row < 1 || column < 1)
        return;
    Sheet& s = m_sheets.at(size_t(sheet));
    if (text.isEmpty()) {
        if (s.find(row, column)) s.at(row, column) = Cell{};
        return;
    }
    s.texts.push_back(text);
    s.at(row, column) = Cell{0.0, kText, int(s.texts.size()) - 1};
}

void XlsxBook::setNumber(int sheet, int row, int column, double value, int decimals)
{
    if (row < 1 || column < 1)
        return;
    decimals = std::clamp(decimals, 0, 10);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    m_sheets.at(size_t(sheet)).at(row, column) = Cell{std::strtod(text, nullptr), decimals, -1};
}

QString XlsxBook::cell(int sheet, int row, int column) const
{
    const Sheet& s = m_sheets.at(size_t(sheet));
    const Cell* c = s.find(row, column);
    return c ? shown(s, *c) : QString();
}

int XlsxBook::decimalsOf(int sheet, int row, int column) const
{
    const Cell* c = m_sheets.at(size_t(sheet)).find(row, column);
    return c && c->decimals >= 0 ? c->decimals : -1;
}

void XlsxBook::clear(int sheet, const Area& area)
{
    const Area a = normalized(area);
    Sheet& s = m_sheets.at(size_t(sheet));
    for (int row = a.row1; row <= a.row2; ++row)
        for (int col = a.col1; col <= a.col2; ++col)
            if (s.find(row, col)) s.at(row, col) = Cell{};
}

void XlsxBook::merge(int sheet, const Area& area)
{
    Area a = normalized(area);
    if (a.row1 < 1 || a.col1 < 1)
        return;
    auto& merges = m_sheets.at(size_t(sheet)).merges;
    bool grown = true;
    while (grown) {
        grown = false;
        for (auto it = merges.begin(); it != merges.end(); ++it) {
            if (overlaps(*it, a)) {
                a = {std::min(a.row1, it->row1), std::min(a.col1, it->col1),
                     std::max(a.row2, it->row2), std::max(a.col2, it->col2)};
                merges.erase(it);
                grown = true;
                break;
            }
        }
    }
    if (a.row1 == a.row2 && a.col1 == a.col2)
        return;
    merges.push_back(a);
}

void XlsxBook::setAlignment(int sheet, const Area& area, int horizontal, int vertical)
{
    m_sheets.at(size_t(sheet)).aligns.push_back({normalized(area), horizontal, vertical});
}

void XlsxBook::setSheetAlignment(int sheet, int horizontal, int vertical)
{
    Sheet& s = m_sheets.at(size_t(sheet));
    // Every cell takes it, as Excel's Cells do, over what areas were given before.
    for (Align& a : s.aligns) {
        if (horizontal) a.horizontal = 0;
        if (vertical) a.vertical = 0;
    }
    std::erase_if(s.aligns, [](const Align& a) { return !a.horizontal && !a.vertical; });
    if (horizontal) s.sheetHorizontal = horizontal;
    if (vertical) s.sheetVertical = vertical;
}

int XlsxBook::usedRowCount(int sheet) const
{
    const Sheet& s = m_sheets.at(size_t(sheet));
    int first = 0, last = 0;
    auto take = [&](int r1, int r2) {
        if (!first || r1 < first) first = r1;
        if (r2 > last) last = r2;
    };
    for (size_t r = 0; r < s.rows.size(); ++r)
        for (const Cell& c : s.rows[r])
            if (c.decimals != kEmpty) {
                take(int(r) + 1, int(r) + 1);
                break;
            }
    for (const Area& m : s.merges)
        take(m.row1, m.row2);
    return first ? last - first + 1 : 1;
}

bool XlsxBook::addPicture(int sheet, const QString& file, double left, double top, double width,
                          double height)
{
    QImage image;
    if (!image.load(file) || image.isNull() || width <= 0 || height <= 0)
        return false;
    image.setDotsPerMeterX(3780);   // 96 dpi: the sizes below are in screen pixels
    image.setDotsPerMeterY(3780);
    Picture p{{}, left, top, width, height, image.width(), image.height()};
    QBuffer buffer(&p.png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    m_sheets.at(size_t(sheet)).pictures.push_back(p);
    return true;
}

bool XlsxBook::save(const QString& path, QString* error) const
{
    // The library writes a file of its own name: it is made in a private folder of this save,
    // unseen beside the target, and goes to the target as every file the program owns.
    const QTemporaryDir privateDir;
    if (!privateDir.isValid()) {
        if (error) *error = workbookFailure(0);
        return false;
    }
    const QString tempPath = privateDir.filePath(QStringLiteral("book.xlsx"));
    const QByteArray tempName = QFile::encodeName(tempPath);

    // Rows go to the file as they are written, so a sheet of many readings is not held twice.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb) {
        if (error) *error = QStringLiteral("workbook cannot be created");
        return false;
    }
    // Formats by alignment and number format (decimals + 1, 0 for text).
    std::map<std::tuple<int, int, int>, lxw_format*> formats;
    auto formatFor = [&](int h, int v, int decimals) -> lxw_format* {
        if (!h && !v && decimals < 0) return nullptr;
        lxw_format*& f = formats[{h & 7, v & 7, decimals}];
        if (!f) {
            f = workbook_add_format(wb);
            if (horizontalOf(h) != LXW_ALIGN_NONE) format_set_align(f, horizontalOf(h));
            if (verticalOf(v) != LXW_ALIGN_NONE) format_set_align(f, verticalOf(v));
            if (decimals >= 0) format_set_num_format(f, numberFormat(decimals).constData());
        }
        return f;
    };
    lxw_format* plain = workbook_add_format(wb);
    for (const Sheet& s : m_sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, xmlUtf8(s.name).constData());
        if (!ws) {
            workbook_close(wb);
            if (error) *error = QStringLiteral("invalid sheet name %1").arg(s.name);
            return false;
        }
        worksheet_set_default_row(ws, m_rowHeight, LXW_FALSE);
        const std::vector<int> widths = columnPixels(s);
        for (size_t k = 0; k < widths.size(); ++k)
            if (widths[k] > kDefaultColumnPixels)
                worksheet_set_column(ws, lxw_col_t(k), lxw_col_t(k), columnWidthOf(widths[k]), nullptr);
        auto alignAt = [&](int row, int col, int& h, int& v) {
            h = s.sheetHorizontal;
            v = s.sheetVertical;
            for (const Align& a : s.aligns) {
                if (!inside(a.area, row, col)) continue;
                if (a.horizontal) h = a.horizontal;
                if (a.vertical) v = a.vertical;
            }
        };
        const auto write = [&](int row, int col, const Cell& c, lxw_format* format) {
            if (c.decimals >= 0)
                worksheet_write_number(ws, lxw_row_t(row - 1), lxw_col_t(col - 1), c.value, format);
            else
                worksheet_write_string(ws, lxw_row_t(row - 1), lxw_col_t(col - 1),
                                       xmlUtf8(s.texts[size_t(c.text)]).constData(), format);
        };
        // Row by row: a merge is made when its last row comes, after its first cell's value
        // went out with its first row; the other cells it covers are left out.
        int lastRow = int(s.rows.size());
        for (const Area& m : s.merges)
            lastRow = std::max(lastRow, m.row2);
        const auto mergeFormat = [&](const Area& m) {
            int h, v;
            alignAt(m.row1, m.col1, h, v);
            const Cell* first = s.find(m.row1, m.col1);
            return formatFor(h, v, first ? first->decimals : kText);
        };
        for (int row = 1; row <= lastRow; ++row) {
            std::vector<const Area*> merged;   // the merges that reach this row
            for (const Area& m : s.merges) {
                if (row < m.row1 || row > m.row2) continue;
                merged.push_back(&m);
                if (row != m.row2) continue;
                lxw_format* format = mergeFormat(m);
                // The first row must have gone out, or the merge would blank its value.
                if (m.row2 > m.row1)
                    worksheet_write_blank(ws, lxw_row_t(row - 1), lxw_col_t(m.col1 - 1), format ? format : plain);
                worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1),
                                      lxw_row_t(m.row2 - 1), lxw_col_t(m.col2 - 1), "", format);
            }
            s.forEachShownCell(row, merged, [&](int col, const Cell& c, const Area* cover) {
                int h, v;
                alignAt(row, col, h, v);
                write(row, col, c, cover ? mergeFormat(*cover) : formatFor(h, v, c.decimals));
            });
        }
        for (const Picture& p : s.pictures) {
            // Anchored at the cell under the top-left corner: rows of the default height;
            // libxlsxwriter finds the column from the widths.
            const long rowPixels = std::max(1L, std::lround(m_rowHeight * kPixelsPerPoint));
            const long top = std::lround(p.top * kPixelsPerPoint);
            lxw_image_options opt{};
            opt.x_offset = int32_t(std::lround(p.left * kPixelsPerPoint));
            opt.y_offset = int32_t(top % rowPixels);
            opt.x_scale = p.width * kPixelsPerPoint / p.pixelWidth;
            opt.y_scale = p.height * kPixelsPerPoint / p.pixelHeight;
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(top / rowPixels), 0,
                reinterpret_cast<const unsigned char*>(p.png.constData()), size_t(p.png.size()), &opt);
        }
    }
    errno = 0;
    const lxw_error result = workbook_close(wb);
    if (result != LXW_NO_ERROR) {
        const int errorNumber = errno;
        if (error) *error = workbookFailure(errorNumber);
        return false;
    }
    const bool pictures = std::any_of(m_sheets.begin(), m_sheets.end(), [](const Sheet& s) { return !s.pictures.empty(); });
    if (pictures && !anchorPicturesByOneCell(tempName, error))
        return false;
    QByteArray bytes;
    if (readOwnedFile(tempPath, bytes) != ReadResult::Read) {
        if (error) *error = workbookFailure(0);
        return false;
    }
    return writeOwnedFile(path, bytes, error);
}

bool XlsxBook::parseCellName(const QString& name, int& row, int& column)
{
    int i = 0;
    column = 0;
    while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) {
        column = column * 26 + (name[i].toUpper().unicode() - 'A' + 1);
        ++i;
        if (column > 16384) return false;
    }
    if (i == 0 || i == name.size())
        return false;
    bool ok = false;
    row = name.mid(i).toInt(&ok);
    return ok && row >= 1 && row <= 1048576 && name[i].isDigit();
}

QString XlsxBook::columnName(int column)
{
    QString out;
    while (column > 0) {
        const int d = (column - 1) % 26;
        out.prepend(QChar(char16_t('A' + d)));
        column = (column - 1) / 26;
    }
    return out;
}

} // namespace office
