#pragma once
// Layout of the frames on the acquisition line: short 10 C A S CS 16 and long
// 68 L L 68 C ... CS 16, with an additive checksum. Shared by the network library and the
// data-box codec so that both recognise a frame by the same rule.

#include "platform/wintypes.h"

namespace netframe {

constexpr BYTE kShortStart = 0x10;
constexpr BYTE kLongStart = 0x68;
constexpr BYTE kEnd = 0x16;
constexpr int kShortLength = 6;
// Start, L, L, start, and checksum and end around the L counted bytes.
constexpr int kLongOverhead = 6;
constexpr int kMaxLongLength = 255 + kLongOverhead;

// Outcome of looking at the bytes at one position of a receive buffer.
enum class Scan { Frame, Incomplete, NotAFrame };

// Whether a whole, well-formed frame starts at bytes[0]: right start bytes, matching
// length bytes, the end byte where the length puts it and a correct checksum. *length
// gets the frame's size for Frame, and for Incomplete the size the frame would need
// (0 while the length bytes have not arrived).
Scan ScanFrame(const BYTE* bytes, int available, int* length);

// Sum modulo 256 of count bytes.
BYTE Checksum(const BYTE* bytes, int count);

// Control byte of a frame that ScanFrame accepted: byte 1 short, byte 4 long.
inline BYTE ControlByte(const BYTE* frame) { return frame[0] == kShortStart ? frame[1] : frame[4]; }

} // namespace netframe
