#pragma once
// What a chart asks of the window that holds it: the main view implements this, so that the
// chart finds its document, the view's reversed-sign and equivalent-load flags and the number
// of tabs of the curve tab control through its parent window.

class CVOK_QKIVDoc;

class CGraphHost {
public:
    virtual ~CGraphHost() = default;
    virtual CVOK_QKIVDoc* GetDocument() const = 0;
    // Most load levels end with a negative cumulative displacement (the view's m_bReverseSign).
    virtual bool IsReverseSign() const = 0;
    // The view's equivalent-load-method flag (command 33031).
    virtual bool IsEquivalentLoadMethod() const = 0;
    // Item count of the view's curve tab control (3, 4, 6 or 7).
    virtual int GetCurveTabCount() const = 0;
};
