#pragma once
// An Office Open XML package held in memory: its parts by name, read from and written to a
// zip file.

#include <QByteArray>
#include <QString>

#include <map>

namespace office {

class OpcPackage {
public:
    // False when the bytes are not a readable zip; error says why.
    bool load(const QByteArray& zipBytes, QString* error = nullptr);
    bool loadFile(const QString& path, QString* error = nullptr);
    // The package as zip bytes ([Content_Types].xml first); empty on failure.
    QByteArray toZip(QString* error = nullptr) const;
    // Written through a temporary file: a failed save leaves an existing file as it was.
    bool saveFile(const QString& path, QString* error = nullptr) const;

    bool has(const QString& name) const { return m_parts.count(name) != 0; }
    QByteArray part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& bytes) { m_parts[name] = bytes; }
    const std::map<QString, QByteArray>& parts() const { return m_parts; }

private:
    std::map<QString, QByteArray> m_parts;
};

} // namespace office
