#pragma once
// A simulated peer of the acquisition line on a pseudo-terminal pair: the library opens
// the slave side by its path; the test reads and writes the master side. A reader thread
// splits what arrives into frames and hands each to the handler, which may answer.

#include "acquisition/netlib/netframe.h"
#include "hanglimit.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<BYTE>;

class PtyPeer {
public:
    using Handler = std::function<void(PtyPeer& peer, const Bytes& frame)>;
    PtyPeer();
    ~PtyPeer();
    const std::string& Path() const { return m_path; }
    int SlaveFd() const { return m_slave; }
    // Replaces the handler; a call of the old one still running is waited for.
    void SetHandler(Handler handler);
    void Write(const Bytes& bytes);
    // Frames received so far, oldest first.
    std::vector<Bytes> Frames();
    // Waits until at least n frames have arrived (false at the hang limit).
    bool WaitFrames(size_t n, int timeoutMs = 2000);
    // Closes the master side: the line breaks.
    void Hangup();

    static Bytes Short(BYTE c, BYTE a, BYTE s);
    static Bytes Long(BYTE c, const Bytes& body);  // body: A and data (or command data)

private:
    void ReaderLoop();
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::recursive_mutex m_calling;  // held while the handler runs (which may replace itself)
    std::condition_variable m_arrived;
    std::vector<Bytes> m_frames;
    Handler m_handler;
};

// Calls a library entry point until it answers other than 1 (pending), up to the hang limit.
template <class F>
BYTE PollUntilDone(F call, int timeoutMs = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(hanglimit::Ms(timeoutMs));
    BYTE answer = call();
    while (answer == 1 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        answer = call();
    }
    return answer;
}
