// The gauge-settings dialog (both layouts), the channel chooser and the calibration grid
// driven through their controls.

#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/prompt.h"
#include "settings/ui/dlgselpiledata.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/sensorsetdialog.h"
#include "settings/ui/sensorsetgrid.h"
#include "settings/ui/touchentry.h"
#include "settings/ui/test_settingsdialog_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sdtest;
using D = CSensorSetDialog;

namespace {

// The document's record: gauges 1-8 in use, all present, all settlement.
CSensorSetDlg documentGauges(int kind)
{
    // Directions and settlement marks keep the record's defaults, settlement with direction code
    // 1, so a test changes just the gauges it is about.
    CSensorSetDlg g;
    for (int i = 0; i < 16; ++i) {
        g.m_bEnable[i] = i < 8;
        g.m_bPresent[i] = true;
    }
    g.m_nTestKind = kind;
    return g;
}

QStringList entries(QComboBox* c)
{
    QStringList items;
    // The texts are gathered in list order, so comparing the result checks the wording, the number
    // and the order of the entries at once.
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
}

void clickOk(QWidget* d) { child<QPushButton>(d, IDOK)->click(); }

} // namespace

TEST(SensorSetDialog, OkRefusesWhatTheKindForbids)
{
    struct Case {
        const char* what;
        int kind;
        std::function<void(D&)> act;
        QString message;   // empty: accepted
    };
    // For the plain kinds position 0 is settlement and 1 is uplift; for kind 3 position 2 is the
    // pile top. Five tops exceed the limit of four. Two tops with the other gauges off are within
    // it but leave no moving channel. Four tops pass because gauges 5 to 8 still point down. A
    // gauge that is switched off is not held against the kind.
    const Case cases[] = {
        {"no gauge", 0, [](D& d) { for (int i = 0; i < 8; ++i) d.Check(i)->click(); },
         QStringLiteral("请至少选择一个传感器表！")},
        {"compression uplift gauge", 0, [](D& d) { choose(d.List(2), 1); },
         QStringLiteral("当前试验类型为:单桩竖向抗压,所有传感器的方向应该为:沉降, 请重新设置!")},
        {"compression uplift gauge not in use", 0,
         [](D& d) { choose(d.List(2), 1); d.Check(2)->click(); }, QString()},
        {"in-situ soil uplift gauge", 7, [](D& d) { choose(d.List(0), 1); },
         QStringLiteral("当前试验类型为:原位试验-土层,所有传感器的方向应该为:沉降, 请重新设置!")},
        {"uplift kind settlement gauge", 1, [](D& d) { choose(d.List(5), 0); },
         QStringLiteral("当前试验类型为:单桩竖向抗拔,所有传感器的方向应该为:上拔, 请重新设置!")},
        {"five pile tops", 3, [](D& d) { for (int i = 0; i < 5; ++i) choose(d.List(i), 2); },
         QStringLiteral("桩顶通道数量不能超过4个！")},
        {"pile tops only", 3,
         [](D& d) { for (int i = 2; i < 8; ++i) d.Check(i)->click(); choose(d.List(0), 2); choose(d.List(1), 2); },
         QStringLiteral("必须有一个向上位移或向下位移通道！")},
        {"four pile tops and one down", 3, [](D& d) { for (int i = 0; i < 4; ++i) choose(d.List(i), 2); },
         QString()},
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        CSensorSetDlg g = documentGauges(c.kind);
        // The uplift kind wants every gauge in use to point up, but the record starts with
        // settlement. All are turned first, so the single gauge changed by the row is the one that
        // causes the refusal.
        if (c.kind == 1)
            for (bool& s : g.m_bSettlement) s = false;
        D d(g);
        d.show();
        c.act(d);
        clickOk(&d);
        if (c.message.isEmpty()) {
            EXPECT_EQ(d.result(), int(QDialog::Accepted)) << c.what;
            EXPECT_TRUE(prompt.shown.empty()) << c.what;
        } else {
            // A refusal must leave the dialog open so that the setting can be corrected; the
            // message alone would not prove that.
            EXPECT_TRUE(d.isVisible()) << c.what;
            EXPECT_EQ(prompt.lastText(), c.message) << c.what;
        }
    }
}

