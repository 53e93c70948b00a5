/*
 * Runs a transport from a thread of its own. Writes enter a locked queue from any thread; the port
 * thread sends them one at a time, reads the line in between, and posts results, received bytes
 * and a broken line to the consumer's queue. A port is opened first and its thread started second;
 * shutting down ends the thread before the transport is closed.
 */
#include "acquisition/netlib/serialport.h"

#include "acquisition/netlib/netmessagequeue.h"
#include "acquisition/netlib/termiostransport.h"

#include <QDebug>

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The port thread waits this long for bytes before it looks for writes again; at 4800
// baud one byte takes about 2 ms.
constexpr int kReadPollMs = 5;
constexpr int kReadChunk = 256;

std::atomic<CSerialPort::ErrorHandler> g_errorHandler{nullptr};

} // namespace

void CSerialPort::SetErrorHandler(ErrorHandler handler) { g_errorHandler = handler; }

CSerialPort::~CSerialPort() { Shutdown(); }

int CSerialPort::Open(const std::string& port, int baud, char parity, int dataBits, int stopBits,
                      DWORD commEvents, int writeBufferSize)
{
    Shutdown();
    const char p = parity == 0 ? 'N' : parity;
    char settings[64];
    std::snprintf(settings, sizeof settings, "baud=%d parity=%c data=%d stop=%d", baud, p, dataBits, stopBits);
    m_settings = settings;
    m_portName = port;
    m_commEvents = commEvents;
    auto transport = std::make_unique<CTermiosTransport>();
    if (!transport->Open(port, baud, p, dataBits, stopBits)) {
        m_error = transport->LastError();
        qDebug("open uart port err: %s", m_error.c_str());
        return 0;
    }
    qDebug("Initialisation for communication port %s completed.", port.c_str());
    return Open(std::move(transport), writeBufferSize);
}

int CSerialPort::Open(std::unique_ptr<INetTransport> transport, int writeBufferSize)
{
    if (!transport) return 0;
    Shutdown();
    m_transport = std::move(transport);
    m_writeBufferSize = writeBufferSize > 0 ? writeBufferSize : 1024;
    m_transport->SetTimeout(kReadPollMs);
    return 1;
}

int CSerialPort::StartPortThread(CNetMessageQueue* consumer, DWORD* threadId)
{
    // A thread that ended by itself after a broken line is still joinable, so the port has to be
    // opened again before a new start.
    if (!m_transport || !consumer || m_thread.joinable()) return 0;
    m_consumer = consumer;
    {
        std::lock_guard<std::mutex> lock(m_suspendLock);
        m_shutdown = false;
        m_suspended = false;
    }
    // Set before the thread starts, or a thread that ends at once would have its 0 overwritten.
    m_threadAlive = 1;
    try {
        m_thread = std::thread(&CSerialPort::PortThreadProc, this);
    } catch (const std::system_error&) {
        m_threadAlive = 0;
        return 0;
    }
    // A hash of the C++ thread id, not the system's thread number.
    if (threadId) *threadId = DWORD(std::hash<std::thread::id>{}(m_thread.get_id()));
    return 1;
}

void CSerialPort::QueueWrite(const BYTE* bytes, int n)
{
    {
        std::lock_guard<std::mutex> lock(m_writeLock);
        m_writes.emplace_back(bytes, bytes + (n > 0 ? n : 0));
    }
}

int CSerialPort::SuspendPortThread()
{
    std::lock_guard<std::mutex> lock(m_suspendLock);
    m_suspended = true;
    qDebug("Thread suspended\n");
    return 1;
}

int CSerialPort::ResumePortThread()
{
    {
        std::lock_guard<std::mutex> lock(m_suspendLock);
        m_suspended = false;
    }
    m_suspendChanged.notify_all();
    qDebug("Thread resumed\n");
    return 1;
}

bool CSerialPort::WaitWhileSuspended()
{
    std::unique_lock<std::mutex> lock(m_suspendLock);
    // Shutdown also ends the wait, so a suspended thread can be joined.
    m_suspendChanged.wait(lock, [this] { return !m_suspended || m_shutdown; });
    return !m_shutdown;
}

void CSerialPort::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_suspendLock);
        // Changed under the lock, so the notification cannot fall between the waiting thread's
        // check and its sleep.
        m_shutdown = true;
    }
    m_suspendChanged.notify_all();
    // The port thread uses the transport without a lock, so it must have ended before the
    // transport is closed and freed.
    if (m_thread.joinable()) m_thread.join();
    m_threadAlive = 0;
    if (m_transport) {
        m_transport->Close();
        m_transport.reset();
    }
    std::lock_guard<std::mutex> lock(m_writeLock);
    // Writes not yet taken are dropped without a WriteDone message.
    m_writes.clear();
}

void CSerialPort::PortThreadProc()
{
    BYTE buffer[kReadChunk];
    while (WaitWhileSuspended()) {
        std::vector<BYTE> write;
        bool haveWrite = false;
        {
            std::lock_guard<std::mutex> lock(m_writeLock);
            if (!m_writes.empty()) {
                // Moved out under the lock, so a slow write does not hold up QueueWrite.
                write = std::move(m_writes.front());
                m_writes.pop_front();
                haveWrite = true;
            }
        }
        if (haveWrite) {
            int written = -1;
            // A write above the bound is not attempted: 1025 bytes against 1024 leave written at
            // -1. It is reported as failed, but the line stays in use.
            if (int(write.size()) <= m_writeBufferSize) written = m_transport->Write(write.data(), int(write.size()));
            if (written != int(write.size()))
                qDebug("WARNING:Bytes Sent: %d; Message Length: %d", written, int(write.size()));
            m_consumer->Post({NetMessage::WriteDone, written == int(write.size()) ? 1 : 0, {}});
            if (written < 0 && int(write.size()) <= m_writeBufferSize) {
                LineBroken("WriteFile()");
                break;
            }
            // Queued writes go out before the next read; suspension and shutdown are checked
            // between them.
            continue;
        }
        // Waits at most the poll time, which also bounds how long a new write waits on a quiet
        // line.
        const int n = m_transport->Read(buffer, kReadChunk);
        if (n > 0) {
            m_consumer->Post({NetMessage::BytesReceived, 0, std::vector<BYTE>(buffer, buffer + n)});
        } else if (n < 0) {
            LineBroken("ReadFile()");
            break;
        }
    }
    m_threadAlive = 0;
}

void CSerialPort::LineBroken(const char* callName)
{
    ReportError(callName, m_transport->LastError());
    m_consumer->Post({NetMessage::LineBroken, 0, {}});
}

void CSerialPort::ReportError(const char* callName, const std::string& detail)
{
    m_error = std::string(callName) + ": " + detail;
    const std::string text = std::string("WARNING:  ") + callName + " Failed with the following error: \n" + detail
                           + "\nPort: " + m_portName + "\n";
    qDebug("%s", text.c_str());
    // The handler runs on the port thread, so it must not call Shutdown, which would join the
    // thread it runs on.
    if (ErrorHandler handler = g_errorHandler.load()) handler(text);
}
