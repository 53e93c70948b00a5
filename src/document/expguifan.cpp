/*
 * Clears a test standard to its defaults, slow method only, and tells whether a value block is
 * entirely zero.
 */
#include "document/expguifan.h"

#include <algorithm>

void CExpGuiFan::Reset()
{
    m_nId = 0;
    m_strCode.clear();
    m_strTitle.clear();
    m_bSlow = true;
    m_bFast = false;
    std::fill(std::begin(m_nSlow), std::end(m_nSlow), 0);
    std::fill(std::begin(m_nFast), std::end(m_nFast), 0);
}

bool CExpGuiFan::IsEmptyBlock(const int* block)
{
    return std::all_of(block, block + kBlockSize, [](int v) { return v == 0; });
}
