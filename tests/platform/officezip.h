#pragma once
// Reads a saved Office file back with libzip alone, for checks of its parts.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <pugixml.hpp>
#include <zip.h>

#include <map>

namespace officetest {

// The parts of the zip; empty when the file is not a readable zip.
inline std::map<QString, QByteArray> readZip(const QString& path)
{
    std::map<QString, QByteArray> parts;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
        }
        parts[QString::fromUtf8(st.name)] = bytes;
    }
    zip_close(za);
    return parts;
}

inline bool parseXml(pugi::xml_document& doc, const QByteArray& bytes)
{
    return doc.load_buffer(bytes.constData(), size_t(bytes.size()));
}

// The part is well-formed XML 1.0: a conforming parser (Qt's) reads it to its end, which it
// refuses for characters XML does not allow, written raw or as references.
inline bool strictXml(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace officetest