TEST(SensorSetDialog, DirectionListsFollowTheKindAndSetTheCodes)
{
    CSensorSetDlg g = documentGauges(3);
    // Position and code differ for kind 3: down is position 0 with code 1, up is position 1 with
    // code 0, and pile top is 2 in both. So code 0 must open on position 1.
    g.m_nDirection[1] = 0;
    g.m_nDirection[2] = 2;
    D d(g);
    EXPECT_EQ(entries(d.List(0)), (QStringList{QStringLiteral("向下"), QStringLiteral("向上"), QStringLiteral("桩顶")}));
    EXPECT_EQ(d.List(1)->currentIndex(), 1);
    EXPECT_EQ(d.List(2)->currentIndex(), 2);
    // Pile top is neither up nor down, so choosing it changes the direction code and leaves the
    // settlement mark alone. Choosing up, as done next for gauge 5, changes both.
    const bool settlementBefore = g.m_bSettlement[3];
    choose(d.List(3), 2);
    EXPECT_EQ(g.m_nDirection[3], 2);
    EXPECT_EQ(g.m_bSettlement[3], settlementBefore);
    choose(d.List(4), 1);
    EXPECT_EQ(g.m_nDirection[4], 0);
    EXPECT_FALSE(g.m_bSettlement[4]);
    EXPECT_EQ(g.m_nDirection[5], 1);   // each list changes only its own gauge

    CSensorSetDlg plain = documentGauges(0);
    // The plain kinds offer two entries and take the position from the settlement mark, so a
    // cleared mark opens on position 1.
    plain.m_bSettlement[6] = false;
    D p(plain);
    EXPECT_EQ(entries(p.List(0)), (QStringList{QStringLiteral("沉降"), QStringLiteral("上拔")}));
    EXPECT_EQ(p.List(6)->currentIndex(), 1);
    // Lists of gauges not in use are disabled.
    EXPECT_TRUE(p.List(7)->isEnabled());
    // Gauges 1 to 8 are in use, so index 7 is the last one whose list can be used and index 8 the
    // first whose list cannot.
    EXPECT_FALSE(p.List(8)->isEnabled());
    // No gauge has readings: the chooser offers only "平均", which marks nothing.
    QStringList offered;
    // Ticking gauge 9 below opens the chooser and waits for it, so the answer has to be prepared
    // before the click.
    whenModal([&offered](QWidget* m) {
        offered = entries(combo(m, CDlgSelPileData::IDC_CHANNEL));
        child<QPushButton>(m, IDOK)->click();
    });
    p.Check(8)->click();
    EXPECT_EQ(offered, QStringList{QStringLiteral("平均")});
    // The average stands for the gauges that have readings. There are none, so no source may be
    // marked, yet the gauge is still switched on.
    for (bool s : plain.m_bSource[8]) EXPECT_FALSE(s);
    EXPECT_TRUE(p.List(8)->isEnabled());
}

