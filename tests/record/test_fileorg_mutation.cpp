// Random damage to valid files of every layout must never crash the reader or leave a
// record with readings from a refused file.
#include "test_fileorg_fixture.h"

#include <QFile>

#include <random>

using namespace orgfixture;

namespace {

std::vector<std::pair<QByteArray, bool>> seeds(CVOK_QKIVDoc& doc)
{
    std::vector<std::pair<QByteArray, bool>> out;
    std::vector<Row> rows(5);
    for (int i = 0; i < 5; ++i) {
        rows[i].control = 100.0f * i;
        rows[i].pressure = float(i);
    }
    std::vector<LogRow> log(2);
    log[0].text = "a";
    out.emplace_back(CurrentFile(true).bytes(rows, log), true);
    out.emplace_back(CurrentFile(false).bytes(rows, log), false);
    // Our own writer's output, both tails.
    doc.m_FileRecord.ReplaceReadings(std::vector<Data_Struct>(4));
    doc.m_FileRecord.m_log.resize(2);
    out.emplace_back(doc.m_FileORG.BuildORG(&doc, true), true);
    out.emplace_back(doc.m_FileORG.BuildORG(&doc, false), false);
    // Line-header and packed layouts.
    QStringList lines(15);
    lines[11] = QStringLiteral("传感器通道 T T");
    QByteArray channel = headerLines(lines);
    Out o{channel};
    o.i32(2);
    for (int i = 0; i < 2 * 20; ++i) o.f32(1.0f);
    out.emplace_back(channel, false);
    lines[2] = QStringLiteral("实验经纬度 1 2");
    QByteArray coords = headerLines(lines);
    Out c{coords};
    c.i32(1);
    for (int i = 0; i < 20; ++i) c.f32(1.0f);
    c.i32(1);
    coords.append(1 + 30 + 8 + 8 + 336, '\0');
    out.emplace_back(coords, false);
    QByteArray packed(128 + 69 * 3, '\0');
    packed[106] = 0x21;
    out.emplace_back(packed, false);
    return out;
}

} // namespace

TEST_F(FileOrgTest, RandomlyDamagedFilesNeverCrash)
{
    const auto inputs = seeds(*doc);
    std::mt19937 rng(20121105);
    const QString crashDir = qEnvironmentVariable("VOK_FUZZ_KEEP");
    for (int round = 0; round < 6000; ++round) {
        const auto& [seed, vok] = inputs[size_t(round) % inputs.size()];
        QByteArray bytes = seed;
        const int edits = 1 + int(rng() % 8);
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = qsizetype(rng() % uint32_t(bytes.size()));
            switch (rng() % 4) {
            case 0: bytes[at] = char(rng()); break;
            case 1: bytes[at] = char(uint8_t(bytes[at]) ^ (1u << (rng() % 8))); break;
            case 2: bytes.truncate(at); break;
            default:  // a large count where a count may be
                if (at + 4 <= bytes.size()) putU32le(bytes, at, rng() % 3 ? 0x7FFFFFFF : 100000 + rng() % 10);
            }
        }
        if (!crashDir.isEmpty()) {
            // Kept before the call, so that a crash leaves its input behind.
            QFile keep(crashDir + "/last.bin");
            if (keep.open(QIODevice::WriteOnly))
                keep.write(bytes);
        }
        auto d = freshDoc();
        const int result = d->m_FileORG.ParseORGData(bytes, d.get(), vok);
        ASSERT_GE(result, -4);
        ASSERT_LE(result, 1);
        if (result != 1) {
            ASSERT_TRUE(d->m_FileRecord.m_data.empty()) << round;
        }
        // Whatever was read is consistent.
        ASSERT_EQ(d->m_FileRecord.m_data.size(), d->m_FileRecord.m_savedData.size());
        ASSERT_LE(d->m_FileRecord.m_data.size(), size_t(bytes.size()));
    }
}
