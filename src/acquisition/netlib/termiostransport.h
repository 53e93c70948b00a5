#pragma once
// A serial device opened with termios: raw mode, the given speed, data bits, parity and
// stop bits, RTS raised where the device has it (a pseudo-terminal has not).

#include "acquisition/netlib/nettransport.h"

#include <string>

class CTermiosTransport : public INetTransport {
public:
    ~CTermiosTransport() override;
    // parity 0 or 'N' none, 'E' even, 'O' odd; false when the device cannot be opened or
    // configured, with the reason in LastError().
    bool Open(const std::string& path, int baud, char parity, int dataBits, int stopBits);
    const std::string& LastError() const override { return m_error; }

    int Read(BYTE* buffer, int capacity) override;
    int Write(const BYTE* bytes, int count) override;
    void SetTimeout(int milliseconds) override { m_timeoutMs = milliseconds; }
    void Purge() override;
    void Close() override;

private:
    int m_fd = -1;
    int m_timeoutMs = 1000;
    std::string m_error;
};