TEST(SensorSetDialog, LayoutsShowTheirControls)
{
    CSensorSetDlg doc = documentGauges(0);
    D d(doc);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("位移传感器设置"));
    EXPECT_TRUE(d.Edit(D::IDC_MAX_LOAD_DISP)->isVisible());
    // The document form shows both target displacements but does not let them be edited; on the
    // wizard page the same field is enabled.
    EXPECT_FALSE(d.Edit(D::IDC_MAX_LOAD_DISP)->isEnabled());
    EXPECT_FALSE(d.Edit(D::IDC_FINAL_UNLOAD_DISP)->isEnabled());
    // The two shown numbers say what they are.
    for (auto [id, text] : {std::pair{D::IDC_MAX_LOAD_DISP, u"加载最大位移"}, std::pair{D::IDC_FINAL_UNLOAD_DISP, u"卸载最终位移"}}) {
        QLabel* label = nullptr;
        // The label is found through its buddy link to the edit, so the test also checks that the
        // two are tied together and not just placed side by side.
        for (auto* l : d.findChildren<QLabel*>())
            if (l->buddy() == d.Edit(id)) label = l;
        ASSERT_NE(label, nullptr) << id;
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QString::fromUtf16(text));
    }
    EXPECT_FALSE(d.Edit(D::IDC_OVER_RANGE)->isVisible());
    EXPECT_FALSE(d.ValueEdit(0)->isVisible());
    EXPECT_FALSE(child(&d, D::IDC_CALIBRATION)->isVisible());
    EXPECT_TRUE(child(&d, IDOK)->isVisible());
    EXPECT_FALSE(child(&d, D::IDC_DECIMALS)->isVisible());

    CSensorSetDlg page(doc, CSensorSetDlg::IDD_WIZARD_PAGE);
    page.m_nTestKind = 9;
    // Position 1 of the list stands for three decimals and 0 for two, so the stored number is a
    // list position and not a count of decimals.
    page.m_nDecimals = 1;
    D w(page);
    w.show();
    EXPECT_TRUE(w.Edit(D::IDC_MAX_LOAD_DISP)->isEnabled());
    EXPECT_FALSE(child(&w, IDOK)->isVisible());
    EXPECT_FALSE(child(&w, IDCANCEL)->isVisible());
    EXPECT_TRUE(child(&w, D::IDC_DECIMALS)->isVisible());
    EXPECT_EQ(child<QLabel>(&w, D::IDC_DECIMALS_LABEL)->text(), QStringLiteral("精确到小数点后："));
    EXPECT_EQ(entries(combo(&w, D::IDC_DECIMALS)), (QStringList{QStringLiteral("两位小数"), QStringLiteral("三位小数")}));
    EXPECT_EQ(combo(&w, D::IDC_DECIMALS)->currentIndex(), 1);
    choose(combo(&w, D::IDC_DECIMALS), 0);
    // The choice goes into the page's record at once, without any OK.
    EXPECT_EQ(page.m_nDecimals, 0);
}

TEST(SensorSetDialog, TargetDisplacementsAreCheckedOnTheWizardPage)
{
    struct Case {
        const char* max;
        const char* final;
        QString message;
    };
    // The upper limit for the final displacement is the maximum typed beside it: 31 is refused
    // against 30, and the message quotes that limit with six decimals. The maximum itself may
    // reach 1000 inclusive, so 1000.5 is the first row to break it.
    const Case cases[] = {
        {"30", "31", QStringLiteral("卸载最终位移超出范围（0~30.000000），请重新输入!")},
        {"1000", "15", QString()},
        {"1000.5", "15", QStringLiteral("加载最大位移超出范围（0~1000），请重新输入!")},
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        CSensorSetDlg doc = documentGauges(0);
        CSensorSetDlg page(doc, CSensorSetDlg::IDD_WIZARD_PAGE);
        page.m_nTestKind = 0;
        D w(page);
        w.Edit(D::IDC_MAX_LOAD_DISP)->setText(QString::fromLatin1(c.max));
        w.Edit(D::IDC_FINAL_UNLOAD_DISP)->setText(QString::fromLatin1(c.final));
        // The wizard page hides its OK button, so the check is called directly. It must return
        // true exactly in the row that has no message.
        EXPECT_EQ(w.CheckAndTake(), c.message.isEmpty()) << c.max;
        EXPECT_EQ(prompt.lastText(), c.message) << c.max;
    }
    // Self-balanced tests do not look at the targets.
    ScriptedPrompt prompt;
    CSensorSetDlg doc = documentGauges(3);
    CSensorSetDlg page(doc, CSensorSetDlg::IDD_WIZARD_PAGE);
    page.m_nTestKind = 3;
    D w(page);
    w.Edit(D::IDC_MAX_LOAD_DISP)->setText(QStringLiteral("2000"));
    EXPECT_TRUE(w.CheckAndTake());
    // The 2000 lies above the limit of the other kinds, and it is not just tolerated but stored in
    // the record.
    EXPECT_FLOAT_EQ(page.m_fMaxLoadDisp, 2000.0f);
}

