// The fixed-width text test-data file: header lines, gauge letters, reading lines.
#include "document/vok_qkivdoc.h"
#include "platform/gbk.h"
#include "record/filevok.h"
#include "record/testrecord.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray textFile(const QStringList& readingLines, const QByteArray& eol = "\r\n",
                    const QString& gaugeLine = QStringLiteral("传感器表 T T F F 2 2 3 3"))
{
    QByteArray out;
    for (int k = 0; k < 15; ++k) {
        QByteArray line = gbk::encode(k == 11 ? gaugeLine : k == 0 ? QStringLiteral("工程名称") : QString());
        // The padding is counted after encoding, in bytes: the four characters of the title take 8
        // bytes and get 72 blanks.
        line.append(80 - line.size(), ' ');
        out += line + eol;
    }
    out += gbk::encode(readingLines.join(QString::fromLatin1(eol)));
    return out;
}

class FileVokTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("VOK_QKIV_HOME", m_home.path().toLocal8Bit()); }
    // Clears the readings first, so that a count checked afterwards belongs to this parse alone.
    // The result is 1 for a file that was read and 0 for one that was refused.
    int parse(const QByteArray& bytes) { return rec.ReplaceReadings({}), file.ParseVOKData(bytes); }

    QTemporaryDir m_home;
    CTestRecord rec;
    // Keeps the address of rec and so has to be declared after it: members are built in this order
    // and destroyed in reverse.
    CFileVOK file{&rec};
};

} // namespace

TEST_F(FileVokTest, StripLastWord)
{
    // Whatever follows the last blank goes, and then the blanks before it. With no blank in the
    // line nothing is left.
    struct Case { const char* line; const char* kept; };
    const Case cases[] = {
        {"name   ", "name"},              // trailing blanks only
        {"two words", "two"},             // a last word goes with its blanks
        {"name    \r", "name"},           // a stray CR is such a word
        {"single", ""},                   // no blank at all
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileVOK::StripLastWord(c.line), QByteArray(c.kept)) << c.line;
}

TEST_F(FileVokTest, ReadsHeaderLettersAndReadings)
{
    const QStringList lines = {
        "200       08:00:00    199         1.25        2.50        --          0.00        1.5  12",
        "400       09:00:00    401         3.00",
    };
    ASSERT_EQ(parse(textFile(lines)), 1);
    EXPECT_EQ(rec.m_head[0], QStringLiteral("工程名称"));
    const char flags[4] = {'T', 'T', 'F', 'F'}, kinds[4] = {'2', '2', '3', '3'};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.m_gaugeFlag[i], flags[i]);
        EXPECT_EQ(rec.m_gaugeKind[i], kinds[i]);
    }
    EXPECT_EQ(rec.m_gaugeKind[4], '0');  // untouched
    ASSERT_EQ(rec.m_data.size(), 2u);
    const Data_Struct& a = rec.m_data[0];
    EXPECT_FLOAT_EQ(a.control, 200.0f);
    EXPECT_EQ(a.time, "08:00:00");
    EXPECT_FLOAT_EQ(a.load, 199.0f);
    // The text format has no pressure column, and the reader marks that with -1.
    EXPECT_FLOAT_EQ(a.pressure, -1.0f);
    EXPECT_FLOAT_EQ(a.gauge[0], 1.25f);
    EXPECT_FLOAT_EQ(a.gauge[1], 2.5f);
    EXPECT_FLOAT_EQ(a.gauge[2], 0.0f);  // "--"
    EXPECT_FLOAT_EQ(a.gauge[3], 0.0f);
    EXPECT_FLOAT_EQ(a.gauge[4], 0.0f);  // "1.5": three characters or fewer read as 0
    EXPECT_FLOAT_EQ(a.gauge[5], 0.0f);  // "12"
    // A short line leaves its missing gauges at 0; the next line keeps its own values.
    EXPECT_FLOAT_EQ(rec.m_data[1].gauge[0], 3.0f);
    EXPECT_FLOAT_EQ(rec.m_data[1].gauge[1], 0.0f);
    // One parse fills all three lists of the record, not just m_data.
    EXPECT_EQ(rec.m_savedData.size(), 2u);
    EXPECT_EQ(rec.m_allData.size(), 2u);
    EXPECT_EQ(rec.m_version, 0);
}

