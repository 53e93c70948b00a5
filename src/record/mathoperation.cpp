/*
 * Encodes text to GBK bytes, then parses a number from them or copies them out; over-long input is
 * refused for floats but cut for integers and buffers.
 */
#include "record/mathoperation.h"

#include "platform/cnum.h"
#include "platform/gbk.h"
#include "platform/prompt.h"

#include <cstring>

int MathOperation::CStringToFloat(const QString& text, float* value)
{
    const QByteArray bytes = gbk::encode(text);
    // Counting the terminator, 119 bytes pass and 120 are refused.
    if (bytes.size() + 1 > kFloatBufferBytes) {
        prompt().MessageBox(QStringLiteral("您所输入的数据严重超出范围！程序将记录上次有效的数据"),
                            QStringLiteral("ERROR"), MB_OK);
        return -1;
    }
    *value = static_cast<float>(cnum::atof(std::string_view(bytes.constData(), size_t(bytes.size()))));
    return 1;
}

int MathOperation::CStringToInt(const QString& text, int* value)
{
    const QByteArray bytes = gbk::encodeCut(text, kIntBufferBytes - 1);
    *value = cnum::atoi(std::string_view(bytes.constData(), size_t(bytes.size())));
    return 1;
}

int MathOperation::CStringToAnsi(const QString& text, char* buffer, std::size_t bufferSize)
{
    // A zero size must stop here, since the unsigned bufferSize - 1 below would wrap around.
    if (buffer == nullptr || bufferSize == 0)
        return 0;
    const QByteArray bytes = gbk::encodeCut(text, int(bufferSize - 1));
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    // The cut left room for this byte.
    buffer[bytes.size()] = 0;
    return int(bytes.size());
}
