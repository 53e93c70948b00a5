/*
 * Exercises dialog validation on OK and the tip window that reports a fault, using a dialog
 * subclass whose check returns whatever id and text the test has set. Enter or a click on OK runs
 * the check. A fault keeps the dialog open and either beeps and shows the tip at the faulty
 * control or only moves the focus there, depending on where Enter was last pressed. The tip tests
 * work the tip object directly: Create comes before Show, and keys, clicks or hand-made OnTimer
 * calls then end it.
 */
#include "widgets/dialogext.h"

#include "platform/prompt.h"
#include "widgettest.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each number is also the widget's object name in decimal, and Field() gets the widget back by the
// same number.
enum { IDC_FAULTY = 1010, IDC_OTHER = 1011, IDC_MEMO = 1012 };

// A dialog whose check reports what the test sets.
class CheckedDlg : public CDialogExt {
public:
    CheckedDlg() : CDialogExt(999)
    {
        // The layout and the widgets take the dialog as parent, so Qt deletes them with it and
        // nothing is freed by hand.
        auto* layout = new QVBoxLayout(this);
        for (int id : {IDC_FAULTY, IDC_OTHER}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::number(id));
            layout->addWidget(e);
        }
        auto* memo = new QPlainTextEdit(this);   // keeps the Enter key for itself
        memo->setObjectName(QString::number(IDC_MEMO));
        layout->addWidget(memo);
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setObjectName(QString::number(IDOK));
        // QDialog turns an Enter that the focus widget does not consume into a click on its
        // default button, so Enter in a line edit can reach OK.
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &CheckedDlg::accept);
        layout->addWidget(ok);
    }
    void Validate(int* id, QString* msg) override
    {
        // The caller must hand in -1 and an empty text. A check that leaves both untouched
        // therefore reports no fault.
        EXPECT_EQ(*id, -1);
        EXPECT_TRUE(msg->isEmpty());
        *id = faultId;
        *msg = faultText;
    }
    // Counting instead of sounding lets the tests tell a shown tip from a mere move of the focus.
    void MessageBeep() override { ++beeps; }

    void ShowActive()
    {
        show();
        activateWindow();
        // Focus checks through QApplication::focusWidget() need an active window. ASSERT_TRUE
        // returns from the enclosing function, which is why this helper must be void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }
    QWidget* Field(int id) const { return GetDlgItem(id); }

    int faultId = IDC_FAULTY;
    QString faultText = QStringLiteral("数值超出范围");
    int beeps = 0;
};

} // namespace

TEST(DialogExt, NoFaultClosesLikeAPlainDialog)
{
    // A fault needs both a usable id and a text. Each case lacks one of them: -1 has neither,
    // IDC_FAULTY comes without text, and 0 has a text but counts as no control.
    struct Case { int id; const char* text; } cases[] = {{-1, ""}, {IDC_FAULTY, ""}, {0, "有消息"}};
    for (const Case& c : cases) {
        CheckedDlg dlg;
        dlg.faultId = c.id;
        dlg.faultText = QString::fromUtf8(c.text);
        dlg.ShowActive();
        clickId(&dlg, IDOK);
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.id;
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.beeps, 0);
    }
}

TEST(DialogExt, EnterInTheFaultyFieldBeepsAndShowsTheTipThere)
{
    CheckedDlg dlg;
    dlg.ShowActive();
    QWidget* field = dlg.Field(IDC_FAULTY);
    // The focus is already where the fault will be, so the tip appears at the first Enter.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), field);
    ASSERT_TRUE(dlg.Tip().isVisible());
    EXPECT_EQ(dlg.Tip().GetText(), QStringLiteral("数值超出范围"));
    // Above the field's top-left corner: bottom-left of the tip at the corner plus (-6, 0).
    const QPoint corner = field->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dlg.Tip().geometry().left(), corner.x() - 6);
    // QRect::bottom() is top + height - 1, hence the + 1. A tip at y 100 with height 40 has
    // bottom() 139, and the field must then start at 140.
    EXPECT_EQ(dlg.Tip().geometry().bottom() + 1, corner.y());
    // The Enter that caused the tip does not close it.
    QTest::qWait(20);
    // The wait has run the event loop, so a hide that was merely queued would have taken effect by
    // now.
    EXPECT_TRUE(dlg.Tip().isVisible());
}

TEST(DialogExt, EnterElsewhereMovesTheFocusWithoutATip)
{
    CheckedDlg dlg;
    dlg.ShowActive();
    QWidget* other = dlg.Field(IDC_OTHER);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(dlg.beeps, 0);
    EXPECT_FALSE(dlg.Tip().isVisible());
    // The user is taken to the faulty field first. The message comes only when the check fails
    // again there.
    EXPECT_EQ(QApplication::focusWidget(), dlg.Field(IDC_FAULTY));
    EXPECT_TRUE(dlg.isVisible());
    // A second Enter, now in the faulty field, shows it.
    QTest::keyClick(dlg.Field(IDC_FAULTY), Qt::Key_Return);
    EXPECT_EQ(dlg.beeps, 1);
    EXPECT_TRUE(dlg.Tip().isVisible());
}

