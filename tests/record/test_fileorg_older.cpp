// The two older acquisition layouts: line-header files (both variants) and packed files.
#include "test_fileorg_fixture.h"

#include "platform/oledatetime.h"

using namespace orgfixture;

TEST_F(FileOrgTest, ChannelLineVariantReadsLinesLettersAndReadings)
{
    ASSERT_EQ(parse(channelFile(2), false), 1);
    EXPECT_EQ(rec().m_head[0].trimmed(), QStringLiteral("旧工程"));  // trailing blanks stay
    EXPECT_TRUE(rec().m_head[12].startsWith(QStringLiteral("自平衡")));  // text before the name removed
    const char flags[4] = {'T', 'T', 'F', 'F'}, kinds[4] = {'2', '2', '3', '3'};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec().m_gaugeFlag[i], flags[i]);
        EXPECT_EQ(rec().m_gaugeKind[i], kinds[i]);
    }
    EXPECT_EQ(rec().m_gaugeKind[4], '0');  // untouched
    ASSERT_EQ(rec().m_data.size(), 2u);
    const Data_Struct& d = rec().m_data[1];
    EXPECT_FLOAT_EQ(d.control, 200.0f);
    EXPECT_EQ(d.time, "09:15:01");
    EXPECT_FLOAT_EQ(d.load, 202.0f);
    EXPECT_FLOAT_EQ(d.pressure, -1.0f);
    EXPECT_FLOAT_EQ(d.gauge[15], 15.1f);
    EXPECT_EQ(rec().m_adHigh, 3716);
    EXPECT_EQ(rec().m_adLow, 456);
    EXPECT_EQ(rec().m_version, 0);
    // The ".VOK" mode does not read older layouts.
    auto d2 = freshDoc();
    EXPECT_EQ(d2->m_FileORG.ParseORGData(channelFile(2), d2.get(), true), -2);
}

TEST_F(FileOrgTest, ChannelLineVariantSkipsPaddingButNotACountThatLooksLikeIt)
{
    ASSERT_EQ(parse(channelFile(3, 5), false), 1);
    EXPECT_EQ(rec().m_data.size(), 3u);
    // 32 readings: the count's low byte is a blank.
    auto d = freshDoc();
    ASSERT_EQ(d->m_FileORG.ParseORGData(channelFile(32), d.get(), false), 1);
    EXPECT_EQ(d->m_FileRecord.m_data.size(), 32u);
}

TEST_F(FileOrgTest, ChannelLineWithoutABlankIsRefused)
{
    QStringList lines(15);
    lines[11] = QStringLiteral("传感器通道TTFF");
    QByteArray b = headerLines(lines);
    // headerLines pads with blanks; make the line end in a non-blank byte instead.
    for (int i = 11 * 80; i < 12 * 80; ++i)
        if (b[i] == ' ') b[i] = 'x';
    appendOldReadings(b, 1);
    EXPECT_EQ(parse(b, false), 0);
}

TEST_F(FileOrgTest, CoordinatesVariantReadsLogAndSettingsSnapshot)
{
    ASSERT_EQ(parse(coordinatesFile(2, 3), false), 1);
    EXPECT_EQ(rec().m_data.size(), 2u);
    ASSERT_EQ(rec().m_log.size(), 3u);
    EXPECT_STREQ(rec().m_log[2].text, "entry 2");
    EXPECT_EQ(rec().m_log[1].kind, 1);
    EXPECT_EQ(rec().m_log[0].time.Format("%Y-%m-%d %H:%M:%S"), "2019-03-04 05:06:07");  // stored dates kept
    EXPECT_FLOAT_EQ(rec().m_log[2].newValue, 4.0f);
    EXPECT_EQ(rec().m_unloadTime, 1);
    EXPECT_EQ(rec().m_stableCount, 4);
    EXPECT_FLOAT_EQ(rec().m_stableSettle, 1004.0f);
    EXPECT_FLOAT_EQ(rec().m_loadDrop, 1018.0f);
    EXPECT_EQ(rec().m_loadIntervals[0], 30);
    EXPECT_EQ(rec().m_unloadIntervals[8], 47);
    EXPECT_EQ(rec().m_openShield, 1);
    EXPECT_EQ(rec().m_gaugeEnable[3], 1);
    EXPECT_EQ(rec().m_gaugeEnable[4], 0);
    EXPECT_EQ(rec().m_gaugeMark[3], 1);
    EXPECT_EQ(rec().m_gaugeSettle[1], 1);
    EXPECT_EQ(rec().m_gaugeSettle[2], 0);
    EXPECT_FLOAT_EQ(rec().m_jackForce, 200.0f);
    EXPECT_EQ(rec().m_adHigh, 3716);  // stored 0
    EXPECT_EQ(rec().m_adLow, 300);
    EXPECT_FLOAT_EQ(rec().m_pressureCoef, 0.0f);
    EXPECT_FLOAT_EQ(rec().m_gaugeRun[15], 7.5f);
    // No text is cut before the kind name in this variant.
    EXPECT_TRUE(rec().m_head[12].startsWith("xx"));
}

