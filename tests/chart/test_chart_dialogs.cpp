// The value-entry dialogs of the chart commands and the axis-limits dialog: their OK checks,
// messages, linked mark fields and kill-focus corrections.

#include "interactionhost.h"

#include "chart/addafterdlg.h"
#include "chart/dlg_change_hezai.h"
#include "chart/dlg_curve_move.h"
#include "chart/dlg_mark.h"
#include "chart/dlg_move_to.h"
#include "chart/graphxydlg.h"
#include "document/appcontext.h"
#include "platform/prompt.h"
#include "settings/ui/touchentry.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QLineEdit* edit(QWidget& d, int id) { return d.findChild<QLineEdit*>(QString::number(id)); }

// Types the text into edit 1003, presses OK and tells whether the dialog closed with OK.
template <class Dlg>
bool okWith(Dlg& dlg, const QString& text)
{
    dlg.ValueEdit()->setText(text);
    dlg.setResult(QDialog::Rejected);
    dlg.accept();
    return dlg.result() == QDialog::Accepted;
}

// The Q-s chart with three level points (load in kN, settlement) on a settlement axis of 10.
CGraph& levelChart(InteractionHost& host, std::vector<Dot_Struct> points, float loadAxisMax)
{
    CGraph& g = host.chart(CGraph::kQs);
    g.m_vecQs = std::move(points);
    g.m_vecQsLoading = g.m_vecQs;
    g.m_fLoadAxisMax = loadAxisMax;
    g.m_fSettleAxisMax = 10.0f;
    return g;
}

} // namespace

TEST(ValueDialogs, OkChecksOfTheSingleValueDialogs)
{
    InteractionHost host;
    ScriptedPrompt prompt;
    struct Case {
        const char* dialog;
        const char* text;
        bool accepted;
        const char* message;  // empty: none
        float value;
    };
    const Case cases[] = {
        {"multiply", "0", false, "输入不能为0，请重新输入", 0},
        {"multiply", "0.0000", false, "输入不能为0，请重新输入", 0},
        // The length rule comes first: nine characters are too long before they are zero.
        {"multiply", "0.0000001", false, "输入字符过长，请重新输入！", 0},
        {"add", "0", true, "", 0},
        {"add", "-5", true, "", -5},
        {"add", "-", false, "请输入一个数字。", 0},
        {"add", "1.2.3", false, "请输入一个数字。", 0},
        {"add", "1e5", false, "输入格式不正确！", 0},
        {"add", "-1e5", false, "输入字符过长，请重新输入！", 0},  // 4 + 1 characters pass; see below
        {"add", "1234567", false, "输入字符过长，请重新输入！", 0},
        {"add", "", false, "输入不能为空！", 0},
        {"moveto", "1234567", false, "输入字符过长，请重新输入！", 0},
        {"load", "1234567", true, "", 1234567},
        {"load", "-10", false, "输入不能为负数！", 0},
        {"load", "12a", false, "输入的格式不正确！", 0},
        {"shift", "-1000", true, "", -1000},
        {"shift", "1000", true, "", 1000},
        {"shift", "1000.5", false, "输入字符过长，请重新输入(-1000~1000)！", 0},
        {"shift", "abc", false, "输入的格式不正确！", 0},
    };
    for (const Case& c : cases) {
        prompt.shown.clear();
        const QString which = QString::fromLatin1(c.dialog);
        bool accepted = false;
        float value = 0;
        QString fieldAfter;
        if (which == QLatin1String("add") || which == QLatin1String("multiply")) {
            CAddAfterDlg dlg(nullptr, which == QLatin1String("add"));
            accepted = okWith(dlg, QString::fromUtf8(c.text));
            value = dlg.m_fValue;
            fieldAfter = dlg.ValueEdit()->text();
        } else if (which == QLatin1String("moveto")) {
            CDlg_Move_To dlg(0.0f);
            accepted = okWith(dlg, QString::fromUtf8(c.text));
            value = dlg.m_fSettle;
        } else if (which == QLatin1String("load")) {
            CDlg_Change_Hezai dlg(200.0f);
            accepted = okWith(dlg, QString::fromUtf8(c.text));
            value = dlg.m_fLoad;
        } else {
            CDlg_curve_move dlg;
            accepted = okWith(dlg, QString::fromUtf8(c.text));
            value = dlg.m_fOffset;
            fieldAfter = dlg.ValueEdit()->text();
            if (QString::fromUtf8(c.text) == QLatin1String("1000.5")) {
                EXPECT_EQ(fieldAfter, QStringLiteral("1"));
            }
        }
        // "-1e5" has five characters: it passes the length rule and the character test.
        if (QString::fromUtf8(c.text) == QLatin1String("-1e5")) {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(value, -100000.0f);
            continue;
        }
        EXPECT_EQ(accepted, c.accepted) << c.dialog << " '" << c.text << "'";
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message)) << c.dialog << " '" << c.text << "'";
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.dialog << " '" << c.text << "'";
        }
        if (*c.text == 0) {
            EXPECT_EQ(fieldAfter, QStringLiteral("1"));  // the add dialog's empty reset
        }
    }
}

