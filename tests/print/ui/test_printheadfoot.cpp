// The page-header and page-footer dialogs: their controls on the record, the enabling by the
// print check, the font choice and the footer's notice to its grand-parent.
#include "print/printsetdlg.h"
#include "print/ui/printfootdlg.h"
#include "print/ui/printheaderdlg.h"
#include "print/ui/printsetdialog.h"
#include "print/ui/printsetdlg1head.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Replaces the font chooser by a fixed answer for as long as the object lives, and counts the
// calls. The destructor puts the former chooser back. The stored function points to this object,
// so it must stay where it was made.
struct FontAnswer {
    explicit FontAnswer(QFont answer) : saved(CPrintSetDlg1Head::s_chooseFont)
    {
        CPrintSetDlg1Head::s_chooseFont = [this, answer](QFont* font, QWidget*) {
            ++runs;
            *font = answer;
            return true;
        };
    }
    ~FontAnswer() { CPrintSetDlg1Head::s_chooseFont = saved; }
    std::function<bool(QFont*, QWidget*)> saved;
    int runs = 0;
};

QCheckBox* Check(CPrintHeadFootDlg& dlg, int id) { return qobject_cast<QCheckBox*>(dlg.GetDlgItem(id)); }

}  // namespace

TEST(PrintHeadFootDialogs, ControlsShowTheRecordAndFollowThePrintCheck)
{
    CPrintSetDlg record;
    record.m_bHeaderDlgPrint = 0;
    record.m_strHeaderDlgTitle = QStringLiteral("桩基检测");
    // An index into the list of sizes, not a size in points: entry 6 is 16 points, as checked
    // below.
    record.m_nHeaderSizeIndex = 6;
    record.m_nHeaderAlign = 2;
    CPrintHeaderDlg header(&record);
    header.OnInitDialog();
    EXPECT_EQ(header.m_alignBox->count(), 3);
    EXPECT_EQ(header.m_alignBox->itemText(0), QStringLiteral("左侧"));
    ASSERT_EQ(header.m_sizeBox->count(), 16);
    EXPECT_EQ(header.m_sizeBox->itemText(15), QStringLiteral("72"));
    EXPECT_EQ(header.m_sizeBox->currentText(), QStringLiteral("16"));
    EXPECT_EQ(header.m_alignBox->currentIndex(), 2);
    EXPECT_EQ(qobject_cast<QLineEdit*>(header.GetDlgItem(1142))->text(), QStringLiteral("桩基检测"));
    // The record starts with printing off, so the title, the font and both lists are locked until
    // the check is set.
    for (int id : {1142, 1143, 1144, 1145}) EXPECT_FALSE(header.GetDlgItem(id)->isEnabled()) << id;

    Check(header, CPrintHeaderDlg::IDC_PRINT)->click();
    for (int id : {1142, 1143, 1144, 1145}) EXPECT_TRUE(header.GetDlgItem(id)->isEnabled()) << id;
    header.m_alignBox->setCurrentIndex(0);
    // Takes the contents of the controls into the record, after which the alignment changed above
    // must read 0.
    header.UpdateData(true);
    EXPECT_EQ(record.m_bHeaderDlgPrint, 1);
    EXPECT_EQ(record.m_nHeaderAlign, 0);
    EXPECT_EQ(record.m_bFooterDlgPrint, 0);  // the header dialog leaves the footer alone
}

TEST(PrintHeadFootDialogs, FontButtonStoresTheFaceAndTheFirstSizeNotSmaller)
{
    struct Case { int points; int index; };
    // A size between two entries takes the next larger one. Beyond the largest there is none, so
    // 100 falls back to the last entry, 15, which is 72 points.
    for (const Case& c : {Case{8, 0}, Case{13, 5}, Case{72, 15}, Case{100, 15}})
        EXPECT_EQ(CPrintHeadFootDlg::SizeIndexFor(c.points), c.index) << c.points;

    CPrintSetDlg record;
    record.m_bFooterDlgPrint = 1;
    CPrintFootDlg footer(&record);
    footer.OnInitDialog();
    QFont chosen(QStringLiteral("Noto Serif CJK SC"));
    // 15 points is not in the list, so the record must get the next entry, 16, at index 6.
    chosen.setPointSize(15);
    // Installed before the click, which would otherwise open the real font dialog and wait for a
    // user.
    FontAnswer answer(chosen);
    qobject_cast<QPushButton*>(footer.GetDlgItem(1145))->click();
    EXPECT_EQ(answer.runs, 1);
    EXPECT_EQ(record.m_strFooterDlgFont, QStringLiteral("Noto Serif CJK SC"));
    EXPECT_EQ(record.m_nFooterSizeIndex, 6);  // 16
    EXPECT_EQ(qobject_cast<QLineEdit*>(footer.GetDlgItem(CPrintFootDlg::IDC_FONT))->text(), record.m_strFooterDlgFont);
}

TEST(PrintHeadFootDialogs, FooterTellsItsGrandParentOfTheCheckAndThePosition)
{
    // Two levels are built because the message goes past the direct parent to the widget above it.
    QWidget grandParent;
    QWidget parent(&grandParent);
    CPrintSetDlg record;
    CPrintFootDlg footer(&record, &parent);
    // The spy must be connected before OnInitDialog, since the first message is already sent
    // there.
    QSignalSpy sent(&footer, &CPrintFootDlg::messageSent);
    footer.OnInitDialog();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent[0][0].value<QObject*>(), &grandParent);
    EXPECT_EQ(sent[0][1].toUInt(), 2051u);
    Check(footer, CPrintFootDlg::IDC_PRINT)->click();
    footer.OnSelchangeFooterAlign();
    // One message from the initialisation, one from the click on the check and one from the change
    // of position.
    EXPECT_EQ(sent.count(), 3);
}

TEST(PrintHeadFootDialogs, TheOutputSettingsDialogHoldsBothOnItsRecord)
{
    CPrintSetDlg record;
    CPrintSetDialog dlg(record);
    // Both dialogs must point to the very record given to the output settings, not to a copy, or
    // their changes would not reach it.
    EXPECT_EQ(dlg.m_headerDlg.m_pSetDlg, &record);
    EXPECT_EQ(dlg.m_footerDlg.m_pSetDlg, &record);
    EXPECT_FALSE(dlg.m_headerDlg.isVisible());
    EXPECT_EQ(dlg.m_footerDlg.objectName(), QStringLiteral("237"));
}
