#include "platform/office/opcpackage.h"

#include <QFile>
#include <QSaveFile>

#include <zip.h>

#include <memory>

namespace office {

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");

QString zipError(zip_error_t* err)
{
    return QString::fromUtf8(zip_error_strerror(err));
}

} // namespace

bool OpcPackage::load(const QByteArray& zipBytes, QString* error)
{
    m_parts.clear();
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()),
                                                 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    if (!za) {
        if (error) *error = zipError(&err);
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    return load(file.readAll(), error);
}

QByteArray OpcPackage::part(const QString& name) const
{
    const auto it = m_parts.find(name);
    return it == m_parts.end() ? QByteArray() : it->second;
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
    zip_source_keep(src);
    // Readers look for the content types first.
    std::vector<const std::pair<const QString, QByteArray>*> order;
    if (auto it = m_parts.find(kContentTypes); it != m_parts.end())
        order.push_back(&*it);
    for (const auto& entry : m_parts)
        if (entry.first != kContentTypes)
            order.push_back(&entry);
    bool ok = true;
    for (const auto* entry : order) {
        zip_source_t* data = zip_source_buffer(za, entry->second.constData(),
                                               zip_uint64_t(entry->second.size()), 0);
        const zip_int64_t index = data ? zip_file_add(za, entry->first.toUtf8().constData(), data,
                                                      ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            ok = false;
            break;
        }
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
    const QByteArray bytes = toZip(error);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace office
