/*
 * Checks how the project settings record and its small add-on record survive being stored, loaded
 * and copied. Most tests fill a source, store it to a byte array through a CArchive and load that
 * into a fresh target, then compare fields or the stored bytes. Loading has to take effect
 * completely or not at all: a short archive throws and leaves the target as it was. Damaged
 * numbers are repaired while loading, whereas an unreadable date stays invalid until
 * PrepareForOpen() is called. Copying carries the settings over but not the state of an open
 * dialog.
 */
#include "document/appcontext.h"
#include "platform/archive.h"
#include "platform/prompt.h"
#include "settings/initsetdlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Also serves as a comparison: two records with equal archived fields give equal bytes. Fields
// outside the archive do not show up in it.
QByteArray store(CInitSetDlg& record)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    record.Serialize(ar);
    return bytes;
}

CInitSetDlg sampleRecord()
{
    CInitSetDlg r;
    r.m_strTestType = QStringLiteral("浅层平板");
    r.m_nLoadUnit = 1;
    r.m_strDeviceId = QStringLiteral("0000002a");
    r.m_strDeviceIp = QStringLiteral("05");
    r.m_strProjectName = QStringLiteral("滨江大道二期");
    r.m_fDesignCapacity = 1234.5f;
    r.m_strJackNo = QStringLiteral("#3,#4");
    r.m_strDispSensorNo = QStringLiteral("9#,10#");
    r.m_strPressSensorNo = QStringLiteral("#7");
    r.m_strTestingUnit = QStringLiteral("某检测站");
    r.m_fPlateArea = 0.5f;
    r.m_fPileLength = 33.25f;
    r.m_fPileDiameter = 2.0f;
    // The time of day is deliberately not midnight, so that the loss of the time in the archive
    // can be seen.
    r.m_dateTest = COleDateTime(2021, 7, 9, 15, 42, 10);
    r.m_bFillFromNodes = true;
    r.m_strDeviceNo = QStringLiteral("DEV-9");
    return r;
}

} // namespace

TEST(InitSetArchive, RoundTripRestoresArchivedFieldsAndKeepsTheOthers)
{
    CInitSetDlg source = sampleRecord();
    const QByteArray bytes = store(source);

    CInitSetDlg target;
    // These five fields are not part of the archive. They get values of their own so that a load
    // which reset them would be noticed.
    target.m_strPileNo = QStringLiteral("A-7");
    target.m_nTestType = 2;
    target.m_nPlateShape = 1;
    target.m_nLoadUnitChoice = 2;
    target.m_strStartTime = QStringLiteral("08:00:00");
    QByteArray in = bytes;
    CArchive ar(&in, CArchive::load);
    target.Serialize(ar);

    EXPECT_EQ(ar.position(), bytes.size());   // exactly the block, nothing more
    EXPECT_EQ(target.m_strTestType, source.m_strTestType);
    EXPECT_EQ(target.m_nLoadUnit, 1);
    EXPECT_EQ(target.m_strDeviceId, source.m_strDeviceId);
    EXPECT_EQ(target.m_strDeviceIp, source.m_strDeviceIp);
    EXPECT_EQ(target.m_strProjectName, source.m_strProjectName);
    EXPECT_EQ(target.m_fDesignCapacity, 1234.5f);
    EXPECT_EQ(target.m_strJackNo, source.m_strJackNo);
    EXPECT_EQ(target.m_strDispSensorNo, source.m_strDispSensorNo);
    EXPECT_EQ(target.m_strPressSensorNo, source.m_strPressSensorNo);
    EXPECT_EQ(target.m_strTestingUnit, source.m_strTestingUnit);
    EXPECT_EQ(target.m_fPlateArea, 0.5f);
    EXPECT_EQ(target.m_fPileLength, 33.25f);
    EXPECT_EQ(target.m_fPileDiameter, 2.0f);
    EXPECT_TRUE(target.m_bFillFromNodes);
    EXPECT_EQ(target.m_strDeviceNo, source.m_strDeviceNo);
    // The date is stored as its day only.
    EXPECT_EQ(target.m_dateTest.Format("%Y-%m-%d %H:%M:%S"), QStringLiteral("2021-07-09 00:00:00"));
    // Not archived: these keep what the record had.
    EXPECT_EQ(target.m_strPileNo, QStringLiteral("A-7"));
    EXPECT_EQ(target.m_nTestType, 2);
    EXPECT_EQ(target.m_nPlateShape, 1);
    EXPECT_EQ(target.m_nLoadUnitChoice, 2);
    EXPECT_EQ(target.m_strStartTime, QStringLiteral("08:00:00"));

    // Storing the reloaded record gives the same bytes.
    EXPECT_EQ(store(target), bytes);
}

