// The packets to the upload server, byte by byte.
#include "acquisition/gprspacket.h"
#include "acquisition/gprsregister.h"
#include "document/docfixture.h"
#include "platform/gbk.h"
#include "platform/oledatetime.h"

#include <cmath>
#include <cstring>

namespace {

using namespace gprs;

class GprsPacketTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The override hides the base fixture's set-up, so it has to be called here, and before
        // the document is built.
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
        CInitSetDlg& p = doc->m_dlgInitSet;
        p.m_nTestType = 0;
        p.m_strDeviceNo = QStringLiteral("0000ABCD");
        p.m_strProjectName = QStringLiteral("P1");
        p.m_strPileNo = QStringLiteral("7");
        // The fill byte makes untouched places visible: the tests look for it behind a packet's
        // end and after a refused call.
        buffer.fill('\xAA');
    }
    QByteArray bytes(int from, int count) const { return QByteArray(buffer.data() + from, count); }
    float floatAt(int at) const
    {
        // The packet's fields are not aligned (a float sits at offset 113, for instance), so the
        // bytes are copied out and not read through a cast pointer.
        float f;
        std::memcpy(&f, buffer.data() + at, 4);
        return f;
    }
    int intAt(int at) const
    {
        int32_t v;
        std::memcpy(&v, buffer.data() + at, 4);
        return v;
    }
    double doubleAt(int at) const
    {
        double d;
        std::memcpy(&d, buffer.data() + at, 8);
        return d;
    }
    // 'F' before the last byte, the last byte the sum of all before it.
    void expectTail(int length) const
    {
        EXPECT_EQ(buffer[size_t(length - 2)], 'F');
        unsigned sum = 0;
        // The sum includes the 'F' and the length fields in the header, and just its low 8 bits
        // are kept. The length must be at least 2.
        for (int i = 0; i < length - 1; ++i) sum += uint8_t(buffer[size_t(i)]);
        EXPECT_EQ(uint8_t(buffer[size_t(length - 1)]), uint8_t(sum & 0xFF));
    }
    void addReading(const char* time, float control, float load, float g1, float g2)
    {
        Data_Struct r;
        r.control = control;
        r.load = load;
        // Differs from the control and load values the tests use, so a packet carrying the
        // pressure in their place would fail.
        r.pressure = 9.5f;
        r.time = QString::fromLatin1(time);
        // Gauges 2 to 15 get real values, 3 to 16. A packet that sent them although they are out
        // of use would therefore be noticed.
        for (int g = 0; g < 16; ++g) r.gauge[g] = 1.0f + g;
        r.gauge[0] = g1;
        r.gauge[1] = g2;
        doc->m_WorkRecord.InsertReadings(doc->m_WorkRecord.m_data.size(), true, {r});
    }

    std::unique_ptr<CVOK_QKIVDoc> doc;
    std::array<char, kTestInfoBuffer> buffer{};
};

} // namespace

TEST_F(GprsPacketTest, RegistrationPacketOfTheWorkedExample)
{
    // Command 0 is the registration. The assertion ends the test on a wrong length, since the
    // offsets below would mean nothing then.
    ASSERT_EQ(PackGprsCommand(*doc, 0, buffer.data(), QStringLiteral("user1"), TagRegister(), QStringLiteral("DEV0001")),
              kCommandLength);
    // The length 114 (0x72) stands twice, low byte first, followed by the three tag bytes, kind 15
    // and the test type plus one. Test type 0 is sent as 1.
    EXPECT_EQ(bytes(0, 16), QByteArray::fromHex("564F4B72000000720000004949490F01"));
    EXPECT_EQ(bytes(16, 10), QByteArray("0000ABCD  "));
    EXPECT_EQ(bytes(26, 20), QByteArray("DEV0001") + QByteArray(13, ' '));
    EXPECT_EQ(bytes(46, 10), QByteArray("user1     "));
    EXPECT_EQ(bytes(56, 40), QByteArray("P1") + QByteArray(38, ' '));
    EXPECT_EQ(bytes(96, 16), QByteArray("7") + QByteArray(15, ' '));
    EXPECT_EQ(buffer[112], 'F');
    // The 113 bytes before it add up to 4663, which is 18 * 256 + 55, and 55 is 0x37.
    EXPECT_EQ(uint8_t(buffer[113]), 0x37);
    // Nothing written past the packet.
    EXPECT_EQ(buffer[114], '\xAA');
}

