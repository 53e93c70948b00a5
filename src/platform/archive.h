#pragma once
// The binary archive layout of the class library: little-endian numbers, one byte for bool
// and BYTE, and its length-prefixed strings. A short read throws CArchiveException, which
// the caller that reads an archive catches; nothing is read past the end of the data.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

class CArchiveException : public std::exception {
public:
    enum Cause { endOfFile = 1, badIndex = 2, badSchema = 3, badLength = 4 };
    explicit CArchiveException(Cause cause) : m_cause(cause) {}
    Cause m_cause;
    const char* what() const noexcept override { return "archive read failed"; }
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // Storing appends to *buffer; loading reads *buffer from its start.
    CArchive(QByteArray* buffer, Mode mode) : m_buffer(buffer), m_mode(mode) {}

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_buffer->size() - m_pos; }

    CArchive& operator<<(int32_t v) { return putLE(uint32_t(v), 4); }
    CArchive& operator<<(uint32_t v) { return putLE(v, 4); }
    CArchive& operator<<(int16_t v) { return putLE(uint16_t(v), 2); }
    CArchive& operator<<(uint16_t v) { return putLE(v, 2); }
    CArchive& operator<<(uint8_t v) { return putLE(v, 1); }
    CArchive& operator<<(bool v) { return putLE(v ? 1u : 0u, 1); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const QString& v);   // the Unicode form: FF FE FF, length, UTF-16LE

    CArchive& operator>>(int32_t& v) { v = int32_t(getLE(4)); return *this; }
    CArchive& operator>>(uint32_t& v) { v = uint32_t(getLE(4)); return *this; }
    CArchive& operator>>(int16_t& v) { v = int16_t(getLE(2)); return *this; }
    CArchive& operator>>(uint16_t& v) { v = uint16_t(getLE(2)); return *this; }
    CArchive& operator>>(uint8_t& v) { v = uint8_t(getLE(1)); return *this; }
    CArchive& operator>>(bool& v) { v = getLE(1) != 0; return *this; }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(QString& v);          // Unicode form, or the plain 8-bit form (GBK)

    void Write(const void* data, qsizetype size);
    // Reads exactly size bytes or throws.
    void Read(void* data, qsizetype size);

private:
    CArchive& putLE(uint64_t v, int bytes);
    uint64_t getLE(int bytes);
    void need(qsizetype bytes) const;
    uint32_t readStringLength(bool* unicode);

    QByteArray* m_buffer;
    Mode m_mode;
    qsizetype m_pos = 0;
};
