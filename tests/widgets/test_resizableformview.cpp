// Anchored layout of the form view's controls.
#include "widgets/resizableformview.h"

#include <gtest/gtest.h>

namespace {

// A view of 800 x 600 with one control (10, 20)-(210, 120), id 500.
struct Form {
    CResizableFormView view;
    QWidget* control;
    Form()
    {
        view.resize(800, 600);
        view.show();
        control = new QWidget(&view);
        control->setObjectName(QStringLiteral("500"));
        control->setGeometry(CRect(10, 20, 210, 120).toQRect());
    }
    CRect at() const { return CRect::fromQRect(control->geometry()); }
    void size(int w, int h) { view.resize(w, h); }
};

} // namespace

TEST(ResizableFormView, AnchorsMoveEdgesButNeverBelowTheDesign)
{
    struct Case { CSize tl, br; int w, h; CRect expected; };
    const Case cases[] = {
        {ANCHOR_TOPLEFT, ANCHOR_TOPRIGHT, 1000, 700, CRect(10, 20, 410, 120)},
        {ANCHOR_TOPLEFT, ANCHOR_TOPRIGHT, 600, 500, CRect(10, 20, 210, 120)},
        {ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT, 1000, 700, CRect(210, 120, 410, 220)},
        {ANCHOR_BOTTOMRIGHT, ANCHOR_NONE, 1000, 700, CRect(210, 120, 410, 220)},   // none: as top-left
        {ANCHOR_MIDDLECENTER, ANCHOR_BOTTOMRIGHT, 1001, 601, CRect(110, 20, 411, 121)},   // 1001*50/100 truncates
        {ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT, 300, 200, CRect(10, 20, 210, 120)},   // shrunk: design place
    };
    for (const Case& c : cases) {
        Form f;
        f.view.AddControl(500, c.tl.cx, c.tl.cy, c.br.cx, c.br.cy);
        EXPECT_EQ(f.view.AnchorControls(), 1);
        f.view.OnInitialUpdate();
        f.size(c.w, c.h);
        EXPECT_EQ(f.at(), c.expected) << c.w << "x" << c.h;
    }
}

TEST(ResizableFormView, NothingMovesBeforeTheFirstUpdateOrForUnknownIdsOrMaxShow)
{
    Form f;
    f.view.AddControl(999, 0, 0, 100, 100);   // no such child
    EXPECT_TRUE(f.view.Controls().empty());
    f.view.AddControl(500, 100, 100, 100, 100);
    f.view.AnchorControls();
    f.size(1000, 700);
    EXPECT_EQ(f.at(), CRect(10, 20, 210, 120));
    f.view.OnInitialUpdate();
    f.view.OnSize(CResizableFormView::SIZE_MAXSHOW, 1100, 800);
    f.view.OnSize(CResizableFormView::SIZE_MAXHIDE, 1100, 800);
    EXPECT_EQ(f.at(), CRect(10, 20, 210, 120));
    // Anchored at 800 x 600, so at 1100 x 800 the control has moved by (300, 200).
    f.size(1100, 800);
    EXPECT_EQ(f.at(), CRect(310, 220, 510, 320));
}

TEST(ResizableFormView, ALaterAnchoringDecidesAndTheLayoutDoesNotGrow)
{
    Form f;
    f.view.AddControl(500, 0, 0, 100, 0);
    f.view.AnchorControls();
    f.view.OnInitialUpdate();
    // The view re-anchors on every activation; the record of the control is replaced.
    for (int i = 0; i < 50; ++i) f.view.AnchorControls();
    EXPECT_EQ(f.view.Layout().size(), 1u);
    f.size(1000, 700);
    EXPECT_EQ(f.at(), CRect(10, 20, 410, 120));
    // Anchored again at 1000 x 700: margins from the present place.
    f.view.AnchorControls();
    f.size(1200, 700);
    EXPECT_EQ(f.at(), CRect(10, 20, 610, 120));
}