TEST_F(GprsPacketTest, TestEndPacketIsKindFourteenWithTheDataTag)
{
    doc->m_dlgInitSet.m_nTestType = 9;
    ASSERT_EQ(PackGprsCommand(*doc, 1, buffer.data(), QStringLiteral("u"), TagData(), QStringLiteral("D")), 114);
    EXPECT_EQ(bytes(11, 3), QByteArray("001"));
    EXPECT_EQ(buffer[14], 14);
    EXPECT_EQ(buffer[15], 10);
    expectTail(114);
}

TEST_F(GprsPacketTest, TextFieldsAreCutOnCharacterBoundariesAndFilledWithBlanks)
{
    const QString twelve = QString(12, QChar(0x4E2D));             // 中 x 12: 24 bytes
    // A plain cut at 20 bytes would split the last character. It is dropped whole instead, which
    // leaves 1 + 9 * 2 = 19 bytes and one blank.
    const QString odd = QStringLiteral("a") + QString(10, QChar(0x4E2D));  // 21 bytes, 20th/21st one character
    const struct {
        QString text;
        QByteArray field;
    } cases[] = {
        {twelve, gbk::encode(QString(10, QChar(0x4E2D)))},
        {odd, QByteArray("a") + gbk::encode(QString(9, QChar(0x4E2D))) + ' '},
        {QString(), QByteArray(20, ' ')},
        {QStringLiteral("DEVICE-ID-OF-25-CHARS-XX"), QByteArray("DEVICE-ID-OF-25-CHAR")},
    };
    for (const auto& c : cases) {
        PackGprsCommand(*doc, 0, buffer.data(), QString(), TagRegister(), c.text);
        EXPECT_EQ(bytes(26, 20), c.field) << c.text.toStdString();
        // The next field starts right behind: no terminator anywhere.
        EXPECT_EQ(bytes(46, 10), QByteArray(10, ' '));
    }
}

TEST_F(GprsPacketTest, ReadingPacketCarriesLoadsTimeAndGaugesInUse)
{
    addReading("06:00:00", 200.0f, 201.5f, 0.25f, 0.5f);
    for (int g = 0; g < 16; ++g) doc->m_bRunGaugeInUse[size_t(g)] = g < 2;
    // The fixed part ends at offset 125. Sixteen gauges of 4 bytes follow up to 189, then 'F' and
    // the sum, 191 bytes in all.
    ASSERT_EQ(PackGprsReading(*doc, 0, kReadingCompleted, buffer.data(), QStringLiteral("u"), TagData(),
                              QStringLiteral("D")),
              kReadingLength);
    EXPECT_EQ(bytes(3, 4), QByteArray::fromHex("BF000000"));
    EXPECT_EQ(bytes(7, 4), QByteArray::fromHex("BF000000"));
    EXPECT_EQ(buffer[14], 12);
    EXPECT_EQ(buffer[112], 1);
    EXPECT_EQ(floatAt(113), 200.0f);
    EXPECT_EQ(bytes(117, 4), QByteArray::fromHex("0000803E"));   // 0.25 of a day
    EXPECT_EQ(floatAt(121), 201.5f);
    EXPECT_EQ(floatAt(125), 0.25f);
    EXPECT_EQ(floatAt(129), 0.5f);
    // Gauges out of use keep their place and carry one fixed 4-byte pattern, so a gauge's offset
    // does not depend on which others are in use.
    for (int g = 2; g < 16; ++g) EXPECT_EQ(bytes(125 + 4 * g, 4), QByteArray::fromHex("0050D0C5")) << g;
    expectTail(191);
}

