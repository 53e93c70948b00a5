#pragma once
// Project information and test kind of a test.

#include "settings/initsetadd.h"

#include <QString>

class CInitSetDlg {
public:
    int m_nTestType = 0;
    QString m_strTestType;
    QString m_strPileNo;
};
