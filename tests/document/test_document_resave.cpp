#include "docfixture.h"
#include "filebytes.h"
#include "record/orglayout.h"
#include "record/seedfiles.h"

#include <QFile>

#include <bit>

namespace {

// The files of the reader tests besides the seed files: each older layout and a current one
// whose gauge 3 is present, switched off and reads small values.
std::vector<seedfiles::SeedFile> readerTestFiles()
{
    orgfixture::CurrentFile current;
    for (int g = 0; g < 4; ++g) {
        current.u8(1429 + g, 1);
        current.u8(1461 + g, g != 2);
    }
    std::vector<orgfixture::Row> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[size_t(i)].control = rows[size_t(i)].load = 100.0f * float(i);
        for (int g = 0; g < 4; ++g) rows[size_t(i)].gauge[g] = g == 2 ? 0.004f * float(i) : 0.5f * float(i + g);
    }
    std::vector<seedfiles::SeedFile> files{
        {seedfiles::kFileOrg, QStringLiteral("reader-channel.org"), orgfixture::channelFile(5)},
        {seedfiles::kFileOrg, QStringLiteral("reader-coordinates.org"), orgfixture::coordinatesFile(4, 2)},
        {seedfiles::kFileOrg, QStringLiteral("reader-packed.org"), orgfixture::packedFile(3, 0)},
        {seedfiles::kFileOrg, QStringLiteral("reader-current.VOK"), current.bytes(rows)}};
    // Oil pressures as a file may hold them: one value for all (none recorded, or one
    // recorded), and readings without one among readings with one.
    const std::vector<std::vector<float>> pressureColumns{{-1.0f, -1.0f, -1.0f}, {3.2f, 3.2f, 3.2f}, {-1.0f, 5.1f, 5.2f}};
    for (size_t c = 0; c < pressureColumns.size(); ++c) {
        for (size_t i = 0; i < rows.size(); ++i) rows[i].pressure = pressureColumns[c][i];
        files.push_back({seedfiles::kFileOrg, QStringLiteral("reader-pressures-%1.VOK").arg(c), current.bytes(rows)});
    }
    return files;
}

// The offset of the first byte in which two files differ, -1 when they are the same.
qsizetype firstDifference(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? -1 : n;
}

bool noReading(float v) { return v == 0.0f || v == orglayout::kNoReading; }

// Gauge g reads the same in both lists; a gauge not present whose every value says "no reading"
// may say it either way.
bool sameColumn(const ReadingArray& a, const ReadingArray& b, int g, bool present)
{
    bool equal = true, neither = !present;
    for (size_t i = 0; i < a.size(); ++i) {
        equal = equal && std::bit_cast<uint32_t>(a[i].gauge[g]) == std::bit_cast<uint32_t>(b[i].gauge[g]);
        neither = neither && noReading(a[i].gauge[g]) && noReading(b[i].gauge[g]);
    }
    return equal || neither;
}

void expectSameReadings(const ReadingArray& before, const ReadingArray& after, const bool present[16])
{
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].control, after[i].control) << i;
        EXPECT_EQ(before[i].pressure, after[i].pressure) << i;
        EXPECT_EQ(before[i].load, after[i].load) << i;
        EXPECT_EQ(before[i].time, after[i].time) << i;
    }
    for (int g = 0; g < 16; ++g) EXPECT_TRUE(sameColumn(before, after, g, present[g])) << "gauge " << g + 1;
}

} // namespace

// Opening a test and saving it, again and again, keeps every reading and which gauges are
// present and switched on; from the first save on the file stays the same to the byte.
TEST_F(DocumentTest, OpeningAndSavingAgainKeepsEveryReadingAndTheFile)
{
    m_app.m_nUserLevel = 2;
    std::vector<seedfiles::SeedFile> files = seedfiles::testFiles();
    for (seedfiles::SeedFile& f : readerTestFiles()) files.push_back(std::move(f));
    for (const seedfiles::SeedFile& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        const QString original = path(f.name);
        ASSERT_TRUE(writeBytes(original, f.bytes));
        CVOK_QKIVDoc first;
        if (!first.OnOpenDocument(original)) continue;  // a file the readers refuse keeps nothing
        const ReadingArray readings = first.m_WorkRecord.m_allData;
        const CSensorSetDlg gauges = first.m_dlgSensorSet;

        QString opened = original;
        QByteArray lastSave;
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            CVOK_QKIVDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(opened));
            expectSameReadings(readings, doc.m_WorkRecord.m_allData, gauges.m_bPresent);
            for (int g = 0; g < 16; ++g) {
                EXPECT_EQ(doc.m_dlgSensorSet.m_bPresent[g], gauges.m_bPresent[g]) << g;
                EXPECT_EQ(doc.m_dlgSensorSet.m_bEnable[g], gauges.m_bEnable[g]) << g;
            }
            const QString saved = path(QStringLiteral("round%1-%2.VOK").arg(round).arg(f.name));
            ASSERT_TRUE(doc.OnSaveDocument(saved));
            if (round > 1) {
                EXPECT_EQ(firstDifference(readBytes(saved), lastSave), -1);
            }
            lastSave = readBytes(saved);
            opened = saved;
        }
    }
}
