#pragma once
// The output settings, held by the main frame for the whole run: the applied style (what
// charts, printing and exports use, and the only one archived), the copy saved when the
// dialog opens, the working copy the dialog edits, and the settings of printing that are
// not part of a style. The dialog that edits them is CPrintSetDialog (print/ui/).

#include "print/printstyle.h"

#include <QString>

#include <array>
#include <cstdint>

class CArchive;

class CPrintSetDlg {
public:
    CPrintSetDlg();

    // The output settings' block, the last of the settings archive. Loading reads the whole
    // block into a copy first: an archive cut short inside the block throws and leaves every
    // value as it was. An archive that ends right before the block (written before the
    // block existed) keeps the settings too.
    void Serialize(CArchive& ar);

    // The total printed by the "第%d页 共%d页" style: m_strTotalPages when it is not "0",
    // else the job's last page.
    int TotalPagesFor(int lastPageOfJob) const;
    // OK's rewriting of m_strTotalPages: its C integer value in decimal (" 7" -> "7").
    void NormaliseTotalPages();

    PrintStyle m_applied;
    PrintStyle m_saved;
    PrintStyle m_working;

    // While a job runs, from its page plan: the job page of its first curve page and the
    // number of curve pages that "仅曲线部分打印页码" numbers (the Q-s, s-lgQ and s-lgt pages).
    int m_nFirstCurvePage = -1;
    int m_nCurvePageCount = 0;
    int m_bCheck1280 = 1;
    uint8_t m_bReservedFlag = 1;
    std::array<int, 7> m_reservedSwitches{1, 1, 1, 1, 1, 1, 1};   // first five archived
    int m_bDetailHeadBlock = 1;     // report header on the detail table's first page
    int m_bSummaryHeadBlock = 1;    // report header on the summary-table page
    int m_bReboundLine = 1;         // summary table ends with the rebound line
    std::array<int, 7> m_reservedOrder{1, 2, 3, 4, 5, 6, 7};       // first five archived
    std::array<float, 4> m_reservedLengths{20.0f, 20.0f, 20.0f, 20.0f};
    std::array<int, 5> m_reservedInts{0, 2, 2, 0, 0};             // 1st, 2nd, 5th archived
    // Page header and footer as the (never shown) sub-dialogs keep them; printing takes
    // only the alignments and size indexes from here.
    int m_bHeaderDlgPrint = 0;
    int m_nHeaderSizeIndex = 5;     // index into 8, 9, 10, 11, 12, 14, 16, ... 72
    int m_nHeaderAlign = 1;         // 1 centre, 2 right, else left
    QString m_strHeaderDlgFont = QStringLiteral("宋体");
    QString m_strHeaderDlgTitle;
    int m_bFooterDlgPrint = 0;
    int m_nFooterSizeIndex = 5;
    int m_nFooterAlign = 1;
    QString m_strFooterDlgFont = QStringLiteral("宋体");
    QString m_strFooterDlgTitle;
    QString m_strTotalPages = QStringLiteral("0");
    QString m_strReserved;
    int m_nPrintPenStyle = 0;       // pen of the chart print renderer
    int m_nPrintPenWidth = 0;
    uint32_t m_clrPrintPen = 0;     // 0x00BBGGRR
    int m_nReserved2 = 0;

private:
    void SerializeOwn(CArchive& ar);
};
