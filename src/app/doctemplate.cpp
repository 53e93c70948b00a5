#include "app/doctemplate.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "app/recentfilelist.h"
#include "view/vok_qkivview.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"
#include "res/strings.h"

#include <QFileInfo>
#include <QMdiArea>

#include <algorithm>

CDocTemplate::Operations CDocTemplate::DocumentOperations()
{
    Operations ops;
    ops.newDocument = [](CVOK_QKIVDoc& d) { return d.OnNewDocument(); };
    ops.openDocument = [](CVOK_QKIVDoc& d, const QString& path) { return d.OnOpenDocument(path); };
    ops.closeDocument = [](CVOK_QKIVDoc& d) { return d.OnCloseDocument(); };
    ops.fileSave = [](CVOK_QKIVDoc& d) { d.OnFileSave(); };
    ops.fileSaveAs = [](CVOK_QKIVDoc& d) { d.OnFileSaveAs(); };
    return ops;
}

CDocTemplate::CDocTemplate(CRecentFileList* recentFiles, QObject* parent)
    : QObject(parent), m_ops(DocumentOperations()), m_pRecentFiles(recentFiles)
{
}

CDocTemplate::~CDocTemplate()
{
    while (!m_docs.empty()) DestroyDocument(m_docs.back());
}

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    return res::loadString(res::IDR_VOK_QKIVTYPE).section(QLatin1Char('\n'), index, index);
}

QString CDocTemplate::OpenFilter() const
{
    QString patterns = GetDocString(filterExt);
    patterns.replace(QLatin1Char('.'), QStringLiteral("*."));
    return GetDocString(filterName) + QLatin1Char('|') + patterns + QStringLiteral("|所有文件(*.*)|*.*||");
}

CChildFrame* CDocTemplate::FrameOf(CVOK_QKIVDoc* doc) const
{
    const auto it = m_frames.find(doc);
    return it == m_frames.end() ? nullptr : it->second;
}

CVOK_QKIVDoc* CDocTemplate::OpenDocumentFile(const QString& pathName)
{
    // A file that is open already is shown again, not read twice.
    if (!pathName.isEmpty()) {
        const QString wanted = QFileInfo(pathName).absoluteFilePath();
        for (CVOK_QKIVDoc* doc : m_docs)
            if (!doc->GetPathName().isEmpty() && QFileInfo(doc->GetPathName()).absoluteFilePath() == wanted) {
                if (CChildFrame* f = FrameOf(doc)) f->ActivateFrame();
                return doc;
            }
    }

    auto* doc = new CVOK_QKIVDoc;
    auto* frame = new CChildFrame(doc, new CVOK_QKIVView(doc), this);
    m_docs.push_back(doc);
    m_frames[doc] = frame;
    connect(doc, &CVOK_QKIVDoc::closeRequested, this, [this, doc] {
        if (m_inClose.count(doc)) {
            m_closeRequested.insert(doc);
            return;
        }
        // A document that closes itself outside a close request goes once its call is over.
        QMetaObject::invokeMethod(this, [this, doc] {
            if (std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end()) DestroyDocument(doc);
        }, Qt::QueuedConnection);
    });
    // Restore the main window, then maximise it once the open has finished.
    connect(doc, &CVOK_QKIVDoc::maximizeRequested, this, [this] {
        QWidget* main = m_pMDIClient ? m_pMDIClient->window() : nullptr;
        if (!main) return;
        // A window not shown yet (a test named on the command line) shows at its full size
        // at once, so that the test's tables are laid out at the size they are seen at.
        if (!main->isVisible()) {
            CMainFrame::FillWorkingArea(*main);
            return;
        }
        main->showNormal();
        QMetaObject::invokeMethod(main, [main] { CMainFrame::FillWorkingArea(*main); }, Qt::QueuedConnection);
    });
    connect(doc, &CVOK_QKIVDoc::viewVisibilityRequested, frame, [frame](bool visible) {
        if (QWidget* view = frame->GetActiveView()) view->setVisible(visible);
    });
    // The window exists (hidden) while the document reads its file, which sets its title.
    if (m_pMDIClient) m_pMDIClient->addSubWindow(frame);

    const bool ok = pathName.isEmpty() ? m_ops.newDocument(*doc) : m_ops.openDocument(*doc, pathName);
    if (!ok) {
        DestroyDocument(doc);
        return nullptr;
    }
    if (!pathName.isEmpty()) {
        if (doc->GetPathName().isEmpty()) doc->SetPathName(QFileInfo(pathName).absoluteFilePath());
        if (m_pRecentFiles) m_pRecentFiles->Add(pathName);
    }
    frame->showMaximized();
    frame->ActivateFrame();
    emit documentsChanged();
    return doc;
}

bool CDocTemplate::CloseDocument(CVOK_QKIVDoc* doc)
{
    if (std::find(m_docs.begin(), m_docs.end(), doc) == m_docs.end()) return true;
    if (m_inClose.count(doc)) return false;   // a close of it is under way
    // A value still in a cell's editor is part of the test the close asks about.
    if (CChildFrame* frame = FrameOf(doc))
        if (auto* view = qobject_cast<CVOK_QKIVView*>(frame->GetActiveView())) view->CommitOpenCellEdit();
    m_inClose.insert(doc);
    const bool closed = m_ops.closeDocument(*doc) || m_closeRequested.count(doc);
    m_inClose.erase(doc);
    m_closeRequested.erase(doc);
    if (!closed) return false;
    DestroyDocument(doc);
    return true;
}

void CDocTemplate::DestroyDocument(CVOK_QKIVDoc* doc)
{
    m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), doc), m_docs.end());
    if (CChildFrame* frame = FrameOf(doc)) {
        m_frames.erase(doc);
        frame->hide();
        if (QMdiArea* area = frame->mdiArea()) area->removeSubWindow(frame);
        frame->deleteLater();
    }
    // The document's destructor writes its settings; it runs now, not later.
    delete doc;
    emit documentsChanged();
}
