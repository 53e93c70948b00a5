#include "app/profilefile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool sectionLine(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) return false;
    name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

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

QStringList CProfileFile::Load() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    // A last line feed leaves one empty piece that is no line of the file.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool CProfileFile::Save(const QStringList& lines) const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toUtf8() + '\n';
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) return false;
    return QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString CProfileFile::GetString(const QString& section, const QString& key, const QString& def) const
{
    bool inSection = false;
    for (const QString& line : Load()) {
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
    QStringList lines = Load();
    // New lines end as the file's lines do.
    const QString eol = !lines.isEmpty() && lines.first().endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
    const QString entry = key + QLatin1Char('=') + value + eol;
    qsizetype sectionAt = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (sectionLine(lines[i], name)) {
            if (sectionAt >= 0) {
                sectionEnd = i;
                break;
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0) sectionAt = i;
            continue;
        }
        if (sectionAt >= 0 && keyLine(lines[i], key, nullptr)) {
            const bool crlf = lines[i].endsWith(QLatin1Char('\r'));
            lines[i] = key + QLatin1Char('=') + value + (crlf ? QStringLiteral("\r") : QString());
            return Save(lines);
        }
    }
    if (sectionAt < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']') + eol);
        lines.append(entry);
    } else {
        // After the section's last non-empty line.
        qsizetype at = sectionEnd;
        while (at > sectionAt + 1 && lines[at - 1].trimmed().isEmpty()) --at;
        lines.insert(at, entry);
    }
    return Save(lines);
}
