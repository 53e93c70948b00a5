/*
 * Fills a print style with its starting values and moves it to or from a binary archive.
 * SetDefaults assigns the fields one by one, while Serialize uses a single field sequence for both
 * directions, with StyleExchange asking the archive whether to write or read. The stream carries
 * no field names, so position alone tells the fields apart. Loading overwrites fields as it goes,
 * so a caller that needs all or nothing must load into a copy.
 */
#include "print/printstyle.h"

#include "platform/archive.h"

#include <cstdint>

// Replaces every field, including the header tie that Serialize leaves out, so earlier values do
// not survive a call.
void PrintStyle::SetDefaults()
{
    // The default line widths of 0.1 sit on the lower of these two bounds, and the point diameter
    // of 2.5 lies between them.
    m_fMaxLineWidth = 4.0f;
    m_fMinLineWidth = 0.1f;
    m_strHeadFont = QStringLiteral("宋体");
    m_nSummaryHeadMode = 0;
    m_nDetailHeadMode = 0;
    m_nCurveHeadMode = 0;
    m_bHeadsTied = false;
    m_nHeadFontSize = 16;
    m_nHeadRowHeight = 0;
    m_bPrintTestingUnit = 0;
    m_bSummaryHeadBorder = 0;
    m_bDetailHeadBorder = 0;
    m_bCurveHeadBorder = 0;
    // Blue is the high byte of these colours, so 0xFF0000 is blue for loading and 0x0000FF below
    // is red for unloading.
    m_crLoadLine = 0xFF0000;
    m_nLoadLineKind = 0;
    m_fLoadLineWidth = 0.1f;
    m_crUnloadLine = 0x0000FF;
    m_nUnloadLineKind = 0;
    m_fUnloadLineWidth = 0.1f;
    m_crPointFill = 0xFF0000;
    m_bFilledPoints = 1;
    m_fPointDiameter = 2.5f;
    m_nPictureFormat = 1;
    m_crTitle = 0;
    m_strTitleFont = QStringLiteral("宋体");
    m_nTitleFontSize = 20;
    m_crScale = 0;
    m_strScaleFont = QStringLiteral("Times New Roman");
    m_nScaleFontSize = 15;
    m_crAxis = 0;
    m_fAxisWidth = 0.1f;
    m_bShowGrid = 0;
    m_nGridDensity = 3;
    m_crMarkText = 0;
    m_strMarkFont = QStringLiteral("Times New Roman");
    m_nMarkFontSize = 12;
    m_crMarkLine = 0;
    m_nMarkLineKind = 1;
    m_fMarkLineWidth = 0.1f;
    m_nMarkSymbol = 0;
    m_crBackground = 0xFFFFFF;
    m_nPaperSize = 0;
    // A4 upright in millimetres. With the margins below, 160 by 257 mm remain between them.
    m_fPaperWidth = 210.0f;
    m_fPaperHeight = 297.0f;
    m_nOrientation = 0;
    m_nMarginTop = 25;
    m_nMarginBottom = 15;
    m_nMarginLeft = 25;
    m_nMarginRight = 25;
    m_nRowHeight = 6;
    m_nPageNumberMode = 1;
    m_nPageNumberStyle = 0;
    m_nPageNumberPos = 2;
    m_nFirstPageNumber = 1;
    m_nTotalPages = 0;
    m_bPrintHeader = 0;
    m_strHeader.clear();
    m_bPrintFooter = 0;
    m_strFooter.clear();
    m_bSimpleSummary = 1;
    m_bLevelIncrement = 1;
    m_bPrintOtherCurves = 0;
    m_bPrintQs = 1;
    m_bPrintSlgt = 1;
    m_bPrintSlgQ = 1;
    m_nAspect = 0;
    // Three curves on one page, which matches the three curve kinds switched on above while the
    // other curves are off.
    m_nCurveLayout = 3;
    m_bPrintDetailTable = 1;
    m_bColControlLoad = 1;
    m_bColLoad = 1;
    m_bColObsTime = 1;
    m_bColOilPressure = 1;
    m_bColInterval = 1;
    m_bColThisReading = 1;
    m_bColCumulative = 1;
    m_bColThisLevel = 1;
    m_bColRemarks = 0;
    m_bPrintSummaryTable = 1;
    // The same text as the first entry of the list below, so the default title is also one of the
    // titles offered.
    m_strTableTitle = QStringLiteral("单桩竖向抗压静载试验");
    // The order matters, because the first ten entries are matched to test kinds by index and the
    // custom entry has to stay last.
    m_vecTableTitles = {
        QStringLiteral("单桩竖向抗压静载试验"), QStringLiteral("单桩竖向抗拔静载试验"),
        QStringLiteral("岩石锚杆抗拔静载试验"), QStringLiteral("自平衡静载试验"),
        QStringLiteral("复合地基静载试验"),     QStringLiteral("浅层平板静载试验"),
        QStringLiteral("深层平板静载试验"),     QStringLiteral("原位试验-土层静载试验"),
        QStringLiteral("原位试验-岩基静载试验"), QStringLiteral("岩基荷载静载试验"),
        QStringLiteral("添加自定义"),
    };
    m_nSignOffMode = 0;
}

