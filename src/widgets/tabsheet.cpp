/*
 * Collects pages in fixed arrays first and turns them into tabs only in Show, so a page added
 * later has no tab until Show runs again.
 */
#include "widgets/tabsheet.h"

CTabSheet::CTabSheet(QWidget* parent) : QTabWidget(parent) {}

bool CTabSheet::AddPage(const QString& title, QWidget* page, unsigned nTemplateID)
{
    // The count is also the next free slot, so it is tested before anything is stored.
    if (m_nNumOfPages == kMaxPages || !page) return false;
    m_Title[m_nNumOfPages] = title;
    m_pPages[m_nNumOfPages] = page;
    m_IDD[m_nNumOfPages] = nTemplateID;
    ++m_nNumOfPages;
    return true;
}

void CTabSheet::Show()
{
    for (int i = 0; i < m_nNumOfPages; ++i) addTab(m_pPages[i], m_Title[i]);
    m_nCurrentPage = 0;
    setCurrentIndex(0);
}

int CTabSheet::SetCurSel(int index)
{
    // The limit is the number of pages added, not kMaxPages.
    if (index < 0 || index >= m_nNumOfPages) return -1;
    const int previous = m_nCurrentPage;
    m_nCurrentPage = index;
    setCurrentIndex(index);
    return previous;
}

QWidget* CTabSheet::GetPage(int index) const
{
    return index >= 0 && index < m_nNumOfPages ? m_pPages[index] : nullptr;
}
