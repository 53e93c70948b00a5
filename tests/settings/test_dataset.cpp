// Loading-scheme settings: level loads, standards, copying and the settings archive block.
#include "settings/datasetdlg.h"

#include "document/exp.h"
#include "platform/archive.h"
#include "settings/initsetdlg.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Serialize() works in both directions and the archive's mode picks one, so this helper and load()
// below drive the same method. The record is taken by non-const reference because Serialize() may
// also write to it.
QByteArray store(CDataSetDlg& d)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    d.Serialize(ar);
    return bytes;
}

// The bytes come by value: the archive wants a pointer to a mutable array, and the caller's copy
// can then be loaded again or be a temporary such as bytes.left(size).
void load(CDataSetDlg& d, QByteArray bytes)
{
    CArchive ar(&bytes, CArchive::load);
    d.Serialize(ar);
}

// Copies the bytes rather than casting the pointer, since the integers after the one-byte flag at
// offset 96 lie at odd offsets. Nothing checks the range, so the caller must know that offset + 4
// fits.
int32_t intAt(const QByteArray& b, int offset)
{
    int32_t v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// data() detaches a shared QByteArray before the write, so other copies of the same bytes keep
// their old contents.
void putInt(QByteArray& b, int offset, int32_t v) { std::memcpy(b.data() + offset, &v, 4); }

std::vector<float> loads(const CDataSetDlg& d)
{
    return std::vector<float>(std::begin(d.m_fCustomLoad), std::end(d.m_fCustomLoad));
}

std::vector<float> unloads(const CDataSetDlg& d)
{
    return std::vector<float>(std::begin(d.m_fCustomUnload), std::end(d.m_fCustomUnload));
}

// Fills up with -1, the mark of an unused level: padded({500, 0}, 10) is 500, 0 and eight times
// -1. A 0 is a real level, the full unloading. n must not be below the list's size, or resize()
// would cut expected values off.
std::vector<float> padded(std::vector<float> v, size_t n)
{
    v.resize(n, -1.0f);
    return v;
}

// A standard whose block entries are base, base + 1, ... with a settle of `settle` mm.
CExpGuiFan standard(const QString& code, bool slow, bool fast, int base, float settle)
{
    CExpGuiFan e;
    e.m_strCode = code;
    e.m_bSlow = slow;
    e.m_bFast = fast;
    // Each value tells its block and its place: with base 30, slow entry 0 is 30 and fast entry 0
    // is 130. A test that reads 153 therefore knows it got fast entry 23.
    for (int i = 0; i < 24; ++i) {
        e.m_nSlow[i] = base + i;
        e.m_nFast[i] = 100 + base + i;
    }
    // Entry 18 is a float kept as its bit pattern in an int slot, so it has to replace the number
    // the loop put there. The fast settle is doubled to tell the two blocks apart.
    e.m_nSlow[18] = std::bit_cast<int>(settle);
    e.m_nFast[18] = std::bit_cast<int>(settle * 2);
    return e;
}

// Two ordinary standards (the second offers only the fast method) and the custom entry.
CExp kindWithStandards()
{
    // The order matters to the tests below: they address the entries as 0, 1 and 2, and the custom
    // entry has to be the last one.
    CExp kind;
    kind.m_strName = QStringLiteral("单桩竖向抗压");
    kind.m_vecStandards.push_back(standard(QStringLiteral("JGJ106-2014"), true, true, 1, 0.1f));
    kind.m_vecStandards.push_back(standard(QStringLiteral("DBJ-FAST"), false, true, 30, 0.05f));
    kind.m_vecStandards.push_back(standard(QStringLiteral("自定义"), true, false, 60, 0.2f));
    return kind;
}

// Takes the place of an open dialog and notes what the record asks of it. Every UpdateLoads() call
// is kept in order, whereas SetFieldTexts() and EnableStandardFields() leave only their latest
// arguments.
struct RecordingControls : CDataSetDlg::Controls {
    std::vector<bool> updateLoads;
    std::vector<std::pair<int, QString>> texts;
    int enableCalls = 0;
    bool custom = false, fast = false, both = false;
    void UpdateLoads(bool save) override { updateLoads.push_back(save); }
    void SetFieldTexts(const std::vector<std::pair<int, QString>>& t) override { texts = t; }
    void EnableStandardFields(bool c, bool f, bool b, int) override
    {
        ++enableCalls;
        custom = c;
        fast = f;
        both = b;
    }
    // Gives a visible marker for an id that was not sent, so that a missing field cannot pass for
    // one with an empty text.
    QString text(int id) const
    {
        for (const auto& [i, t] : texts)
            if (i == id)
                return t;
        return QStringLiteral("<none>");
    }
};

} // namespace

// ---- level loads

