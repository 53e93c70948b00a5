/*
 * Plays the far end of a modem line on a thread of its own. ReaderLoop gathers bytes from the
 * pseudo-terminal, cuts them into packets and passes each to Answer, which records it, wakes
 * WaitPackets and writes back what the script returns. The test thread and the reader share the
 * script, the split settings and the records under m_mutex, and the getters return copies. A test
 * opens Path() as its port, and may change the script at any time between packets.
 */
#pragma once
// A simulated upload server behind a transparent modem: the program opens the slave side
// of a pseudo-terminal as its modem port; this end reads the master side, splits it into
// packets ("VOK", the length at offset 3), records them and answers each from a script.

#include "hanglimit.h"

#include <QByteArray>

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

class FakeGprsServer {
public:
    using Clock = std::chrono::steady_clock;
    // One read from the line, not one packet: a packet may arrive in several reads, and one read
    // may hold several packets.
    struct Arrival {
        int bytes;
        Clock::time_point at;
    };
    // The reply to the n-th packet (0-based), or nothing for silence.
    using Script = std::function<std::optional<QByteArray>(const QByteArray& packet, int n)>;

    FakeGprsServer()
    {
        char name[256] = {};
        // On failure the path stays empty and no thread starts, so a fixture can detect it through
        // Path().
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return;
        m_path = name;
        // Packets are binary. Without raw mode the terminal layer would echo them, translate line
        // ends and act on control characters.
        for (int fd : {m_master, m_slave}) {
            termios tio{};
            tcgetattr(fd, &tio);
            cfmakeraw(&tio);
            tcsetattr(fd, TCSANOW, &tio);
        }
        // Started last, when the descriptors are open and in raw mode.
        m_reader = std::thread([this] { ReaderLoop(); });
    }
    ~FakeGprsServer()
    {
        // The reader has to be joined before the descriptors close, or it could poll a closed or
        // reused one.
        m_stop = true;
        if (m_reader.joinable()) m_reader.join();
        if (m_master >= 0) close(m_master);
        if (m_slave >= 0) close(m_slave);
    }

    const std::string& Path() const { return m_path; }
    QString QPath() const { return QString::fromStdString(m_path); }

    // A 28-byte reply with the given three bytes at 18 to 20.
    static QByteArray Reply(const char code[3])
    {
        // Exactly three bytes are copied, so the code needs no terminator; the rest of the reply
        // is zero.
        QByteArray r(28, '\0');
        std::memcpy(r.data() + 18, code, 3);
        return r;
    }
    // Answers every packet that awaits a reply (all but current readings) with "sok".
    static std::optional<QByteArray> AcceptAll(const QByteArray& packet, int)
    {
        // The size test comes first because it guards the access to byte 112.
        if (packet.size() > 112 && packet[14] == 12 && packet[112] == 2) return std::nullopt;
        return Reply("sok");
    }

