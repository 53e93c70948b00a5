/*
 * Holds the parts of a zip package by name and converts between them and zip bytes with libzip. A
 * part is either whole bytes in m_parts or a PartSource in m_sources that is pulled piece by
 * piece. load() fills m_parts from an archive; toZip() registers both kinds with an in-memory
 * archive, and their contents are not read until zip_close(), which calls readStream for the
 * streamed ones. loadFile() and saveFile() add the file access around these two.
 */
#include "platform/office/opcpackage.h"
#include "platform/savefile.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace office {

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");

QString zipError(zip_error_t* err)
{
    return QString::fromUtf8(zip_error_strerror(err));
}

// libzip reads a streamed part through this: it keeps one piece of the part at a time.
struct Stream {
    std::shared_ptr<PartSource> source;
    QByteArray piece;
    qsizetype at = 0;
    bool done = false;
    zip_error_t error;
};

zip_int64_t readStream(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<Stream*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->source->rewind();
        s->piece.clear();
        s->at = 0;
        s->done = false;
        return 0;
    case ZIP_SOURCE_READ: {
        // next() appends to the piece and returns false at the end, so bytes may remain when done
        // is set. With len 8192 and a 5000-byte piece read up to 3000, the 3000 used bytes are
        // dropped and more is added to the 2000 left until 8192 are there. Once the source is
        // exhausted the rest is handed out, then 0, which libzip takes as the end.
        while (s->piece.size() - s->at < qsizetype(len) && !s->done) {
            s->piece.remove(0, s->at);
            s->at = 0;
            s->done = !s->source->next(s->piece);
        }
        const qsizetype n = std::min<qsizetype>(qsizetype(len), s->piece.size() - s->at);
        std::memcpy(data, s->piece.constData() + s->at, size_t(n));
        s->at += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        s->piece = QByteArray();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = fixedPartTime();
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        // libzip sends this last, when the source's final reference goes, so once
        // zip_source_function has succeeded the Stream is deleted here and nowhere else.
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

// Every part carries the first date a zip can hold, as Office writes them: the same parts
// always give the same bytes, whatever the clock says.
time_t fixedPartTime()
{
    // tm_year counts from 1900 and tm_mon stays 0, giving 1 January 1980 at midnight local time.
    // Zip stores local time, so the entry's date is the same in any time zone.
    std::tm first{};
    first.tm_year = 80;
    first.tm_mday = 1;
    first.tm_isdst = -1;
    return std::mktime(&first);
}

bool OpcPackage::load(const QByteArray& zipBytes, QString* error)
{
    m_parts.clear();
    zip_error_t err;
    zip_error_init(&err);
    // The 0 means libzip neither copies nor frees the buffer, so zipBytes must outlive the
    // archive.
    zip_source_t* src = zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()),
                                                 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    if (!za) {
        if (error) *error = zipError(&err);
        // A failed open leaves src with the caller; a successful one hands it to za.
        if (src) zip_source_free(src);
        zip_error_fini(&err);
        return false;
    }
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            ok = false;
            break;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue;
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        if (got != zip_int64_t(st.size)) {
            ok = false;
            break;
        }
        m_parts[name] = bytes;
    }
    if (!ok) {
        if (error) *error = QString::fromUtf8(zip_strerror(za));
        m_parts.clear();
    }
    zip_discard(za);
    zip_error_fini(&err);
    return ok;
}

bool OpcPackage::loadFile(const QString& path, QString* error)
{
    QByteArray bytes;
    if (readOwnedFile(path, bytes) != ReadResult::Read) {
        if (error) *error = QStringLiteral("文件 %1 不存在、不是普通文件或无法读取。").arg(path);
        return false;
    }
    return load(bytes, error);
}

QByteArray OpcPackage::part(const QString& name) const
{
    // A streamed part is rewound and gathered whole in memory. An unknown name gives an empty
    // array, just as an empty part does.
    if (const auto s = m_sources.find(name); s != m_sources.end()) {
        QByteArray all;
        s->second->rewind();
        while (s->second->next(all)) {}
        return all;
    }
    const auto it = m_parts.find(name);
    return it == m_parts.end() ? QByteArray() : it->second;
}

void OpcPackage::setPart(const QString& name, const QByteArray& bytes)
{
    // A name must live in just one of the two maps: otherwise part() would go on returning the old
    // source, and toZip() would list the name twice.
    m_sources.erase(name);
    m_parts[name] = bytes;
}

void OpcPackage::setPart(const QString& name, std::shared_ptr<PartSource> source)
{
    m_parts.erase(name);
    m_sources[name] = std::move(source);
}

QByteArray OpcPackage::toZip(QString* error) const
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_TRUNCATE, &err) : nullptr;
    if (!za) {
        if (error) *error = zipError(&err);
        if (src) zip_source_free(src);
        zip_error_fini(&err);
        return {};
    }
    // Closing or discarding the archive drops its reference to src; the extra one keeps the buffer
    // readable afterwards and is released once on every path below.
    zip_source_keep(src);
    // Readers look for the content types first.
    std::vector<QString> order;
    if (has(kContentTypes))
        order.push_back(kContentTypes);
    for (const auto& entry : m_parts)
        if (entry.first != kContentTypes) order.push_back(entry.first);
    for (const auto& entry : m_sources)
        if (entry.first != kContentTypes) order.push_back(entry.first);
    bool ok = true;
    for (const QString& name : order) {
        zip_source_t* data = nullptr;
        if (const auto s = m_sources.find(name); s != m_sources.end()) {
            auto* stream = new Stream{s->second, {}, 0, false, {}};
            zip_error_init(&stream->error);
            data = zip_source_function(za, readStream, stream);
            if (!data) {
                zip_error_fini(&stream->error);
                delete stream;
            }
        } else {
            // The bytes are not copied, so m_parts must stay unchanged until zip_close() has read
            // them.
            const QByteArray& bytes = m_parts.at(name);
            data = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        }
        const zip_int64_t index = data ? zip_file_add(za, name.toUtf8().constData(), data,
                                                      ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only on success; freeing it here also deletes a
            // Stream through ZIP_SOURCE_FREE.
            if (data) zip_source_free(data);
            ok = false;
            break;
        }
        zip_file_set_mtime(za, zip_uint64_t(index), fixedPartTime(), 0);
        // The fastest deflate: the parts are repetitive XML that packs well at any level.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (!ok) {
        if (error) *error = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        zip_source_free(src);
        zip_error_fini(&err);
        return {};
    }
    if (zip_close(za) != 0) {
        if (error) *error = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        zip_source_free(src);
        zip_error_fini(&err);
        return {};
    }
    QByteArray out;
    zip_stat_t st;
    if (zip_source_stat(src, &st) == 0 && zip_source_open(src) == 0) {
        out.resize(qsizetype(st.size));
        // A short read empties the result, and an empty result is how saveFile() recognises
        // failure.
        if (zip_source_read(src, out.data(), st.size) != zip_int64_t(st.size))
            out.clear();
        zip_source_close(src);
    }
    zip_source_free(src);
    zip_error_fini(&err);
    if (out.isEmpty() && error)
        *error = QStringLiteral("zip archive could not be read back");
    return out;
}

bool OpcPackage::saveFile(const QString& path, QString* error) const
{
    // The zip is built whole before the file is touched, so a failed build leaves the file at path
    // as it was.
    const QByteArray bytes = toZip(error);
    if (bytes.isEmpty())
        return false;
    return writeOwnedFile(path, bytes, error);
}

} // namespace office