TEST(DataSetLevelLoads, DocumentFormBuildsEqualStepsAndUnloadingToZero)
{
    CDataSetDlg d;
    EXPECT_EQ(loads(d), std::vector<float>(20, -1.0f));   // nothing until a dialog opens
    // With 1000 as the maximum, ten levels and a step of 100, the first load of 200 uses up two
    // steps, which leaves nine loads. Unloading goes down by 1000 / 5 = 200 and includes the final
    // 0.
    d.InitDefaultLoads(0);
    EXPECT_EQ(loads(d), padded({200, 300, 400, 500, 600, 700, 800, 900, 1000}, 20));
    EXPECT_EQ(unloads(d), padded({800, 600, 400, 200, 0}, 10));
    EXPECT_EQ(d.m_nInitPass, 1);
    // Every opening of the document form rebuilds from the current scheme.
    d.m_fMaxLoad = 450.0f;
    // The first load and the step stay at 200 and 100 here. The loads run 200, 300, 400, and the
    // next one, 500, is cut to the new maximum of 450.
    d.InitDefaultLoads(0);
    EXPECT_EQ(loads(d), padded({200, 300, 400, 450}, 20));
    EXPECT_EQ(d.m_nInitPass, 1);
}

// The pass counter decides what an opening does on a wizard page: passes 1 and 2 put the level
// counts back to 10 and 5 and derive first load and step again, and later ones leave the user's
// scheme alone.
TEST(DataSetLevelLoads, WizardPageResetsLevelsOnItsFirstTwoOpenings)
{
    for (int kind : {0, 4}) {
        CDataSetDlg doc;
        doc.m_fMaxLoad = 2000.0f;
        doc.m_nLoadLevels = 7;
        doc.m_nUnloadLevels = 3;
        // The page starts as a copy of the document, so it holds the unusual counts 7 and 3 until
        // its first opening replaces them. The step is then 2000 / 10 = 200.
        CDataSetDlg page(0, &doc, nullptr);
        page.InitDefaultLoads(kind);
        EXPECT_EQ(page.m_nInitPass, 1);
        EXPECT_EQ(page.m_nLoadLevels, 10);
        EXPECT_EQ(page.m_nUnloadLevels, 5);
        EXPECT_FLOAT_EQ(page.m_fLoadStep, 200.0f);
        // A composite foundation starts at one step, the other kinds at two.
        EXPECT_FLOAT_EQ(page.m_fFirstLoad, kind == 4 ? 200.0f : 400.0f) << kind;
        EXPECT_FLOAT_EQ(page.m_fCustomLoad[0], page.m_fFirstLoad);
        EXPECT_EQ(unloads(page), padded({1600, 1200, 800, 400, 0}, 10));

        // A changed count shows whether an opening rebuilds: this one is lost at the second pass,
        // the same change below survives the third.
        page.m_nLoadLevels = 4;
        page.InitDefaultLoads(kind);
        EXPECT_EQ(page.m_nInitPass, 2);
        EXPECT_EQ(page.m_nLoadLevels, 10);
        page.m_nLoadLevels = 4;
        page.InitDefaultLoads(kind);   // the third opening rebuilds nothing
        EXPECT_EQ(page.m_nLoadLevels, 4);
    }
}

// With custom loads on, an opening only counts the pass. The entry after the typed one is still
// -1, which shows that no automatic list was written over the array.
TEST(DataSetLevelLoads, CustomLoadsAreKeptOnOpening)
{
    CDataSetDlg d;
    d.m_bCustomLoads = 1;
    d.m_fCustomLoad[0] = 123.0f;
    d.m_fCustomUnload[0] = 45.0f;
    d.InitDefaultLoads(0);
    EXPECT_EQ(d.m_fCustomLoad[0], 123.0f);
    EXPECT_EQ(d.m_fCustomLoad[1], -1.0f);
    EXPECT_EQ(d.m_fCustomUnload[0], 45.0f);
    EXPECT_EQ(d.m_nInitPass, 1);
}

TEST(DataSetLevelLoads, IncreasingStepsEndAtTheMaximum)
{
    CDataSetDlg d;
    d.m_nLoadLevels = 10;
    // Leaves nine loads in the array, so the shorter list built next must also reset the entries
    // behind its own end to -1.
    d.BuildEqualLoads();   // a longer list before
    d.m_nLoadLevels = 5;
    // The increments grow as 1, 2, 3, 4 parts: (1000 - 200) / (1 + 2 + 3 + 4) = 80, so the loads
    // rise by 80, 160, 240 and 320 and the last one meets the maximum.
    d.BuildIncreasingLoads();
    EXPECT_EQ(loads(d), padded({200, 280, 440, 680, 1000}, 20));

    // The document form keeps the increasing grading when it rebuilds.
    CDataSetDlg g;
    // Mode 0 selects the increasing grading; the default mode gives equal steps.
    g.m_nGradingMode = 0;
    g.m_nLoadLevels = 5;
    g.InitDefaultLoads(0);
    EXPECT_EQ(loads(g), padded({200, 280, 440, 680, 1000}, 20));
}

