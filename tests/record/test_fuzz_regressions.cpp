// Inputs that once broke the file readers (kept in tests/data/fuzz/), and the rule they broke:
// any bytes give a result code, and a file that reads holds only finite readings.
#include "test_fileorg_fixture.h"

#include "record/filevok.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

using namespace orgfixture;

namespace {

// Runs stored fixture bytes and hand-built bytes through the record readers and checks both the
// result code and the values that end up in the record. The two fixture tests list files by name
// prefix, parse each into a new record and, when the reader reports success, scan that record with
// firstNonFinite. The last test builds its input in memory, one layout after another, so it can
// compare single fields with exact numbers.
QByteArray readFixture(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList fixtures(const QString& target)
{
    const QDir dir(QStringLiteral(VOK_TEST_DATA_DIR "/fuzz"));
    QStringList paths;
    // A folder that does not exist yields an empty list, not an error. The callers therefore
    // assert that the list has entries, or their loops would run zero times and pass.
    for (const QString& name : dir.entryList({target + "-*.bin"}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

// Names the first reading value that is not finite, or returns an empty text.
QString firstNonFinite(const CTestRecord& rec)
{
    // All three lists are scanned because a value can sit in one and not in another: under a
    // filtered view m_data holds only part of m_allData.
    for (const ReadingArray* list : {&rec.m_data.array(), &rec.m_allData.array(), &rec.m_savedData})
        for (size_t i = 0; i < list->size(); ++i) {
            const Data_Struct& d = (*list)[i];
            if (!std::isfinite(d.control) || !std::isfinite(d.load) || !std::isfinite(d.pressure))
                return QStringLiteral("reading %1 control/load/pressure").arg(i);
            // The text numbers readings from 0 but gauges from 1, so gauge[0] of the third reading
            // shows as "reading 2 gauge 1".
            for (int g = 0; g < 16; ++g)
                if (!std::isfinite(d.gauge[g]))
                    return QStringLiteral("reading %1 gauge %2").arg(i).arg(g + 1);
        }
    return {};
}

// A result code added to ParseORGData must be added here too, or a fixture that returns it fails.
const int kResultCodes[] = {CFileORG::kRead, CFileORG::kUnreadable, CFileORG::kDebugBuild,
                            CFileORG::kNotBinary, CFileORG::kBadHeader, CFileORG::kNewerFormat};

class FuzzRegressionTest : public FileOrgTest {};

} // namespace

TEST_F(FuzzRegressionTest, BinaryReaderInputsGiveACodeAndFiniteReadings)
{
    const QStringList paths = fixtures(QStringLiteral("fileorg"));
    ASSERT_FALSE(paths.isEmpty());
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = readFixture(path);
        ASSERT_FALSE(bytes.isEmpty());
        // The caller says which kind to expect, so the same bytes go through both settings, each
        // with a new document so that nothing carries over.
        for (const bool vok : {true, false}) {
            auto d = freshDoc();
            const int result = d->m_FileORG.ParseORGData(bytes, d.get(), vok);
            EXPECT_NE(std::find(std::begin(kResultCodes), std::end(kResultCodes), result), std::end(kResultCodes));
            if (result == CFileORG::kRead) {
                EXPECT_EQ(firstNonFinite(d->m_FileRecord), QString()) << (vok ? ".VOK" : ".ORG");
                EXPECT_FALSE(d->m_FileORG.BuildORG(d.get(), vok).isEmpty());
            }
        }
        CTestRecord packed;
        CFileORG reader(&packed);
        if (reader.ParseOldORGData(bytes) == CFileORG::kRead) {
            EXPECT_EQ(firstNonFinite(packed), QString()) << "packed";
        }
    }
}

TEST_F(FuzzRegressionTest, TextReaderInputsGiveACodeAndFiniteReadings)
{
    const QStringList paths = fixtures(QStringLiteral("filevok"));
    ASSERT_FALSE(paths.isEmpty());
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        CTestRecord text;
        CFileVOK reader(&text);
        const int result = reader.ParseVOKData(readFixture(path));
        EXPECT_TRUE(result == 0 || result == 1);
        if (result == 1) {
            EXPECT_EQ(firstNonFinite(text), QString());
        }
    }
}

// Each layout with an inf and a NaN where a reading value belongs: the value reads as 0.0
// and its neighbours keep theirs.
TEST_F(FuzzRegressionTest, NonFiniteReadingValuesReadAsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    Row a;
    a.control = inf;
    a.load = 100.0f;
    a.pressure = nan;
    a.gauge[0] = 1.25f;
    a.gauge[1] = -inf;
    // Between them the two rows put a non-finite value once in control, load, pressure and
    // gauge[1], with an ordinary number in that field of the other row.
    Row b = a;
    b.control = 200.0f;
    b.load = nan;
    b.pressure = 2.0f;
    b.gauge[1] = 0.5f;
    for (const bool vok : {true, false}) {
        auto d = freshDoc();
        ASSERT_EQ(d->m_FileORG.ParseORGData(CurrentFile(vok).bytes({a, b}), d.get(), vok), CFileORG::kRead);
        const auto& data = d->m_FileRecord.m_data;
        ASSERT_EQ(data.size(), 2u);
        EXPECT_EQ(data[0].control, 0.0f);
        EXPECT_EQ(data[0].load, 100.0f);
        EXPECT_EQ(data[0].pressure, 0.0f);
        EXPECT_EQ(data[0].gauge[0], 1.25f);
        EXPECT_EQ(data[0].gauge[1], 0.0f);
        EXPECT_EQ(data[1].control, 200.0f);
        EXPECT_EQ(data[1].load, 0.0f);
        EXPECT_EQ(data[1].pressure, 2.0f);
        EXPECT_EQ(data[1].gauge[1], 0.5f);
    }

    // Packed layout: 128-byte header, then one 69-byte record, floats most significant first.
    QByteArray packed(128 + 69, '\0');
    // Within the record control starts at byte 0, load at 7 and the gauges at 11, four bytes
    // apart, so load sits at 128 + 7 = 135.
    putU32be(packed, 128, bits(nan));
    putU32be(packed, 128 + 7, bits(75.0f));
    putU32be(packed, 128 + 11, bits(inf));
    putU32be(packed, 128 + 15, bits(0.75f));
    CTestRecord old;
    CFileORG reader(&old);
    ASSERT_EQ(reader.ParseOldORGData(packed), CFileORG::kRead);
    ASSERT_EQ(old.m_data.size(), 1u);
    EXPECT_EQ(old.m_data[0].control, 0.0f);
    EXPECT_EQ(old.m_data[0].load, 75.0f);
    EXPECT_EQ(old.m_data[0].gauge[0], 0.0f);
    EXPECT_EQ(old.m_data[0].gauge[1], 0.75f);

    // Line-header layout (channel-line variant): one reading after the 15 lines.
    QStringList lines(15, QString());
    lines[11] = QStringLiteral("传感器通道 T T 2 2");
    lines[12] = QStringLiteral("单桩竖向抗压");
    QByteArray lineFile = headerLines(lines);
    Out o{lineFile};
    o.i32(1);
    // The values must come in the reader's order: control, a double, load, then sixteen gauges,
    // two written singly and fourteen zeros from the loop.
    o.f32(-inf);
    o.f64(40000.5);
    o.f32(nan);
    o.f32(0.5f);
    o.f32(inf);
    for (int g = 2; g < 16; ++g)
        o.f32(0.0f);
    auto d = freshDoc();
    // The flag is false here as for the current .ORG layout above, so the reader tells the two
    // apart by their bytes.
    ASSERT_EQ(d->m_FileORG.ParseORGData(lineFile, d.get(), false), CFileORG::kRead);
    ASSERT_EQ(d->m_FileRecord.m_data.size(), 1u);
    const Data_Struct& r = d->m_FileRecord.m_data[0];
    EXPECT_EQ(r.control, 0.0f);
    EXPECT_EQ(r.load, 0.0f);
    EXPECT_EQ(r.gauge[0], 0.5f);
    EXPECT_EQ(r.gauge[1], 0.0f);

    // Text layout: numbers beyond the float range.
    QByteArray text;
    for (int k = 0; k < 15; ++k) {
        QByteArray line = k == 11 ? QByteArray("G T T 2 2") : QByteArray();
        // Each header line is filled to 80 characters before its line break, so the 15 lines take
        // 15 * 82 = 1230 bytes.
        line.append(80 - line.size(), ' ');
        text += line + "\r\n";
    }
    // The three large numbers are finite as doubles and overflow only when narrowed to float,
    // whose limit is about 3.4e38, so a check made before the narrowing would let them through.
    text += "1e39 08:00:00 -4e38 1e300 12.50";
    CTestRecord rec;
    CFileVOK vokReader(&rec);
    ASSERT_EQ(vokReader.ParseVOKData(text), 1);
    ASSERT_EQ(rec.m_data.size(), 1u);
    EXPECT_EQ(rec.m_data[0].control, 0.0f);
    EXPECT_EQ(rec.m_data[0].load, 0.0f);
    EXPECT_EQ(rec.m_data[0].gauge[0], 0.0f);
    EXPECT_EQ(rec.m_data[0].gauge[1], 12.5f);
}
