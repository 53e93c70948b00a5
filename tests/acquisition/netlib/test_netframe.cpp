// Frame recognition shared by the library and the codec.
#include "acquisition/netlib/netframe.h"

#include <gtest/gtest.h>

#include <vector>

TEST(NetFrame, ScanRecognisesWholeFramesOnly)
{
    using netframe::Scan;
    // The expected length is what the scan can already tell from the bytes so far: 6 once a first
    // byte of 0x10 is seen, L + 6 once both length bytes of a long frame agree, otherwise 0.
    struct Case { std::vector<BYTE> bytes; Scan scan; int length; };
    const Case cases[] = {
        {{0x10, 0x01, 0x05, 0x00, 0x06, 0x16}, Scan::Frame, 6},
        {{0x10, 0x01, 0x05, 0x00, 0x07, 0x16}, Scan::NotAFrame, 6},          // checksum
        {{0x10, 0x01, 0x05, 0x00, 0x06, 0x17}, Scan::NotAFrame, 6},          // end byte
        {{0x10, 0x01, 0x05}, Scan::Incomplete, 6},
        {{0x68, 0x04, 0x04, 0x68, 0x09, 0x05, 0x08, 0x00, 0x86, 0x16}, Scan::Frame, 10},
        {{0x68, 0x04, 0x04, 0x68, 0x09, 0x05, 0x08}, Scan::Incomplete, 10},
        {{0x68, 0x04, 0x05, 0x68, 0x09, 0x05, 0x08, 0x00, 0x86, 0x16}, Scan::NotAFrame, 0},  // length bytes differ
        {{0x68, 0x00, 0x00, 0x68, 0x00, 0x16}, Scan::NotAFrame, 0},          // no control byte
        {{0x68, 0x04}, Scan::Incomplete, 0},
        {{0x55}, Scan::NotAFrame, 0},
        {{}, Scan::Incomplete, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the scan writes the length even when the result is 0.
        int length = -1;
        EXPECT_EQ(netframe::ScanFrame(c.bytes.data(), int(c.bytes.size()), &length), c.scan);
        EXPECT_EQ(length, c.length);
    }
    // The longest long frame, L = 255.
    std::vector<BYTE> big{0x68, 0xFF, 0xFF, 0x68};
    big.resize(4 + 255, 0x01);
    // The sum starts at the first length byte, so it covers L + 3 bytes. In the ten-byte case
    // above, 04+04+68+09+05+08+00 gives 0x86.
    big.push_back(netframe::Checksum(big.data() + 1, 255 + 3));
    big.push_back(0x16);
    int length = 0;
    EXPECT_EQ(netframe::ScanFrame(big.data(), int(big.size()), &length), Scan::Frame);
    EXPECT_EQ(length, netframe::kMaxLongLength);
}
