/*
 * Turns report-header definitions into tokens of GBK text and back. Writing replaces separators
 * inside user text, then emits each block as its items followed by its layout cells; reading walks
 * the same tokens with TokenScanner, splits the items and refills the layout in the same order.
 * Both parsers accept a block only when it is closed and layoutFits agrees, so printing does not
 * meet a layout claiming more items than exist. The parsers work on bytes already loaded, and file
 * access is kept separate.
 */
#include "report/reportheadfile.h"

#include "platform/cnum.h"
#include "platform/gbk.h"
#include "platform/savefile.h"


namespace {

const QByteArray kEol = "\r\n";

// The file form has no escapes: the separators a user may type are stored as their
// full-width forms, so that the file reads back as it was written.
QString safeText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char(';'), QChar(0xFF1B));
    return out;
}

// An item's name also loses its ASCII colon, because splitItem cuts at the first one. Values may
// keep theirs: everything after that first colon is value.
QString safeName(const QString& name)
{
    QString out = safeText(name);
    out.replace(QLatin1Char(':'), QChar(0xFF1A));
    return out;
}

void appendLine(QByteArray& out, const QString& line)
{
    out += gbk::encode(line);
    out += kEol;
}

void appendItemsAndLayout(QByteArray& out, const std::vector<QString>& names,
                          const std::vector<QString>& values, const HeadLayout& layout)
{
    // The names decide how many items are written; a missing value is stored as empty, and surplus
    // values are dropped.
    for (size_t i = 0; i < names.size(); ++i) {
        const QString value = i < values.size() ? values[i] : QString();
        appendLine(out, QLatin1Char('$') + safeName(names[i]) + QLatin1Char(':') + safeText(value)
                            + QLatin1Char(';'));
    }
    // Cells are written row by row, the order in which LayoutFill puts them back.
    for (const auto& row : layout)
        for (int cell : row)
            appendLine(out, QLatin1Char('#') + cnum::qformat("%d", cell) + QLatin1Char(';'));
}

// Walks the tokens of a header file in order.
class TokenScanner {
public:
    // Keeps only a view, so the bytes must outlive the scanner and every token taken from it.
    explicit TokenScanner(QByteArrayView bytes) : m_bytes(bytes) {}

    // False at the end of the file; otherwise kind is '-', '$' or '#'.
    bool next(char& kind, QByteArrayView& text)
    {
        while (m_pos < m_bytes.size()) {
            const char c = m_bytes[m_pos++];
            // Line ends and anything else between tokens are skipped. Searching single bytes is
            // possible because the second byte of a two-byte GBK character is at least 0x40, above
            // all the marker and separator characters.
            if (c != '-' && c != '$' && c != '#')
                continue;
            const qsizetype start = m_pos;
            // Markers inside a token are plain text, so a value may contain "-" or "#". A token
            // without a closing ";" runs to the end of the bytes.
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != ';')
                ++m_pos;
            kind = c;
            text = m_bytes.sliced(start, m_pos - start);
            return true;
        }
        return false;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

void splitItem(QByteArrayView token, QString& name, QString& value)
{
    const qsizetype colon = token.indexOf(':');
    // A token without a colon is all name, with an empty value.
    if (colon < 0) {
        name = gbk::decode(token);
        value.clear();
        return;
    }
    name = gbk::decode(token.first(colon));
    value = gbk::decode(token.sliced(colon + 1));
}

// Layout values fill the cells in order and wrap after the last one.
struct LayoutFill {
    HeadLayout layout{};
    int next = 0;

    void put(QByteArrayView token)
    {
        layout[size_t(next / 4)][size_t(next % 4)] = cnum::atoi(std::string_view(token.data(), size_t(token.size())));
        next = (next + 1) % ReportHeadFile::kLayoutCells;
    }
    void reset() { *this = LayoutFill{}; }
};

} // namespace

// The outer start and end lines are written even when there are no modes.
QByteArray ReportHeadFile::modesBytes(const TableHead_Struct& head)
{
    QByteArray out;
    appendLine(out, QStringLiteral("-Start;"));
    for (const Data_SelDef_Head& mode : head.m_modes) {
        appendLine(out, QStringLiteral("-StartSelfDefineHead;"));
        appendLine(out, QLatin1Char('$') + safeText(mode.m_strName) + QLatin1Char(';'));
        appendItemsAndLayout(out, mode.m_itemNames, mode.m_itemValues, mode.m_layout);
        appendLine(out, QStringLiteral("-EndSelfDefineHead;"));
    }
    appendLine(out, QStringLiteral("-End;"));
    return out;
}