TEST_F(GprsPacketTest, TimeOfDayOfAReading)
{
    const struct {
        const char* time;
        float fraction;
    } cases[] = {{"12:00:00", 0.5f}, {"00:00:00", 0.0f}, {"18:00:00", 0.75f}, {"bad", 0.0f}};
    // A time that cannot be read gives 0, the same as midnight, so the result alone does not tell
    // the two apart.
    for (const auto& c : cases) EXPECT_NEAR(TimeOfDayFraction(QString::fromLatin1(c.time)), c.fraction, 1e-6) << c.time;
    // 37815 seconds of 86400 are about 0.43767. The floating divisor matters, as an integer
    // division would give 0.
    EXPECT_NEAR(TimeOfDayFraction(QStringLiteral("10:30:15")), float((10 * 3600 + 30 * 60 + 15) / 86400.0), 1e-6);
}

TEST_F(GprsPacketTest, IndexBeyondTheRecordsIsRefusedAndWritesNothing)
{
    addReading("10:00:00", 0, 0, 0, 0);
    // With one reading stored, index 1 is the first one beyond the end. The log is empty, so index
    // 0 is already refused in the next call.
    EXPECT_EQ(PackGprsReading(*doc, 1, kReadingCurrent, buffer.data(), QString(), TagData(), QString()), -1);
    EXPECT_EQ(PackGprsLogEntry(*doc, 0, buffer.data(), QString(), TagData(), QString()), -1);
    EXPECT_EQ(buffer[0], '\xAA');
}

TEST_F(GprsPacketTest, LogEntryPacket)
{
    const COleDateTime when(2024, 5, 6, 18, 0, 0);
    // The packet carries the moment it is built, which a test cannot know beforehand. Two clock
    // readings around the call give the bounds.
    const double before = COleDateTime::GetCurrentTime().m_dt;
    Log_Struct e;
    e.kind = 1;
    const QByteArray text = gbk::encode(QStringLiteral("修改荷载"));
    std::memcpy(e.text, text.constData(), size_t(text.size()));
    e.time = when;
    e.oldValue = 100.0f;
    e.newValue = 120.0f;
    doc->m_FileRecord.m_log.push_back(e);
    Log_Struct full = e;
    // Thirty characters are exactly the width of the packet's text field, which leaves no room for
    // a blank or a terminator.
    std::memset(full.text, 'L', 30);
    full.text[30] = 0;
    doc->m_FileRecord.m_log.push_back(full);

    ASSERT_EQ(PackGprsLogEntry(*doc, 0, buffer.data(), QStringLiteral("user1"), TagData(), QStringLiteral("DEV")),
              kLogEntryLength);
    const double after = COleDateTime::GetCurrentTime().m_dt;
    EXPECT_EQ(intAt(3), 165);
    EXPECT_EQ(buffer[14], 13);
    // Stamped header: date of building, then user, project and pile number.
    EXPECT_GE(doubleAt(46), before);
    EXPECT_LE(doubleAt(46), after);
    // The 8-byte date at 46 moves user, project and pile number 8 bytes further than in the
    // command packets.
    EXPECT_EQ(bytes(54, 10), QByteArray("user1     "));
    EXPECT_EQ(bytes(64, 2), QByteArray("P1"));
    EXPECT_EQ(bytes(104, 16), QByteArray("7") + QByteArray(15, ' '));
    // The entry's kind 1 goes out as 255. The cast is needed where char is signed, since the byte
    // would read as -1.
    EXPECT_EQ(uint8_t(buffer[120]), 255);
    EXPECT_EQ(bytes(121, 30), text + QByteArray(30 - text.size(), ' '));
    EXPECT_EQ(floatAt(151), 100.0f);
    // The entry's time of day, 18:00 as 0.75, sits between the old value at 151 and the new one at
    // 159. The entry's date is not in these fields.
    EXPECT_NEAR(floatAt(155), 0.75f, 1e-6);
    EXPECT_EQ(floatAt(159), 120.0f);
    expectTail(165);

    ASSERT_EQ(PackGprsLogEntry(*doc, 1, buffer.data(), QString(), TagData(), QString()), 165);
    EXPECT_EQ(bytes(121, 30), QByteArray(30, 'L'));
}

