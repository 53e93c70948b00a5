#include "app/childfrm.h"

#include "app/doctemplate.h"
#include "document/vok_qkivdoc.h"
#include "view/vok_qkivview.h"

#include <QCloseEvent>
#include <QMdiArea>

CChildFrame::CChildFrame(CVOK_QKIVDoc* doc, QWidget* view, CDocTemplate* docTemplate)
    : m_pDocument(doc), m_pTemplate(docTemplate)
{
    setObjectName(QStringLiteral("childFrame"));
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The caption shows what the document puts there (its path after an open), never a
    // document name of its own.
    setWindowTitle(doc->GetTitle());
    connect(doc, &CVOK_QKIVDoc::titleChanged, this, &QWidget::setWindowTitle);
    // However the window comes to the front (next-test command, window list, a click), the
    // view is laid out again for it.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // Queued: the window takes its maximised size after its activation.
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
            QMetaObject::invokeMethod(this, &CChildFrame::OnActivated, Qt::QueuedConnection);
    });
}

void CChildFrame::OnActivated()
{
    auto* view = qobject_cast<CVOK_QKIVView*>(GetActiveView());
    if (!m_pDocument || !view) return;
    view->ArrangePanes();
    view->OnActivateView(true);
}

void CChildFrame::ActivateFrame()
{
    if (!m_pDocument) return;
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    m_pTemplate->OnFrameActivated(this);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // Closing the window closes the document, which may ask to save or refuse; the template
    // takes the window down when the document has closed.
    event->ignore();
    if (m_pDocument) m_pTemplate->CloseDocument(m_pDocument);
}
