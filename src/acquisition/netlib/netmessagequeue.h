#pragma once
// Messages from the port thread to the master thread, in the order they happened, with a
// bounded wait for the next one.

#include "platform/wintypes.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

struct NetMessage {
    // LineBroken: the port failed for good (device gone, line hung up); nothing follows it.
    enum Kind { BytesReceived = 1025, WriteDone = 1027, LineBroken = 1028 };
    Kind kind = BytesReceived;
    int param = 0;              // WriteDone: 1 when every byte was written
    std::vector<BYTE> bytes;    // BytesReceived: the bytes of one read
};

class CNetMessageQueue {
public:
    void Post(NetMessage message);
    // Takes the oldest message, waiting up to the timeout; false when none came.
    bool Take(NetMessage* message, std::chrono::milliseconds timeout);
    void Clear();

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<NetMessage> m_messages;
};
