/*
 * Builds the upload packets byte by byte at fixed offsets in buffers that the caller supplies.
 * Each pack function writes a header, then its own fields, and last the end byte and checksum,
 * which cover everything before them. The functions for readings, log entries and test information
 * hold the document's m_recordLock while they copy from it. Text goes out as blank-filled fields
 * of fixed width, and numbers with the lowest byte first.
 */
#include "acquisition/gprspacket.h"

#include "acquisition/framecodec.h"
#include "acquisition/gprsregister.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/gbk.h"
#include "platform/oledatetime.h"

#include <QDate>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <mutex>

namespace gprs {

namespace {

constexpr char kEndByte = 'F';
constexpr char kBrand[] = "VOK";
constexpr int kHeaderLineBytes = 80;
constexpr int kHeaderLines = 15;

// Lowest byte first whatever the machine's own order: 300 is 0x12C and goes out as 2C 01 00 00.
// Writing single bytes also allows odd offsets, such as the length at byte 3.
void putInt(char* at, int32_t value)
{
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i) at[i] = char((v >> (8 * i)) & 0xFF);
}

// Sends the float's bit pattern, not a converted integer: 1.0 is 0x3F800000 and goes out as 00 00
// 80 3F.
void putFloat(char* at, float value)
{
    uint32_t v;
    std::memcpy(&v, &value, 4);
    putInt(at, int32_t(v));
}

void putDouble(char* at, double value)
{
    uint64_t v;
    std::memcpy(&v, &value, 8);
    for (int i = 0; i < 8; ++i) at[i] = char((v >> (8 * i)) & 0xFF);
}

// A fixed text field: GBK, cut on a character boundary, filled with blanks.
void putText(char* at, const QString& text, int width)
{
    // The copy reads exactly width bytes, so the field must have that length whatever the text's
    // own length is.
    const QByteArray field = gbk::fixedField(text, width, ' ');
    std::memcpy(at, field.constData(), size_t(width));
}

// "VOK", the length twice, the tag, the kind and the test kind plus 1: bytes 0 to 15.
void putLead(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag)
{
    std::memcpy(buffer, kBrand, 3);
    putInt(buffer + 3, length);
    putInt(buffer + 7, length);
    // Exactly three bytes: a shorter tag is filled with blanks and a longer one is cut.
    const QByteArray t = tag.toLatin1().leftJustified(3, ' ', true);
    std::memcpy(buffer + 11, t.constData(), 3);
    buffer[14] = kind;
    buffer[15] = char(doc.m_dlgInitSet.m_nTestType + 1);
}

// Bytes 0 to 45 of the basic and the stamped header: the lead, the data box and the device ID.
void putIdentity(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag, const QString& deviceId)
{
    putLead(doc, buffer, length, kind, tag);
    putText(buffer + 16, doc.m_dlgInitSet.m_strDeviceNo, 10);
    putText(buffer + 26, deviceId, 20);
}

// User name, project name and pile number, in 66 bytes from at.
void putUserProjectPile(CVOK_QKIVDoc& doc, char* at, const QString& userName)
{
    // The widths add up to 10 + 40 + 16 = 66. From byte 46 the block ends before 112, where a
    // reading's sub-kind sits; from byte 54 it ends before 120, the log entry's gauge byte.
    putText(at, userName, 10);
    putText(at + 10, doc.m_dlgInitSet.m_strProjectName, 40);
    putText(at + 50, doc.m_dlgInitSet.m_strPileNo, 16);
}

// 'F' and the checksum of everything before it, as the packet's last two bytes.
void putTail(char* buffer, int length)
{
    buffer[length - 2] = kEndByte;
    buffer[length - 1] = char(FrameChecksum(reinterpret_cast<const BYTE*>(buffer), length - 1));
}

double nowOle() { return COleDateTime::GetCurrentTime().m_dt; }

} // namespace

// Parts missing from the text count as 0: "12:30:00" gives 45000 / 86400, about 0.521, and "6"
// gives 0.25. Today's date only completes the value and drops out again with the whole days.
float TimeOfDayFraction(const QString& observationTime)
{
    const QStringList parts = observationTime.split(QLatin1Char(':'));
    const int h = parts.size() > 0 ? cnum::atoi(parts[0]) : 0;
    const int m = parts.size() > 1 ? cnum::atoi(parts[1]) : 0;
    const int s = parts.size() > 2 ? cnum::atoi(parts[2]) : 0;
    const QDate today = QDate::currentDate();
    COleDateTime t;
    // A damaged time text gives midnight rather than a wrong date.
    if (t.SetDateTime(today.year(), today.month(), today.day(), h, m, s) != 0) return 0.0f;
    // The whole days are taken off while the value is still a double. A float near 45000 has steps
    // of 1/256 day, more than five minutes.
    return float(t.m_dt - std::floor(t.m_dt));
}

// length is that of the whole packet, not of the header, since it goes into the two length fields.
int BuildGprsHeader(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag,
                    const QString& deviceId, const QString& userName)
{
    putIdentity(doc, buffer, length, kind, tag, deviceId);
    putUserProjectPile(doc, buffer + 46, userName);
    return kBasicHeaderLength;
}

int BuildGprsStampedHeader(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag,
                           const QString& deviceId, const QString& userName)
{
    putIdentity(doc, buffer, length, kind, tag, deviceId);
    // The time stamp takes 8 bytes after the identity, which moves the user block from 46 to 54.
    putDouble(buffer + 46, nowOle());
    putUserProjectPile(doc, buffer + 54, userName);
    return kStampedHeaderLength;
}

