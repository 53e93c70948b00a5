#pragma once
// Loading scheme and stability criteria of a test.

#include "platform/wintypes.h"
#include "settings/conversiondlg.h"

class CDataSetDlg {
public:
    int m_nStandard = 0;
    int m_nLoadInterval[9] = {5, 10, 15, 15, 15, 30, 30, 30, 30};
    int m_nUnloadInterval[9] = {};
    CConversionDlg m_conversion;
};
