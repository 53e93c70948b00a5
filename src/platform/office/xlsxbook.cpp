#include "platform/office/xlsxbook.h"

#include "platform/office/xmltext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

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

// Excel's number format of a count of decimals: "0", "0.00", ...
QByteArray numberFormat(int decimals)
{
    return decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
}

// A new file of a free name beside the target, created with the mode the user's umask
// gives new files (not a temporary file's owner-only mode); empty when none can be made.
QString createSibling(const QFileInfo& target, QString* error)
{
    const QByteArray stem = QFile::encodeName(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = stem + '-' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return QFile::decodeName(name);
        }
        if (errno != EEXIST) break;
    }
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return {};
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
    const QString tempPath = createSibling(QFileInfo(path), error);
    if (tempPath.isEmpty())
        return false;
    const QByteArray tempName = QFile::encodeName(tempPath);

    // Rows go to the file as they are written, so a sheet of many readings is not held twice.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb) {
        QFile::remove(tempPath);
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
            const std::vector<Cell> none;
            const std::vector<Cell>& cells = size_t(row) <= s.rows.size() ? s.rows[size_t(row - 1)] : none;
            for (size_t k = 0; k < cells.size(); ++k) {
                const Cell& c = cells[k];
                const int col = int(k) + 1;
                if (c.decimals == kEmpty)
                    continue;
                const Area* cover = nullptr;
                for (const Area* m : merged)
                    if (col >= m->col1 && col <= m->col2) cover = m;
                if (cover && (row != cover->row1 || col != cover->col1))
                    continue;   // a merged area shows its first cell's value only
                int h, v;
                alignAt(row, col, h, v);
                write(row, col, c, cover ? mergeFormat(*cover) : formatFor(h, v, c.decimals));
            }
        }
        for (const Picture& p : s.pictures) {
            // Anchored at the cell under the top-left corner: rows of the default height,
            // columns of Excel's default 64 pixels.
            const long rowPixels = std::max(1L, std::lround(m_rowHeight * kPixelsPerPoint));
            const long top = std::lround(p.top * kPixelsPerPoint);
            const long left = std::lround(p.left * kPixelsPerPoint);
            lxw_image_options opt{};
            opt.x_offset = int32_t(left % 64);
            opt.y_offset = int32_t(top % rowPixels);
            opt.x_scale = p.width * kPixelsPerPoint / p.pixelWidth;
            opt.y_scale = p.height * kPixelsPerPoint / p.pixelHeight;
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(top / rowPixels), lxw_col_t(left / 64),
                reinterpret_cast<const unsigned char*>(p.png.constData()), size_t(p.png.size()), &opt);
        }
    }
    const lxw_error result = workbook_close(wb);
    if (result != LXW_NO_ERROR) {
        QFile::remove(tempPath);
        if (error) *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tempPath);
        if (error) *error = QStringLiteral("cannot replace %1").arg(path);
        return false;
    }
    return true;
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