int BuildGprsInfoHeader(CVOK_QKIVDoc& doc, char* buffer, int length, char kind, const QString& tag,
                        const QString& deviceId, const QString& userName, const QString& inspector,
                        const QString& model, const QString& testingUnit, const QString& siteAddress)
{
    // Does not use putIdentity: the model comes first here, so the data box number sits at 32 and
    // the device ID at 42. The last float ends the header at 280 bytes.
    const CInitSetDlg& p = doc.m_dlgInitSet;
    putLead(doc, buffer, length, kind, tag);
    putText(buffer + 16, model, 16);
    putText(buffer + 32, p.m_strDeviceNo, 10);
    putText(buffer + 42, deviceId, 20);
    putDouble(buffer + 62, nowOle());
    putText(buffer + 70, userName, 10);
    putText(buffer + 80, testingUnit, 40);
    putText(buffer + 120, p.m_strProjectName, 40);
    putText(buffer + 160, siteAddress, 60);
    putText(buffer + 220, inspector, 20);
    putFloat(buffer + 240, float(doc.m_dLongitude));
    putFloat(buffer + 244, float(doc.m_dLatitude));
    putText(buffer + 248, p.m_strPileNo, 16);
    putFloat(buffer + 264, p.m_fPileLength);
    putFloat(buffer + 268, p.m_fPileDiameter);
    putFloat(buffer + 272, p.m_fPlateArea);
    putFloat(buffer + 276, doc.m_dlgDataSet.m_fMaxLoad);
    return kInfoHeaderLength;
}

int PackGprsCommand(CVOK_QKIVDoc& doc, int mode, char* buffer, const QString& userName, const QString& tag,
                    const QString& deviceId)
{
    // Mode 0 registers; any other value gives the end of the test.
    const char kind = mode == 0 ? kKindRegister : kKindTestEnd;
    BuildGprsHeader(doc, buffer, kCommandLength, kind, tag, deviceId, userName);
    putTail(buffer, kCommandLength);
    return kCommandLength;
}

int PackGprsReading(CVOK_QKIVDoc& doc, unsigned index, char subKind, char* buffer, const QString& userName,
                    const QString& tag, const QString& deviceId)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    const ReadingArray& data = doc.m_WorkRecord.m_data;
    // Checked before anything is written, so a failed call leaves the buffer as it was. A negative
    // index converted to unsigned is very large and ends here too.
    if (index >= data.size()) return -1;
    const Data_Struct reading = data[index];
    BuildGprsHeader(doc, buffer, kReadingLength, kKindReading, tag, deviceId, userName);
    buffer[112] = subKind;
    putFloat(buffer + 113, reading.control);
    putFloat(buffer + 117, TimeOfDayFraction(reading.time));
    putFloat(buffer + 121, reading.load);
    // All 16 places are filled so that the offsets stay fixed; a gauge that is not in use sends
    // the marker value. The last one starts at 125 + 4 * 15 = 185.
    for (int g = 0; g < 16; ++g)
        putFloat(buffer + 125 + 4 * g, doc.m_bRunGaugeInUse[size_t(g)] ? reading.gauge[g] : kGaugeNotInUse);
    putTail(buffer, kReadingLength);
    return kReadingLength;
}

int PackGprsLogEntry(CVOK_QKIVDoc& doc, unsigned index, char* buffer, const QString& userName,
                     const QString& tag, const QString& deviceId)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    const std::vector<Log_Struct>& log = doc.m_FileRecord.m_log;
    if (index >= log.size()) return -1;
    const Log_Struct entry = log[index];
    BuildGprsStampedHeader(doc, buffer, kLogEntryLength, kKindLogEntry, tag, deviceId, userName);
    buffer[120] = char(0xFF);   // room for a gauge number; always "none"
    // Counts at most 30 characters, so a text that fills the field without a terminating zero is
    // not read beyond it. The blanks below fill what a shorter text leaves.
    size_t textLength = 0;
    while (textLength < 30 && entry.text[textLength] != 0) ++textLength;
    std::memset(buffer + 121, ' ', 30);
    std::memcpy(buffer + 121, entry.text, textLength);
    putFloat(buffer + 151, entry.oldValue);
    putFloat(buffer + 155, float(entry.time.m_dt - std::floor(entry.time.m_dt)));
    putFloat(buffer + 159, entry.newValue);
    putTail(buffer, kLogEntryLength);
    return kLogEntryLength;
}

int PackGprsTestInfo(CVOK_QKIVDoc& doc, char* buffer, const QString& userName, const QString& tag,
                     const QString& deviceId)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    // Refreshes the record's header before its lines are copied below, under the same lock.
    doc.UpdateRecordHeader();
    const CGPRSREGISTER& reg = doc.m_GprsRegister;
    BuildGprsInfoHeader(doc, buffer, kTestInfoLength, kKindTestInfo, tag, deviceId, userName, reg.m_strInspector,
                        reg.m_strModel, doc.m_dlgInitSet.m_strTestingUnit, reg.m_strSiteAddress);
    char* at = buffer + kInfoHeaderLength;
    *at++ = 'D';
    putInt(at, kHeaderLineBlock);
    at += 4;
    // Writes 15 lines of 80 bytes with 14 line breaks between them, 15 * 80 + 14 * 2 = 1228 bytes;
    // the last line is followed directly by 'E'.
    for (int line = 0; line < kHeaderLines; ++line) {
        const QByteArray bytes = gbk::fixedField(doc.m_WorkRecord.m_head[line], kHeaderLineBytes, ' ');
        std::memcpy(at, bytes.constData(), kHeaderLineBytes);
        at += kHeaderLineBytes;
        if (line < kHeaderLines - 1) {
            *at++ = '\r';
            *at++ = '\n';
        }
    }
    *at++ = 'E';
    putTail(buffer, kTestInfoLength);
    return kTestInfoLength;
}

} // namespace gprs