TEST_F(GprsPacketTest, TestInformationPacket)
{
    CGPRSREGISTER& reg = doc->m_GprsRegister;
    reg.m_strInspector = QStringLiteral("检测员");
    reg.m_strSiteAddress = QStringLiteral("Site 1");
    reg.m_strModel = QStringLiteral("VOK_QKIII");
    doc->m_dlgInitSet.m_strTestingUnit = QStringLiteral("Unit");
    doc->m_dlgInitSet.m_fPileLength = 25.5f;
    doc->m_dlgInitSet.m_fPileDiameter = 800.0f;
    doc->m_dlgInitSet.m_fPlateArea = 2.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 3000.0f;
    // Both coordinates are exact in binary, so they survive the narrowing to float and can be
    // compared for equality below.
    doc->m_dLongitude = 113.25;
    doc->m_dLatitude = 23.125;

    ASSERT_EQ(PackGprsTestInfo(*doc, buffer.data(), QStringLiteral("user1"), TagData(), QStringLiteral("DEV")),
              kTestInfoLength);
    EXPECT_EQ(intAt(3), 1516);
    EXPECT_EQ(intAt(7), 1516);
    EXPECT_EQ(buffer[14], 11);
    EXPECT_EQ(bytes(16, 16), QByteArray("VOK_QKIII       "));
    EXPECT_EQ(bytes(32, 10), QByteArray("0000ABCD  "));
    EXPECT_EQ(bytes(42, 3), QByteArray("DEV"));
    EXPECT_EQ(bytes(70, 5), QByteArray("user1"));
    EXPECT_EQ(bytes(80, 4), QByteArray("Unit"));
    EXPECT_EQ(bytes(120, 2), QByteArray("P1"));
    EXPECT_EQ(bytes(160, 6), QByteArray("Site 1"));
    EXPECT_EQ(bytes(220, 20), gbk::encode(reg.m_strInspector) + QByteArray(14, ' '));
    EXPECT_EQ(floatAt(240), 113.25f);
    EXPECT_EQ(floatAt(244), 23.125f);
    EXPECT_EQ(bytes(248, 1), QByteArray("7"));
    EXPECT_EQ(floatAt(264), 25.5f);
    EXPECT_EQ(floatAt(268), 800.0f);
    EXPECT_EQ(floatAt(272), 2.0f);
    EXPECT_EQ(floatAt(276), 3000.0f);
    EXPECT_EQ(buffer[280], 'D');
    // 0x04CC is 1228, the size of the header text from 285 up to the 'E' at 1513: fourteen lines
    // of 80 bytes with a line end each, 14 * 82 = 1148, and 80 bytes more without one.
    EXPECT_EQ(bytes(281, 4), QByteArray::fromHex("CC040000"));
    // The record header was rewritten first: line 0 the project, line 2 the position.
    EXPECT_EQ(doc->m_FileRecord.m_head[2], doc->m_WorkRecord.m_head[2]);
    EXPECT_EQ(bytes(285, 80), gbk::fixedField(doc->m_WorkRecord.m_head[0], 80));
    EXPECT_EQ(bytes(285 + 2 * 82, 80), gbk::fixedField(doc->m_WorkRecord.m_head[2], 80));
    // The header text gives the position with six decimals, longitude first, apart from the binary
    // floats at 240 and 244.
    EXPECT_TRUE(doc->m_WorkRecord.m_head[2].contains(QStringLiteral("113.250000 23.125000")));
    for (int line = 0; line < 14; ++line) EXPECT_EQ(bytes(285 + line * 82 + 80, 2), QByteArray("\r\n")) << line;
    EXPECT_EQ(buffer[1513], 'E');
    expectTail(1516);
}

TEST_F(GprsPacketTest, LongHeaderLinesAreCutToEightyBytes)
{
    // A project name longer than a line fills line 0 to exactly 80 bytes.
    doc->m_dlgInitSet.m_strProjectName = QString(100, QLatin1Char('x'));
    ASSERT_EQ(PackGprsTestInfo(*doc, buffer.data(), QString(), TagData(), QString()), 1516);
    const QByteArray line0 = gbk::encode(doc->m_WorkRecord.m_head[0]);
    // Without this the test could pass on a line that needs no cutting. The record keeps the long
    // line, and the cut is made in the packet.
    ASSERT_GT(line0.size(), 80);
    EXPECT_EQ(bytes(285, 80), line0.left(80));
    // The line end stays at 285 + 80 = 365, so a long line does not push the later ones out of
    // place.
    EXPECT_EQ(bytes(365, 2), QByteArray("\r\n"));
}