TEST(DataSetLevelLoads, DegenerateSchemesStayFinite)
{
    // Level counts and the step act as divisors, so zero, one and negative values are the ones
    // that could yield infinity or NaN.
    struct Case {
        const char* what;
        int loadLevels, unloadLevels;
        float step;
    };
    const Case cases[] = {
        {"no loading levels", 0, 5, 100.0f},
        {"one loading level", 1, 5, 100.0f},
        {"negative levels", -3, -2, 100.0f},
        {"zero step", 10, 0, 0.0f},
    };
    for (const Case& k : cases) {
        for (int grading : {0, 1}) {
            CDataSetDlg d;
            d.m_nLoadLevels = k.loadLevels;
            d.m_nUnloadLevels = k.unloadLevels;
            d.m_nGradingMode = grading;
            d.DeriveFirstLoadAndStep(0);
            // Set after the derivation, which would otherwise replace the case's step, the zero in
            // particular, with a computed one.
            d.m_fLoadStep = k.step;
            d.InitDefaultLoads(0);
            d.BuildIncreasingLoads();
            d.BuildUnloadLoads();
            EXPECT_TRUE(std::isfinite(d.m_fFirstLoad) && std::isfinite(d.m_fLoadStep)) << k.what;
            // Checks the whole array, unused entries included; their -1 is finite and passes.
            for (float v : loads(d))
                EXPECT_TRUE(std::isfinite(v)) << k.what;
            for (float v : unloads(d))
                EXPECT_TRUE(std::isfinite(v)) << k.what;
        }
    }
    CDataSetDlg none;
    none.m_nLoadLevels = 0;
    // Without levels there is nothing to divide by, so first load and step keep their earlier 200
    // and 100.
    none.DeriveFirstLoadAndStep(0);
    EXPECT_EQ(none.m_fFirstLoad, 200.0f);
    EXPECT_EQ(none.m_fLoadStep, 100.0f);
    none.m_nUnloadLevels = 0;
    // No unloading levels means an entirely unused list, without even the final 0.
    none.BuildUnloadLoads();
    EXPECT_EQ(unloads(none), std::vector<float>(10, -1.0f));
    CDataSetDlg one;
    one.m_nLoadLevels = 1;
    // A single level has no increments to share out and goes straight to the maximum.
    one.BuildIncreasingLoads();
    EXPECT_EQ(loads(one), padded({1000}, 20));
}

TEST(DataSetLevelLoads, TextsInDisplayUnits)
{
    CDataSetDlg d;
    d.InitDefaultLoads(0);
    d.m_fCustomLoad[0] = 6.25f;
    // Display value is load / area, so 6.25 / 0.5 = 12.5 and 300 / 0.5 = 600. The 30 texts hold
    // the loads at 0 to 19 and the unloads from 20 on: text 20 is 800 / 0.5 = 1600. An unused -1
    // becomes an empty text, a 0 stays "0".
    d.FormatLoadTexts(0.5f);   // kPa on a plate of 0.5 m²
    EXPECT_EQ(d.m_strCustomLoad[0], QStringLiteral("12"));   // printf rounds 12.5 to even
    EXPECT_EQ(d.m_strCustomLoad[1], QStringLiteral("600"));
    EXPECT_EQ(d.m_strCustomLoad[9], QString());
    EXPECT_EQ(d.m_strCustomLoad[20], QStringLiteral("1600"));
    EXPECT_EQ(d.m_strCustomLoad[24], QStringLiteral("0"));
    EXPECT_EQ(d.m_strCustomLoad[25], QString());
    EXPECT_EQ(d.m_strMaxLoad, QStringLiteral("2000"));

    d.m_strMaxLoad = QStringLiteral("400");
    d.m_strFirstLoad = QStringLiteral("3abc");
    d.m_strCustomLoad[0] = QStringLiteral("  ");
    d.m_strCustomLoad[9] = QStringLiteral("150.5");
    d.m_strCustomLoad[29] = QString(130, QLatin1Char('9'));   // refused: the value stays
    d.m_fCustomUnload[9] = 7.0f;
    // The way back multiplies by the area: 400 becomes 200 and 150.5 becomes 75.25. Of "3abc" the
    // leading 3 counts, giving 1.5. A blank text marks the level unused, whereas a refused one
    // leaves the number as it was, here the 7 of unload 9.
    d.ParseLoadTexts(0.5f);
    EXPECT_FLOAT_EQ(d.m_fMaxLoad, 200.0f);
    EXPECT_FLOAT_EQ(d.m_fFirstLoad, 1.5f);
    EXPECT_EQ(d.m_fCustomLoad[0], -1.0f);
    EXPECT_FLOAT_EQ(d.m_fCustomLoad[9], 75.25f);
    EXPECT_FLOAT_EQ(d.m_fCustomUnload[9], 7.0f);

    // Without a plate area there is no display value: the texts stay.
    d.m_strMaxLoad = QStringLiteral("old");
    d.FormatLoadTexts(0.0f);
    EXPECT_EQ(d.m_strMaxLoad, QStringLiteral("old"));
}

