#include "print/printsetdlg.h"

#include "platform/archive.h"

#include <cstdint>

CPrintSetDlg::CPrintSetDlg()
{
    m_applied.SetDefaults();
    m_saved = m_applied;
    m_working = m_applied;
}

// Provisional block until the full output settings exist: the two detail-table column
// switches and the table title of the applied style, in that order (int, int, string).
// Archives written before the block existed simply end here.
void CPrintSetDlg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int32_t(m_applied.m_bColObsTime) << int32_t(m_applied.m_bColOilPressure)
           << m_applied.m_strTableTitle;
        return;
    }
    if (ar.remaining() == 0)
        return;
    int32_t showTime = 0;
    int32_t showPressure = 0;
    ar >> showTime;
    m_applied.m_bColObsTime = showTime;
    ar >> showPressure;
    m_applied.m_bColOilPressure = showPressure;
    ar >> m_applied.m_strTableTitle;
}
