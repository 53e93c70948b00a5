#pragma once
// The two 8-bit (GBK) text forms of the report-header definition files: the named modes of
// one header kind, and the header in use of one kind. Lines end with CR LF; a token starts
// at "-", "$" or "#" and runs to the next ";".

#include "report/tablehead.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class ReportHeadFile {
public:
    static constexpr int kLayoutCells = 40;

    // The whole file of the head's named modes.
    static QByteArray modesBytes(const TableHead_Struct& head);
    // The file of the head's header in use; empty when it has no items.
    static QByteArray usedBytes(const TableHead_Struct& head);

    // Appends the complete, consistent modes of the file to modes. An unclosed block or a
    // block whose layout claims more items than it holds is dropped.
    static void parseModes(QByteArrayView bytes, std::vector<Data_SelDef_Head>& modes);
    // Reads the header in use into names, values and layout (all cleared first). False when
    // the file holds a damaged block (unclosed, or a layout that does not fit its items);
    // everything then stays empty. A file without any block is an empty header.
    static bool parseUsed(QByteArrayView bytes, std::vector<QString>& names,
                          std::vector<QString>& values, HeadLayout& layout);

    // Whole-file access; the write goes through a temporary file, so a failed write leaves
    // the old file. False when the file cannot be written or read.
    static bool writeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
    static bool readFile(const QString& path, QByteArray& bytes);

    // A layout the header printing can lay out over itemCount items: slot marks 0 or 1,
    // row counts up to 3, and no more items claimed than there are.
    static bool layoutFits(const HeadLayout& layout, size_t itemCount);

    // The pieces between separators; an empty piece between two separators is kept, a last
    // piece after the final separator only when it is not empty.
    static std::vector<QString> split(const QString& text, QChar separator);
};