TEST(SensorSetDialog, NewGaugeAsksForItsDataSourceOnlyInTheDocumentForm)
{
    CSensorSetDlg g = documentGauges(0);
    // Two gauges are in use and both have readings, so the chooser must offer these two followed
    // by the average.
    for (int i = 0; i < 16; ++i) g.m_bEnable[i] = i < 2;
    g.m_bHasData[0] = g.m_bHasData[1] = true;
    D d(g);
    showActive(&d);
    QStringList offered;
    whenModal([&offered](QWidget* m) {
        QComboBox* list = combo(m, CDlgSelPileData::IDC_CHANNEL);
        offered = entries(list);
        EXPECT_EQ(m->windowTitle(), QStringLiteral("位移数据选取"));
        EXPECT_EQ(list->currentIndex(), 0);
        // Position 2 is the average, which marks every gauge with readings: sources 1 and 2 are
        // set and source 3 is not. Position 1, chosen for the next gauge, marks gauge 2 alone.
        list->setCurrentIndex(2);
        child<QPushButton>(m, IDOK)->click();
    }, &d);
    d.Check(4)->click();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("表1"), QStringLiteral("表2"), QStringLiteral("平均")}));
    EXPECT_TRUE(g.m_bSource[4][0]);
    EXPECT_TRUE(g.m_bSource[4][1]);
    EXPECT_FALSE(g.m_bSource[4][2]);

    whenModal([](QWidget* m) {
        combo(m, CDlgSelPileData::IDC_CHANNEL)->setCurrentIndex(1);
        child<QPushButton>(m, IDOK)->click();
    }, &d);
    d.Check(5)->click();
    EXPECT_FALSE(g.m_bSource[5][0]);
    EXPECT_TRUE(g.m_bSource[5][1]);

    // A gauge that has readings, and any gauge on the wizard page, asks nothing.
    d.Check(0)->click();
    // The second click switches the gauge on again. No answer is prepared for a chooser, so one
    // opening here by mistake would leave the test waiting.
    d.Check(0)->click();
    CSensorSetDlg page(g, CSensorSetDlg::IDD_WIZARD_PAGE);
    D w(page);
    w.Check(9)->click();
    EXPECT_TRUE(page.m_bEnable[9]);
    for (bool s : page.m_bSource[9]) EXPECT_FALSE(s);
}