TEST(ValueDialogs, TouchModeOpensTheKeypadInsteadOfACaret)
{
    InteractionHost host;
    touchentry::setNumberEntry([](QWidget*, const QString&, QString* value) {
        *value = QStringLiteral("123456789");
        return true;
    });
    const bool wasOn = AfxGetAppContext().m_bSoftKeyboard;
    AfxGetAppContext().m_bSoftKeyboard = 1;
    ScriptedPrompt prompt;
    {
        CDlg_Change_Hezai dlg(10.0f);
        dlg.show();
        dlg.ValueEdit()->setFocus();
        QApplication::processEvents();
        // Nine characters are more than this dialog's keypad takes.
        EXPECT_EQ(prompt.lastText(), QStringLiteral("输入值太大!"));
        EXPECT_EQ(dlg.ValueEdit()->text(), QStringLiteral("10"));
    }
    {
        CDlg_Move_To dlg(1.0f);
        dlg.show();
        dlg.ValueEdit()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dlg.ValueEdit()->text(), QStringLiteral("123456789"));
    }
    AfxGetAppContext().m_bSoftKeyboard = wasOn;
    touchentry::setNumberEntry(nullptr);
}

TEST(MarkDialog, LinkedFieldsFollowTheLevelPoints)
{
    InteractionHost host;
    CGraph& g = levelChart(host, {{100, 1.0f}, {200, 3.0f}, {300, 6.0f}}, 400.0f);
    ScriptedPrompt prompt;
    CDlg_Mark dlg(&g);
    dlg.OnInitDialog();
    QLineEdit* load = edit(dlg, CDlg_Mark::IDC_LOAD);
    QLineEdit* settle = edit(dlg, CDlg_Mark::IDC_SETTLE);
    QLineEdit* ratio = edit(dlg, CDlg_Mark::IDC_RATIO);

    load->setText(QStringLiteral("250"));  // between two levels: interpolated
    EXPECT_FLOAT_EQ(dlg.m_fSettle, 4.5f);
    EXPECT_EQ(settle->text(), QStringLiteral("4.5"));
    EXPECT_EQ(ratio->text(), QStringLiteral("0.018000"));
    load->setText(QStringLiteral("200.05"));  // within 0.1 of a level
    EXPECT_FLOAT_EQ(dlg.m_fSettle, 3.0f);
    load->setText(QStringLiteral("50"));  // below the first level: its ratio
    EXPECT_FLOAT_EQ(dlg.m_fSettle, 0.5f);
    load->setText(QStringLiteral("500"));  // beyond the axis
    EXPECT_EQ(dlg.m_fSettle, 0.0f);
    load->setText(QStringLiteral("12."));  // typing in progress: nothing recomputed
    EXPECT_EQ(dlg.m_fSettle, 0.0f);

    dlg.OnMarkType(CDlg_Mark::IDC_BY_SETTLE);
    EXPECT_FALSE(load->isEnabled());
    EXPECT_TRUE(settle->isEnabled());
    settle->setText(QStringLiteral("4.5"));
    EXPECT_FLOAT_EQ(dlg.m_fLoad, 250.0f);
    settle->setText(QStringLiteral("7"));  // above the largest level displacement
    EXPECT_EQ(prompt.lastText(), QStringLiteral("您输入的标记位移超出累计位移,请重新选择！"));
    EXPECT_EQ(dlg.m_fLoad, 0.0f);
    EXPECT_EQ(dlg.m_fSettle, 0.0f);

    dlg.OnMarkType(CDlg_Mark::IDC_BY_RATIO);
    ratio->setText(QStringLiteral("0.015"));  // the ratio of level 200
    EXPECT_FLOAT_EQ(dlg.m_fLoad, 200.0f);
    EXPECT_FLOAT_EQ(dlg.m_fSettle, 3.0f);

    QLineEdit* text = edit(dlg, CDlg_Mark::IDC_TEXT);
    text->setText(QString(25, QLatin1Char('x')));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(text, &out);
    EXPECT_EQ(text->text().size(), 20);
}

