#pragma once
// Conversions between the program's strings and numbers or 8-bit (GBK) text, as the settings
// dialogs, the file readers and writers and the log use them.

#include <QByteArray>
#include <QString>

#include <cstddef>

class MathOperation {
public:
    virtual ~MathOperation() = default;

    // 1 when *value was written; -1 when the 8-bit text does not fit 120 bytes (with its
    // terminator): then a message is shown and *value keeps its old content.
    static int CStringToFloat(const QString& text, float* value);
    // Always 1. Only the first 19 bytes of the 8-bit text are read, as the fixed working
    // buffer holds; a longer text is cut between two characters.
    static int CStringToInt(const QString& text, int* value);
    // Writes the 8-bit text and a terminating zero into buffer, cut between two characters to
    // fit bufferSize; returns the number of bytes before the terminator.
    static int CStringToAnsi(const QString& text, char* buffer, std::size_t bufferSize);
    template <std::size_t N>
    static int CStringToAnsi(const QString& text, char (&buffer)[N])
    {
        return CStringToAnsi(text, buffer, N);
    }

    static constexpr int kFloatBufferBytes = 120;
    static constexpr int kIntBufferBytes = 20;
};