TEST(DataSetLoadSchemeBackup, SaveRestoreAndDefaults)
{
    CDataSetDlg::LoadSchemeBackup b;
    EXPECT_EQ(b.m_bValid, 0);
    int unloadLevels = 0, loadLevels = 0;
    float maxLoad = 0, first = 0, step = 0, l[20], u[10];
    // The arrays are still uninitialised at this point, so Restore() must write all 20 and all 10
    // entries. A backup that was never saved hands out its own defaults and stays marked as not
    // valid.
    b.Restore(unloadLevels, loadLevels, maxLoad, first, step, l, u);
    EXPECT_EQ(unloadLevels, 5);
    EXPECT_EQ(loadLevels, 10);
    EXPECT_EQ(maxLoad, 1100.0f);
    EXPECT_EQ(first, 200.0f);
    EXPECT_EQ(step, 100.0f);
    EXPECT_EQ(std::vector<float>(l, l + 20),
              padded({200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}, 20));
    // These defaults fall by 1100 / 5 = 220 but begin at the maximum and end at 220, unlike the
    // lists from BuildUnloadLoads(), which begin one step lower and end at 0.
    EXPECT_EQ(std::vector<float>(u, u + 10), padded({1100, 880, 660, 440, 220}, 10));
    EXPECT_EQ(b.m_bValid, 0);

    float sl[20], su[10];
    for (int i = 0; i < 20; ++i) sl[i] = 10.0f * i;
    for (int i = 0; i < 10; ++i) su[i] = 5.0f * i;
    // The unloading count comes before the loading count, here and in Restore(). The unit flag,
    // the first argument, is stored but not among the values Restore() gives back.
    b.Save(1, 7, 12, 900, 90, 60, sl, su);
    EXPECT_EQ(b.m_bValid, 1);
    EXPECT_EQ(b.m_bKpa, 1);
    b.Restore(unloadLevels, loadLevels, maxLoad, first, step, l, u);
    EXPECT_EQ(unloadLevels, 7);
    EXPECT_EQ(loadLevels, 12);
    EXPECT_EQ(maxLoad, 900.0f);
    EXPECT_EQ(first, 90.0f);
    EXPECT_EQ(step, 60.0f);
    EXPECT_EQ(std::vector<float>(l, l + 20), std::vector<float>(sl, sl + 20));
    EXPECT_EQ(std::vector<float>(u, u + 10), std::vector<float>(su, su + 10));
}

TEST(DataSetSchemeEdits, MaximumStepAndLevelCounts)
{
    CDataSetDlg d;
    // The result tells whether the value had to be limited: 250000 is cut to 200000 and gives
    // true, while 2000 is taken as it is and gives false.
    EXPECT_TRUE(d.SetMaxLoad(250000.0f, 0));
    EXPECT_EQ(d.m_fMaxLoad, 200000.0f);
    EXPECT_FALSE(d.SetMaxLoad(2000.0f, 0));   // equal steps: first and step follow
    EXPECT_FLOAT_EQ(d.m_fLoadStep, 200.0f);
    EXPECT_FLOAT_EQ(d.m_fFirstLoad, 400.0f);
    EXPECT_EQ(loads(d), padded({400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000}, 20));
    EXPECT_EQ(unloads(d), padded({1600, 1200, 800, 400, 0}, 10));

    struct StepCase { float step; int levels; };
    // The count is 1000 / step rounded up: 33.3 gives 34, and 200 is held at the limit of 100. A
    // step of 200 would need only 5 levels, but the count stays at 10, as it does for a zero or
    // negative step.
    for (const StepCase k : {StepCase{30.0f, 34}, StepCase{5.0f, 100}, StepCase{200.0f, 10},
                             StepCase{0.0f, 10}, StepCase{-1.0f, 10}}) {
        CDataSetDlg s;
        s.SetLoadStep(k.step);
        EXPECT_EQ(s.m_nLoadLevels, k.levels) << k.step;
    }

    CDataSetDlg f;   // 1000 kN, 10 levels, step 100: a first load above 200 adds levels
    // The remaining 750 take 7.5 steps, rounded up to 8, plus the first load: 9 levels. The last
    // step is the short one, from 950 to 1000.
    f.SetFirstLoad(250.0f, 0);
    EXPECT_EQ(f.m_nLoadLevels, 9);
    EXPECT_EQ(loads(f), padded({250, 350, 450, 550, 650, 750, 850, 950, 1000}, 20));
    CDataSetDlg composite;
    composite.SetFirstLoad(150.0f, 4);
    EXPECT_EQ(composite.m_nLoadLevels, 10);   // ceil(850/100) + 1
    CDataSetDlg noStep;
    noStep.m_fLoadStep = 0.0f;
    // A zero step cannot be divided by, so the level count is left alone.
    noStep.SetFirstLoad(500.0f, 0);
    EXPECT_EQ(noStep.m_nLoadLevels, 10);

    CDataSetDlg l;
    // Four levels give a step of 1000 / 4 = 250. The zero that follows must not be divided by, and
    // the step stays at 250.
    l.SetLoadLevels(4);
    EXPECT_FLOAT_EQ(l.m_fLoadStep, 250.0f);
    l.SetLoadLevels(0);
    EXPECT_FLOAT_EQ(l.m_fLoadStep, 250.0f);
    l.SetUnloadLevels(2);
    EXPECT_EQ(unloads(l), padded({500, 0}, 10));
}

TEST(DataSetSchemeEdits, CustomLoadsKeepAndBringBackTheAutomaticScheme)
{
    CDataSetDlg d;
    d.InitDefaultLoads(0);
    // Switching custom loads on saves the present scheme first and then sets the unloading count
    // to the number of entries in use, the final 0 among them.
    d.SetCustomLoads(true, 0);
    EXPECT_EQ(d.m_nUnloadLevels, 5);   // 800, 600, 400, 200, 0
    // Spoils the scheme on purpose, so that the 1000 and the full list seen afterwards can only
    // come from the backup.
    d.m_fMaxLoad = 1.0f;
    d.m_fCustomLoad[0] = 5.0f;
    d.SetCustomLoads(false, 0);
    EXPECT_EQ(d.m_fMaxLoad, 1000.0f);
    EXPECT_EQ(loads(d), padded({200, 300, 400, 500, 600, 700, 800, 900, 1000}, 20));

    CDataSetDlg many;
    many.m_nUnloadLevels = 60;
    many.BuildUnloadLoads();
    // The unloading array has room for ten entries, so counting the used ones brings the 60 down
    // to 10.
    many.SetCustomLoads(true, 0);
    EXPECT_EQ(many.m_nUnloadLevels, 10);

    CDataSetDlg never;   // switched off before ever on: the backup's defaults
    never.SetCustomLoads(false, 0);
    EXPECT_EQ(never.m_nLoadLevels, 10);
    EXPECT_EQ(never.m_nUnloadLevels, 5);
    EXPECT_EQ(never.m_fMaxLoad, 1100.0f);
    EXPECT_EQ(never.m_fCustomUnload[1], 880.0f);
}

