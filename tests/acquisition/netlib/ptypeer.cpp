/*
 * Plays the far end of a serial line. The constructor opens the terminal pair and starts a reader
 * thread, which cuts the incoming bytes into frames, stores each one, wakes WaitFrames and then
 * calls the handler. m_mutex guards the frame list and the handler, while m_calling is held for
 * the length of a handler call. Where both are needed, m_calling is taken first.
 */
#include "ptypeer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    char name[256] = {};
    // On failure the path stays empty, which callers can test, and no thread is started.
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return;
    m_path = name;
    termios tio{};
    tcgetattr(m_master, &tio);
    // Without raw mode the terminal would echo, translate line ends and act on control bytes,
    // which would corrupt binary frames.
    cfmakeraw(&tio);
    tcsetattr(m_master, TCSANOW, &tio);
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    m_reader = std::thread(&PtyPeer::ReaderLoop, this);
}

PtyPeer::~PtyPeer()
{
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
    if (m_master >= 0) close(m_master);
    if (m_slave >= 0) close(m_slave);
}

void PtyPeer::SetHandler(Handler handler)
{
    // Waits for a running handler to return; the mutex is recursive, so a handler can replace
    // itself from the reader thread.
    std::lock_guard<std::recursive_mutex> calling(m_calling);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void PtyPeer::Write(const Bytes& bytes)
{
    if (m_master < 0) return;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

std::vector<Bytes> PtyPeer::Frames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

bool PtyPeer::WaitFrames(size_t n, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count covers all frames since construction, so frames that came before the call satisfy
    // it at once.
    return m_arrived.wait_for(lock, std::chrono::milliseconds(hanglimit::Ms(timeoutMs)), [&] { return m_frames.size() >= n; });
}

void PtyPeer::Hangup()
{
    m_stop = true;
    // Joining before the close keeps the reader from polling a closed descriptor. A handler must
    // not call this, since it would join its own thread.
    if (m_reader.joinable()) m_reader.join();
    if (m_master >= 0) close(m_master);
    m_master = -1;
}

Bytes PtyPeer::Short(BYTE c, BYTE a, BYTE s)
{
    Bytes f{0x10, c, a, s, 0, 0x16};
    // The sum covers the three bytes after the start byte: 4B, 05 and 00 give 50.
    f[4] = netframe::Checksum(f.data() + 1, 3);
    return f;
}

Bytes PtyPeer::Long(BYTE c, const Bytes& body)
{
    // The length counts c and the body and must fit one byte, so a body holds at most 254 bytes.
    const int l = int(body.size()) + 1;
    Bytes f{0x68, BYTE(l), BYTE(l), 0x68, c};
    for (BYTE b : body) f.push_back(b);
    f.push_back(netframe::Checksum(f.data() + 1, l + 3));
    f.push_back(0x16);
    return f;
}

void PtyPeer::ReaderLoop()
{
    Bytes pending;
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        // The 5 ms timeout lets the loop notice m_stop on a silent line.
        if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
        BYTE buf[512];
        const ssize_t n = read(m_master, buf, sizeof buf);
        if (n <= 0) continue;
        pending.insert(pending.end(), buf, buf + n);
        for (;;) {
            int len = 0;
            const auto scan = netframe::ScanFrame(pending.data(), int(pending.size()), &len);
            // A partial frame stays in pending until later reads complete it.
            if (scan == netframe::Scan::Incomplete) break;
            if (scan == netframe::Scan::NotAFrame) {
                // Dropping a single byte and scanning again finds a frame that starts right after
                // noise.
                pending.erase(pending.begin());
                continue;
            }
            Bytes frame(pending.begin(), pending.begin() + len);
            pending.erase(pending.begin(), pending.begin() + len);
            std::lock_guard<std::recursive_mutex> calling(m_calling);
            Handler handler;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_frames.push_back(frame);
                // The handler is copied so that it runs without m_mutex; it can then call Frames
                // or SetHandler, which lock that mutex.
                handler = m_handler;
            }
            m_arrived.notify_all();
            if (handler) handler(*this, frame);
        }
    }
}
