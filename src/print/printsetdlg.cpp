#include "print/printsetdlg.h"

#include "platform/archive.h"
#include "platform/cnum.h"

CPrintSetDlg::CPrintSetDlg()
{
    m_applied.SetDefaults();
    m_saved = m_applied;
    m_working = m_applied;
}

namespace {

// Ints and colours as the class library stores them, both ways.
void exchange(CArchive& ar, int& v)
{
    if (ar.IsStoring()) {
        ar << int32_t(v);
    } else {
        int32_t x = 0;
        ar >> x;
        v = x;
    }
}

void exchange(CArchive& ar, uint32_t& v)
{
    if (ar.IsStoring()) ar << v;
    else ar >> v;
}

void exchange(CArchive& ar, float& v)
{
    if (ar.IsStoring()) ar << v;
    else ar >> v;
}

void exchange(CArchive& ar, QString& v)
{
    if (ar.IsStoring()) ar << v;
    else ar >> v;
}

} // namespace

// The own items in the order old archives hold them; the reserved arrays are interleaved and
// partly out of order there.
void CPrintSetDlg::SerializeOwn(CArchive& ar)
{
    for (int i = 0; i < 5; ++i) {
        exchange(ar, m_reservedSwitches[size_t(i)]);
        exchange(ar, m_reservedOrder[size_t(i)]);
    }
    // 保持表头一致 of the applied style has the int that old archives hold unused here.
    int tied = m_applied.m_bHeadsTied ? 1 : 0;
    exchange(ar, tied);
    m_applied.m_bHeadsTied = tied != 0;
    exchange(ar, m_bDetailHeadBlock);
    exchange(ar, m_bSummaryHeadBlock);
    exchange(ar, m_bReboundLine);
    exchange(ar, m_nPrintPenStyle);
    exchange(ar, m_clrPrintPen);
    exchange(ar, m_nPrintPenWidth);
    exchange(ar, m_reservedLengths[2]);
    exchange(ar, m_reservedLengths[0]);
    exchange(ar, m_reservedLengths[3]);
    exchange(ar, m_reservedLengths[1]);
    exchange(ar, m_reservedInts[0]);
    exchange(ar, m_nReserved2);
    exchange(ar, m_reservedInts[4]);
    exchange(ar, m_reservedInts[1]);
    exchange(ar, m_strTotalPages);
    exchange(ar, m_bHeaderDlgPrint);
    exchange(ar, m_strHeaderDlgTitle);
    exchange(ar, m_strHeaderDlgFont);
    exchange(ar, m_nHeaderSizeIndex);
    exchange(ar, m_nHeaderAlign);
    exchange(ar, m_bFooterDlgPrint);
    exchange(ar, m_strFooterDlgTitle);
    exchange(ar, m_strFooterDlgFont);
    exchange(ar, m_nFooterSizeIndex);
    exchange(ar, m_nFooterAlign);
}

void CPrintSetDlg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeOwn(ar);
        m_applied.Serialize(ar);
        return;
    }
    if (ar.remaining() == 0)
        return;
    // Read into a copy: the non-archived members keep their values through it, and a
    // throw leaves this object untouched.
    CPrintSetDlg read(*this);
    read.SerializeOwn(ar);
    read.m_applied.Serialize(ar);
    *this = read;
}

int CPrintSetDlg::TotalPagesFor(int lastPageOfJob) const
{
    if (m_strTotalPages == QStringLiteral("0"))
        return lastPageOfJob;
    return cnum::atoi(m_strTotalPages);
}

void CPrintSetDlg::NormaliseTotalPages()
{
    m_strTotalPages = cnum::qformat("%d", cnum::atoi(m_strTotalPages));
}
