#pragma once
// The base of the main view: registered child controls keep their design layout and follow
// the view's size through per-cent anchors on each edge, never moving left of or above their
// design place.

#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>

#include <vector>

// Layout anchors: per cent of the view's width, per cent of its height.
inline constexpr CSize ANCHOR_NONE(-1, -1);
inline constexpr CSize ANCHOR_TOPLEFT(0, 0);
inline constexpr CSize ANCHOR_TOPCENTER(50, 0);
inline constexpr CSize ANCHOR_TOPRIGHT(100, 0);
inline constexpr CSize ANCHOR_MIDDLELEFT(0, 50);
inline constexpr CSize ANCHOR_MIDDLECENTER(50, 50);
inline constexpr CSize ANCHOR_MIDDLERIGHT(100, 50);
inline constexpr CSize ANCHOR_BOTTOMLEFT(0, 100);
inline constexpr CSize ANCHOR_BOTTOMCENTER(50, 100);
inline constexpr CSize ANCHOR_BOTTOMRIGHT(100, 100);

class CResizableFormView : public QWidget {
    Q_OBJECT
public:
    enum SizeType { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXSHOW = 3, SIZE_MAXHIDE = 4 };

    struct FORMCONTROL {
        int id;
        CRect rect;          // design rectangle in the view's coordinates
        int left, top, right, bottom;
        QPointer<QWidget> hwnd;
    };
    struct LAYOUTINFO {
        QPointer<QWidget> hwnd;
        CSize tlType, tlMargin;
        CSize brType, brMargin;
    };

    explicit CResizableFormView(QWidget* parent = nullptr);
    ~CResizableFormView() override;

    // Registers the child whose object name is the id; nothing when there is none.
    void AddControl(int id, int left, int top, int right, int bottom);
    // Anchors every registered control at its present place; returns the number of controls.
    int AnchorControls();
    virtual void OnInitialUpdate();
    void OnSize(int type, int cx, int cy);

    const std::vector<FORMCONTROL>& Controls() const { return m_arrControls; }
    const std::vector<LAYOUTINFO>& Layout() const { return m_listLayout; }
    bool IsInitDone() const { return m_bInitDone; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddAnchor(QWidget* wnd, CSize tl, CSize br);
    void ArrangeLayout(int cx, int cy);

    bool m_bInitDone = false;
    int m_nInitWidth = 0;
    int m_nInitHeight = 0;
    std::vector<LAYOUTINFO> m_listLayout;
    std::vector<FORMCONTROL> m_arrControls;
};
