#include "record/filevok.h"

#include "platform/cnum.h"
#include "platform/gbk.h"
#include "record/fileorg.h"
#include "record/testrecord.h"
#include "platform/savefile.h"

#include <QFile>

#include <algorithm>
#include <string_view>

namespace {

constexpr int kHeadLines = 15;
constexpr int kHeadLineBytes = 80;
constexpr int kGauges = 16;
constexpr int kControlWidth = 10;
constexpr int kFieldWidth = 12;
constexpr int kShortGaugeToken = 3;  // a gauge token of this many characters or fewer reads 0

bool isNumber(const QString& token)
{
    const QByteArray text = token.toLatin1();
    size_t used = 0;
    cnum::parsePrefix(std::string_view(text.constData(), size_t(text.size())), &used);
    return used > 0 && used == size_t(text.size());
}

// A time of day as the layout writes it: hours, minutes and seconds in digits.
bool isTimeOfDay(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    for (const QString& part : parts)
        if (part.isEmpty() || part.size() > 2 || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            return false;
    return true;
}

// A reading line of a real test: control, time and load where the layout puts them. A test
// with damaged lines has others, which still read (their non-numbers as 0).
bool isReadingLine(const QStringList& tokens)
{
    return tokens.size() >= 3 && isNumber(tokens[0]) && isTimeOfDay(tokens[1]) && isNumber(tokens[2]);
}

void appendField(QByteArray& out, const QByteArray& text, int width)
{
    out.append(text.left(width));
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

} // namespace

QByteArray CFileVOK::StripLastWord(const QByteArray& line)
{
    qsizetype i = line.size();
    while (i > 0 && line[i - 1] != ' ')
        --i;
    while (i > 0 && line[i - 1] == ' ')
        --i;
    return line.left(i);
}

void CFileVOK::AnsiToString(const char* text, QString& out) { out = gbk::decode(QByteArrayView(text)); }

int CFileVOK::ParseVOK(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return ParseVOKData(file.readAll());
}

int CFileVOK::ParseVOKData(const QByteArray& bytes)
{
    if (!m_pRecord)
        return 0;
    CTestRecord& rec = *m_pRecord;

    // Text mode: CR LF is one line end; a lone CR stays in the line.
    m_lines.clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype len = end - start;
        if (!last && len > 0 && bytes[end - 1] == '\r')
            --len;
        m_lines.push_back(bytes.mid(start, len));
        start = end + 1;
    }
    if (m_lines.size() < size_t(kHeadLines + 1))
        return 0;

    for (int k = 0; k < kHeadLines; ++k)
        rec.m_head[k] = gbk::decode(StripLastWord(m_lines[size_t(k)])).left(kHeadLineBytes).trimmed();
    m_lines.erase(m_lines.begin(), m_lines.begin() + kHeadLines);

    if (!CFileORG::ParseGaugeLetters(rec, rec.m_head[11]))
        return 0;

    std::vector<Data_Struct> readings;
    readings.reserve(m_lines.size());
    QStringList tokens;
    bool anyReadingLine = false;
    for (const QByteArray& raw : m_lines) {
        const QString s = gbk::decode(raw).trimmed();
        tokens = s.split(' ', Qt::SkipEmptyParts);
        // A line without control, time and load carries no reading.
        if (tokens.size() < 3)
            continue;
        anyReadingLine = anyReadingLine || isReadingLine(tokens);
        Data_Struct d;
        d.control = CFileORG::FiniteReading(cnum::atof(tokens[0]));
        d.time = tokens[1];
        d.load = CFileORG::FiniteReading(cnum::atof(tokens[2]));
        d.pressure = -1.0f;  // the layout has no oil pressure
        for (int g = 0; g < kGauges && 3 + g < tokens.size(); ++g) {
            const QString& t = tokens[3 + g];
            d.gauge[g] = t.size() > kShortGaugeToken ? CFileORG::FiniteReading(cnum::atof(t)) : 0.0f;
        }
        readings.push_back(std::move(d));
    }
    // Prose and stray bytes split into lines too; a file none of whose lines is a reading
    // is no test.
    if (!anyReadingLine)
        return 0;
    rec.TakeReadings(std::move(readings));
    return 1;
}

QByteArray CFileVOK::BuildText() const
{
    QByteArray out;
    if (!m_pRecord)
        return out;
    const CTestRecord& rec = *m_pRecord;
    for (int k = 0; k < kHeadLines; ++k) {
        out.append(gbk::fixedField(rec.m_head[k], kHeadLineBytes));
        out.append("\r\n");
    }
    // The on/off letters of the gauge line, counted from its first blank.
    char letters[kGauges] = {};
    const QString& table = rec.m_head[11];
    const qsizetype blank = table.indexOf(' ');
    int n = 0;
    for (qsizetype i = blank < 0 ? table.size() : blank; i < table.size() && n < kGauges; ++i)
        if (table.at(i) == 'T' || table.at(i) == 'F')
            letters[n++] = char(table.at(i).unicode());

    const auto& data = rec.m_allData;
    out.reserve(out.size() + qsizetype(data.size()) * 228);
    for (size_t i = 0; i < data.size(); ++i) {
        const Data_Struct& d = data[i];
        appendField(out, QByteArray::fromStdString(cnum::format("%.0f", double(d.control))), kControlWidth);
        appendField(out, gbk::encode(d.time), kFieldWidth);
        appendField(out, QByteArray::fromStdString(cnum::format("%.0f", double(d.load))), kFieldWidth);
        for (int g = 0; g < kGauges; ++g) {
            QByteArray v = QByteArray::fromStdString(cnum::format("%.2f", double(d.gauge[g])));
            if (letters[g] == 'F' && v == "0.00")
                v = "--";
            appendField(out, v, kFieldWidth);
        }
        if (i + 1 < data.size())
            out.append("\r\n");
    }
    return out;
}

int CFileVOK::WriteText(const QString& path)
{
    const QByteArray bytes = BuildText();
    return writeOwnedFile(path, bytes) ? 0 : -1;
}
