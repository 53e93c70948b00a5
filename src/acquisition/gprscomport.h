#pragma once
// The serial port of the GPRS modem. The modem is transparent: packets go out as they are
// and the upload server's 28-byte replies come back on the same line. 57600 baud, 8N1.

#include "acquisition/netlib/termiostransport.h"

#include <QString>

#include <mutex>

class CGprsComPort {
public:
    static constexpr int kBaud = 57600;
    static constexpr int kReplyLength = 28;
    // Total wait of one read, and of one write plus 1 ms per byte (ms).
    static constexpr int kReadTotalMs = 5000;
    static constexpr int kWriteTotalMs = 5000;

    CGprsComPort() = default;
    ~CGprsComPort();
    CGprsComPort(const CGprsComPort&) = delete;
    CGprsComPort& operator=(const CGprsComPort&) = delete;

    // The device a port choice names: a bare number n is the n-th serial port of the system
    // (1-based, in number order), standing in for "COMn"; anything else is a device path.
    // Empty when the number names no port.
    static QString DeviceOf(const QString& choice);
    // A device path: /dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal.
    bool Open(const QString& device);
    bool Close();
    bool IsOpen() const;
    QString DeviceName() const;

    // One read of at most count bytes: it gathers until count bytes are there or the total
    // read time is up. The count read (a NUL follows them; buffer holds count + 1), 0 after
    // a line error, -1 when the port is closed.
    int ReadSome(char* buffer, int count);
    // The count written; 0 for count 0; -1 when closed, data is null or the line fails.
    int Write(const char* data, int count);
    // Exactly 28 bytes in up to tries reads (300 ms apart): 28, or -1 with the input purged.
    // buffer holds 29 bytes.
    int ReadReply(char* buffer, int tries);
    // Drops what was received and not yet read.
    void PurgeInput();

    // Tests shorten every wait of the port by this factor.
    void SetTimeScale(double scale) { m_timeScale = scale; }

private:
    int Scaled(int ms) const;
    mutable std::mutex m_mutex;   // open and close against the sends of another thread
    CTermiosTransport m_transport;
    bool m_bOpen = false;
    QString m_device;
    double m_timeScale = 1.0;
};