namespace {

struct SizeCase {
    const char* typed;
    float load;
    float settle;   // of the positive recording
};

// Types each case into the field of the mark type, on a level chart recorded with positive
// displacements and on the same chart recorded negative: the same loads, and the displacement
// with the sign the test records, so that the mark stands on the curve.
void expectTheSameMarksForBothSigns(int markType, int field, std::initializer_list<SizeCase> cases)
{
    for (const float sign : {1.0f, -1.0f}) {
        InteractionHost host;
        CGraph& g = levelChart(host, {{100, sign * 1.0f}, {200, sign * 3.0f}, {300, sign * 6.0f}}, 400.0f);
        ScriptedPrompt prompt;
        CDlg_Mark dlg(&g);
        dlg.OnInitDialog();
        dlg.OnMarkType(markType);
        for (const SizeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "sign " << sign << ", " << c.typed);
            prompt.shown.clear();
            edit(dlg, field)->setText(QString::fromLatin1(c.typed));
            EXPECT_TRUE(prompt.shown.empty());
            EXPECT_FLOAT_EQ(dlg.m_fLoad, c.load);
            EXPECT_NEAR(dlg.m_fSettle, sign * c.settle, 1e-4f);
        }
    }
}

} // namespace

// A test recorded with negative displacements is marked by the size of the displacement,
// typed with or without its sign.
TEST(MarkDialog, MarkBySettleTakesTheSizeOfNegativeDisplacements)
{
    expectTheSameMarksForBothSigns(CDlg_Mark::IDC_BY_SETTLE, CDlg_Mark::IDC_SETTLE,
                                   {{"4.5", 250.0f, 4.5f},
                                    {"-4.5", 250.0f, 4.5f},
                                    {"3", 200.0f, 3.0f},     // a level point
                                    {"0.5", 50.0f, 0.5f}});  // below the first level: its ratio

    InteractionHost host;
    CGraph& g = levelChart(host, {{100, -1.0f}, {200, -3.0f}, {300, -6.0f}}, 400.0f);
    ScriptedPrompt prompt;
    CDlg_Mark dlg(&g);
    dlg.OnInitDialog();
    dlg.OnMarkType(CDlg_Mark::IDC_BY_SETTLE);
    // The ratio as marking by load shows it for the same point: with the test's sign.
    edit(dlg, CDlg_Mark::IDC_SETTLE)->setText(QStringLiteral("4.5"));
    EXPECT_EQ(edit(dlg, CDlg_Mark::IDC_RATIO)->text(), QStringLiteral("-0.018000"));
    edit(dlg, CDlg_Mark::IDC_SETTLE)->setText(QStringLiteral("3"));
    EXPECT_EQ(edit(dlg, CDlg_Mark::IDC_RATIO)->text(), QStringLiteral("-0.015000"));
    edit(dlg, CDlg_Mark::IDC_SETTLE)->setText(QStringLiteral("-7"));
    EXPECT_EQ(prompt.lastText(), QStringLiteral("您输入的标记位移超出累计位移,请重新选择！"));
    EXPECT_EQ(dlg.m_fLoad, 0.0f);
}