TEST(InitSetArchive, ShortArchiveThrowsAndChangesNothing)
{
    CInitSetDlg source = sampleRecord();
    const QByteArray bytes = store(source);
    // Tries every length from the empty archive to one byte short, so the cut falls inside each
    // field as well as between two fields.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        CInitSetDlg target;
        // Taken before the load as the reference. Comparing stored bytes covers all archived
        // fields at once, including those read successfully before the cut.
        const QByteArray before = store(target);
        QByteArray in = bytes.left(cut);
        CArchive ar(&in, CArchive::load);
        EXPECT_THROW(target.Serialize(ar), CArchiveException) << "cut at " << cut;
        EXPECT_EQ(store(target), before) << "cut at " << cut;
    }
}

TEST(InitSetArchive, DamagedValuesAreMadeSafeOnLoading)
{
    // An area that is zero, negative, NaN or infinite becomes 1, and a unit such as 7 or -1
    // becomes 0. The two are judged separately: in the first case the unit 1 survives although the
    // area is replaced.
    struct Case { float area; int unit; float expectedArea; int expectedUnit; };
    const Case cases[] = {
        {0.0f, 1, 1.0f, 1},
        {-2.0f, 0, 1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 7, 1.0f, 0},
        {std::numeric_limits<float>::infinity(), -1, 1.0f, 0},
        {0.25f, 1, 0.25f, 1},
    };
    for (const Case& c : cases) {
        CInitSetDlg source;
        source.m_fPlateArea = c.area;   // stored as it stands
        source.m_nLoadUnit = c.unit;
        QByteArray in = store(source);
        CInitSetDlg target;
        CArchive ar(&in, CArchive::load);
        target.Serialize(ar);
        EXPECT_EQ(target.m_fPlateArea, c.expectedArea) << c.area;
        EXPECT_EQ(target.m_nLoadUnit, c.expectedUnit) << c.unit;
    }
}

TEST(InitSetArchive, UnreadableDateBecomesTodayAtOpening)
{
    // Build the block by hand with a date text that is no date.
    CInitSetDlg source;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        // The values must follow the order and types that Serialize() reads, since the archive
        // holds no field names. The unit is written explicitly as a 32-bit integer, and the date
        // is an ordinary text, which is why a wrong one can be put in its place.
        ar << source.m_strTestType << int32_t(0) << QString() << QString() << QString()
           << 0.0f << QString() << QString() << QString() << QString() << 1.0f << 20.0f
           << 300.0f << QStringLiteral("kein Datum") << false << QString();
    }
    CInitSetDlg target;
    CArchive ar(&bytes, CArchive::load);
    target.Serialize(ar);
    // A text that is no date does not make the load throw. The record merely holds an invalid
    // date, which PrepareForOpen() replaces with the current day.
    EXPECT_FALSE(target.m_dateTest.IsValid());
    target.PrepareForOpen();
    EXPECT_TRUE(target.m_dateTest.IsValid());
    EXPECT_EQ(target.m_dateTest.Format("%Y-%m-%d"), COleDateTime::GetCurrentTime().Format("%Y-%m-%d"));
}