// The tests add one to the count before comparing it with 20, the most readings a level may have.
// A hold of 480 just fits, and one minute more needs another reading.
TEST(DataSetSchemeEdits, HoldTimeReadingCount)
{
    CDataSetDlg d;
    EXPECT_EQ(d.HoldReadingCount(480) + 1, 20);   // the longest hold accepted
    EXPECT_EQ(d.HoldReadingCount(481) + 1, 21);
    EXPECT_EQ(d.HoldReadingCount(0), 0);
    d.m_nLoadInterval[0] = 0;   // would never reach the hold
    // An interval of zero adds no time. The count still ends, with a result above the limit, so
    // that such a hold is turned down like one that is too long.
    EXPECT_GT(d.HoldReadingCount(60) + 1, 20);
}

TEST(DataSetSchemeEdits, CustomStandardStoresTheSlowBlock)
{
    CExp kind = kindWithStandards();
    CDataSetDlg d;
    d.m_nStandard = 0;
    // Only the custom entry may be overwritten. With an ordinary standard selected the call
    // returns false and the list keeps its values.
    EXPECT_FALSE(d.StoreCustomStandard(kind));
    EXPECT_EQ(kind.m_vecStandards[0].m_nSlow[0], 1);

    d.m_nStandard = 2;
    d.m_bFastLoad = 1;   // the slow block all the same
    d.m_nLoadInterval[0] = 7;
    d.m_nHoldTime = 90;
    EXPECT_TRUE(d.StoreCustomStandard(kind));
    int expected[24];
    // The expected block is taken from the edited record, so the comparison covers the new
    // interval and hold time along with the bits of the settle value.
    d.FillBlock(expected);
    EXPECT_EQ(std::memcmp(kind.m_vecStandards[2].m_nSlow, expected, sizeof expected), 0);
    // 160 is 100 + 60 + 0, the custom entry's original fast value, so that block was not touched.
    EXPECT_EQ(kind.m_vecStandards[2].m_nFast[0], 160);
}

// ---- copying

TEST(DataSetCopy, CopiesSettingsNotTextsKindOrDialogState)
{
    CDataSetDlg s;
    // The values differ from those of a fresh record; an item the copy forgot would show up as its
    // default. From m_strMaxLoad on come the items that must not be carried over.
    s.m_bCustomLoads = 1;
    s.m_nGradingMode = 0;
    s.m_fCustomLoad[0] = 111.0f;
    s.m_fCustomUnload[3] = 22.0f;
    s.m_nStandard = 5;
    s.m_bCustomStandard = true;
    s.m_nStablePeriod = 45;
    s.m_nAdHigh = 4000;
    s.m_nLevelReadings = 11;
    s.m_nLoadInterval[8] = 77;
    s.m_nUnloadInterval[4] = 66;
    s.m_fPressureCoef = 0.5f;
    s.m_nCommandVariant = 1;
    s.m_conversion.m_nMethod = 2;
    s.m_conversion.m_fOilSlope = 0.25f;
    s.m_strMaxLoad = QStringLiteral("typed");
    s.m_strCustomLoad[0] = QStringLiteral("111");
    s.m_nTestKind = 7;
    s.m_nTemplateId = CDataSetDlg::kWizardTemplate;
    s.m_bPageVariant = true;
    s.m_nInitPass = 2;
    s.m_bAskUnload = false;
    s.m_nInitShowTime = 0;
    s.m_autoScheme.m_bValid = 1;

    CDataSetDlg t;
    t.CopySettings(s);
    EXPECT_EQ(t.m_bCustomLoads, 1);
    EXPECT_EQ(t.m_nGradingMode, 0);
    EXPECT_EQ(t.m_fCustomLoad[0], 111.0f);
    EXPECT_EQ(t.m_fCustomUnload[3], 22.0f);
    EXPECT_EQ(t.m_nStandard, 5);
    EXPECT_TRUE(t.m_bCustomStandard);
    EXPECT_EQ(t.m_nStablePeriod, 45);
    EXPECT_EQ(t.m_nAdHigh, 4000);
    EXPECT_EQ(t.m_nLevelReadings, 11);
    EXPECT_EQ(t.m_nLoadInterval[8], 77);
    EXPECT_EQ(t.m_nUnloadInterval[4], 66);
    EXPECT_EQ(t.m_fPressureCoef, 0.5f);
    EXPECT_EQ(t.m_nCommandVariant, 1);
    // Of the conversion settings the method is copied, while the slope of 0.25 set above is left
    // behind.
    EXPECT_EQ(t.m_conversion.m_nMethod, 2);
    EXPECT_EQ(t.m_conversion.m_fOilSlope, 1.0f);   // the equation is not part of the copy

    EXPECT_EQ(t.m_strMaxLoad, QString());
    EXPECT_EQ(t.m_strCustomLoad[0], QString());
    EXPECT_EQ(t.m_nTestKind, 0);
    EXPECT_EQ(t.m_nTemplateId, CDataSetDlg::kDocumentTemplate);
    EXPECT_FALSE(t.m_bPageVariant);
    EXPECT_EQ(t.m_nInitPass, 0);
    EXPECT_TRUE(t.m_bAskUnload);
    EXPECT_EQ(t.m_nInitShowTime, 1);
    EXPECT_EQ(t.m_autoScheme.m_bValid, 0);
}

