#pragma once
// The error an office document raises when it refuses a call (a bookmark it does not have,
// a cell outside its table, a picture it cannot read, a path it cannot save to), as an
// automation server raises its dispatch exception. The command that drives the document
// reports the text.

#include <QString>

#include <stdexcept>

namespace office {

class DispatchError : public std::runtime_error {
public:
    explicit DispatchError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace office
