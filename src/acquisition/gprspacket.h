#pragma once
// The packets to the upload server, built from a document: registration, test information,
// reading, log entry and test end. Little-endian integers and reals, OLE dates as doubles,
// fixed-width GBK texts filled with blanks; 'F' and an additive checksum at the end.
// Every builder writes into a buffer the caller sizes for the packet (see the lengths).

#include <QString>

class CVOK_QKIVDoc;

namespace gprs {

enum PacketKind : char {
    kKindTestInfo = 11,
    kKindReading = 12,
    kKindLogEntry = 13,
    kKindTestEnd = 14,
    kKindRegister = 15,
};

enum ReadingSubKind : char {
    kReadingCompleted = 1,   // a reply is awaited
    kReadingCurrent = 2,     // sent again whenever it changes, no reply
};

constexpr int kBasicHeaderLength = 112;
constexpr int kStampedHeaderLength = 120;
constexpr int kInfoHeaderLength = 280;
constexpr int kCommandLength = 114;
constexpr int kReadingLength = 191;
constexpr int kLogEntryLength = 165;
constexpr int kTestInfoLength = 1516;
constexpr int kHeaderLineBlock = 1228;   // 14 lines of 80 + CR LF, and one of 80
constexpr float kGaugeNotInUse = -6666.0f;
// Buffers of the callers.
constexpr int kPacketBuffer = 300;
constexpr int kTestInfoBuffer = 3000;
constexpr int kRegisterBuffer = 200;

// Tags: registration, everything else.
inline QString TagRegister() { return QStringLiteral("III"); }
inline QString TagData() { return QStringLiteral("001"); }

// Header builders: the header's length (112, 120, 280), or -1 when a text cannot be
// converted (the header then ends at that field).
int BuildGprsHeader(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag,
                    const QString& deviceId, const QString& userName);
int BuildGprsStampedHeader(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag,
                           const QString& deviceId, const QString& userName);
int BuildGprsInfoHeader(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag,
                        const QString& deviceId, const QString& userName, const QString& inspector,
                        const QString& model, const QString& testingUnit, const QString& siteAddress);

// Mode 0 the registration (kind 15), any other the test end (kind 14); 114.
int PackGprsCommand(CVOK_QKIVDoc& doc, int mode, char* buffer, const QString& userName, const QString& tag,
                    const QString& deviceId);
// Reading index of the working copy; 191, or -1 (nothing written) beyond the readings.
int PackGprsReading(CVOK_QKIVDoc& doc, unsigned index, char subKind, char* buffer, const QString& userName,
                    const QString& tag, const QString& deviceId);
// Entry index of the file image's log; 165, or -1 (nothing written) beyond the log.
int PackGprsLogEntry(CVOK_QKIVDoc& doc, unsigned index, char* buffer, const QString& userName,
                     const QString& tag, const QString& deviceId);
// Rewrites the record headers of both copies first; 1516.
int PackGprsTestInfo(CVOK_QKIVDoc& doc, char* buffer, const QString& userName, const QString& tag,
                     const QString& deviceId);

// Fraction of a day of an "hh:mm:ss" observation time, put on today's date as an OLE date.
float TimeOfDayFraction(const QString& observationTime);

} // namespace gprs
