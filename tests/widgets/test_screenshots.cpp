// Renders the touch-entry dialogs to /tmp so that their look can be checked by eye; also
// checks that every key is drawn inside the window with its text.
#include "widgets/inputnumdlg.h"

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// show() returns at once, so no modal loop has to be answered, and w stays shown for
// expectKeysLaidOut, which the tests call next.
void save(QWidget& w, const char* name)
{
    w.show();
    const QImage img = w.grab().toImage();
    img.save(QStringLiteral("/tmp/%1.png").arg(QLatin1String(name)));
}

// Every button lies inside the dialog and none overlaps another.
void expectKeysLaidOut(const QWidget& w)
{
    const auto buttons = w.findChildren<QPushButton*>();
    // With no buttons the loops below would pass without checking a thing.
    ASSERT_FALSE(buttons.isEmpty());
    for (auto* a : buttons) {
        // findChildren also reaches buttons inside nested containers, whose positions are relative
        // to their parent, so the corner is mapped into w first.
        const QRect ra(a->mapTo(&w, QPoint(0, 0)), a->size());
        EXPECT_TRUE(w.rect().contains(ra)) << a->text().toStdString() << " " << ra.x() << "," << ra.y() << " " << ra.width() << "x" << ra.height() << " in " << w.width() << "x" << w.height();
        // Measures the first line of the text and asks for half of it: a 60 pixel text needs a key
        // at least 30 wide.
        EXPECT_GE(a->width(), a->fontMetrics().horizontalAdvance(a->text().split('\n').first()) / 2);
        for (auto* b : buttons) {
            if (a == b) continue;
            const QRect rb(b->mapTo(&w, QPoint(0, 0)), b->size());
            // Keys that merely touch pass: QRect counts whole pixels, so x 0..49 and 50..99 share
            // none.
            EXPECT_FALSE(ra.intersects(rb)) << a->text().toStdString() << " / " << b->text().toStdString();
        }
    }
}

} // namespace

TEST(Screenshots, NumericKeypad)
{
    CInputNumDlg dlg;
    dlg.m_strCaption = QStringLiteral("最大加载量");
    dlg.m_strValue = QStringLiteral("1250.5");
    dlg.m_rcTarget = CRect(100, 100, 200, 120);
    save(dlg, "keypad");
    expectKeysLaidOut(dlg);
}

#include "widgets/inputstrdlg.h"

TEST(Screenshots, Keyboard)
{
    CInputStrDlg dlg;
    dlg.m_strCaption = QStringLiteral("工程名称");
    dlg.m_strValue = QStringLiteral("Pile 12#");
    dlg.m_rcTarget = CRect(20, 20, 220, 40);
    save(dlg, "keyboard");
    expectKeysLaidOut(dlg);
}

#include "widgets/dlg_select.h"
#include "widgets/inputtimedlg.h"

TEST(Screenshots, PickerAndTimeEntry)
{
    CDlg_Select picker;
    const char* kinds[] = {"单桩竖向抗压", "单桩竖向抗拔", "岩石锚杆抗拔", "自平衡", "复合地基",
                           "浅层平板", "深层平板", "岩基"};
    // The bound 8 repeats the number of texts in kinds, so both change together.
    for (int i = 0; i < 8; ++i) picker.m_strItems[i] = QString::fromUtf8(kinds[i]);
    picker.m_szCaption = QStringLiteral("实验类型");
    save(picker, "picker");
    expectKeysLaidOut(picker);

    CInputTimeDlg time;
    save(time, "timeentry");
}