// Marked by ratio, the ratio is compared by size as well.
TEST(MarkDialog, MarkByRatioTakesTheSizeOfTheRatio)
{
    expectTheSameMarksForBothSigns(CDlg_Mark::IDC_BY_RATIO, CDlg_Mark::IDC_RATIO,
                                   {{"0.015", 200.0f, 3.0f},     // a level point
                                    {"-0.015", 200.0f, 3.0f},    // typed with the sign
                                    {"0.01", 100.0f, 1.0f},      // the first level
                                    {"0.0175", 239.0f, 4.17f},   // between two levels: the first whole load that near it
                                    {"0.03", 0.0f, 0.0f}});      // no load has it
}

TEST(MarkDialog, KPaFieldsShowPressuresAndKeepKilonewtons)
{
    InteractionHost host;
    CGraph& g = host.chart(CGraph::kQs);
    g.m_fLoadAxisMax = 100000.0f;
    CDlg_Mark dlg(&g);
    dlg.m_bKPa = true;
    dlg.m_fArea = 2.0f;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.findChild<QLabel*>(QString::number(CDlg_Mark::IDC_LOAD_UNIT))->text(), QStringLiteral("kPa"));
    dlg.OnMarkType(CDlg_Mark::IDC_FREE);
    edit(dlg, CDlg_Mark::IDC_LOAD)->setText(QStringLiteral("500"));
    EXPECT_EQ(dlg.m_fLoad, 1000.0f);
    dlg.m_fRatio = 0.01f;
    dlg.UpdateMarkData(false);
    EXPECT_EQ(edit(dlg, CDlg_Mark::IDC_RATIO)->text(), QStringLiteral("0.020000"));
}

// The load axis of a kPa chart runs in kPa: a mark at 400 kPa on a 2 m² plate is the 800 kN
// level, inside an axis of 600 kPa.
TEST(MarkDialog, KPaLoadIsComparedWithTheAxisInKPa)
{
    InteractionHost host;
    CGraph& g = levelChart(host, {{400, 1.0f}, {800, 3.0f}, {1200, 6.0f}}, 600.0f);
    ScriptedPrompt prompt;
    CDlg_Mark dlg(&g);
    dlg.m_bKPa = true;
    dlg.m_fArea = 2.0f;
    dlg.OnInitDialog();
    edit(dlg, CDlg_Mark::IDC_LOAD)->setText(QStringLiteral("400"));
    EXPECT_FLOAT_EQ(dlg.m_fLoad, 800.0f);
    EXPECT_FLOAT_EQ(dlg.m_fSettle, 3.0f);
    edit(dlg, CDlg_Mark::IDC_LOAD)->setText(QStringLiteral("650"));  // beyond the axis
    EXPECT_EQ(dlg.m_fSettle, 0.0f);
}