namespace {

// Gives the archive one call form for both directions. Each call handles one field and returns the
// object, so calls can be chained and run from left to right.
class StyleExchange {
public:
    explicit StyleExchange(CArchive& ar) : m_ar(ar) {}
    // Goes through int32_t to fix the stored width at four bytes. The overloads take plain
    // references, so a bool field does not fit any of them.
    StyleExchange& operator()(int& v)
    {
        if (m_ar.IsStoring()) {
            m_ar << int32_t(v);
        } else {
            int32_t x = 0;
            m_ar >> x;
            v = x;
        }
        return *this;
    }
    // Colours need their own overload, because an unsigned field cannot bind to an int reference.
    StyleExchange& operator()(unsigned& v)
    {
        if (m_ar.IsStoring()) {
            m_ar << uint32_t(v);
        } else {
            uint32_t x = 0;
            m_ar >> x;
            v = x;
        }
        return *this;
    }
    StyleExchange& operator()(float& v)
    {
        if (m_ar.IsStoring()) m_ar << v;
        else m_ar >> v;
        return *this;
    }
    StyleExchange& operator()(QString& v)
    {
        if (m_ar.IsStoring()) m_ar << v;
        else m_ar >> v;
        return *this;
    }

private:
    CArchive& m_ar;
};

} // namespace

// The sequence is the archive format: inserting, removing or swapping a field shifts the meaning
// of everything stored after it. m_bHeadsTied is not part of it, so loading leaves that flag as it
// was.
void PrintStyle::Serialize(CArchive& ar)
{
    StyleExchange x(ar);
    x(m_fMaxLineWidth)(m_fMinLineWidth)(m_strHeadFont);
    x(m_nSummaryHeadMode)(m_nDetailHeadMode)(m_nCurveHeadMode);
    x(m_nHeadFontSize)(m_nHeadRowHeight)(m_bPrintTestingUnit);
    x(m_bSummaryHeadBorder)(m_bDetailHeadBorder)(m_bCurveHeadBorder);
    x(m_crLoadLine)(m_nLoadLineKind)(m_fLoadLineWidth);
    x(m_crUnloadLine)(m_nUnloadLineKind)(m_fUnloadLineWidth);
    x(m_crPointFill)(m_bFilledPoints)(m_fPointDiameter)(m_nPictureFormat);
    x(m_crTitle)(m_strTitleFont)(m_nTitleFontSize);
    x(m_crScale)(m_strScaleFont)(m_nScaleFontSize);
    x(m_crAxis)(m_fAxisWidth)(m_bShowGrid)(m_nGridDensity);
    x(m_crMarkText)(m_strMarkFont)(m_nMarkFontSize);
    x(m_crMarkLine)(m_nMarkLineKind)(m_fMarkLineWidth)(m_nMarkSymbol);
    x(m_crBackground);
    x(m_nPaperSize)(m_fPaperWidth)(m_fPaperHeight)(m_nOrientation);
    x(m_nMarginTop)(m_nMarginBottom)(m_nMarginLeft)(m_nMarginRight)(m_nRowHeight);
    x(m_nPageNumberMode)(m_nPageNumberStyle)(m_nPageNumberPos)(m_nFirstPageNumber)(m_nTotalPages);
    x(m_bPrintHeader)(m_strHeader)(m_bPrintFooter)(m_strFooter);
    x(m_bSimpleSummary)(m_bLevelIncrement);
    // The s-lgt switch comes before the s-lgQ one here, and both are plain ints, so swapping them
    // would compile and exchange their values on loading.
    x(m_bPrintOtherCurves)(m_bPrintQs)(m_bPrintSlgt)(m_bPrintSlgQ);
    x(m_nAspect)(m_nCurveLayout);
    x(m_bPrintDetailTable);
    x(m_bColControlLoad)(m_bColLoad)(m_bColObsTime)(m_bColOilPressure)(m_bColInterval);
    x(m_bColThisReading)(m_bColCumulative)(m_bColThisLevel)(m_bColRemarks);
    x(m_bPrintSummaryTable)(m_strTableTitle);

    if (ar.IsStoring()) {
        // The count goes first, since loading has no other way to tell where the titles end and
        // the next field begins.
        ar << int32_t(m_vecTableTitles.size());
        for (const QString& title : m_vecTableTitles) ar << title;
    } else {
        int32_t count = 0;
        ar >> count;
        // Without this, loading eleven titles over the eleven defaults would leave twenty-two. A
        // count of zero leaves the list empty.
        m_vecTableTitles.clear();
        for (int32_t i = 0; i < count; ++i) {
            QString title;
            ar >> title;
            m_vecTableTitles.push_back(title);
        }
    }
    // Stored after the variable-length list, so it is read correctly only once exactly the counted
    // number of titles has been taken.
    x(m_nSignOffMode);
}