    void SetScript(Script script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The packet number given to the script keeps counting from the server's start; a new
        // script does not reset it.
        m_script = std::move(script);
    }
    // Reply pieces are written with this pause between them (a reply split on the line).
    void SetSplitReply(int firstBytes, int pauseMs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_splitAt = firstBytes;
        m_splitPauseMs = pauseMs;
    }
    void WriteRaw(const QByteArray& bytes) { writeAll(bytes.constData(), bytes.size()); }
    // Waits until the program's side of the line has n bytes waiting to be read.
    bool WaitPending(int n, int timeoutMs = 5000) const
    {
        // Counts sleeps of 1 ms rather than reading a clock, so the real wait can be somewhat
        // longer than the limit.
        for (int waited = 0; waited < hanglimit::Ms(timeoutMs); ++waited) {
            int pending = 0;
            // FIONREAD counts the waiting bytes without consuming them, so the program still reads
            // them all.
            if (ioctl(m_slave, FIONREAD, &pending) == 0 && pending >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::vector<QByteArray> Packets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_packets;
    }
    std::vector<Arrival> Arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    bool WaitPackets(size_t n, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before waiting, so packets that came earlier count; the result
        // is false on timeout.
        return m_changed.wait_for(lock, std::chrono::milliseconds(hanglimit::Ms(timeoutMs)), [&] { return m_packets.size() >= n; });
    }
    // Kind (byte 14) of each packet, with the sub-kind of readings as 12.1 / 12.2 -> 121 / 122.
    std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (const QByteArray& p : Packets()) {
            const int kind = p.size() > 14 ? int(uint8_t(p[14])) : -1;
            kinds.push_back(kind == 12 && p.size() > 112 ? 120 + p[112] : kind);
        }
        return kinds;
    }

private:
    void writeAll(const char* data, int n)
    {
        int done = 0;
        while (done < n) {
            // A write may take just part of the data, hence the loop. On an error the rest is
            // dropped and the program sees a short reply or none.
            const ssize_t w = ::write(m_master, data + done, size_t(n - done));
            if (w <= 0) return;
            done += int(w);
        }
    }
    void ReaderLoop()
    {
        QByteArray pending;
        char buffer[4096];
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            // The 10 ms limit lets the loop notice m_stop on a silent line.
            if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_arrivals.push_back({int(n), Clock::now()});
            }
            pending.append(buffer, int(n));
            for (;;) {
                const int start = pending.indexOf("VOK");
                if (start < 0) {
                    // The last two bytes may be the start of a marker split between reads, such as
                    // "VO" with the "K" still to come.
                    pending = pending.right(2);
                    break;
                }
                pending.remove(0, start);
                // Three marker bytes and four length bytes are needed before the length can be
                // read.
                if (pending.size() < 7) break;
                int32_t length = 0;
                std::memcpy(&length, pending.constData() + 3, 4);
                // A length out of range means the marker occurred by chance. Dropping its first
                // byte makes the search go on behind it. The minimum of 16 also ensures that a
                // recorded packet has its kind at byte 14.
                if (length < 16 || length > 4000) {
                    pending.remove(0, 1);
                    continue;
                }
                // The rest is still on its way; the part already read stays in pending for the
                // next read.
                if (pending.size() < length) break;
                const QByteArray packet = pending.left(length);
                pending.remove(0, length);
                Answer(packet);
            }
        }
    }
    void Answer(const QByteArray& packet)
    {
        // The script and settings are copied under the lock and used after it is released, so a
        // script may itself call Packets() without a deadlock.
        Script script;
        int index = 0;
        int splitAt = 0, splitPause = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Taken before the packet is stored, so the first packet has index 0.
            index = int(m_packets.size());
            m_packets.push_back(packet);
            script = m_script;
            splitAt = m_splitAt;
            splitPause = m_splitPauseMs;
        }
        // Waiters wake before the reply is written, so a test can act while the program still
        // waits for its answer.
        m_changed.notify_all();
        const std::optional<QByteArray> reply = script ? script(packet, index) : AcceptAll(packet, index);
        if (!reply) return;
        // With a split at 10, a 28-byte reply goes out as 10 bytes, the pause, then 18. A split of
        // 0, or of 28 and more, sends it whole.
        if (splitAt > 0 && splitAt < reply->size()) {
            writeAll(reply->constData(), splitAt);
            std::this_thread::sleep_for(std::chrono::milliseconds(splitPause));
            writeAll(reply->constData() + splitAt, int(reply->size()) - splitAt);
        } else {
            writeAll(reply->constData(), int(reply->size()));
        }
    }

    int m_master = -1;
    // Kept open by this side too, so the master does not report a hang-up while the program has
    // the port closed; WaitPending also queries it.
    int m_slave = -1;
    std::string m_path;
    std::thread m_reader;
    // Atomic because the destructor sets it while the reader polls it without the mutex.
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_packets;
    std::vector<Arrival> m_arrivals;
    Script m_script;
    int m_splitAt = 0;
    int m_splitPauseMs = 0;
};
