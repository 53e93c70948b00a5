// The Word report's hold on several documents (activating and closing them), the whole
// story as the range, the range as a picture, inserted files and hyperlinks.

#include "report/wordoffice.h"

#include "platform/office/dispatcherror.h"
#include "platform/prompt.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

void warn(const char* text) { AfxMessageBox(QString::fromUtf8(text), MB_OK | MB_ICONWARNING); }

} // namespace

office::WordDocument& CWordOffice::active() const
{
    // Word refuses a call on a document that is not there.
    if (!m_document)
        throw office::DispatchError(QStringLiteral("此命令无效，因为没有打开的文档。"));
    return *m_document;
}

void CWordOffice::rememberActive()
{
    // m_strPath may have changed through SaveAs since activation, so it is written back to the
    // entry; a document that is not in the list is passed over.
    for (HeldDocument& held : m_documents)
        if (held.document == m_document)
            held.path = m_strPath;
}

void CWordOffice::activate(HeldDocument& held)
{
    // Must run before m_document and m_strPath are overwritten, or the outgoing document's path
    // would be lost.
    rememberActive();
    m_document = held.document;
    // The counter only rises, so the largest value marks the latest activation, which
    // CloseActiveDocument relies on.
    held.activated = ++m_nActivations;
    m_strPath = held.path;
    m_selection = &m_document->selection();
    m_range = m_document->StoryRange();
    m_table = {};
    m_cell = {};
    m_bookmark.clear();
}

BOOL CWordOffice::ActivateDocument(int index)
{
    if (index < 1 || index > int(m_documents.size())) {
        warn("Document获取失败!");
        return FALSE;
    }
    // The index is 1-based: 1 means entry 0.
    activate(m_documents[size_t(index - 1)]);
    HideApp();
    return TRUE;
}

void CWordOffice::HideApp()
{
    m_bVisible = false;
}

BOOL CWordOffice::CloseActiveDocument()
{
    const auto active = std::find_if(m_documents.begin(), m_documents.end(),
                                     [&](const HeldDocument& h) { return h.document == m_document; });
    if (active != m_documents.end())
        m_documents.erase(active);
    // With m_document empty, rememberActive inside activate finds no entry to match, so the
    // cleared path is not written over that of a remaining document.
    m_document.reset();
    m_selection = nullptr;
    m_range = {};
    m_table = {};
    m_cell = {};
    m_strPath.clear();
    // If the remaining documents carry 3 and 4, the one with 4 takes over; on a tie the earlier in
    // the list does.
    const auto latest = std::max_element(m_documents.begin(), m_documents.end(),
                                         [](const HeldDocument& a, const HeldDocument& b) {
                                             return a.activated < b.activated;
                                         });
    if (latest == m_documents.end()) {
        warn("Document获取失败!");
        return FALSE;
    }
    activate(*latest);
    return TRUE;
}

void CWordOffice::RangeWholeStory()
{
    // Going through active() turns a missing document into a DispatchError instead of a null
    // dereference.
    m_range = active().StoryRange();
}

void CWordOffice::CopyRangeAsPicture()
{
    const QImage picture = active().RenderRange(m_range);
    QGuiApplication::clipboard()->setImage(picture);
}

void CWordOffice::InsertFile(QString path)
{
    active().InsertFile(path);
}

void CWordOffice::InsertHyperlink(QString address)
{
    // The link goes at the selection, and m_range keeps its place.
    active().AddHyperlink(m_selection->Range(), address, address, address);
}
