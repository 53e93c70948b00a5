/*
 * Writes the table to a comma-separated text file and rebuilds it from one. Saving turns the rows
 * into lines one by one and checks the stream once at the end. Loading replaces the present table:
 * the first line makes the columns, and the lines after it become rows, so the columns exist
 * before any cell is filled. Failures are shown in a message box and returned as FALSE.
 */
#include "grid/gridctrl.h"

#include "platform/prompt.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
constexpr qint64 kMaxLoadLine = 1024;

void ShowFileError(const QFile& file)
{
    AfxMessageBox(QStringLiteral("无法打开文件“%1”：%2").arg(file.fileName(), file.errorString()),
                  MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

QString CGridCtrl::RowAsCsvLine(int nRow) const
{
    QStringList fields;
    fields.reserve(m_nColCount);
    for (int col = 0; col < m_nColCount; ++col) fields << GetItemText(nRow, col);
    return fields.join(QLatin1Char(',')) + QLatin1Char('\n');
}

BOOL CGridCtrl::Save(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ShowFileError(file);
        return FALSE;
    }
    // The heading row is the first line and is written once, so that Load reads the file back
    // into the same table.
    QTextStream out(&file);
    for (int row = 0; row < m_nRowCount; ++row) out << RowAsCsvLine(row);
    // The stream buffers its output, so without this flush a write error could surface only after
    // the checks below.
    out.flush();
    if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        AfxMessageBox(QStringLiteral("Unable to save grid list"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CGridCtrl::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowFileError(file);
        return FALSE;
    }
    // Comes after the open, so a file that cannot be opened leaves the present table alone.
    RemoveAllCells();
    static const QRegularExpression separators(QStringLiteral("[\t,\n]"));
    bool headings = true;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine(kMaxLoadLine + 1);
        if (raw.isEmpty() && file.error() != QFileDevice::NoError) {
            AfxMessageBox(QStringLiteral("Unable to load grid data"), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        QString line = QString::fromUtf8(raw);
        // The newline is also a separator: left on, "a,b" would split into three fields and add an
        // empty column.
        if (line.endsWith(QLatin1Char('\n'))) line.chop(1);
        const QStringList fields = line.split(separators);
        if (headings) {
            for (const QString& heading : fields) InsertColumn(heading, 0x25);
            headings = false;
            continue;
        }
        const int row = InsertRow(fields.value(0));
        // Fields beyond the last column are dropped: with 3 columns, a line of 5 fields fills
        // columns 0 to 2.
        for (int col = 1; col < fields.size() && col < m_nColCount; ++col) SetItemText(row, col, fields[col]);
    }
    AutoSizeColumns();
    return TRUE;
}
