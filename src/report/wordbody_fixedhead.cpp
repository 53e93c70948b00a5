// A report block whose table carries a fixed list of project facts instead of the user's
// report header.

#include "report/wordoffice.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "report/reportvalues.h"

namespace {

// Source literals are UTF-8, so the Chinese labels must pass through here to reach QString intact.
QString u(const char* text) { return QString::fromUtf8(text); }

QString number(const char* format, float value) { return cnum::qformat(format, double(value)); }

// The facts of the fixed table, each label with its value.
std::vector<QString> fixedHeadTexts(CVOK_QKIVDoc* pDoc)
{
    const CInitSetDlg& p = pDoc->m_dlgInitSet;
    const QString date = p.m_dateTest.Format("%Y-%m-%d");
    // This branch yields eight texts, which WriteBlockFixedHead lays out as four full rows; an
    // item added or dropped changes the pairing of the later ones.
    if (pDoc->ReportRecord().IsSelfBalanced()) {
        // The program keeps no bearing stratum and no piling date: their labels stay empty.
        return {u("试桩编号:") + p.m_strPileNo,
                u("试验类型:自平衡试验"),
                u("桩径(mm):") + number("%.0f", p.m_fPileDiameter),
                u("桩长(m):") + number("%.2f", p.m_fPileLength),
                u("持力层:"),
                u("成桩日期:"),
                u("测试日期:") + date,
                u("加载方法:") + (pDoc->m_dlgDataSet.m_bFastLoad ? u("快速维持荷载法") : u("慢速维持荷载法"))};
    }
    const int kind = p.m_nTestType;
    const bool anchor = kind == 2;
    // Kinds other than 2 and 4 to 9, such as 3, fall through to the pile labels.
    const bool plate = kind >= 4 && kind <= 9;
    std::vector<QString> texts{u("工程名称：") + p.m_strProjectName};
    // With the testing unit there are six facts in three rows; without it there are five, and the
    // last stands alone in its row.
    if (reportvalues::AppliedStyle().m_bPrintTestingUnit)
        texts.push_back(u("检测单位：") + p.m_strTestingUnit);
    texts.push_back((anchor ? u("锚杆编号：") : plate ? u("试点编号：") : u("试桩编号：")) + p.m_strPileNo);
    texts.push_back(u("测试日期：") + date);
    if (anchor) {
        texts.push_back(u("锚杆长度（m）：") + number("%.2f", p.m_fPileLength));
        texts.push_back(u("锚杆直径（mm）：") + number("%.0f", p.m_fPileDiameter));
    } else if (plate) {
        texts.push_back(u("置换率："));   // not kept by the program
        texts.push_back(u("承压板面积（m²）：") + number("%.2f", p.m_fPlateArea));
    } else {
        texts.push_back(u("桩长（m）：") + number("%.2f", p.m_fPileLength));
        texts.push_back(u("桩径（mm）：") + number("%.0f", p.m_fPileDiameter));
    }
    return texts;
}

} // namespace

QString CWordOffice::WriteBlockFixedHead(QString title, int blockKind, int blockNumber,
                                         IDocView* /*pView*/, CVOK_QKIVDoc* pDoc)
{
    // Has to come first: it moves to the end of the document, where the title and the table are
    // then written.
    beginBlock(blockKind);
    const PrintStyle style = reportvalues::AppliedStyle();
    office::WordDocument::Selection& sel = *m_selection;
    office::WordFont titleFont;
    titleFont.name = style.m_strTitleFont;
    // A stored size of zero or less becomes 1.
    titleFont.size = std::max(1, style.m_nTitleFontSize);
    titleFont.bold = true;
    sel.SetFont(titleFont);
    sel.SetAlignment(1);
    sel.TypeText(title);
    // The paragraph ends before spacing, alignment and font change, so the title keeps its own
    // formatting.
    sel.TypeParagraph();
    sel.SetSingleLineSpacing();
    sel.SetAlignment(0);
    sel.SetFont({u("宋体"), 10.5, false, 0u});

    // Two facts to a row.
    const std::vector<QString> texts = fixedHeadTexts(pDoc);
    // Five texts give {2, 2} here and a closing 1 below; the counts have to add up to the number
    // of texts.
    std::vector<int> lines(texts.size() / 2, 2);
    if (texts.size() % 2)
        lines.push_back(1);
    writeBlockTable(blockKind, lines, texts, true, pDoc);
    // Kinds 1 and 2 ask for a break whatever the flag says, 3 and 4 only while m_bSkipPageBreak is
    // 0, and higher kinds not at all.
    const bool pageBreak = blockKind <= 2 || (blockKind <= 4 && !m_bSkipPageBreak);
    return addBlockBookmark(blockKind, blockNumber, pageBreak);
}