TEST_F(FileOrgTest, PackedLayoutReadsHeaderAndWholeRecords)
{
    ASSERT_EQ(parse(packedFile(3, 0), false), 1);
    const CTestRecord& r = rec();
    ASSERT_EQ(r.m_data.size(), 3u);
    EXPECT_EQ(r.m_head[0], "PROJ");
    EXPECT_EQ(r.m_head[1], "PILE9");
    EXPECT_EQ(r.m_head[3], "2021-07-15");
    EXPECT_EQ(r.m_head[4], "3000.000000");
    EXPECT_EQ(r.m_head[5], "25.5");
    EXPECT_EQ(r.m_head[6], "600");
    EXPECT_EQ(r.m_head[9], "1.000000");
    EXPECT_EQ(r.m_head[10], "UNIT");
    EXPECT_EQ(r.m_head[12], QStringLiteral("复合地基"));
    EXPECT_FLOAT_EQ(r.m_data[2].control, 600.0f);
    EXPECT_EQ(r.m_data[1].time, "10:21:59");
    EXPECT_FLOAT_EQ(r.m_data[2].load, 597.0f);
    EXPECT_FLOAT_EQ(r.m_data[2].gauge[0], 3.0f);
    EXPECT_FLOAT_EQ(r.m_data[0].pressure, -1.0f);
    // Gauge 1 from the mask, gauge 6 because it read non-zero once.
    for (int g = 0; g < 16; ++g) {
        const bool on = g == 0 || g == 5;
        SCOPED_TRACE(g);
        EXPECT_EQ(r.m_gaugeFlag[g], on ? 'T' : 'F');
        EXPECT_EQ(r.m_inUse[g], on);
        if (g < 8) {
            EXPECT_EQ(r.m_gaugeKind[g], on ? '2' : '3');
        }
    }
    EXPECT_FLOAT_EQ(r.m_pressureCoef, 0.0f);
}

TEST_F(FileOrgTest, PackedLayoutDates)
{
    struct Case { uint8_t date[3]; int result; const char* text; };
    const Case cases[] = {
        {{0x00, 0x00, 0x00}, 1, "2010-02-03"},
        {{0x99, 0x12, 0x31}, 1, "2099-12-31"},
        {{0x2A, 0x01, 0x01}, 0, nullptr},  // not a decimal digit
    };
    for (const Case& c : cases) {
        auto d = freshDoc();
        EXPECT_EQ(d->m_FileORG.ParseORGData(packedFile(1, 0, c.date), d.get(), false), c.result);
        if (c.text) {
            EXPECT_EQ(d->m_FileRecord.m_head[3], c.text);
        }
    }
}