TEST(InitSetAdd, ArchiveIsSixFloatsBitForBit)
{
    InitSetAdd fresh;
    EXPECT_EQ(fresh.m_fUpperPileLength, 10.0f);
    EXPECT_EQ(fresh.m_fConcreteDensity, 2500.0f);
    EXPECT_EQ(fresh.m_fResistanceRatio, 0.8f);

    InitSetAdd source;
    // This decimal has more digits than a float can hold, and the weight of 1e-7 below would
    // vanish if rounded to a few decimals. Both return unchanged only if the raw bits are stored.
    source.m_fUpperPileLength = 12.3456789f;
    source.m_fPileModulus = 31.5f;
    source.m_fConcreteDensity = 2450.0f;
    source.m_fResistanceRatio = 0.7f;
    source.m_fAddedWeight = 1e-7f;
    source.m_fMiddlePileLength = 4.5f;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        source.Serialize(ar);
    }
    // Six floats of four bytes each make 24 bytes, with the upper pile length first, as the next
    // check shows.
    ASSERT_EQ(bytes.size(), InitSetAdd::kArchiveBytes);
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("e7874541"));   // 12.3456789f little-endian

    InitSetAdd target;
    CArchive ar(&bytes, CArchive::load);
    target.Serialize(ar);
    EXPECT_EQ(target, source);

    // Some cuts, such as 4 or 8, leave whole floats that can be read without error. Even these
    // must not reach the record, which has to stay equal to a fresh one.
    for (int cut = 0; cut < InitSetAdd::kArchiveBytes; ++cut) {
        InitSetAdd partial;
        QByteArray in = bytes.left(cut);
        CArchive shortAr(&in, CArchive::load);
        EXPECT_THROW(partial.Serialize(shortAr), CArchiveException);
        EXPECT_EQ(partial, InitSetAdd()) << "cut at " << cut;
    }
}

TEST(InitSetCopy, CopiesSettingsButNotDialogState)
{
    CInitSetDlg source = sampleRecord();
    source.m_strPileNo = QStringLiteral("P-12");
    source.m_nTestType = 5;
    source.m_nPlateShape = 2;
    source.m_nLoadUnitChoice = 2;
    // This and the start time belong to an open dialog. They are set here only to show that the
    // copy leaves them behind.
    source.m_nTestTypeAtOpen = 5;
    source.m_strStartTime = QStringLiteral("09:10:11");
    source.m_initSetAdd.m_fAddedWeight = 88.0f;

    CInitSetDlg copy;
    copy.CopySettings(source);
    EXPECT_EQ(copy.m_strPileNo, QStringLiteral("P-12"));
    EXPECT_EQ(copy.m_nTestType, 5);
    EXPECT_EQ(copy.m_nPlateShape, 2);
    EXPECT_EQ(copy.m_nLoadUnitChoice, 2);
    EXPECT_EQ(copy.m_dateTest, source.m_dateTest);
    EXPECT_EQ(copy.m_initSetAdd.m_fAddedWeight, 88.0f);
    // The source has this flag set, but CopySettings() does not take it over.
    EXPECT_FALSE(copy.m_bFillFromNodes);
    EXPECT_EQ(copy.m_nTestTypeAtOpen, -1);
    EXPECT_EQ(copy.m_nTemplateId, CInitSetDlg::IDD);
    EXPECT_TRUE(copy.m_strStartTime.isEmpty());

    // The constructor used for a wizard page differs from CopySettings() in two ways: it takes the
    // template id as an argument, and the fill flag ends up true. The dialog state starts fresh in
    // both.
    const CInitSetDlg page(source, CInitSetDlg::IDD_WIZARD_PAGE);
    EXPECT_EQ(page.m_nTemplateId, CInitSetDlg::IDD_WIZARD_PAGE);
    EXPECT_TRUE(page.m_bFillFromNodes);
    EXPECT_EQ(page.m_nTestTypeAtOpen, -1);
    EXPECT_EQ(page.m_strProjectName, source.m_strProjectName);
    EXPECT_EQ(page.m_dateTest, source.m_dateTest);
    EXPECT_TRUE(page.m_strStartTime.isEmpty());
}
