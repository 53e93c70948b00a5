#include "print/printstyle.h"

void PrintStyle::SetDefaults()
{
    m_fSpare1 = 4.0f;
    m_fSpare2 = 0.1f;
    m_strHeadFont = QStringLiteral("宋体");
    m_nSummaryHeadMode = 0;
    m_nDetailHeadMode = 0;
    m_nCurveHeadMode = 0;
    m_nHeadFontSize = 16;
    m_nHeadRowHeight = 0;
    m_bPrintTestingUnit = 0;
    m_bSummaryHeadBorder = 0;
    m_bDetailHeadBorder = 0;
    m_bCurveHeadBorder = 0;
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
    m_strTableTitle = QStringLiteral("单桩竖向抗压静载试验");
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