TEST(DataSetCopy, WizardPageCopiesTheDocument)
{
    CDataSetDlg doc;
    doc.m_fMaxLoad = 3000.0f;
    doc.m_nStandard = 2;
    // The document has been opened once, but the page must begin at 0, or its first two openings
    // would not both reset the levels.
    doc.m_nInitPass = 1;
    CInitSetDlg project;
    CDataSetDlg page(0, &doc, &project);
    EXPECT_EQ(page.m_nTemplateId, CDataSetDlg::kWizardTemplate);
    EXPECT_EQ(page.m_nInitPass, 0);
    // The page keeps the pointer itself, so the project settings have to outlive it; here they are
    // declared before it.
    EXPECT_EQ(page.m_pProjectSettings, &project);
    EXPECT_EQ(page.m_fMaxLoad, 3000.0f);
    EXPECT_EQ(page.m_nStandard, 2);
}

// ---- standards

TEST(DataSetStandards, SelectAppliesTheOfferedBlock)
{
    const CExp kind = kindWithStandards();
    CDataSetDlg d;
    // With base 1, entry i holds i + 1, which shows the block's order: entries 0 to 8 are loading
    // intervals, 9 to 17 unloading intervals, 18 the settle, then stable count, stable period,
    // unload time, last unload time and hold time.
    d.SelectStandard(kind, 0, 0);
    EXPECT_EQ(d.m_nStandard, 0);
    EXPECT_FALSE(d.m_bCustomStandard);
    EXPECT_EQ(d.m_bFastLoad, 0);
    EXPECT_EQ(d.m_nLoadInterval[0], 1);
    EXPECT_EQ(d.m_nLoadInterval[8], 9);
    EXPECT_EQ(d.m_nUnloadInterval[0], 10);
    EXPECT_EQ(d.m_nUnloadInterval[8], 18);
    EXPECT_EQ(d.m_fStableSettle, 0.1f);
    EXPECT_EQ(d.m_nStableCount, 20);
    EXPECT_EQ(d.m_nStablePeriod, 21);
    EXPECT_EQ(d.m_nUnloadTime, 22);
    EXPECT_EQ(d.m_nLastUnloadTime, 23);
    EXPECT_EQ(d.m_nHoldTime, 24);

    // Only the fast method offered: the fast block, and the fast flag.
    d.SelectStandard(kind, 0, 1);
    EXPECT_EQ(d.m_bFastLoad, 1);
    // 130 is 100 + 30 + 0 and the hold time 153 is 100 + 30 + 23, both from the fast block. The
    // settle is 0.05 doubled.
    EXPECT_EQ(d.m_nLoadInterval[0], 130);
    EXPECT_EQ(d.m_fStableSettle, 0.1f);
    EXPECT_EQ(d.m_nHoldTime, 153);

    // Beyond the list: the last entry, the custom one.
    d.SelectStandard(kind, 0, 3);
    EXPECT_EQ(d.m_nStandard, 2);
    EXPECT_TRUE(d.m_bCustomStandard);
    // The custom entry offers the slow method, so the fast flag left by the previous selection has
    // to go back to 0.
    EXPECT_EQ(d.m_bFastLoad, 0);
    EXPECT_EQ(d.m_nLoadInterval[0], 60);
}

TEST(DataSetStandards, EmptyListAndOutOfRangeIndexChangeOnlyFlags)
{
    CDataSetDlg d;
    // With no entries to choose from the selection becomes -1, and the intervals keep their
    // defaults.
    d.SelectStandard(CExp(), 0, 0);
    EXPECT_EQ(d.m_nStandard, -1);
    EXPECT_FALSE(d.m_bCustomStandard);
    EXPECT_EQ(d.m_nLoadInterval[0], 5);

    // The indices just outside the list of three on either side. The fast flag is still taken from
    // the third argument, but no block is read.
    for (int index : {-1, 3}) {
        CDataSetDlg r;
        r.ApplyStandardBlock(kindWithStandards(), index, true, true);
        EXPECT_EQ(r.m_bFastLoad, 1);
        EXPECT_EQ(r.m_nLoadInterval[0], 5);
        EXPECT_EQ(r.m_nHoldTime, 60);
    }
}

TEST(DataSetStandards, BlockRoundTripsThroughTheRecord)
{
    CDataSetDlg d;
    d.m_fStableSettle = 0.03f;
    d.m_nStableCount = 3;
    d.m_nHoldTime = 120;
    d.m_nUnloadInterval[8] = 45;
    int block[24] = {};
    // FillBlock() and ApplyBlock() must agree on the position of every entry. The settle passes
    // through as raw bits, so 0.03 returns exactly and the blocks can be compared byte for byte.
    d.FillBlock(block);
    EXPECT_EQ(block[0], 5);
    EXPECT_EQ(block[17], 45);
    EXPECT_EQ(std::bit_cast<float>(block[18]), 0.03f);
    CDataSetDlg e;
    e.ApplyBlock(block);
    int again[24] = {};
    e.FillBlock(again);
    EXPECT_EQ(std::memcmp(block, again, sizeof block), 0);
}

