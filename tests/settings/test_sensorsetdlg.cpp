/*
 * The tests work on a record of 16 displacement gauges: which are in use, which way each one
 * measures, and the limits that go with the kind of test. A direction exists as a list selection,
 * as a stored code and as a settlement flag, and much of the checking is about keeping the three
 * in step when a list is filled, an entry is chosen or the settings are validated. Validation
 * returns false with a text for the user; OK shows that text through the prompt, which a test has
 * to create first. Gauges are named from 1 in the texts but indexed from 0 in the arrays.
 */
#include "platform/prompt.h"
#include "settings/sensorsetdlg.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// A record with the given gauges (1-based) in use and every gauge settlement.
std::unique_ptr<CSensorSetDlg> gauges(std::initializer_list<int> inUse, int kind)
{
    auto s = std::make_unique<CSensorSetDlg>();
    for (int g : inUse) s->m_bEnable[g - 1] = TRUE;
    s->m_nTestKind = kind;
    // Filled after the kind is set, because kind 3 uses a list of three entries and the other
    // kinds one of two. Handlers called later interpret a selection by the form chosen here.
    s->FillDirectionLists(kind == 3);
    return s;
}

QString compressionMessage()
{
    return QStringLiteral("当前试验类型为:单桩竖向抗压,所有传感器的方向应该为:沉降, 请重新设置!");
}

} // namespace

// Only gauges in use count: one set to the wrong direction refuses the settings, and unticking
// that gauge is enough to make them pass.
TEST(SensorSetValidate, DirectionRuleOfEachKind)
{
    struct Case { int kind; int upliftGauge; const char* message; };
    const Case cases[] = {
        {0, 3, "当前试验类型为:单桩竖向抗压,所有传感器的方向应该为:沉降, 请重新设置!"},
        {4, 1, "当前试验类型为:复合地基,所有传感器的方向应该为:沉降, 请重新设置!"},
        {7, 2, "当前试验类型为:原位试验-土层,所有传感器的方向应该为:沉降, 请重新设置!"},
        {9, 3, "当前试验类型为:岩基荷载,所有传感器的方向应该为:沉降, 请重新设置!"},
    };
    for (const Case& c : cases) {
        auto s = gauges({1, 2, 3}, c.kind);
        s->OnSelchangeDirection(c.upliftGauge - 1, 1);   // "上拔"
        QString message;
        EXPECT_FALSE(s->ValidateSettings(message)) << c.kind;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // Unticking the offending gauge makes the same settings acceptable.
        s->m_bEnable[c.upliftGauge - 1] = FALSE;
        // Emptied so that the text printed on a failure belongs to the second call and not to the
        // expected refusal.
        message.clear();
        EXPECT_TRUE(s->ValidateSettings(message)) << c.kind << message.toStdString();
    }

    // Uplift kinds want every gauge in use set to uplift.
    for (int kind : {1, 2}) {
        auto s = gauges({1, 2}, kind);
        s->ResetDirectionsForKind();
        QString message;
        // The reset moves only the list selections. Validation copies them into the flags and
        // codes, so those are looked at after this call.
        EXPECT_TRUE(s->ValidateSettings(message)) << kind;
        EXPECT_FALSE(s->m_bSettlement[0]);
        EXPECT_EQ(s->m_nDirection[1], 0);
        // Entry 0 is settlement, so one gauge out of two now contradicts the uplift kind.
        s->OnSelchangeDirection(1, 0);
        EXPECT_FALSE(s->ValidateSettings(message));
        EXPECT_EQ(message, kind == 1 ? QStringLiteral("当前试验类型为:单桩竖向抗拔,所有传感器的方向应该为:上拔, 请重新设置!")
                                     : QStringLiteral("当前试验类型为:岩石锚杆抗拔,所有传感器的方向应该为:上拔, 请重新设置!"));
    }
}