TEST(AxisDialog, ValidationMessagesAndWrites)
{
    InteractionHost host;
    ScriptedPrompt prompt;
    struct Case {
        bool reversed;
        const char* loadMax;
        const char* settleMax;
        const char* settleMin;
        const char* message;
    };
    // Fitted limits: load 1250, settlement 32.004 (25 reversed), minimum 0.
    const Case cases[] = {
        {false, "1200", "40", "0", "横轴坐标的最大值小于数据的最大值1250.0，请重新设定！"},
        {false, "250000", "40", "0", "横轴坐标的最大值大于200000kN，请重新设定！"},
        {false, "1300", "32.0", "0", ""},  // snaps to the fitted 32.004
        {false, "1300", "30", "0", "纵轴坐标的最大值小于数据的最大值32.0，请重新设定！"},
        {true, "1300", "-30", "0", ""},
        {true, "1300", "-30", "1", "纵轴坐标的最小值大于零，请重新设定！"},
        {true, "1300", "-20", "0", "纵轴坐标的最大值大于数据的最大值-25.0，请重新设定！"},
    };
    for (const Case& c : cases) {
        prompt.shown.clear();
        float loadMax = 1000, settleMax = c.reversed ? 25.0f : 40.0f, settleMin = 0;
        int direction = 0, start = 1;
        unsigned char user = 1;
        CGraphXYDlg dlg(&loadMax, &settleMax, &settleMin, &direction, &start, &user, c.reversed, 1250.0f,
                        c.reversed ? 25.0f : 32.004f, 0.0f);
        dlg.OnInitDialog();
        edit(dlg, CGraphXYDlg::IDC_LOAD_MAX)->setText(QString::fromLatin1(c.loadMax));
        edit(dlg, CGraphXYDlg::IDC_SETTLE_MAX)->setText(QString::fromLatin1(c.settleMax));
        edit(dlg, CGraphXYDlg::IDC_SETTLE_MIN)->setText(QString::fromLatin1(c.settleMin));
        dlg.setResult(QDialog::Rejected);
        dlg.accept();
        const bool ok = *c.message == 0;
        EXPECT_EQ(dlg.result() == QDialog::Accepted, ok) << c.loadMax << " " << c.settleMax;
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message)) << c.loadMax << " " << c.settleMax;
        if (ok) {
            EXPECT_EQ(loadMax, 1300.0f);
            EXPECT_FLOAT_EQ(settleMax, c.reversed ? 30.0f : 32.004f);
        } else {
            EXPECT_EQ(loadMax, 1000.0f);  // nothing written
        }
    }
}

TEST(AxisDialog, EnablingRulesFamilyTwoAndKillFocus)
{
    InteractionHost host;
    ScriptedPrompt prompt;
    float loadMax = 1000, settleMax = 40, settleMin = 0;
    int family = 2, start = 0;
    unsigned char user = 0;
    CGraphXYDlg dlg(&loadMax, &settleMax, &settleMin, &family, &start, &user, false, 900, 30, 0);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.findChild<QRadioButton*>(QStringLiteral("1800"))->isEnabled());
    EXPECT_FALSE(edit(dlg, CGraphXYDlg::IDC_SETTLE_MIN)->isEnabled());
    EXPECT_FALSE(edit(dlg, CGraphXYDlg::IDC_LOAD_MAX)->isEnabled());  // automatic limits
    dlg.OnLimitModeRadio(CGraphXYDlg::IDC_USER);
    EXPECT_TRUE(edit(dlg, CGraphXYDlg::IDC_LOAD_MAX)->isEnabled());

    edit(dlg, CGraphXYDlg::IDC_LOAD_MAX)->setText(QStringLiteral("-5"));
    dlg.OnKillFocusLoadMax();
    EXPECT_EQ(edit(dlg, CGraphXYDlg::IDC_LOAD_MAX)->text(), QStringLiteral("1000"));

    dlg.findChild<QRadioButton*>(QStringLiteral("1271"))->setChecked(true);
    dlg.setResult(QDialog::Rejected);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << prompt.lastText().toStdString();
    EXPECT_EQ(family, 2);  // the self-balanced family stays
    EXPECT_EQ(user, 1);

    // Start point (0,0) with user limits on a one-sided chart: the minimum shows 0, OK writes 0.
    float min2 = 3;
    int down = 0;
    CGraphXYDlg one(&loadMax, &settleMax, &min2, &down, &start, &user, false, 900, 30, 0);
    one.OnInitDialog();
    EXPECT_EQ(edit(one, CGraphXYDlg::IDC_SETTLE_MIN)->text(), QStringLiteral("0"));
    EXPECT_FALSE(edit(one, CGraphXYDlg::IDC_SETTLE_MIN)->isEnabled());
    one.setResult(QDialog::Rejected);
    one.accept();
    EXPECT_EQ(one.result(), QDialog::Accepted) << prompt.lastText().toStdString();
    EXPECT_EQ(min2, 0.0f);
}