TEST(SensorSetDialog, ValueTextsAreRepairedBeforeTheExchange)
{
    CSensorSetDlg g = documentGauges(0);
    D d(g);
    // Each text meets a different rule: letters become 0, a valid number is left alone, a text
    // that starts with a minus is kept for the later check to refuse, and the emptied range limit
    // gets its default of 50.
    d.ValueEdit(0)->setText(QStringLiteral("ab"));
    d.ValueEdit(1)->setText(QStringLiteral("1.25"));
    d.ValueEdit(2)->setText(QStringLiteral("-x"));
    d.Edit(D::IDC_OVER_RANGE)->clear();
    // Called on its own first, so the repaired texts can be read before the exchange with the
    // record takes place.
    d.SanitizeValueEdits();
    EXPECT_EQ(d.ValueEdit(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(d.ValueEdit(1)->text(), QStringLiteral("1.25"));
    EXPECT_EQ(d.ValueEdit(2)->text(), QStringLiteral("-x"));   // refused by the exchange
    EXPECT_EQ(d.Edit(D::IDC_OVER_RANGE)->text(), QStringLiteral("50"));
    ScriptedPrompt prompt;
    EXPECT_FALSE(d.CheckAndTake());
    EXPECT_EQ(prompt.lastText(), QString::fromUtf16(u"请输入一个数字。"));
    // The exchange stops at the third value, but what it read before that stays in the record:
    // 1.25 is stored although the result was false. Undoing this is the job of Cancel.
    EXPECT_FLOAT_EQ(g.m_fSensorValue[1], 1.25f);
}

TEST(SensorSetDialog, TypingFilterEscapeAndEnter)
{
    CSensorSetDlg doc = documentGauges(0);
    CSensorSetDlg page(doc, CSensorSetDlg::IDD_WIZARD_PAGE);
    D w(page);
    showActive(&w);
    QLineEdit* e = w.Edit(D::IDC_MAX_LOAD_DISP);
    // The minus and the letter are dropped and the digits stop at six, so the 7 and the 8 are
    // refused. With a point, as typed next, the text may grow to eight characters, 1.234567.
    type(e, QStringLiteral("-1a2345678"));
    EXPECT_EQ(e->text(), QStringLiteral("123456"));
    type(e, QStringLiteral("1.23456789"));
    EXPECT_EQ(e->text(), QStringLiteral("1.234567"));
    // The field is full, yet a digit is accepted while something is selected, because it replaces
    // the selection instead of making the text longer.
    e->setSelection(0, 1);
    QTest::keyClicks(e, QStringLiteral("9"));
    EXPECT_EQ(e->text(), QStringLiteral("9.234567"));
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), e);
}

TEST(SensorSetDialog, WizardKindChangeRebuildsTheLists)
{
    CSensorSetDlg doc = documentGauges(0);
    // Gives gauge 1 the pile-top code, which the two-entry list of the uplift kind cannot show, so
    // the change of kind has to replace it.
    doc.m_nDirection[0] = 2;
    CSensorSetDlg page(doc, CSensorSetDlg::IDD_WIZARD_PAGE);
    D w(page);
    w.ApplyTestKind(2);
    EXPECT_EQ(w.List(0)->count(), 2);
    // All sixteen gauges are turned, including those not in use, so one switched on later already
    // suits the kind.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(w.List(i)->currentIndex(), 1);
        EXPECT_FALSE(page.m_bSettlement[i]);
        EXPECT_EQ(page.m_nDirection[i], 0);
    }
    // Going to kind 3 rebuilds the lists with three entries but does not reset the directions:
    // code 0 from the uplift kind now shows as up.
    w.ApplyTestKind(3);
    EXPECT_EQ(w.List(0)->count(), 3);
    EXPECT_EQ(w.List(0)->currentIndex(), 1);   // kept: upward after the uplift kind
    // A settlement kind turns the gauges back to position 0, and this one also brings up the
    // choice of decimals.
    w.ApplyTestKind(9);
    EXPECT_TRUE(page.m_bSettlement[0]);
    EXPECT_EQ(w.List(0)->currentIndex(), 0);
    EXPECT_TRUE(page.m_bDecimalsShown);
}

TEST(SensorSetDialog, TouchPickerSetsPileTop)
{
    TouchMode touch;
    QStringList offered;
    QString title;
    // The picker answers with a text, which the dialog has to find among its entries: pile top is
    // position 2, and so code 2. The earlier picker is kept because this one refers to local
    // variables and must be removed before the test ends.
    auto old = touchentry::setPicker([&](QWidget*, const QString& t, const QStringList& items) {
        title = t;
        offered = items;
        return QStringLiteral("桩顶");
    });
    CSensorSetDlg g = documentGauges(3);
    D d(g);
    showActive(&d);
    d.List(1)->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(title, QStringLiteral("方式"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("向下"), QStringLiteral("向上"), QStringLiteral("桩顶")}));
    EXPECT_EQ(g.m_nDirection[1], 2);
    EXPECT_EQ(d.List(1)->currentIndex(), 2);
    touchentry::setPicker(old);
}

