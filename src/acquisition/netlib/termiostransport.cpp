/*
 * Moves bytes over a serial line opened non-blocking, with poll() supplying the waits. Open closes
 * an earlier descriptor, configures the new one and hands it to m_fd only at the end, so m_fd is
 * either -1 or a configured line. Read returns 0 for a quiet line and -1 for a lost or closed one,
 * which lets a caller tell silence from failure.
 */
#include "acquisition/netlib/termiostransport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Termios wants speed constants, not plain numbers. For a rate outside the table *speed stays
// unset, so the result must be checked before it is used.
bool SpeedOf(int baud, speed_t* speed)
{
    struct Pair { int baud; speed_t speed; };
    static const Pair pairs[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const Pair& p : pairs) {
        if (p.baud == baud) {
            *speed = p.speed;
            return true;
        }
    }
    return false;
}

} // namespace

CTermiosTransport::~CTermiosTransport() { Close(); }

bool CTermiosTransport::Open(const std::string& path, int baud, char parity, int dataBits, int stopBits)
{
    Close();
    speed_t speed;
    if (!SpeedOf(baud, &speed) || dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2)) {
        m_error = "unsupported line settings";
        return false;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps open()
    // from waiting for a carrier, and O_CLOEXEC keeps the descriptor out of programs started
    // later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        m_error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    // The character size is a bit field, so the old value must be cleared before the new one is
    // or-ed in; 7 data bits pick sizes[2], CS7.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[dataBits - 5] | CLOCAL | CREAD;
    if (parity == 'E' || parity == 'e') tio.c_cflag |= PARENB;
    else if (parity == 'O' || parity == 'o') tio.c_cflag |= PARENB | PARODD;
    if (stopBits == 2) tio.c_cflag |= CSTOPB;
    // With both at 0 a read never waits for bytes; the timeout is applied by poll() in Read.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        m_error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // RTS on; a pseudo-terminal refuses the request, which does no harm.
    int rts = TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIS, &rts);
    tcflush(fd, TCIOFLUSH);
    m_fd = fd;
    m_error.clear();
    return true;
}

int CTermiosTransport::Read(BYTE* buffer, int capacity)
{
    if (m_fd < 0) return -1;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, m_timeoutMs);
    if (ready < 0) {
        if (errno == EINTR) return 0;
        m_error = std::strerror(errno);
        return -1;
    }
    if (ready == 0) return 0;
    const bool hungUp = p.revents & (POLLHUP | POLLERR | POLLNVAL);
    // Data is taken before a hang-up is reported, so the last bytes are still delivered.
    if (p.revents & POLLIN) {
        const ssize_t n = ::read(m_fd, buffer, size_t(capacity));
        if (n > 0) return int(n);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
        // Readable yet nothing to read: end of file, the device is gone.
        m_error = n < 0 ? std::strerror(errno) : "the device has gone";
        return -1;
    }
    if (!hungUp) return 0;
    // Hang-up or error without data: the adapter was pulled, or the peer closed its side.
    m_error = p.revents & POLLNVAL ? "the device is not open" : "the line was hung up";
    return -1;
}

int CTermiosTransport::Write(const BYTE* bytes, int count)
{
    if (m_fd < 0) return -1;
    int done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, bytes + done, size_t(count - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_fd, POLLOUT, 0};
            // A full output queue gets one second to drain; after that the count so far is
            // returned, which may be 0.
            if (::poll(&p, 1, 1000) <= 0) return done;
            continue;
        }
        m_error = n < 0 ? std::strerror(errno) : "nothing was written";
        return done > 0 ? done : -1;
    }
    return done;
}

void CTermiosTransport::Purge()
{
    if (m_fd >= 0) tcflush(m_fd, TCIOFLUSH);
}

void CTermiosTransport::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
