#pragma once
// An Office Open XML package held in memory: its parts by name, read from and written to a
// zip file.

#include <QByteArray>
#include <QString>

#include <ctime>
#include <map>
#include <memory>

namespace office {

// The date every part of the packages we write carries, the first a zip can hold.
time_t fixedPartTime();

// A part made while it is zipped, so that a large part never stands whole in memory.
class PartSource {
public:
    virtual ~PartSource() = default;
    // Starts again from the beginning.
    virtual void rewind() = 0;
    // Appends the next piece of the part to chunk; false once the part is complete.
    virtual bool next(QByteArray& chunk) = 0;
};

class OpcPackage {
public:
    // False when the bytes are not a readable zip; error says why.
    bool load(const QByteArray& zipBytes, QString* error = nullptr);
    bool loadFile(const QString& path, QString* error = nullptr);
    // The package as zip bytes ([Content_Types].xml first); empty on failure.
    QByteArray toZip(QString* error = nullptr) const;
    // Written through a temporary file: a failed save leaves an existing file as it was.
    bool saveFile(const QString& path, QString* error = nullptr) const;

    bool has(const QString& name) const { return m_parts.count(name) != 0 || m_sources.count(name) != 0; }
    QByteArray part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& bytes);
    void setPart(const QString& name, std::shared_ptr<PartSource> source);

private:
    std::map<QString, QByteArray> m_parts;
    std::map<QString, std::shared_ptr<PartSource>> m_sources;
};

} // namespace office
