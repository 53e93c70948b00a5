#pragma once
// Frames between the program and a field data box: the requests it builds, the replies it
// recognises and what their data mean, the gauge-word conversion, and two small text and
// time helpers. Free functions without state; the exchanges that send and wait are the
// document's. Every reply is untrusted: its length is checked against the bytes given and
// a frame with a wrong checksum or end byte is refused.

#include "platform/wintypes.h"

#include <QString>
#include <QTime>

class CVOK_QKIVDoc;

namespace framecodec {

// Short request types of BuildShortFrame.
enum ShortType {
    kTypeStartLoad = 3,   // control: start or continue loading
    kTypeLowerLoad = 4,   // control: bring the load down
    kTypePause = 5,       // control: hold
    kTypeDetect = 6,      // detect the connected gauges
    kTypePressure = 7,    // read the pressure
    kTypeStatusFlag = 8,  // read the status flag
    kTypeReadings = 9,    // read all readings
    kTypeUnused10 = 10,   // built, never sent
    kTypeAdRange = 11,    // read the A/D range
    kTypeStop = 13,       // control: stop the test
    kTypeGps = 14,        // read the GPS position
};

// Control bytes of the requests.
enum RequestControl : BYTE {
    kCtlStatusFlag = 0x42,
    kCtlPressure = 0x44,
    kCtlDetect = 0x45,
    kCtlControl = 0x46,
    kCtlLoadValues = 0x47,
    kCtlSetup = 0x48,
    kCtlAdRange = 0x4A,
    kCtlReadings = 0x4B,
    kCtlUnused = 0x4D,
    kCtlGps = 0x4E,
    kCtlWord = 0x4F,
};

// Reply kinds of ClassifyFrame.
enum ReplyKind {
    kReplyNone = -1,
    kReplyDetect = 1,       // long 0x05
    kReplyReadings = 2,     // long 0x0B
    kReplyAck = 3,          // short 0x01
    kReplyLong04 = 4,       // long 0x04, no exchange expects it
    kReplyShort03 = 5,      // short 0x03, no exchange expects it
    kReplyAdRange = 6,      // long 0x0A
    kReplyPressure = 7,     // long 0x09
    kReplyShort0C = 8,      // short 0x0C, no exchange expects it
    kReplyGps = 9,          // long 0x0E
    kReplyStatusFlag = 10,  // short 0x0F
};

constexpr int kSetupFrameLength = 13;
constexpr int kLoadValuesFrameLength = 16;
constexpr int kWordFrameLength = 10;
// mm per count of a direct displacement word.
constexpr double kMmPerCount = 0.00124;

// A whole well-formed frame of exactly the given length: start byte, length bytes, end
// byte and checksum agree.
bool CheckFrame(const BYTE* frame, int length);

// Coefficient x 1000 as the box takes it: truncated, then raised by one when the product
// exceeds the truncated value by more than one half.
int CoefficientThousandths(float coefficient);

// Load (kN) of a pressure A/D value r >= low: (r - low) x the coefficient rounded to three
// decimals, plus the shield value while shielding is on.
float AdToLoad(int r, int low, float coefficient, bool shieldOn, float shield);

} // namespace framecodec

// Sum modulo 256 of count bytes.
BYTE FrameChecksum(const BYTE* bytes, int count);

// Builders: write the frame into out (at least 200 bytes at every caller) and its size
// into *length. BuildShortFrame refuses a type outside its table.
bool BuildShortFrame(int address, BYTE* out, int* length, int type);
// flags 0..15: channel in use; 16 and 17 choose the mode byte.
bool BuildSetupFrame(int address, BYTE* out, int* length, const char flags[18], float coefficient);
bool BuildLoadValuesFrame(int address, BYTE* out, int* length, int value1, int value2, int value3,
                          int loadSpeed, int topUpSpeed);
bool BuildWordFrame(int address, BYTE* out, int* length, int value);

// Reply kind of a frame and the replying box's address; -1 for anything that is not a
// whole well-formed frame of the given length or has an unknown control byte.
int ClassifyFrame(const BYTE* frame, int length, BYTE* address);

// Parsers: false for a frame of the wrong kind or one too short for its data.
bool ParseSensorFlags(const BYTE* frame, int length, char flags[17], CVOK_QKIVDoc* doc);
bool ParseReadings(const BYTE* frame, int length, char present[16], float values[16], float* load,
                   CVOK_QKIVDoc* doc);
bool ParsePressureReply(const BYTE* frame, int length, float* load, CVOK_QKIVDoc* doc);
bool ParseAdRange(const BYTE* frame, int length, int* high, int* low);
bool ParseGps(const BYTE* frame, int length, float* longitude, float* latitude, char* valid);
bool ParseStatusFlag(const BYTE* frame, int length, char* flag);

// Displacement (mm) of a 3-byte gauge word of a channel (0..15).
float ConvertGaugeReading(int channel, const BYTE* word, CVOK_QKIVDoc* doc);

// Seconds from the time of day of start to that of end, across one midnight; 0 when
// start still lies after end.
bool compareTime(const QTime& start, const QTime& end, int* seconds);

// Hexadecimal text to a number. The value follows the box's rule for any text; the answer
// is false when the text is of odd length or holds a character that is no hex digit, so
// that a mistyped device number or address can be refused; an empty text is refused too.
bool HexTextToInt(const QString& text, int* value);