TEST_F(FileOrgTest, ShortOlderFilesAreRefusedOrReadWhole)
{
    // Shorter than the packed header: refused. Line-header files cut anywhere: refused.
    EXPECT_EQ(parse(packedFile(0, 0).left(100), false), 0);
    const QByteArray coords = coordinatesFile(2, 2);
    for (qsizetype len = 1200; len < coords.size(); len += 7) {
        auto d = freshDoc();
        ASSERT_EQ(d->m_FileORG.ParseORGData(coords.left(len), d.get(), false), 0) << len;
        ASSERT_TRUE(d->m_FileRecord.m_data.empty()) << len;
    }
    // A count the file cannot hold is refused before anything is reserved.
    QByteArray huge = channelFile(1);
    putU32le(huge, 1200, 100000);
    EXPECT_EQ(parse(huge, false), 0);
}

// A file cut short is refused wherever the cut lies, and said to be cut. The line-header
// layout stores its counts; the packed layout stores none, so a packed file is whole when it
// is its header and whole records, and one that ends within a record (or carries bytes after
// its last record) is refused like a cut.
TEST_F(FileOrgTest, OlderFilesCutAtAnyLengthAreRefused)
{
    struct Layout { const char* name; QByteArray bytes; bool packed; };
    const Layout layouts[] = {{"packed", packedFile(20, 0), true},
                              {"channel line", channelFile(3, 5), false},
                              {"coordinates", coordinatesFile(2, 2), false}};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        for (qsizetype size = 1; size <= l.bytes.size(); ++size) {
            SCOPED_TRACE(size);
            const QByteArray cut = l.bytes.left(size);
            const bool whole = size == l.bytes.size() || (l.packed && size >= 128 && (size - 128) % 69 == 0);
            auto d = freshDoc();
            const int result = d->m_FileORG.ParseORGData(cut, d.get(), false);
            ASSERT_EQ(result, whole ? CFileORG::kRead : CFileORG::kUnreadable);
            ASSERT_EQ(CFileORG::CutOlderLayout(cut), !whole);
            if (!whole) {
                ASSERT_TRUE(d->m_FileRecord.m_data.empty());
            } else if (l.packed) {
                ASSERT_EQ(d->m_FileRecord.m_data.size(), size_t((size - 128) / 69));
            }
            if (l.packed) {
                CTestRecord packed;
                CFileORG reader(&packed);
                ASSERT_EQ(reader.ParseOldORGData(cut), result);
            }
        }
    }
    // Bytes after the last whole record: the end of another record, cut.
    EXPECT_EQ(parse(packedFile(3, 10), false), CFileORG::kUnreadable);
    EXPECT_TRUE(rec().m_data.empty());
    EXPECT_TRUE(CFileORG::CutOlderLayout(packedFile(3, 10)));
    // A packed header whose date is no date is not taken for a cut record.
    const uint8_t notADate[3] = {0x2A, 0x01, 0x01};
    EXPECT_FALSE(CFileORG::CutOlderLayout(packedFile(3, 10, notADate)));
}

// A line of the line-header layout is its text up to a zero byte, as every text field of the
// binary layouts is: what follows the zero is what the writer's buffer held before, and gives
// neither gauge letters nor characters of a header value.
TEST_F(FileOrgTest, LineHeaderLinesEndAtAZeroByte)
{
    QStringList lines(15);
    lines[0] = QStringLiteral("旧工程");
    lines[3] = QStringLiteral("2011-05-06");
    lines[11] = QStringLiteral("传感器通道 T T 2 2");
    lines[12] = QStringLiteral("单桩竖向抗压");
    QByteArray b = headerLines(lines);
    for (int k = 0; k < 15; ++k) {
        const qsizetype end = k * 80 + gbk::encode(lines[k]).size();
        b[end] = '\0';
        b.replace(end + 1, 10, " T T 3 3 x");
    }
    appendOldReadings(b, 2);
    ASSERT_EQ(parse(b, false), CFileORG::kRead);
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(rec().m_head[k].toStdString(), lines[k].toStdString()) << k;
    }
    const CTestRecord untouched;
    EXPECT_EQ(rec().m_gaugeFlag[1], 'T');
    EXPECT_EQ(rec().m_gaugeFlag[2], untouched.m_gaugeFlag[2]);
    EXPECT_EQ(rec().m_gaugeKind[2], untouched.m_gaugeKind[2]);
    EXPECT_EQ(rec().m_data.size(), 2u);
}