TEST(DialogExt, OkAfterEnterInAFieldThatKeptItShowsNoTipTheFirstTime)
{
    CheckedDlg dlg;
    dlg.ShowActive();
    QWidget* memo = dlg.Field(IDC_MEMO);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    // The memo consumed the Enter, so no check ran, but the dialog remembers where the key was
    // pressed.
    EXPECT_EQ(dlg.EnterCtrl(), memo);
    // With the focus on the button, its later arrival in the faulty field must come from the
    // dialog.
    dlg.OkButton()->setFocus();
    clickId(&dlg, IDOK);
    // The remembered memo is not the faulty control, so this OK behaves like an Enter pressed
    // elsewhere: focus moves, no beep, no tip.
    EXPECT_EQ(dlg.beeps, 0);
    EXPECT_FALSE(dlg.Tip().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg.Field(IDC_FAULTY));
    // The memory serves one check only. Once it is cleared, the next OK shows the tip at once.
    EXPECT_EQ(dlg.EnterCtrl(), nullptr);

    dlg.OkButton()->setFocus();
    clickId(&dlg, IDOK);
    EXPECT_EQ(dlg.beeps, 1);
    EXPECT_TRUE(dlg.Tip().isVisible());
    EXPECT_TRUE(dlg.isVisible());

    // A second OK while it shows: new text, new place, time counted afresh.
    dlg.faultId = IDC_OTHER;
    dlg.faultText = QStringLiteral("第二条\n两行");
    dlg.OkButton()->setFocus();
    clickId(&dlg, IDOK);
    EXPECT_EQ(dlg.beeps, 2);
    EXPECT_EQ(dlg.Tip().GetText(), QStringLiteral("第二条\n两行"));
    // Showing the tip again must restart its count, or the second message would inherit the time
    // already used by the first.
    EXPECT_EQ(dlg.Tip().Elapsed(), 0);
    EXPECT_EQ(dlg.Tip().geometry().bottom() + 1, dlg.Field(IDC_OTHER)->mapToGlobal(QPoint(0, 0)).y());
}

TEST(DialogExt, FaultAtAMissingControlIsStillTold)
{
    ScriptedPrompt prompt;
    CheckedDlg dlg;
    // No widget carries this number as its name, so there is no place for a tip and the text has
    // to go through the prompt.
    dlg.faultId = 4711;
    dlg.ShowActive();
    clickId(&dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prompt.lastText(), QStringLiteral("数值超出范围"));
}