TEST(DataSetStandards, OpenDialogGetsTextsOrFullUpdate)
{
    const CExp kind = kindWithStandards();
    CDataSetDlg d;
    RecordingControls controls;
    // The record reports to whatever is set here, and this pointer is what makes it behave as if
    // its dialog were open.
    d.m_pControls = &controls;

    // The last argument set to true applies the block without telling the controls, even though
    // they are connected.
    d.ApplyStandardBlock(kind, 0, false, true);   // silent
    EXPECT_EQ(controls.enableCalls, 0);

    d.ApplyStandardBlock(kind, 0, false, false);
    EXPECT_TRUE(controls.updateLoads.empty());
    // An ordinary standard refreshes single fields and skips the full update. Ids 1574 to 1591 are
    // the 18 intervals, so 1591 shows entry 17, which is 18 with base 1.
    EXPECT_EQ(controls.texts.size(), 23u);
    EXPECT_EQ(controls.text(1574), QStringLiteral("1"));
    EXPECT_EQ(controls.text(1591), QStringLiteral("18"));
    EXPECT_EQ(controls.text(1600), QStringLiteral("0.10"));   // C locale, whatever the user's
    EXPECT_EQ(controls.text(1599), QStringLiteral("20"));
    EXPECT_EQ(controls.text(1592), QStringLiteral("22"));
    EXPECT_EQ(controls.text(1593), QStringLiteral("23"));
    EXPECT_EQ(controls.text(1598), QStringLiteral("24"));
    EXPECT_EQ(controls.enableCalls, 1);
    EXPECT_FALSE(controls.custom);
    EXPECT_FALSE(controls.fast);
    EXPECT_TRUE(controls.both);

    // The recorder keeps the last list it was given, so it is emptied to prove that the custom
    // entry sends none. UpdateLoads(false) then carries the values from the record to the
    // controls.
    controls.texts.clear();
    d.ApplyStandardBlock(kind, 2, true, false);   // the custom entry: the whole dialog
    EXPECT_EQ(controls.updateLoads, std::vector<bool>{false});
    EXPECT_TRUE(controls.texts.empty());
    EXPECT_TRUE(controls.custom);
    EXPECT_TRUE(controls.fast);
    // The custom entry offers only the slow method, hence not both; the fast flag above simply
    // repeats the argument passed in.
    EXPECT_FALSE(controls.both);
}

// ---- settings archive

namespace {

// Neighbouring items get different numbers wherever their type allows, such as 61, 62 and 63 for
// the times, so that two items swapped in the archive cannot go unnoticed.
CDataSetDlg archivedRecord()
{
    CDataSetDlg d;
    d.m_nUnloadTime = 61;
    d.m_nUnloadLevels = 6;
    d.m_nLoadLevels = 12;
    d.m_bFastLoad = 1;
    d.m_nStableCount = 3;
    d.m_nStablePeriod = 62;
    d.m_fStableSettle = 0.25f;
    d.m_nHoldTime = 63;
    d.m_fPressureShield = 1.5f;
    d.m_nLastUnloadTime = 181;
    d.m_nLockLoad = 7;
    d.m_fLoadCorrection = 21.0f;
    d.m_fFirstLoad = 250.0f;
    d.m_fLevelSettleRatio = 5.5f;
    d.m_fUnevenSettleRatio = 10.5f;
    d.m_fMaxSettle = 11.0f;
    d.m_nMaxLoadingTime = 601;
    d.m_fMaxLoad = 1250.0f;
    d.m_fLoadStep = 125.0f;
    d.m_fLoadDropAllowed = 2.5f;
    d.m_nUnloadInterval[0] = 16;
    d.m_nUnloadInterval[1] = 99;   // not in the archive
    d.m_nLoadInterval[0] = 98;     // not in the archive
    d.m_bPressureShieldOn = 1;
    d.m_bHoldTimeOn = 1;
    d.m_bPageVariant = true;
    d.m_nTestKind = 4;
    d.m_bShowTime = 0;
    d.m_bShowPressure = 0;
    d.m_nCommandVariant = 1;
    d.m_conversion.m_nMethod = 1;
    d.m_conversion.m_fJackRatedForce = 333.0f;
    return d;
}

} // namespace

TEST(DataSetArchive, BlockLayoutThenConversion)
{
    CDataSetDlg d = archivedRecord();
    const QByteArray b = store(d);
    // Has to stop the test on failure, because the reads below do not check their offsets.
    ASSERT_EQ(b.size(), CDataSetDlg::kArchiveBytes + CConversionDlg::kArchiveBytes);
    EXPECT_EQ(intAt(b, 0), 61);
    EXPECT_EQ(intAt(b, 20), 62);             // the stability period before the settle
    EXPECT_EQ(intAt(b, 64), 601);
    EXPECT_EQ(intAt(b, 80), 16);             // the first unloading interval only
    EXPECT_EQ(intAt(b, 84), 1);
    EXPECT_EQ(intAt(b, 88), 1);              // the pressure shield twice
    EXPECT_EQ(intAt(b, 92), 1);
    // This single byte moves all later integers to odd offsets: 97, 101, 105 and 109. The record's
    // own block therefore ends at 113.
    EXPECT_EQ(uint8_t(b.at(96)), 1);         // one byte
    EXPECT_EQ(intAt(b, 97), 4);
    EXPECT_EQ(intAt(b, 101), 0);
    EXPECT_EQ(intAt(b, 105), 0);
    EXPECT_EQ(intAt(b, 109), 1);
    EXPECT_EQ(intAt(b, 113), 1);             // the conversion's method follows
}