TEST(SensorSetDialog, CancelPutsBackTheGauges)
{
    CSensorSetDlg g = documentGauges(0);
    D d(g);
    d.show();
    // Switching on an unused gauge without readings opens the chooser. Escape closes it, so that
    // the test can go on to the Cancel it is about.
    whenModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); }, &d);
    d.Check(10)->click();
    choose(d.List(0), 1);
    // Shows that the choice had reached the live record, so the value found after Cancel really
    // was put back.
    EXPECT_FALSE(g.m_bSettlement[0]);
    child<QPushButton>(&d, IDCANCEL)->click();
    EXPECT_FALSE(g.m_bEnable[10]);
    EXPECT_TRUE(g.m_bSettlement[0]);
    EXPECT_EQ(g.m_nDirection[0], 1);
}

TEST(DlgSelPileData, EscapeLeavesTheFirstIndexAndNoText)
{
    CDlgSelPileData picker;
    picker.m_strItems = {QStringLiteral("表3"), QStringLiteral("平均")};
    whenModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    // The index is 0 after Escape as well as after picking the first entry, so a caller has to go
    // by the returned IDCANCEL or the empty text.
    EXPECT_EQ(picker.m_nSelected, 0);
    EXPECT_TRUE(picker.m_strSelected.isEmpty());
}

TEST(DlgSelPileData, OpensOnTheIndexTheCallerChose)
{
    CDlgSelPileData picker;
    picker.m_strItems = {QStringLiteral("表3"), QStringLiteral("平均")};
    picker.m_nSelected = 1;
    whenModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); });
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(picker.m_nSelected, 1);
    EXPECT_EQ(picker.m_strSelected, QStringLiteral("平均"));
    // An index outside the list opens on the first entry.
    picker.m_nSelected = 5;
    whenModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); });
    EXPECT_EQ(picker.DoModal(), IDOK);
    // Five lies outside the two entries. The repaired index is also what comes back, so the caller
    // never receives the bad one.
    EXPECT_EQ(picker.m_nSelected, 0);
}

TEST(SensorSetGridDialog, ShowsTheTablesAndReadsThemBackOnOk)
{
    CSensorSet tables;
    {
        CSensorSetGrid d(tables);
        CGridCtrl* grid = d.Grid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("传感器参数设置"));
        // Two heading rows and the points 0 to 20 make 23 rows; one label column and two columns
        // for each of the 16 gauges make 33. Counting from zero, point p is in row p + 2, and
        // gauge g has S in column 2g + 1 and F in 2g + 2.
        EXPECT_EQ(grid->GetRowCount(), 23);
        EXPECT_EQ(grid->GetColumnCount(), 33);
        EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("#1"));
        EXPECT_EQ(grid->GetItemText(0, 31), QStringLiteral("#16"));
        EXPECT_EQ(grid->GetItemText(1, 0), QStringLiteral("编号"));
        EXPECT_EQ(grid->GetItemText(1, 5), QStringLiteral("S"));
        EXPECT_EQ(grid->GetItemText(1, 6), QStringLiteral("F"));
        EXPECT_EQ(grid->GetItemText(22, 0), QStringLiteral("20"));
        EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("50.0"));
        EXPECT_EQ(grid->GetItemText(3, 1), QStringLiteral("47.5"));
        EXPECT_EQ(grid->GetItemText(22, 32), QStringLiteral("19935"));
        EXPECT_EQ(d.LineParamEdit()->text(), QStringLiteral("162.17"));

        // Gauge 3's frequency of point 4, and an emptied displacement of gauge 1.
        grid->SetItemText(6, 6, QStringLiteral("13300"));
        // Row 4 is point 2 and column 1 is the S column of gauge 1, so this cell belongs to
        // m_fDisplacement[0][2]. An empty cell is read back as 0.
        grid->SetItemText(4, 1, QString());
        d.resize(700, 500);   // a resize keeps what was typed
        d.show();
        child<QPushButton>(&d, IDOK)->click();
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
    }
    CSensorSet expected;
    // Row 6 and column 6 lead to point 4 and gauge index 2. The whole set is compared afterwards,
    // so a value written to the wrong place or lost through rounding in the display would be
    // noticed.
    expected.m_fFrequency[2][4] = 13300.0f;
    expected.m_fDisplacement[0][2] = 0.0f;
    EXPECT_TRUE(tables == expected);
}

