/*
 * Sorts the system's serial ports by splitting each name into text and trailing number, and words
 * the line that tells which device a port text opens.
 */
#include "acquisition/netlib/portorder.h"

#include <algorithm>

namespace netlib {

namespace {

struct NumberedName {
    QStringView stem;
    qulonglong number = 0;
    bool numbered = false;
};

// The stem is a view into name, so the result must not outlive the string.
NumberedName split(const QString& name)
{
    qsizetype digits = name.size();
    while (digits > 0 && name[digits - 1].isDigit()) --digits;
    NumberedName n{QStringView(name).left(digits)};
    // More digits than a number holds keep the text order.
    if (digits < name.size() && name.size() - digits <= 18) {
        n.number = QStringView(name).mid(digits).toULongLong();
        n.numbered = true;
    }
    return n;
}

} // namespace

bool PortNameBefore(const QString& a, const QString& b)
{
    const NumberedName x = split(a);
    const NumberedName y = split(b);
    if (const int c = x.stem.compare(y.stem); c != 0) return c < 0;
    // With equal stems, the name without a usable number comes first.
    if (x.numbered != y.numbered) return !x.numbered;
    if (x.number != y.number) return x.number < y.number;
    // ttyS2 and ttyS02 tie up to here; the full text keeps the order strict, as std::sort
    // requires.
    return a < b;
}

QList<QSerialPortInfo> PortsInNumberOrder()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return PortNameBefore(a.portName(), b.portName());
    });
    return ports;
}

QString DeviceLine(const QString& portText, const QString& device)
{
    const QString trimmed = portText.trimmed();
    if (trimmed.isEmpty()) return QString();
    if (device.isEmpty()) return QStringLiteral("没有第%1个串口").arg(trimmed);
    return QStringLiteral("打开设备：") + device;
}

} // namespace netlib