// The block has no name line, unlike a mode, so parseUsed can treat its first "$" token as an
// item. The empty result for a header without items reads back as an empty header.
QByteArray ReportHeadFile::usedBytes(const TableHead_Struct& head)
{
    QByteArray out;
    if (head.m_itemNames.empty())
        return out;
    appendLine(out, QStringLiteral("-Start;"));
    appendLine(out, QStringLiteral("-StartSelfDefineHead;"));
    appendItemsAndLayout(out, head.m_itemNames, head.m_itemValues, head.m_layout);
    appendLine(out, QStringLiteral("-EndSelfDefineHead;"));
    appendLine(out, QStringLiteral("-End;"));
    return out;
}

void ReportHeadFile::parseModes(QByteArrayView bytes, std::vector<Data_SelDef_Head>& modes)
{
    TokenScanner scanner(bytes);
    Data_SelDef_Head mode;
    LayoutFill fill;
    // The first "$" token of a block is the mode's name and the later ones are items; this flag
    // tells them apart and is cleared when the block closes.
    bool named = false;
    char kind = 0;
    QByteArrayView token;
    while (scanner.next(kind, token)) {
        if (kind == '-') {
            if (token == "End")
                break;
            if (token == "StartSelfDefineHead") {
                fill.next = 0;
            } else if (token == "EndSelfDefineHead") {
                mode.m_layout = fill.layout;
                // Only a closing token appends a mode, so one cut off by "End" or by the end of
                // the bytes is lost, while those before it stay.
                if (layoutFits(mode.m_layout, mode.m_itemNames.size()))
                    modes.push_back(mode);
                mode = Data_SelDef_Head{};
                fill.reset();
                named = false;
            }
        } else if (kind == '$') {
            if (!named) {
                mode.m_strName = gbk::decode(token);
                named = true;
            } else {
                QString name, value;
                splitItem(token, name, value);
                mode.m_itemNames.push_back(name);
                mode.m_itemValues.push_back(value);
            }
        } else {
            fill.put(token);
        }
    }
}

bool ReportHeadFile::parseUsed(QByteArrayView bytes, std::vector<QString>& names,
                               std::vector<QString>& values, HeadLayout& layout)
{
    names.clear();
    values.clear();
    layout = HeadLayout{};
    // Tokens are collected in locals and moved out only after the checks, so a damaged file leaves
    // the cleared outputs empty.
    std::vector<QString> readNames, readValues;
    LayoutFill fill;
    // Set by a block start, an item or a layout value. Bytes with none of these are an empty
    // header and succeed; once it is set, the block must also be closed.
    bool content = false;
    bool closed = false;
    TokenScanner scanner(bytes);
    char kind = 0;
    QByteArrayView token;
    while (scanner.next(kind, token)) {
        if (kind == '-') {
            if (token == "End")
                break;
            if (token == "StartSelfDefineHead") {
                content = true;
            } else if (token == "EndSelfDefineHead") {
                closed = true;
            }
        } else if (kind == '$') {
            content = true;
            QString name, value;
            splitItem(token, name, value);
            readNames.push_back(name);
            readValues.push_back(value);
        } else {
            content = true;
            fill.put(token);
        }
    }
    if (!content)
        return true;
    if (!closed || !layoutFits(fill.layout, readNames.size()))
        return false;
    names = std::move(readNames);
    values = std::move(readValues);
    layout = fill.layout;
    return true;
}

bool ReportHeadFile::writeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    return writeOwnedFile(path, bytes, reason);
}

// Any result other than a completed read gives false.
bool ReportHeadFile::readFile(const QString& path, QByteArray& bytes)
{
    return readOwnedFile(path, bytes) == ReadResult::Read;
}

// The first three cells of a row are marks and the fourth is its item count. Rows {1,0,1,3} and
// {0,1,0,2} claim 5 items together, so they fit 5 items but not 4. A count of zero or less claims
// nothing and is kept out of the unsigned sum.
bool ReportHeadFile::layoutFits(const HeadLayout& layout, size_t itemCount)
{
    size_t claimed = 0;
    for (const auto& row : layout) {
        for (int slot = 0; slot < 3; ++slot)
            if (row[size_t(slot)] != 0 && row[size_t(slot)] != 1)
                return false;
        if (row[3] > 3)
            return false;
        if (row[3] > 0)
            claimed += size_t(row[3]);
    }
    return claimed <= itemCount;
}

// Splitting "a;;b;" at ";" gives "a", an empty piece and "b"; an empty text gives no pieces.
std::vector<QString> ReportHeadFile::split(const QString& text, QChar separator)
{
    std::vector<QString> pieces;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            if (start < text.size())
                pieces.push_back(text.mid(start));
            return pieces;
        }
        pieces.push_back(text.mid(start, at - start));
        start = at + 1;
    }
}