TEST(SensorSetGridDialog, RefusedParameterKeepsTheDialogAndCancelRestores)
{
    ScriptedPrompt prompt;
    CSensorSet tables;
    CSensorSetGrid d(tables);
    d.show();
    d.Grid()->SetItemText(2, 2, QStringLiteral("11000"));
    d.LineParamEdit()->setText(QStringLiteral("k"));
    child<QPushButton>(&d, IDOK)->click();
    EXPECT_TRUE(d.isVisible());
    // The grid is read before the line parameter is refused, so the new frequency is already in
    // the tables while the dialog stays open. Cancel therefore has to restore them, not just
    // close.
    EXPECT_FLOAT_EQ(tables.m_fFrequency[0][0], 11000.0f);
    child<QPushButton>(&d, IDCANCEL)->click();
    EXPECT_TRUE(tables == CSensorSet());
}

TEST(SettingsCommandDialogs, DocumentCommandsEditTheLiveRecords)
{
    ScriptedPrompt prompt;
    CAppContext app;
    AfxSetAppContext(&app);
    // Links the document's commands to the real dialogs. The runner and the application context
    // are shared by all tests, so both are reset at the end, after the inner block has destroyed
    // the document that uses them.
    CVOK_QKIVDoc::SetSettingsDialogRunner(&runProjectOrGaugeDialog);
    {
        CVOK_QKIVDoc doc;
        // The command returns once its dialog has closed, so the typing and the click are prepared
        // beforehand and run while it is open.
        whenModal([](QWidget* m) {
            edit(m, CInitSetDialog::IDC_PROJECT_NAME)->setText(QStringLiteral("命令工程"));
            child<QPushButton>(m, IDOK)->click();
        });
        doc.OnInitSet();
        EXPECT_EQ(doc.m_dlgInitSet.m_strProjectName, QStringLiteral("命令工程"));

        whenModal([](QWidget* m) {
            edit(m, CInitSetDialog::IDC_PROJECT_NAME)->setText(QStringLiteral("不要"));
            child<QPushButton>(m, IDCANCEL)->click();
        });
        doc.OnInitSet();
        // The name from the accepted run must survive the cancelled one, since both work on the
        // same live record.
        EXPECT_EQ(doc.m_dlgInitSet.m_strProjectName, QStringLiteral("命令工程"));

        // The click below must switch the gauge off. Were it off to begin with, the click would
        // switch it on and could open the data chooser, so the test stops here instead.
        ASSERT_TRUE(doc.m_dlgSensorSet.m_bEnable[0]);
        whenModal([](QWidget* m) {
            // Gauge 1 is in use: unticking it asks for no data source.
            child<QCheckBox>(m, CSensorSetDialog::kCheckIds[0])->click();
            child<QPushButton>(m, IDOK)->click();
        });
        doc.OnSensorSet();
        EXPECT_FALSE(doc.m_dlgSensorSet.m_bEnable[0]);
        EXPECT_TRUE(doc.m_dlgSensorSet.m_bEnable[1]);
    }
    CVOK_QKIVDoc::SetSettingsDialogRunner(nullptr);
    AfxSetAppContext(nullptr);
}
