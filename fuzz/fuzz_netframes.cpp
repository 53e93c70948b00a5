// The network library's receive buffer on any bytes from the line: the frames it finds must
// lie inside the buffer, scan again as whole frames, and come out one by one until none is
// left, however the bytes are cut, damaged or run together.

#include "acquisition/netlib/netframe.h"
#include "acquisition/netlib/netstate.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> rx(data, data + size);
    for (;;) {
        const std::vector<netlib::Span> spans = netlib::FramesIn(rx);
        if (spans.empty()) break;
        for (const netlib::Span& s : spans) {
            if (s.pos < 0 || s.len <= 0 || s.pos + s.len > int(rx.size())) fail("a frame outside the buffer");
            int len = 0;
            if (netframe::ScanFrame(rx.data() + s.pos, int(rx.size()) - s.pos, &len) != netframe::Scan::Frame
                || len != s.len)
                fail("a frame that does not scan again");
        }
        // The newest frame of the first frame's control byte goes, as the master thread takes it.
        netlib::Span newest;
        if (!netlib::FindNewest(rx, netframe::ControlByte(rx.data() + spans.front().pos), &newest))
            fail("a found frame not found again");
        const size_t before = rx.size();
        netlib::RemoveSpan(rx, newest);
        if (rx.size() != before - size_t(newest.len)) fail("a frame not removed whole");
    }
    return 0;
}
