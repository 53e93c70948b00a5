/*
 * Reads and changes one value at a time in a settings file held as raw byte lines. GetString and
 * WriteString both go through Load, which reuses m_read while the file's size and modification
 * time are unchanged; Save writes the whole file and refreshes that cache. Lines are split at line
 * feeds, so a line from a Windows file keeps its trailing carriage return. They are decoded just
 * for matching, which lets WriteString hand the untouched ones back as they were.
 */
#include "app/profilefile.h"

#include "platform/prompt.h"
#include "platform/savefile.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Files written on Windows hold the system code page (GBK); others UTF-8.
const char* const kCodePage = "GB18030";

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts lazily: hasError has its answer only once the result has become a
    // QString, so the otherwise unused variable is needed.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeLine(const QByteArray& line)
{
    if (isUtf8(line)) return QString::fromUtf8(line);
    QStringDecoder codePage(kCodePage);
    return codePage.isValid() ? QString(codePage.decode(line)) : QString::fromLatin1(line);
}

// Takes the text between the brackets: in "[UserInfo] x" the closing one is at index 9, so eight
// characters from index 1 give "UserInfo".
bool sectionLine(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) return false;
    name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

// The first equals sign splits the line, so "Name=A=B" has the value "A=B". The whole left side
// must match, so "Name1=x" is not taken for "Name".
bool keyLine(const QString& line, const QString& key, QString* value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) return false;
    if (value) *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

CProfileFile::CProfileFile(QString path) : m_path(std::move(path)) {}

const CProfileFile::Read& CProfileFile::Load() const
{
    const QFileInfo info(m_path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    // A missing file has size -1 and a null time, equal to a fresh m_read, and so counts as empty
    // without a read.
    if (size == m_read.size && modified == m_read.modified) return m_read;
    // Stamped before the read, so a change made during it is noticed next time, and a file over
    // the limit brings its message once per change, not on each lookup.
    m_read = Read{size, modified, size > kMaxBytes, {}};
    if (m_read.tooLarge) {
        AfxMessageBox(QStringLiteral("%1过大，不是程序的设置文件，未予读取！").arg(info.fileName()), MB_OK | MB_ICONSTOP);
        return m_read;
    }
    QByteArray bytes;
    if (readOwnedFile(m_path, bytes, kMaxBytes) != ReadResult::Read) return m_read;
    m_read.lines = bytes.split('\n');
    // A last line feed leaves one empty piece that is no line of the file.
    if (!m_read.lines.isEmpty() && m_read.lines.last().isEmpty()) m_read.lines.removeLast();
    return m_read;
}

bool CProfileFile::Save(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + '\n';
    m_writeFailure.clear();
    if (!writeOwnedFile(m_path, bytes, &m_writeFailure, FileAccess::OwnerOnly)) return false;
    const QFileInfo info(m_path);
    m_read = Read{info.size(), info.lastModified(), false, lines};
    return true;
}

// The first match wins, and a key with nothing after the equals sign gives an empty string, not
// def.
QString CProfileFile::GetString(const QString& section, const QString& key, const QString& def) const
{
    bool inSection = false;
    for (const QByteArray& bytes : Load().lines) {
        const QString line = decodeLine(bytes);
        QString name;
        if (sectionLine(line, name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && keyLine(line, key, &value)) {
            if (value.endsWith(QLatin1Char('\r'))) value.chop(1);
            return value;
        }
    }
    return def;
}

bool CProfileFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const Read& read = Load();
    if (read.tooLarge) {
        m_writeFailure = QStringLiteral("文件过大，不是程序的设置文件。");
        return false;
    }
    QList<QByteArray> lines = read.lines;
    // Every other line keeps its bytes; the new one is written in the file's own encoding and
    // ends as the file's lines do.
    bool utf8 = true;
    // ASCII lines pass as UTF-8, so it takes one line that is not UTF-8 to put the new entry in
    // the code page; an empty file gets UTF-8.
    for (const QByteArray& line : lines) utf8 = utf8 && isUtf8(line);
    QStringEncoder codePage(kCodePage);
    const auto encode = [&](const QString& text) {
        return utf8 || !codePage.isValid() ? text.toUtf8() : QByteArray(codePage.encode(text));
    };
    // Holds just the carriage return, as Save appends the line feed.
    const QByteArray eol = !lines.isEmpty() && lines.first().endsWith('\r') ? QByteArray("\r") : QByteArray();
    const QByteArray entry = encode(key + QLatin1Char('=') + value) + eol;
    qsizetype sectionAt = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = decodeLine(lines[i]);
        QString name;
        if (sectionLine(line, name)) {
            if (sectionAt >= 0) {
                sectionEnd = i;
                break;
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0) sectionAt = i;
            continue;
        }
        if (sectionAt >= 0 && keyLine(line, key, nullptr)) {
            const bool crlf = lines[i].endsWith('\r');
            lines[i] = encode(key + QLatin1Char('=') + value) + (crlf ? QByteArray("\r") : QByteArray());
            return Save(lines);
        }
    }
    if (sectionAt < 0) {
        lines.append(encode(QLatin1Char('[') + section + QLatin1Char(']')) + eol);
        lines.append(entry);
    } else {
        // After the section's last non-empty line.
        qsizetype at = sectionEnd;
        while (at > sectionAt + 1 && lines[at - 1].trimmed().isEmpty()) --at;
        // For the lines [A], x=1, an empty one and [B], the position steps back from 3 to 2: the
        // entry lands under x=1 and the empty line stays before [B].
        lines.insert(at, entry);
    }
    return Save(lines);
}