TEST(SensorSetValidate, GaugesInUseAndTargetDisplacements)
{
    QString message;
    // The check for a gauge in use applies to kind 3 as well, although that kind skips the later
    // ones.
    auto none = gauges({}, 3);
    EXPECT_FALSE(none->ValidateSettings(message));
    EXPECT_EQ(message, QStringLiteral("请至少选择一个传感器表！"));

    // Both limits are inclusive: the largest displacement may be 0 to 1000 and the final one 0 to
    // that largest value, so 30/30 and 0/0 pass. The second message contains the current limit
    // with six decimals.
    struct Case { float maxDisp; float finalDisp; bool ok; const char* message; };
    const Case cases[] = {
        {30.0f, 31.0f, false, "卸载最终位移超出范围（0~30.000000），请重新输入!"},
        {30.0f, -0.5f, false, "卸载最终位移超出范围（0~30.000000），请重新输入!"},
        {30.0f, 30.0f, true, ""},
        {1000.0f, 15.0f, true, ""},
        {0.0f, 0.0f, true, ""},
        {1000.5f, 15.0f, false, "加载最大位移超出范围（0~1000），请重新输入!"},
        {-1.0f, 0.0f, false, "加载最大位移超出范围（0~1000），请重新输入!"},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, false, "加载最大位移超出范围（0~1000），请重新输入!"},
    };
    for (const Case& c : cases) {
        auto s = gauges({1}, 0);
        s->m_fMaxLoadDisp = c.maxDisp;
        s->m_fFinalUnloadDisp = c.finalDisp;
        message.clear();
        EXPECT_EQ(s->ValidateSettings(message), c.ok) << c.maxDisp << "/" << c.finalDisp;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }

    // The self-balanced test examines neither directions nor target displacements.
    auto sb = gauges({1}, 3);
    // 2000 is above the limit of 1000 for other kinds, and the gauge is set upwards as well; the
    // settings pass because kind 3 looks at neither.
    sb->m_fMaxLoadDisp = 2000.0f;
    sb->OnSelchangeDirection(0, 1);
    EXPECT_TRUE(sb->ValidateSettings(message));
}

