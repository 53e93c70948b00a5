#pragma once
// The one document template: it creates the document with its child frame and view, keeps
// the open documents in opening order, and closes them.

#include "document/idoctemplate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>

class CChildFrame;
class CRecentFileList;
class CVOK_QKIVDoc;
class QMdiArea;

class CDocTemplate : public QObject, public IDocTemplate {
    Q_OBJECT
public:
    // The document operations the template and the frame call. They are the document's own;
    // tests may replace them where the document is not the point.
    struct Operations {
        std::function<bool(CVOK_QKIVDoc&)> newDocument;
        std::function<bool(CVOK_QKIVDoc&, const QString&)> openDocument;
        std::function<bool(CVOK_QKIVDoc&)> closeDocument;   // false: the document stays open
        std::function<void(CVOK_QKIVDoc&)> fileSave;
        std::function<void(CVOK_QKIVDoc&)> fileSaveAs;
    };
    static Operations DocumentOperations();

    // Fields of the document string, resource string 129.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    explicit CDocTemplate(CRecentFileList* recentFiles, QObject* parent = nullptr);
    ~CDocTemplate() override;

    void SetMDIClient(QMdiArea* area) { m_pMDIClient = area; }
    QString GetDocString(DocStringIndex index) const;
    // The File Open filter in the class library's form.
    QString OpenFilter() const;

    std::vector<CVOK_QKIVDoc*> GetDocuments() const override { return m_docs; }
    CVOK_QKIVDoc* OpenDocumentFile(const QString& pathName) override;
    // Asks the document to close; true when it closed and its window is gone.
    bool CloseDocument(CVOK_QKIVDoc* doc);
    CChildFrame* FrameOf(CVOK_QKIVDoc* doc) const;

    void OnFrameActivated(CChildFrame* frame) { emit frameActivated(frame); }

    Operations m_ops;

signals:
    void documentsChanged();
    void frameActivated(CChildFrame* frame);

private:
    void DestroyDocument(CVOK_QKIVDoc* doc);

    CRecentFileList* m_pRecentFiles;
    QMdiArea* m_pMDIClient = nullptr;
    std::vector<CVOK_QKIVDoc*> m_docs;
    std::map<CVOK_QKIVDoc*, CChildFrame*> m_frames;
    std::set<CVOK_QKIVDoc*> m_closeRequested;
    std::set<CVOK_QKIVDoc*> m_inClose;
};
