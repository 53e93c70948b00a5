#pragma once
// One byte stream to the acquisition line: the real serial port, or a simulated peer in
// the tests. The port thread and the protocol code know only this.

#include "platform/wintypes.h"

#include <string>

class INetTransport {
public:
    virtual ~INetTransport() = default;
    // Waits up to the timeout for bytes and reads what is there: the count, 0 when
    // nothing came, -1 when the stream is broken.
    virtual int Read(BYTE* buffer, int capacity) = 0;
    // Writes all bytes or fails: the count written, -1 on error.
    virtual int Write(const BYTE* bytes, int count) = 0;
    virtual void SetTimeout(int milliseconds) = 0;
    // Drops what was received and not yet read, and what is still to be sent.
    virtual void Purge() = 0;
    virtual void Close() = 0;
    // The system's words for the last failure.
    virtual const std::string& LastError() const = 0;
};
