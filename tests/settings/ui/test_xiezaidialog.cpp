// The unloading-settings dialog: the suggested rebound, the rebound check on OK, the levels
// edit, the typing filter and Cancel.

#include "platform/prompt.h"
#include "settings/xiezai.h"
#include "settings/ui/xiezaidialog.h"
#include "settings/ui/test_settingsdialog_helpers.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sdtest;
using D = CXieZaiDialog;

namespace {

// Builds the unloading record for the tests below. The record stores half of the greatest
// settlement, so filled(12) holds 6: the dialog suggests 6 as the rebound, while its check on OK
// allows up to the full 12.
CXieZai filled(float maxSettlement)
{
    CXieZai x;
    // Only the last entry is 45, so finding 45 in the ninth field shows that the whole row is in
    // place.
    const int timing[9] = {15, 15, 30, 30, 30, 30, 30, 30, 45};
    std::copy(timing, timing + 9, x.m_nUnloadTiming);
    x.m_nUnloadLevels = 4;
    x.m_nUnloadTime = 60;
    x.m_nLastLevelTime = 180;
    x.m_fHalfSettlement = maxSettlement / 2.0f;
    return x;
}

} // namespace

TEST(XieZaiDialog, SuggestsHalfTheSettlementAndRefusesMoreThanAll)
{
    struct Case {
        float settlement;
        const char* rebound;
        QString message;   // empty: accepted
    };
    // The limit is inclusive: with a settlement of 12, a rebound of 12 passes and 12.5 is refused.
    // With no settlement only the 0 passes, and 0.1 is already too much.
    const Case cases[] = {
        {12.0f, "12", QString()},
        {12.0f, "12.5", QStringLiteral("最大回弹量不能大于最大沉降量:12.000000")},
        {0.0f, "0", QString()},
        {0.0f, "0.1", QStringLiteral("最大回弹量不能大于最大沉降量:0.000000")},
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        CXieZai x = filled(c.settlement);
        D d(x);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("卸载设置"));
        // Read before the test writes its own value, so this is the suggestion: half of 12, or 0.
        EXPECT_EQ(d.Edit(D::IDC_MAX_REBOUND)->text(), c.settlement == 0.0f ? QStringLiteral("0") : QStringLiteral("6"));
        d.show();
        d.Edit(D::IDC_MAX_REBOUND)->setText(QString::fromLatin1(c.rebound));
        child<QPushButton>(&d, IDOK)->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(d.result(), int(QDialog::Accepted)) << c.rebound;
            EXPECT_TRUE(prompt.shown.empty());
        } else {
            EXPECT_TRUE(d.isVisible()) << c.rebound;
            EXPECT_EQ(prompt.lastText(), c.message);
        }
    }
}

TEST(XieZaiDialog, ShowsAndTakesTheScheme)
{
    CXieZai x = filled(10.0f);
    // The field for the number of levels is then disabled but still shows the 4.
    x.m_bLevelsEditable = false;
    D d(x);
    d.show();
    EXPECT_EQ(d.Edit(D::IDC_TIMING_FIRST + 8)->text(), QStringLiteral("45"));
    EXPECT_EQ(d.Edit(D::IDC_LEVELS)->text(), QStringLiteral("4"));
    EXPECT_FALSE(d.Edit(D::IDC_LEVELS)->isEnabled());
    EXPECT_EQ(d.Edit(D::IDC_LAST_LEVEL_TIME)->text(), QStringLiteral("180"));
    // The dialog is already shown, so this means that the field itself is hidden; its value stays
    // at 100 in the record.
    EXPECT_FALSE(d.Edit(D::IDC_REBOUND_RATE)->isVisible());
    EXPECT_FLOAT_EQ(x.m_fReboundRate, 100.0f);
    d.Edit(D::IDC_TIMING_FIRST)->setText(QStringLiteral("10"));
    d.Edit(D::IDC_UNLOAD_TIME)->setText(QStringLiteral("90"));
    d.Edit(D::IDC_MAX_REBOUND)->setText(QStringLiteral("2.5"));
    // The three edits must reach the record through OK.
    child<QPushButton>(&d, IDOK)->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(x.m_nUnloadTiming[0], 10);
    EXPECT_EQ(x.m_nUnloadTime, 90);
    EXPECT_FLOAT_EQ(x.m_fMaxRebound, 2.5f);
    EXPECT_EQ(x.m_nReboundMode, 0);
}

TEST(XieZaiDialog, NonNumberKeepsTheDialogAndCancelKeepsTheValues)
{
    ScriptedPrompt prompt;
    CXieZai x = filled(10.0f);
    // Copied before the dialog is built, because the dialog works on `x` itself.
    const CXieZai before = x;
    D d(x);
    d.show();
    d.Edit(D::IDC_TIMING_FIRST)->setText(QStringLiteral("20"));
    // An emptied field is not a number, so OK must refuse it.
    d.Edit(D::IDC_UNLOAD_TIME)->clear();
    child<QPushButton>(&d, IDOK)->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(prompt.lastText(), QString::fromUtf16(u"请输入一个整数。"));
    child<QPushButton>(&d, IDCANCEL)->click();
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    // The 20 was typed before the failed OK, yet the record must still hold 15: a refused OK
    // followed by Cancel leaves no partial changes.
    EXPECT_EQ(x.m_nUnloadTiming[0], before.m_nUnloadTiming[0]);
    EXPECT_FLOAT_EQ(x.m_fMaxRebound, before.m_fMaxRebound);
}

TEST(XieZaiDialog, TypingFilter)
{
    CXieZai x = filled(10.0f);
    D d(x);
    // The filter is tried with real key events, which setText would bypass.
    showActive(&d);
    QLineEdit* e = d.Edit(D::IDC_MAX_REBOUND);
    type(e, QStringLiteral("1.2345678"));
    // Six digits are kept after the point, so the 8 is dropped.
    EXPECT_EQ(e->text(), QStringLiteral("1.234567"));
    type(e, QStringLiteral("12345678a-"));
    // Without a point six digits are kept as well: 7, 8, the letter and the minus are dropped.
    EXPECT_EQ(e->text(), QStringLiteral("123456"));
    // The count starts after the last point.
    type(e, QStringLiteral("1.2.34567"));
    // Only the five digits after the second point count, so all of them fit.
    EXPECT_EQ(e->text(), QStringLiteral("1.2.34567"));
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("9"));
    // A key typed over a full selection replaces it.
    EXPECT_EQ(e->text(), QStringLiteral("9"));
}
