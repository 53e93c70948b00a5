/*
 * Hands the shared dialog the header's control ids and record fields; the behaviour is wholly that
 * of the base class, with no message sent.
 */
#include "print/ui/printheaderdlg.h"

CPrintHeaderDlg::CPrintHeaderDlg(CPrintSetDlg* setDlg, QWidget* parent)
    : CPrintHeadFootDlg(setDlg, IDD, IDC_PRINT, IDC_FONT, QStringLiteral("打印页眉"),
                        {&CPrintSetDlg::m_bHeaderDlgPrint, &CPrintSetDlg::m_strHeaderDlgTitle,
                         &CPrintSetDlg::m_strHeaderDlgFont, &CPrintSetDlg::m_nHeaderSizeIndex,
                         &CPrintSetDlg::m_nHeaderAlign},
                        parent)
{
}