TEST(MessageTip, KeysAndClicksHideItButNotEnter)
{
    struct Case { const char* name; std::function<void(QWidget*)> act; bool hides; } cases[] = {
        {"enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, false},
        {"letter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }, true},
        {"escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, true},
        {"left click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, true},
        {"right click", [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton); }, true},
        {"middle click", [](QWidget* w) { QTest::mouseClick(w, Qt::MiddleButton); }, true},
    };
    for (const Case& c : cases) {
        CheckedDlg dlg;
        dlg.ShowActive();
        // Input goes to a field of the dialog, not to the tip, so the tip has to notice events
        // meant for other widgets.
        QWidget* field = dlg.Field(IDC_OTHER);
        ASSERT_TRUE(dlg.Tip().Create(&dlg));
        dlg.Tip().Show(CPoint(10, 40), QStringLiteral("提示"));
        ASSERT_TRUE(dlg.Tip().isVisible());
        // ServedTip() is static and names the tip now on show. It must be null again after hiding,
        // or it would point at a tip that no longer waits for input.
        EXPECT_EQ(CMessageTip::ServedTip(), &dlg.Tip());
        c.act(field);
        // Lets a queued hide run before the visibility is read.
        QTest::qWait(10);
        EXPECT_EQ(!dlg.Tip().isVisible(), c.hides) << c.name;
        if (c.hides) {
            EXPECT_EQ(CMessageTip::ServedTip(), nullptr) << c.name;
        }
    }
}

TEST(MessageTip, EndsAfterItsDisplayTimeUnlessTheCursorRestsOnIt)
{
    CheckedDlg dlg;
    dlg.ShowActive();
    CMessageTip& tip = dlg.Tip();
    ASSERT_TRUE(tip.Create(&dlg));
    tip.Show(CPoint(10, 60), QStringLiteral("提示"));
    QCursor::setPos(tip.geometry().center());
    // Ticks are called by hand to avoid real waiting. Each counts 500 ms, so twelve make 6000 ms,
    // past the 5000 ms limit.
    for (int i = 0; i < 12; ++i) tip.OnTimer();
    EXPECT_TRUE(tip.isVisible());   // 6000 ms, but the cursor is on it
    // Once the cursor is off the tip, a single further tick ends it, because the time has already
    // run out.
    QCursor::setPos(tip.geometry().bottomRight() + QPoint(50, 50));
    tip.OnTimer();
    EXPECT_FALSE(tip.isVisible());

    tip.Show(CPoint(10, 60), QStringLiteral("提示"));
    // Show must have set the count back to zero. With the ticks of the first showing still
    // counted, the tip would be gone at the first tick here.
    for (int i = 0; i < 9; ++i) tip.OnTimer();
    EXPECT_TRUE(tip.isVisible());   // 4500 ms
    tip.OnTimer();
    EXPECT_FALSE(tip.isVisible());  // 5000 ms
}

TEST(MessageTip, EmptyTextShowsNothing)
{
    CheckedDlg dlg;
    dlg.ShowActive();
    ASSERT_TRUE(dlg.Tip().Create(&dlg));
    dlg.Tip().Show(CPoint(10, 60), QString());
    EXPECT_FALSE(dlg.Tip().isVisible());
    EXPECT_EQ(CMessageTip::ServedTip(), nullptr);
}

TEST(MessageTip, StaysOnTheScreenAtTheRightAndTopEdges)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CMessageTip tip;
    const CRect size(0, 0, 120, 40);
    const int right = screen.x() + screen.width();
    // Unshifted, the tip would run from right - 30 to right + 90. It is moved left until it ends
    // at the screen edge, while its bottom stays at the given y: 200 - 40 = 160.
    CRect r = tip.PositionTip(CPoint(right - 30, screen.y() + 200), size);
    EXPECT_EQ(r, CRect(right - 120, screen.y() + 160, right, screen.y() + 200));
    // The top would lie at 10 - 40 = -30 relative to the screen, so the tip is pushed down to 0
    // and covers the point it was asked to stand above.
    r = tip.PositionTip(CPoint(screen.x() + 50, screen.y() + 10), size);
    EXPECT_EQ(r, CRect(screen.x() + 50, screen.y(), screen.x() + 170, screen.y() + 40));
}

TEST(MessageTip, SizeFollowsTheWidestLineAndTheShadow)
{
    CheckedDlg owner;   // outlives the tip, which is its child
    CMessageTip tip;
    ASSERT_TRUE(tip.Create(&owner));
    // The expected widths hold only if the tip measures with this same font.
    const QFontMetrics fm(QApplication::font("QStatusBar"));
    const CRect one = tip.GetTipSize(QStringLiteral("短"));
    // An empty line does not stop the measuring of the lines after it.
    const CRect three = tip.GetTipSize(QStringLiteral("短\n\n这一行比较长一些"));
    // Two blanks are added to the line before measuring. The last 6 is the shadow, as switching
    // m_bShadow off below removes exactly that much.
    EXPECT_EQ(one.Width(), fm.horizontalAdvance(QStringLiteral("短  ")) + 6 + 8 + 6);
    EXPECT_EQ(three.Width(), fm.horizontalAdvance(QStringLiteral("这一行比较长一些  ")) + 6 + 8 + 6);
    EXPECT_GE(three.Height(), 3 * fm.height() + 4 + 4 + 6);
    tip.m_bShadow = false;
    EXPECT_EQ(tip.GetTipSize(QStringLiteral("短")).Width(), one.Width() - 6);
}

TEST(MessageTip, ShadowStepsFromHalfToNinetyPercent)
{
    // Both series move in steps of 8: strip i is 50 + 8 * i and taper i is 98 - 8 * i, so i = 3
    // gives 74 in each.
    const int strips[] = {50, 58, 66, 74, 82, 90};
    const int tapers[] = {98, 90, 82, 74, 66, 58};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(CMessageTip::StripPercent(6, i), strips[i]);
        EXPECT_EQ(CMessageTip::TaperPercent(6, i), tapers[i]);
    }
}

TEST(MessageTip, DrawsBodyFrameTextAndShadow)
{
    CheckedDlg dlg;
    dlg.ShowActive();
    CMessageTip& tip = dlg.Tip();
    ASSERT_TRUE(tip.Create(&dlg));
    tip.Show(CPoint(10, 60), QStringLiteral("请输入数值"));
    const QImage img = tip.grab().toImage();
    // The picture is for looking at only; the checks use the image in memory.
    img.save(QStringLiteral("/tmp/balloon.png"));
    const int w = img.width(), h = img.height();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));                 // frame
    EXPECT_EQ(img.pixelColor(w / 2, 1).rgb(), tip.m_crBack.rgb());        // body
    // Next to the body the shadow darkens to half; at its outer edge to 90 per cent.
    EXPECT_EQ(img.pixelColor(w - 6, h / 2).alpha(), 127);
    EXPECT_EQ(img.pixelColor(w - 1, h / 2).alpha(), 25);
    EXPECT_EQ(img.pixelColor(w - 1, 0).alpha(), 0);                       // above the strip
}