// The result is the number of pile-top gauges when they are acceptable and 5 when they are not.
// Two pile-top gauges without an up or down gauge therefore give 5 and not 2, while no pile-top
// gauge at all is allowed and gives 0.
TEST(SensorSetPileTop, CountAndRule)
{
    struct Case { int pileTop; int down; int up; int result; const char* message; };
    const Case cases[] = {
        {5, 1, 0, 5, "桩顶通道数量不能超过4个！"},
        {2, 0, 0, 5, "必须有一个向上位移或向下位移通道！"},
        {4, 1, 0, 4, ""},
        {1, 0, 1, 1, ""},
        {0, 3, 0, 0, ""},
    };
    for (const Case& c : cases) {
        auto s = gauges({}, 3);
        // Runs on through the three loops, so the groups take consecutive gauges and none is set
        // twice.
        int g = 0;
        for (int i = 0; i < c.pileTop; ++i, ++g) { s->m_bEnable[g] = TRUE; s->OnSelchangeDirection(g, 2); }
        for (int i = 0; i < c.down; ++i, ++g) { s->m_bEnable[g] = TRUE; s->OnSelchangeDirection(g, 0); }
        for (int i = 0; i < c.up; ++i, ++g) { s->m_bEnable[g] = TRUE; s->OnSelchangeDirection(g, 1); }
        // A pile-top gauge that is not in use does not count.
        s->OnSelchangeDirection(15, 2);
        QString message;
        EXPECT_EQ(s->CheckPileTopChannels(message), c.result) << c.pileTop << "/" << c.down;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

TEST(SensorSetOk, RefusalsShowTheirMessageAndAcceptedSettingsAgree)
{
    ScriptedPrompt prompt;
    auto s = gauges({1, 2, 3}, 0);
    // Only the selection is changed, as a user's choice not yet taken over would leave it. OK has
    // to read the lists before it validates.
    s->m_nDirectionSel[2] = 1;   // the list shows "上拔"; OK takes the lists
    EXPECT_FALSE(s->ApplyOK());
    EXPECT_EQ(prompt.lastText(), compressionMessage());
    // The refused OK has already stored the direction from the list, so a refusal does not restore
    // the old one.
    EXPECT_EQ(s->m_nDirection[2], 0);
    s->m_nDirectionSel[2] = 0;
    EXPECT_TRUE(s->ApplyOK());
    // With two entries, code 1 goes with settlement and code 0 with uplift, so the flag and the
    // code have equal values.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(int(s->m_bSettlement[i]), s->m_nDirection[i]);

    auto sb = gauges({1, 2, 3, 4, 5}, 3);
    for (int g = 0; g < 5; ++g) sb->m_nDirectionSel[g] = 2;
    EXPECT_FALSE(sb->ApplyOK());
    EXPECT_EQ(prompt.lastText(), QStringLiteral("桩顶通道数量不能超过4个！"));
    // The fifth gauge becomes a downward one, which settles both conditions at once: four at the
    // pile top and one that moves up or down.
    sb->m_nDirectionSel[4] = 0;
    EXPECT_TRUE(sb->ApplyOK());
    QString message;
    EXPECT_EQ(sb->CheckPileTopChannels(message), 4);
    // Two refusals gave two messages; the accepted calls added none.
    EXPECT_EQ(prompt.shown.size(), 2u);
}

TEST(SensorSetLists, FormsSelectionsAndPileTopSettlementFlag)
{
    auto s = gauges({1, 2, 3}, 3);
    s->m_nDirection[0] = 0;
    s->m_bSettlement[0] = false;
    s->m_nDirection[1] = 2;
    s->m_bSettlement[1] = false;
    s->FillDirectionLists(true);
    EXPECT_EQ(s->DirectionEntries(), (QStringList{"向下", "向上", "桩顶"}));
    // Codes and positions differ in the long list: code 1 (down) stands at 0, code 0 (up) at 1 and
    // code 2 (pile top) at 2.
    EXPECT_EQ(s->m_nDirectionSel[0], 1);
    EXPECT_EQ(s->m_nDirectionSel[1], 2);
    EXPECT_EQ(s->m_nDirectionSel[2], 0);

    // Choosing pile top keeps the gauge's settlement flag; only that gauge changes.
    s->OnDirectionText(2, QStringLiteral("桩顶"));
    EXPECT_EQ(s->m_nDirection[2], 2);
    // A pile-top gauge still needs to know which way it counts, so the flag keeps the value from
    // before the choice.
    EXPECT_TRUE(s->m_bSettlement[2]);
    EXPECT_EQ(s->m_nDirection[3], 1);
    s->OnDirectionText(2, QStringLiteral("没有"));   // no such entry: the first
    // An unknown text selects entry 0, "向下", whose code is 1.
    EXPECT_EQ(s->m_nDirection[2], 1);

    // Two-entry form follows the settlement flag; the kind reset touches only the lists.
    s->m_nTestKind = 1;
    s->FillDirectionLists(false);
    EXPECT_EQ(s->DirectionEntries(), (QStringList{"沉降", "上拔"}));
    // This gauge still has the pile-top code 2, which the short list lacks. Its settlement flag is
    // false, so uplift is selected.
    EXPECT_EQ(s->m_nDirectionSel[1], 1);
    EXPECT_EQ(s->m_nDirectionSel[2], 0);
    s->ResetDirectionsForKind();
    for (int sel : s->m_nDirectionSel) EXPECT_EQ(sel, 1);
    EXPECT_TRUE(s->m_bSettlement[2]);
    s->m_nTestKind = 3;
    s->m_nDirectionSel[4] = 0;
    // For kind 3 the reset leaves the selections alone: the 0 set just above survives between
    // entries that stand at 1.
    s->ResetDirectionsForKind();
    EXPECT_EQ(s->m_nDirectionSel[4], 0);
    // Kind 6 is not an uplift kind, so its reset puts each list on settlement.
    s->m_nTestKind = 6;
    s->ResetDirectionsForKind();
    for (int sel : s->m_nDirectionSel) EXPECT_EQ(sel, 0);
}

// Opening shows the choice for kind 9 only. For kind 5 the stored number of decimals is hidden but
// kept, so it is not lost by opening the dialog.
TEST(SensorSetLists, DecimalsChoiceOnlyForRockFoundation)
{
    auto s = gauges({1}, 9);
    s->m_nDecimals = 1;
    s->PrepareForOpen();
    EXPECT_TRUE(s->m_bDecimalsShown);
    EXPECT_EQ(s->m_nDecimalsSel, 1);
    s->OnSelchangeDecimals(0);
    EXPECT_EQ(s->m_nDecimals, 0);

    auto other = gauges({1}, 5);
    other->m_nDecimals = 1;
    other->PrepareForOpen();
    EXPECT_FALSE(other->m_bDecimalsShown);
    EXPECT_EQ(other->m_nDecimals, 1);
}

// A blank or unusable gauge text becomes "0" and an unusable over-range text "50". Blanks around a
// number are left as they are, exponent notation is replaced, and a leading minus keeps even
// "-abc" from being touched.
TEST(SensorSetEdits, SanitizeRepairsTextsTheFloatExchangeCannotTake)
{
    CSensorSetDlg::ValueEditTexts t;
    t.sensor[0] = QStringLiteral("abc");
    t.sensor[1] = QString();
    t.sensor[2] = QStringLiteral(" 1.5 ");
    t.sensor[3] = QStringLiteral("-abc");
    t.sensor[4] = QStringLiteral("1e3");
    t.sensor[5] = QStringLiteral("-2.5");
    for (int i = 6; i < 16; ++i) t.sensor[size_t(i)] = QStringLiteral("0.25");
    t.overRange = QStringLiteral("   ");
    CSensorSetDlg::SanitizeValueEdits(t);
    EXPECT_EQ(t.sensor[0], QStringLiteral("0"));
    EXPECT_EQ(t.sensor[1], QStringLiteral("0"));
    EXPECT_EQ(t.sensor[2], QStringLiteral(" 1.5 "));
    EXPECT_EQ(t.sensor[3], QStringLiteral("-abc"));   // left for the exchange to refuse
    EXPECT_EQ(t.sensor[4], QStringLiteral("0"));
    EXPECT_EQ(t.sensor[5], QStringLiteral("-2.5"));
    // The last edit is looked at to show that the pass over the array leaves a good text unchanged
    // up to its end.
    EXPECT_EQ(t.sensor[15], QStringLiteral("0.25"));
    EXPECT_EQ(t.overRange, QStringLiteral("50"));
    t.overRange = QStringLiteral("x5");
    CSensorSetDlg::SanitizeValueEdits(t);
    EXPECT_EQ(t.overRange, QStringLiteral("50"));
}

// With a point in the text only the digits behind it are counted, so "1234567.12345" takes one
// more. Without a point the whole number counts, and "123456" is full. A selection lifts the
// limit, and the point and backspace are not subject to it.
TEST(SensorSetTyping, DigitsAfterThePointAreLimitedToSix)
{
    struct Case { QChar ch; const char* text; bool selection; bool accepted; };
    const Case cases[] = {
        {u'7', "123456", false, false},
        {u'7', "12345", false, true},
        {u'7', "1.123456", false, false},
        {u'7', "1234567.12345", false, true},
        {u'7', "1.123456", true, true},
        {u'.', "123456", false, true},
        {QChar(0x08), "1.123456", false, true},
        {u'-', "", false, false},
        {u'x', "", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSensorSetDlg::AcceptsChar(c.ch, QString::fromLatin1(c.text), c.selection), c.accepted)
            << c.text << " + " << int(c.ch.unicode());
}

TEST(SensorSetSource, OfferAndMarksForANewlyUsedGauge)
{
    auto s = gauges({1, 2}, 0);
    s->m_bHasData[0] = s->m_bHasData[1] = true;
    QStringList offered;
    int runs = 0;
    const auto answer = [&](QString text, int index, bool chosen) {
        // The answer is captured by value because the parameters are gone once the outer function
        // has returned; the counter and the offered list belong to the test and are captured by
        // reference.
        return [&, text, index, chosen](const QStringList& offer, QString* t, int* i) {
            ++runs;
            offered = offer;
            *t = text;
            *i = index;
            return chosen;
        };
    };

    // Index 4 has no readings yet, so ticking it asks where they should come from. The offer names
    // the gauges with readings and then the average, which marks each of them as a source.
    s->OnCheckGauge(4, true, answer(QStringLiteral("平均"), 2, true));
    EXPECT_EQ(offered, (QStringList{"表1", "表2", "平均"}));
    EXPECT_TRUE(s->m_bSource[4][0]);
    EXPECT_TRUE(s->m_bSource[4][1]);
    EXPECT_TRUE(s->m_bEnable[4]);

    // A second choice clears the row first.
    s->ChooseDataSource(4, answer(QStringLiteral("表2"), 1, true));
    EXPECT_FALSE(s->m_bSource[4][0]);
    EXPECT_TRUE(s->m_bSource[4][1]);

    // A dismissed picker marks nothing.
    s->ChooseDataSource(4, answer(QString(), 0, false));
    // The row is cleared before the picker's answer is looked at, so dismissing it also drops the
    // source chosen earlier.
    for (bool b : s->m_bSource[4]) EXPECT_FALSE(b);

    // No picker: unticking, a gauge with readings, the wizard page.
    runs = 0;
    s->OnCheckGauge(5, false, answer(QStringLiteral("平均"), 0, true));
    s->OnCheckGauge(0, true, answer(QStringLiteral("平均"), 0, true));
    CSensorSetDlg page(*s, CSensorSetDlg::IDD_WIZARD_PAGE);
    page.OnCheckGauge(6, true, answer(QStringLiteral("平均"), 0, true));
    // The counter was set to zero before the three calls, so this covers unticking, a gauge that
    // already has readings and the wizard page. The tick itself is still stored on the page.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(page.m_bEnable[6]);

    // No gauge with readings: only "平均", which marks nothing.
    auto fresh = gauges({}, 0);
    // The average of no gauges has nothing to mark, although the picker reports a choice.
    fresh->OnCheckGauge(2, true, answer(QStringLiteral("平均"), 0, true));
    EXPECT_EQ(offered, QStringList{"平均"});
    for (bool b : fresh->m_bSource[2]) EXPECT_FALSE(b);
}

// The wizard page takes over what the user can set for the gauges. Readings, sources, the test
// kind and the calibration tables start afresh, so the page has to be given its kind separately.
TEST(SensorSetCopy, CopiesGaugeSettingsButNotCalibrationOrRunState)
{
    auto source = gauges({1, 4}, 3);
    source->m_bPresent[3] = true;
    source->m_bSettlement[3] = false;
    source->m_nDirection[3] = 2;
    source->m_fSensorValue[3] = 1.25f;
    source->m_fOverRange = 45.0f;
    source->m_fMaxLoadDisp = 60.0f;
    source->m_fFinalUnloadDisp = 20.0f;
    source->m_nDecimals = 1;
    source->m_bHasData[3] = true;
    source->m_bSource[3][0] = true;
    source->m_fPrevSensorValue[3] = 9.0f;
    // Set away from its initial 162.17 so that a copied calibration would be noticed.
    source->m_SensorSet.m_fLineParam1 = 1.0f;

    const CSensorSetDlg page(*source, CSensorSetDlg::IDD_WIZARD_PAGE);
    EXPECT_EQ(page.m_nDialogId, CSensorSetDlg::IDD_WIZARD_PAGE);
    EXPECT_TRUE(page.m_bEnable[3]);
    EXPECT_TRUE(page.m_bPresent[3]);
    EXPECT_FALSE(page.m_bSettlement[3]);
    EXPECT_EQ(page.m_nDirection[3], 2);
    EXPECT_EQ(page.m_fSensorValue[3], 1.25f);
    EXPECT_EQ(page.m_fOverRange, 45.0f);
    EXPECT_EQ(page.m_fMaxLoadDisp, 60.0f);
    EXPECT_EQ(page.m_fFinalUnloadDisp, 20.0f);
    EXPECT_EQ(page.m_nDecimals, 1);
    EXPECT_FALSE(page.m_bHasData[3]);
    EXPECT_FALSE(page.m_bSource[3][0]);
    EXPECT_EQ(page.m_fPrevSensorValue[3], 0.0f);
    EXPECT_EQ(page.m_nTestKind, 0);
    EXPECT_EQ(page.m_SensorSet.m_fLineParam1, 162.17f);
}
