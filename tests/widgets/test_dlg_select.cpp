/*
 * Checks a dialog of choice buttons that also places itself beside a target rectangle. Item texts,
 * withheld flags, caption and target are set before show(). A click on an item accepts the dialog
 * and leaves its text in m_strResult, while rejecting leaves that empty.
 */
#include "widgets/dlg_select.h"

#include "widgettest.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

TEST(DlgSelect, ItemsRunDownTheColumnsAndEmptyOnesAreGreyed)
{
    CDlg_Select dlg;
    dlg.Reset();
    dlg.m_strItems[0] = QStringLiteral("方形");
    dlg.m_strItems[1] = QStringLiteral("圆形");
    dlg.m_strItems[2] = QStringLiteral("其它板形");
    dlg.m_szCaption = QStringLiteral("板型");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("板型"));
    // Control 1008 is the button of item index 1.
    EXPECT_EQ(ctrl<QPushButton>(&dlg, 1008)->text(), QStringLiteral("圆形"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(dlg.ItemButton(i)->isEnabled()) << i;
    // An item without text still has its button, but it cannot be chosen.
    for (int i = 3; i < CDlg_Select::kItems; ++i) EXPECT_FALSE(dlg.ItemButton(i)->isEnabled()) << i;
    // The first column holds items 1 to 4, one above the other.
    EXPECT_EQ(dlg.ItemButton(0)->x(), dlg.ItemButton(3)->x());
    EXPECT_LT(dlg.ItemButton(2)->y(), dlg.ItemButton(3)->y());
    EXPECT_GT(dlg.ItemButton(4)->x(), dlg.ItemButton(0)->x());

    clickId(&dlg, 1008);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResult, QStringLiteral("圆形"));
}

TEST(DlgSelect, WithheldItemIsGreyedAndClosingGivesNoResult)
{
    CDlg_Select dlg;
    dlg.m_strItems[0] = QStringLiteral("JGJ106-2014");
    dlg.m_strItems[1] = QStringLiteral("DBJ15-60-2008");
    // A withheld item is greyed although it has a text.
    dlg.m_bEnabled[1] = false;
    dlg.show();
    EXPECT_TRUE(dlg.ItemButton(0)->isEnabled());
    EXPECT_FALSE(dlg.ItemButton(1)->isEnabled());
    dlg.reject();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.m_strResult.isEmpty());
}

TEST(DlgSelect, PlacedBesideTheComboBox)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CDlg_Select probe;
    probe.show();
    // The frame's size is known only once a window has been shown, so a throwaway dialog is
    // measured first.
    const QSize size = probe.frameGeometry().size();
    probe.hide();
    {   // Near the right edge and the bottom: left of the box's left edge, above it.
        CDlg_Select dlg;
        // Only half the dialog fits to the right and below, so both directions must flip.
        const int left = screen.x() + screen.width() - size.width() / 2;
        const int top = screen.y() + screen.height() - size.height() / 2;
        dlg.m_rcTarget = CRect(left, top, left + 60, top + 20);
        dlg.show();
        EXPECT_EQ(dlg.x(), left - size.width());
        EXPECT_EQ(dlg.y(), top - size.height());
    }
    {   // Room everywhere: below the box at its left edge.
        CDlg_Select dlg;
        dlg.m_rcTarget = CRect(screen.x() + 5, screen.y() + 5, screen.x() + 65, screen.y() + 25);
        dlg.show();
        // The y of 25 is the bottom of the target rectangle.
        EXPECT_EQ(dlg.pos(), QPoint(screen.x() + 5, screen.y() + 25));
    }
}
