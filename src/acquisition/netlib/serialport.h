#pragma once
// The library's serial port: a transport (a real device, or any INetTransport) with a port
// thread of its own that reads every received byte and performs every write, reporting
// both to the master thread's message queue.

#include "acquisition/netlib/nettransport.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CNetMessageQueue;

class CSerialPort {
public:
    CSerialPort() = default;
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the device with the settings (parity 0 is none); the event mask is kept for
    // the record, the write buffer size bounds one write. A running port thread is ended
    // first. 1, or 0 when the port cannot be opened.
    int Open(const std::string& port, int baud, char parity, int dataBits, int stopBits, DWORD commEvents,
             int writeBufferSize);
    // The same over a transport that is already open (tests, other links).
    int Open(std::unique_ptr<INetTransport> transport, int writeBufferSize);
    // Starts the port thread reporting to the queue; its id in *threadId. 1, or 0.
    int StartPortThread(CNetMessageQueue* consumer, DWORD* threadId);
    // Hands n bytes to the port thread and returns at once; completion comes as a
    // WriteDone message. Writes queue up in order; none replaces another.
    void QueueWrite(const BYTE* bytes, int n);
    // Stops the port thread and closes the port.
    void Shutdown();
    // The port thread stops taking writes and reading the line until resumed (a write or
    // read under way ends first); what is queued meanwhile goes out after. Both answer 1.
    int ResumePortThread();
    int SuspendPortThread();

    bool IsOpen() const { return m_transport != nullptr; }
    // Who is told of a failing port: the text of the port's error box ("Application Error").
    // Without one the text only goes to the trace.
    using ErrorHandler = void (*)(const std::string& text);
    static void SetErrorHandler(ErrorHandler handler);
    // Settings string of the last Open, "baud=%d parity=%c data=%d stop=%d".
    const std::string& Settings() const { return m_settings; }
    const std::string& LastError() const { return m_error; }

private:
    void PortThreadProc();
    // Waits while the thread is suspended; false once the port shuts down.
    bool WaitWhileSuspended();
    void ReportError(const char* callName, const std::string& detail);
    // A read or write that failed for good: reported once, and the consumer is told.
    void LineBroken(const char* callName);

    std::unique_ptr<INetTransport> m_transport;
    std::thread m_thread;
    std::atomic<bool> m_shutdown{false};
    std::mutex m_suspendLock;
    std::condition_variable m_suspendChanged;
    bool m_suspended = false;
    std::atomic<int> m_threadAlive{0};
    CNetMessageQueue* m_consumer = nullptr;
    std::mutex m_writeLock;
    std::deque<std::vector<BYTE>> m_writes;
    int m_writeBufferSize = 1024;
    DWORD m_commEvents = 0;
    std::string m_settings;
    std::string m_portName;
    std::string m_error;
};
