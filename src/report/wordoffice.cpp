/*
 * Creates or opens a report document and offers the basic operations on it: filling bookmarks,
 * inserting pictures and text, saving and showing. CreateApplication raises m_app, without which
 * AddDocument and OpenDocument refuse; both then go through bindDocument, which points the shared
 * selection and range at the new document. Later operations work through these members, so a
 * bookmark insertion also decides where the next AppendText writes. A DispatchError while creating
 * or opening becomes a message box and FALSE, while one from the writing and saving calls passes
 * to the caller.
 */
#include "report/wordoffice.h"

#include "platform/office/dispatcherror.h"
#include "platform/prompt.h"
#include "report/reportvalues.h"

#include <QFile>
#include <QFileInfo>

namespace {

void warn(const char* text) { AfxMessageBox(QString::fromUtf8(text), MB_OK | MB_ICONWARNING); }

} // namespace

CWordOffice::CWordOffice() = default;
CWordOffice::~CWordOffice() = default;

BOOL CWordOffice::CreateApplication()
{
    m_app = true;
    m_strVersion = QString::fromLatin1(kVersion);
    return TRUE;
}

BOOL CWordOffice::CreateDocuments()
{
    return CreateApplication();
}

BOOL CWordOffice::CreateFromTemplate(QString templateName)
{
    if (!CreateDocuments())
        return FALSE;
    return AddDocument(templateName);
}

void CWordOffice::bindDocument(std::unique_ptr<office::WordDocument> doc)
{
    // The selection is a bare pointer into the document, so it has to be taken again after each
    // change of document; table, cell and bookmark name belonged to the previous one.
    m_document = std::move(doc);
    m_selection = &m_document->selection();
    m_range = m_selection->Range();
    m_table = {};
    m_cell = {};
    m_bookmark.clear();
}

BOOL CWordOffice::AddDocument(QString templateName)
{
    if (!m_app) {
        warn("Documents为空!");
        return FALSE;
    }
    try {
        if (templateName.isEmpty()) {
            bindDocument(office::WordDocument::blank());
        } else {
            // For "a/report" this tries "a/report.dotx" first and falls back to "a/report" as
            // given.
            const QString dotx = templateName + QStringLiteral(".dotx");
            bindDocument(office::WordDocument::fromTemplate(QFileInfo::exists(dotx) ? dotx : templateName));
        }
    } catch (const office::DispatchError&) {
        // After a failed creation no earlier document stays active, unlike in OpenDocument.
        m_document.reset();
        m_selection = nullptr;
        warn("Document获取失败!");
        return FALSE;
    }
    return TRUE;
}

void CWordOffice::FillBookmarks(std::vector<BM_valueStruct> entries)
{
    const QStringList names = m_document->bookmarkNames();   // counted once, as Word does
    for (const QString& name : names) {
        m_bookmark = name;
        for (const BM_valueStruct& entry : entries) {
            // The first entry whose key occurs in the name wins: with keys "No" and "No2" in that
            // order, bookmark "No2" gets the value of "No". An empty key matches every name.
            if (!name.contains(entry.name))
                continue;
            m_range = m_document->BookmarkRange(name);
            m_document->InsertAfter(m_range, entry.value);
            break;
        }
    }
}

int CWordOffice::CountInUse(const char* flags, int n)
{
    int count = 0;
    // Only the value 1 counts, so {1, 0, 2, 1} gives 2.
    for (int i = 0; i < n; ++i)
        if (flags[i] == 1)
            ++count;
    return count;
}

void CWordOffice::InsertPictureInRange(QString picturePath)
{
    m_document->AddPicture(m_range, picturePath);
    // The picture file is used up by the insertion; if AddPicture throws, it stays on disk.
    QFile::remove(picturePath);
}

void CWordOffice::InsertPictureAtBookmark(QString picturePath, QString bookmarkName)
{
    InsertScaledPictureAtBookmark(picturePath, bookmarkName, 1.0f, 1.0f);
}

void CWordOffice::InsertScaledPictureAtBookmark(QString picturePath, QString bookmarkName,
                                                float widthFactor, float heightFactor)
{
    m_bookmark = bookmarkName;
    m_range = m_document->BookmarkRange(bookmarkName);
    m_document->AddPicture(m_range, picturePath, widthFactor, heightFactor);
    QFile::remove(picturePath);
}

void CWordOffice::ShowApp()
{
    if (!m_document || m_strShownFile.isEmpty())
        return;
    // m_strPath is left alone, so a later Save still writes to the document's own file.
    m_document->SaveAs(m_strShownFile);
    reportvalues::ShowReport(m_strShownFile);
}

BOOL CWordOffice::SaveAs(QString path)
{
    if (!m_document) {
        warn("Document获取失败!");
        return FALSE;
    }
    m_document->SaveAs(path);
    // Set only after the save went through, since a refused path throws above.
    m_strPath = path;
    return TRUE;
}

void CWordOffice::Close(BOOL /*bQuit*/)
{
    m_table = {};
    m_cell = {};
    m_range = {};
    m_selection = nullptr;
    m_document.reset();
    m_app = false;
}

BOOL CWordOffice::OpenFromFile(QString path)
{
    if (!CreateDocuments())
        return FALSE;
    return OpenDocument(path);
}

BOOL CWordOffice::OpenDocument(QString path)
{
    if (!m_app) {
        warn("Documents为空!");
        return FALSE;
    }
    try {
        bindDocument(office::WordDocument::fromTemplate(path));
    } catch (const office::DispatchError&) {
        // When fromTemplate throws, bindDocument has not started, so the previous document and its
        // path remain in use.
        warn("Document获取失败!");
        return FALSE;
    }
    m_strPath = path;
    return TRUE;
}

BOOL CWordOffice::Save()
{
    if (!m_document || m_strPath.isEmpty()) {
        warn("Document获取失败!");
        return FALSE;
    }
    m_document->SaveAs(m_strPath);
    return TRUE;
}

void CWordOffice::TypeText(QString text)
{
    m_selection->TypeText(text);
}

void CWordOffice::TypeTextAfterParagraphs(QString text, int n)
{
    // With n of zero or less the text continues at the selection without a break.
    for (int i = 0; i < n; ++i)
        m_selection->TypeParagraph();
    TypeText(text);
}

void CWordOffice::AppendText(QString text)
{
    m_document->InsertAfter(m_range, text);
}