TEST_F(FileVokTest, RefusedFiles)
{
    // 15 lines only; a gauge line without a blank; an empty gauge line.
    QByteArray fifteen = textFile({});
    // Takes off the final CR LF, so nothing follows the fifteenth header line.
    fifteen.chop(2);
    EXPECT_EQ(parse(fifteen), 0);
    EXPECT_EQ(parse(textFile({"1 08:00:00 1"}, "\r\n", QStringLiteral("传感器表TTFF"))), 0);
    EXPECT_EQ(parse(textFile({"1 08:00:00 1"}, "\r\n", QString())), 0);
    // The same reader accepts a proper file after three refusals.
    EXPECT_EQ(parse(textFile({"100 08:00:00 99"})), 1);
    EXPECT_EQ(rec.m_data.size(), 1u);
}

TEST_F(FileVokTest, LineEndsAndShortLines)
{
    const QStringList lines = {"100 08:00:00 99 1.111", "", "7", "200 09:00:00 198 2.222"};
    // The extra CR ends up behind the blanks of a header line and is dropped there as a last word,
    // so the title comes out unchanged.
    ASSERT_EQ(parse(textFile(lines, "\r\r\n")), 1);
    // Lines without control, time and load carry no reading.
    ASSERT_EQ(rec.m_data.size(), 2u);
    EXPECT_EQ(rec.m_head[0], QStringLiteral("工程名称"));
    EXPECT_FLOAT_EQ(rec.m_data[1].gauge[0], 2.222f);
}

TEST_F(FileVokTest, WriterLayoutAndRoundTrip)
{
    rec.m_head[0] = QStringLiteral("工程名称");
    rec.m_head[11] = QStringLiteral("传感器表 T F T T T T T T T T T T T T T T      2 3 2 2 2 2 2 2 2 2 2 2 2 2 2 2");
    Data_Struct d;
    // Control and load are printed as rounded whole numbers: 1000.4 and 999.6 both become 1000,
    // and 1000 is what a reader gets back.
    d.control = 1000.4f;
    d.time = "10:20:30";
    d.load = 999.6f;
    d.pressure = 12.0f;
    d.gauge[0] = 1.234f;
    d.gauge[1] = 0.001f;  // off and prints 0.00: "--"
    d.gauge[2] = 0.0f;    // on: "0.00"
    rec.ReplaceReadings({d, d});
    const QByteArray bytes = file.BuildText();
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 17);
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(lines[k].size(), 81) << k;  // 80 bytes and the CR
    const QByteArray& row = lines[15];
    // A row is 10 bytes for the control value, 12 each for time and load, and 16 gauges of 12: 226
    // in all, plus the CR. The pressure is not written.
    EXPECT_EQ(row.size(), 226 + 1);
    EXPECT_EQ(row.left(10), "1000      ");
    EXPECT_EQ(row.mid(10, 12), "10:20:30    ");
    EXPECT_EQ(row.mid(22, 12), "1000        ");
    EXPECT_EQ(row.mid(34, 12), "1.23        ");
    EXPECT_EQ(row.mid(46, 12), "--          ");
    EXPECT_EQ(row.mid(58, 12), "0.00        ");
    EXPECT_EQ(lines[16].size(), 226);  // no line end after the last reading

    const QString path = m_home.filePath("t.VOK");
    ASSERT_EQ(file.WriteText(path), 0);
    // Reads into a new record, so the values checked below come from the file and not from rec.
    CTestRecord back;
    CFileVOK reader(&back);
    ASSERT_EQ(reader.ParseVOK(path), 1);
    ASSERT_EQ(back.m_data.size(), 2u);
    EXPECT_FLOAT_EQ(back.m_data[1].control, 1000.0f);
    EXPECT_EQ(back.m_data[1].time, "10:20:30");
    // Two decimals are all the file keeps, so 1.234 returns as 1.23.
    EXPECT_FLOAT_EQ(back.m_data[1].gauge[0], 1.23f);
    EXPECT_EQ(back.m_head[0], QStringLiteral("工程名称"));
    EXPECT_EQ(back.m_gaugeFlag[1], 'F');
    EXPECT_EQ(back.m_gaugeKind[1], '3');
    EXPECT_EQ(reader.ParseVOK(m_home.filePath("missing.VOK")), 0);
}
