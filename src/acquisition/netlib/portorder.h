#pragma once
// The machine's serial ports in the order of their numbers: a port typed as a bare number n
// is the n-th of this order, the same device in every dialog and in the library.

#include <QList>
#include <QSerialPortInfo>
#include <QString>

namespace netlib {

// ttyS2 before ttyS10: names compare by their text before the trailing digits, then by the
// number those digits make.
bool PortNameBefore(const QString& a, const QString& b);
// The system's serial ports in that order.
QList<QSerialPortInfo> PortsInNumberOrder();
// What a port dialog says it opens for a port text and the device it resolves to (empty
// when a number names no port): "打开设备：<device>", or "没有第n个串口".
QString DeviceLine(const QString& portText, const QString& device);

} // namespace netlib
