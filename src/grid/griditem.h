#pragma once
// Item record of CGridCtrl::SetItem/GetItem: the mask chooses which fields are copied.

#include "grid/gridtypes.h"

#include <QFont>
#include <QString>

struct GridItem_Struct {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT nFormat = 0;
    QString strText;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    LPARAM lParam = 0;
    QFont lfFont;
};
