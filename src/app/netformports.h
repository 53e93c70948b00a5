#pragma once
// What the network dialogs share: the serial-port list (device paths, each with the port's
// friendly name), the mapping of a bare port number to a listed port, and the numeric keypad
// that touch mode opens over a drop-down list.

#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace netform {

struct PortItem {
    QString path;          // device path the library opens
    QString description;   // friendly name of the port
};

// The machine's serial ports in name order; a test may install its own list.
QList<PortItem> ListPorts();
using PortLister = std::function<QList<PortItem>()>;
void SetPortLister(PortLister lister);

// Fills a port list and selects `current` (a path, or the 1-based number of a listed port
// as older settings files hold it); otherwise the first item, or the last when selectLast.
void FillPortList(QComboBox* combo, const QString& current, bool selectLast);
// Fills a list with items and selects the one equal to current, else the first.
void FillList(QComboBox* combo, const QStringList& items, const QString& current);

// The device path a port text names: a bare number n is the n-th listed port, anything
// else is taken as a path. Empty when a number names no listed port.
QString ResolvePort(const QString& text);

// A line that says which device the port list's text opens, kept up to date as the text
// changes: "打开设备：<path>", or "没有第n个串口" for a number that names no listed port.
QLabel* MakeDeviceLine(QWidget* parent, QComboBox* port);

// An editable drop-down list with a control id: a value may be typed, or entered on the
// keypad in touch mode.
QComboBox* MakeEditableList(QWidget* parent, int id);
// The dialogs' "确定" (id IDOK, running onOk) and "取消" buttons, at the right of a row.
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, const std::function<void()>& onOk);

// In touch mode a list of the dialog that takes the focus opens the numeric keypad over it;
// the confirmed value becomes the list's text.
void InstallTouchKeypad(QDialog* dialog, const QList<QComboBox*>& combos);

} // namespace netform
