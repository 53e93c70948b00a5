/*
 * Builds sample files in memory, each as a byte array with a name and a tag for the reader that
 * should open it. testFiles() passes one list through the four group builders, and each appends to
 * it. The newer binary layouts and the text layout come from filling a document or record and
 * calling the program's writer, with fillReadings() supplying the measurements. The older binary
 * layouts are put together field by field, so there the order of the appends and the fixed offsets
 * are the format itself.
 */
#pragma once
// Test files of every layout: made by the program's own writers, the older acquisition layouts
// built byte by byte. The fuzz seed corpora are made of them, and the round-trip tests open them.

#include "document/exp.h"
#include "document/vok_qkivdoc.h"
#include "platform/gbk.h"
#include "record/fileorg.h"
#include "record/filevok.h"
#include "record/test_fileorg_fixture.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

namespace seedfiles {

// The reader a file is meant for: the binary reader or the fixed-width text reader.
inline const QString kFileOrg = QStringLiteral("fileorg");
// Test code can choose the reader by this tag instead of by extension: ".vok" names occur under
// both tags.
inline const QString kFileVok = QStringLiteral("filevok");

// The bytes are the complete file content; nothing here writes to disk.
struct SeedFile {
    QString reader;
    QString name;
    QByteArray bytes;
};

// Appends levels * perLevel readings, level by level, and then two log entries. Level 1, reading 2
// gets control 200, load 201, pressure 1.72, time "09:30:00" and 0.33 on the fourth gauge. Keep
// perLevel at 4 or less, since the minutes are 15 * k. With levels = 0 only the log entries are
// added.
inline void fillReadings(CTestRecord& rec, int levels, int perLevel)
{
    for (int l = 0; l < levels; ++l)
        for (int k = 0; k < perLevel; ++k) {
            Data_Struct d;
            d.control = 100.0f * float(l + 1);
            d.load = d.control + 0.5f * float(k);
            d.pressure = 1.5f + 0.2f * float(l) + 0.01f * float(k);
            d.time = QString::asprintf("%02d:%02d:00", 8 + l, 15 * k);
            for (int g = 0; g < 4; ++g)
                d.gauge[g] = 0.25f * float(l) + 0.01f * float(k * (g + 1));
            rec.m_data.push_back(d);
        }
    Log_Struct e;
    e.kind = 0;
    // Four characters make eight GBK bytes, and the copy brings no terminator with it.
    const QByteArray text = gbk::encode(QStringLiteral("修改荷载"));
    std::memcpy(e.text, text.constData(), size_t(text.size()));
    // Taken from the clock, so the record's log differs from run to run.
    e.time = COleDateTime::GetCurrentTime();
    e.oldValue = 100.0f;
    e.newValue = 110.0f;
    rec.m_log.push_back(e);
    // The same entry is reused: kind, time and values carry over, and the nine characters with
    // their terminator cover the eight bytes of the earlier text.
    std::strcpy(e.text, "L-WeiYi 1");
    rec.m_log.push_back(e);
}

inline void currentLayouts(std::vector<SeedFile>& files)
{
    struct Variant { int kind; int standard; bool prev; int levels; };
    // Kinds 0 to 9 each occur, kind 0 with standards 0, 1 and 2. Kind 1 is the one with the
    // previous-generation flag, and the last variant has a log but no readings.
    const Variant variants[] = {{0, 0, false, 3}, {0, 1, false, 2}, {1, 0, true, 2}, {2, 0, false, 1},
                                {3, 0, false, 3}, {4, 0, false, 2}, {5, 0, false, 2}, {6, 0, false, 1},
                                {7, 0, false, 1}, {8, 0, false, 1}, {9, 0, false, 1}, {0, 2, false, 0}};
    int n = 0;
    for (const Variant& v : variants) {
        CVOK_QKIVDoc doc;
        doc.m_dlgInitSet.m_nTestType = v.kind;
        doc.m_dlgInitSet.m_strProjectName = QStringLiteral("某工程");
        doc.m_dlgInitSet.m_strPileNo = QStringLiteral("12#");
        doc.m_dlgDataSet.m_nStandard = v.standard;
        doc.m_dlgDataSet.m_fMaxLoad = 1000.0f;
        doc.m_dlgDataSet.m_fFirstLoad = 200.0f;
        doc.m_dlgDataSet.m_fLoadStep = 100.0f;
        doc.m_bPrevGeneration = v.prev;
        fillReadings(doc.m_FileRecord, v.levels, 3);
        // Both forms come from the same document and share its number, as in current-00.vok and
        // current-00.org.
        for (const bool vok : {true, false})
            files.push_back({kFileOrg, QString::asprintf("current-%02d.%s", n, vok ? "vok" : "org"), doc.m_FileORG.BuildORG(&doc, vok)});
        ++n;
    }
}

// Line-header layout: the readings block after the lines, then (coordinates variant) the log
// and the 336-byte settings snapshot.
inline QByteArray lineHeaderFile(bool coordinates, int readings)
{
    // Lines not set below stay empty but keep their place, so the sensor line is still at index 11
    // and the kind at 12.
    QStringList lines(15, QString());
    lines[0] = QStringLiteral("工程名称 某工程");
    lines[1] = QStringLiteral("桩号 3#");
    lines[2] = coordinates ? QStringLiteral("实验经纬度 113.2 23.1") : QStringLiteral("日期 2011-05-06");
    lines[11] = QStringLiteral("传感器通道 T T T F 2 2 3 3");
    lines[12] = QStringLiteral("试验类型 单桩竖向抗压");
    QByteArray b = orgfixture::headerLines(lines);
    if (!coordinates)
        b.append(3, ' ');
    // The writer must append to b itself: b is returned at the end, and the log text is appended
    // to it directly between two writes through o.
    orgfixture::Out o{b};
    o.i32(readings);
    // The block is stored by column: all values of one quantity, then all of the next, ending with
    // 16 gauge columns of which three are non-zero. The integer division i / 2 puts two readings
    // on each level, so four readings give 100, 100, 200, 200.
    for (int i = 0; i < readings; ++i) o.f32(100.0f * float(i / 2 + 1));
    for (int i = 0; i < readings; ++i) o.f64(40000.0 + 0.01 * i);
    for (int i = 0; i < readings; ++i) o.f32(101.0f * float(i / 2 + 1));
    for (int g = 0; g < 16; ++g)
        for (int i = 0; i < readings; ++i) o.f32(g < 3 ? 0.1f * float(i) : 0.0f);
    if (coordinates) {
        // A log of one entry: count, kind byte, text padded with zeros to 30 bytes, time, old and
        // new value.
        o.i32(1);
        o.u8(0);
        QByteArray text("edit");
        text.append(30 - text.size(), '\0');
        b.append(text);
        o.f64(40000.5);
        o.f32(1.0f);
        o.f32(2.0f);
        // 336 / 4 = 84 integers, with values from 1 to 7, so none of them is zero.
        for (int i = 0; i < 336; i += 4) o.i32(i % 7 + 1);
    }
    return b;
}

inline QByteArray packedFile(int readings)
{
    // A 128-byte header and 69 bytes per reading, so three readings make 335 bytes. Bytes not set
    // below stay zero.
    QByteArray b(128 + 69 * readings, '\0');
    std::memcpy(b.data(), "UNIT", 4);
    std::memcpy(b.data() + 9, "PROJ", 4);
    std::memcpy(b.data() + 18, "P-7", 3);
    b[36] = char(3);
    std::memcpy(b.data() + 37, "12.5", 4);
    std::memcpy(b.data() + 46, "0.8", 3);
    // Each hex digit is one decimal digit, so 0x25 means 25 and not 37.
    const char bcd[] = {0x11, 0x03, 0x25, 0x08, 0x30, 0x00};  // date, then time
    std::memcpy(b.data() + 106, bcd, 6);
    b[113] = char(0x05);
    for (int i = 0; i < readings; ++i) {
        const int at = 128 + 69 * i;
        // Floats go in as their bit patterns, high byte first. Reading 2 starts at 128 + 138 = 266
        // and holds 100, 102 and 0.4.
        orgfixture::putU32be(b, at, orgfixture::bits(50.0f * float(i / 2 + 1)));
        b[at + 4] = char(0x09);
        b[at + 5] = char(0x10 + i);
        orgfixture::putU32be(b, at + 7, orgfixture::bits(51.0f * float(i / 2 + 1)));
        orgfixture::putU32be(b, at + 11 + 4, orgfixture::bits(0.2f * float(i)));
    }
    return b;
}

inline void olderLayouts(std::vector<SeedFile>& files)
{
    files.push_back({kFileOrg, QStringLiteral("lineheader-channel.org"), lineHeaderFile(false, 4)});
    files.push_back({kFileOrg, QStringLiteral("lineheader-coordinates.org"), lineHeaderFile(true, 3)});
    files.push_back({kFileOrg, QStringLiteral("packed.org"), packedFile(3)});
    // Two whole readings and ten more bytes, too few for a third, so the file ends inside a
    // record.
    files.push_back({kFileOrg, QStringLiteral("packed-partial.org"), packedFile(2) + QByteArray(10, '\x01')});
}

inline void textLayouts(std::vector<SeedFile>& files)
{
    // The variants hold 2, 4 and 6 readings. Variant 2 lists 16 channels in its sensor line, the
    // others four.
    for (int variant = 0; variant < 3; ++variant) {
        CTestRecord rec;
        rec.m_head[0] = QStringLiteral("工程名称 某工程");
        rec.m_head[3] = QStringLiteral("2010-03-04");
        rec.m_head[11] = variant == 2 ? QStringLiteral("传感器表 T T T T T T T T T T T T T T T T 2 2 2 2 3 3 3 3 2 2 2 2 3 3 3 3")
                                      : QStringLiteral("传感器表 T T F F 2 2 3 3");
        // The modulo keeps the index valid even if there were fewer than three kinds.
        rec.m_head[12] = CExp::KindNames()[variant % CExp::kKindCount];
        fillReadings(rec, variant + 1, 2);
        // The writer is given a pointer to rec, so rec is filled first and the text is built while
        // rec still exists.
        CFileVOK writer(&rec);
        files.push_back({kFileVok, QString::asprintf("text-%d.vok", variant), writer.BuildText()});
    }
}

// A test whose gauges 1-4 are present and gauge 2 switched off after it read small values.
inline void switchedOffGauge(std::vector<SeedFile>& files)
{
    CVOK_QKIVDoc doc;
    doc.m_dlgDataSet.m_fMaxLoad = 1000.0f;
    doc.m_dlgDataSet.m_fFirstLoad = 200.0f;
    doc.m_dlgDataSet.m_fLoadStep = 100.0f;
    for (int g = 0; g < 4; ++g) {
        doc.m_dlgSensorSet.m_bPresent[g] = true;
        doc.m_dlgSensorSet.m_bEnable[g] = g != 1;
    }
    fillReadings(doc.m_FileRecord, 2, 3);
    // Changes the second reading of the first level, where fillReadings() had put 0.02 on gauge 2.
    doc.m_FileRecord.m_data.edit()[1].gauge[1] = 0.005f;
    for (const bool vok : {true, false})
        files.push_back({kFileOrg, QStringLiteral("switched-off.%1").arg(vok ? "vok" : "org"), doc.m_FileORG.BuildORG(&doc, vok)});
}

inline std::vector<SeedFile> testFiles()
{
    // The list ends with 33 files: 24 current, 2 with the switched-off gauge, 4 older and 3 text.
    std::vector<SeedFile> files;
    currentLayouts(files);
    switchedOffGauge(files);
    olderLayouts(files);
    textLayouts(files);
    return files;
}

} // namespace seedfiles
