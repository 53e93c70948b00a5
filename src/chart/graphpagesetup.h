#pragma once
// The chart's page setup for printing, filled by the view from the output settings.

#include <QString>

struct GraphPageSetup_Struct {
    unsigned char bHeader = 0;
    QString strHeader;
    int nHeaderValue = 0;
    int nHeaderAlign = 0;      // 1 centre, 2 right, else left
    int nHeaderFontSize = 0;
    unsigned char bFooter = 0;
    QString strFooter;
    int nFooterValue = 0;
    int nFooterAlign = 0;
    int nFooterFontSize = 0;
    unsigned char bPageNumber = 0;
    int nPageNumberStyle = 0;
    int nPageNumberAlign = 0;
    int nMarginLeft = 0;       // mm
    int nMarginTop = 0;
    int nMarginRight = 0;
    int nMarginBottom = 0;
};
