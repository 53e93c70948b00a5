/*
 * Decides whether a buffer position holds a whole frame, a partial one or neither, reading no byte
 * beyond the available count.
 */
#include "acquisition/netlib/netframe.h"

namespace netframe {

BYTE Checksum(const BYTE* bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    return BYTE(sum & 0xFF);
}

Scan ScanFrame(const BYTE* bytes, int available, int* length)
{
    *length = 0;
    if (available <= 0) return Scan::Incomplete;
    if (bytes[0] == kShortStart) {
        *length = kShortLength;
        if (available < kShortLength) return Scan::Incomplete;
        if (bytes[5] != kEnd || Checksum(bytes + 1, 3) != bytes[4]) return Scan::NotAFrame;
        return Scan::Frame;
    }
    if (bytes[0] != kLongStart) return Scan::NotAFrame;
    // The header checks below read bytes 1 to 3, so *length stays 0 until those arrive.
    if (available < 4) return Scan::Incomplete;
    const int l = bytes[1];
    // L counts at least the control byte.
    if (bytes[2] != l || bytes[3] != kLongStart || l < 1) return Scan::NotAFrame;
    *length = l + kLongOverhead;
    if (available < *length) return Scan::Incomplete;
    // With l = 3 the frame takes 9 bytes: checksum at index 7, end byte at 8.
    if (bytes[l + 5] != kEnd || Checksum(bytes + 1, l + 3) != bytes[l + 4]) return Scan::NotAFrame;
    return Scan::Frame;
}

} // namespace netframe
