/*
 * Reads and writes the serial line under one mutex, so that opening, closing and transfers from
 * different threads do not overlap. ReadReply puts a fixed-length reply together from several
 * ReadSome calls and clears the input when it stays incomplete.
 */
#include "acquisition/gprscomport.h"

#include "acquisition/netlib/netlib.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kIncompletePause = 300;   // after a read that left the reply incomplete
} // namespace

CGprsComPort::~CGprsComPort() { Close(); }

// The result is at least 1 ms, so a small factor cannot turn a wait into none: 300 x 0.001 gives
// 1.
int CGprsComPort::Scaled(int ms) const
{
    const double v = ms * m_timeScale;
    return v < 1.0 ? 1 : int(v);
}

QString CGprsComPort::DeviceOf(const QString& choice)
{
    const QString t = choice.trimmed();
    const bool number = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    return number ? QString::fromLocal8Bit(NetPortName(t.toInt())) : choice;
}

bool CGprsComPort::Open(const QString& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old port is closed first, so a failed open leaves the object closed, already under the
    // new device name.
    m_transport.Close();
    m_bOpen = false;
    m_device = device;
    if (!m_transport.Open(device.toStdString(), kBaud, 'N', 8, 1)) return false;
    m_bOpen = true;
    return true;
}

bool CGprsComPort::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bOpen) m_transport.Close();
    m_bOpen = false;
    return true;
}

bool CGprsComPort::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bOpen;
}

QString CGprsComPort::DeviceName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device;
}

int CGprsComPort::ReadSome(char* buffer, int count)
{
    // Kept for the whole gathering, up to kReadTotalMs, during which Close and Write wait.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -1;
    if (count <= 0 || !buffer) return 0;
    std::memset(buffer, 0, size_t(count));
    const auto deadline = Clock::now() + std::chrono::milliseconds(Scaled(kReadTotalMs));
    int got = 0;
    while (got < count) {
        // Each read gets only what is left of the common deadline, so pieces trickling in do not
        // restart the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        m_transport.SetTimeout(int(left));
        const int n = m_transport.Read(reinterpret_cast<BYTE*>(buffer) + got, count - got);
        if (n < 0) {
            // A broken line: drop what is pending, as after a line error.
            m_transport.Purge();
            break;
        }
        got += n;
    }
    buffer[got] = 0;
    return got;
}

int CGprsComPort::Write(const char* data, int count)
{
    if (count == 0) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen || !data || count < 0) return -1;
    const int n = m_transport.Write(reinterpret_cast<const BYTE*>(data), count);
    if (n < 0) {
        m_transport.Purge();
        return -1;
    }
    return n;
}

int CGprsComPort::ReadReply(char* buffer, int tries)
{
    int got = 0;
    for (int i = 0; i < tries; ++i) {
        // Appends to what came before: after 20 bytes the next try asks for the 8 missing.
        const int n = ReadSome(buffer + got, kReplyLength - got);
        if (n > 0) got += n;
        if (got >= kReplyLength) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(Scaled(kIncompletePause)));
    }
    if (got >= kReplyLength) return kReplyLength;
    // Drops what is pending so that it does not lead the next reply. The lock must not be held
    // here, because PurgeInput takes the non-recursive m_mutex itself.
    PurgeInput();
    return -1;
}

void CGprsComPort::PurgeInput()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bOpen) m_transport.Purge();
}
