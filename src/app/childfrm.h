#pragma once
// The document window: one per open test, maximised, holding the main view.

#include <QMdiSubWindow>

class CDocTemplate;
class CVOK_QKIVDoc;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CVOK_QKIVDoc* doc, QWidget* view, CDocTemplate* docTemplate);

    CVOK_QKIVDoc* GetActiveDocument() const { return m_pDocument; }
    QWidget* GetActiveView() const { return widget(); }
    // Makes this the active document window and adapts the frame's menus to it.
    void ActivateFrame();

    bool m_bInputLocked = false;   // the keyboard-and-mouse lock; nothing engages it

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window became the active one: the view lays itself out.
    void OnActivated();

    CVOK_QKIVDoc* m_pDocument;
    CDocTemplate* m_pTemplate;
};