TEST(DataSetArchive, RoundTripRestoresTheArchivedItemsOnly)
{
    CDataSetDlg source = archivedRecord();
    const QByteArray bytes = store(source);
    // Loading also writes the command variant to this global. It is cleared first so that the 1
    // seen later comes from the load, and cleared again at the end for the tests that follow.
    g_nCommandVariant = 0;

    CDataSetDlg t;
    QByteArray in = bytes;
    CArchive ar(&in, CArchive::load);
    t.Serialize(ar);
    EXPECT_EQ(ar.position(), bytes.size());
    // Storing the loaded record again compares all archived items at once, including those not
    // checked one by one.
    EXPECT_EQ(store(t), bytes);
    EXPECT_EQ(t.m_nLoadLevels, 12);
    EXPECT_EQ(t.m_fStableSettle, 0.25f);
    EXPECT_TRUE(t.m_bPageVariant);
    EXPECT_EQ(t.m_nTestKind, 4);
    EXPECT_EQ(t.m_conversion.m_fJackRatedForce, 333.0f);
    EXPECT_EQ(g_nCommandVariant, 1);
    // What the archive does not carry keeps the fresh object's values.
    EXPECT_EQ(t.m_nUnloadInterval[1], 15);
    EXPECT_EQ(t.m_nLoadInterval[0], 5);
    EXPECT_EQ(t.m_fPressureCoef, 0.0702568f);
    g_nCommandVariant = 0;
}

TEST(DataSetArchive, SecondPressureShieldCopyWins)
{
    CDataSetDlg source;
    QByteArray bytes = store(source);
    // Offsets 84 and 88 hold the same flag, so making them differ shows which one counts. The
    // target starts with the opposite of the expected result, which proves that the load wrote it.
    putInt(bytes, 84, 1);
    putInt(bytes, 88, 0);
    CDataSetDlg t;
    t.m_bPressureShieldOn = 1;
    load(t, bytes);
    EXPECT_EQ(t.m_bPressureShieldOn, 0);
    putInt(bytes, 84, 0);
    putInt(bytes, 88, 1);
    load(t, bytes);
    EXPECT_EQ(t.m_bPressureShieldOn, 1);
}

TEST(DataSetArchive, ImpossibleAdRangeFallsBack)
{
    // The range is impossible when the high value is not positive, the low one is negative or the
    // high one is below the low one. Then both values and the coefficient are replaced together.
    // Equal values such as 500 and 500 are accepted.
    struct Case {
        int high, low;
        int expectHigh, expectLow;
        float expectCoef;
    };
    const Case cases[] = {
        {0, 456, 3716, 456, 70.0f},
        {3716, -1, 3716, 456, 70.0f},
        {400, 500, 3716, 456, 70.0f},
        {-5, -5, 3716, 456, 70.0f},
        {3716, 456, 3716, 456, 0.0702568f},
        {500, 500, 500, 500, 0.0702568f},
    };
    CDataSetDlg source;
    const QByteArray bytes = store(source);
    for (const Case& k : cases) {
        CDataSetDlg t;
        // The range is not in the archive, so it is set on the target; loading checks what the
        // record already holds.
        t.m_nAdHigh = k.high;
        t.m_nAdLow = k.low;
        load(t, bytes);
        EXPECT_EQ(t.m_nAdHigh, k.expectHigh) << k.high << "/" << k.low;
        EXPECT_EQ(t.m_nAdLow, k.expectLow) << k.high << "/" << k.low;
        EXPECT_EQ(t.m_fPressureCoef, k.expectCoef) << k.high << "/" << k.low;
    }
}

TEST(DataSetArchive, ShortArchiveThrowsAndChangesNothing)
{
    CDataSetDlg source = archivedRecord();
    const QByteArray bytes = store(source);
    g_nCommandVariant = 0;
    // Cut inside the record's block, and inside the conversion block after it.
    for (int size : {50, CDataSetDlg::kArchiveBytes, int(bytes.size()) - 1}) {
        // With a size of kArchiveBytes the record's own block is complete and only the conversion
        // is missing. The level count must still be 10, so nothing may be assigned before both
        // parts have been read.
        CDataSetDlg t;
        t.m_nAdHigh = 0;   // would be repaired by a complete read
        EXPECT_THROW(load(t, bytes.left(size)), CArchiveException) << size;
        EXPECT_EQ(t.m_nLoadLevels, 10) << size;
        EXPECT_EQ(t.m_nAdHigh, 0) << size;
        EXPECT_EQ(t.m_fPressureCoef, 0.0702568f) << size;
        EXPECT_EQ(t.m_conversion.m_nMethod, 0) << size;
        EXPECT_EQ(g_nCommandVariant, 0) << size;
    }
}
