#pragma once
// Dialog 159 "开始实验": automatic or manual test, protection on or off. The record of the
// choice; the window that shows it is installed as its runner.

#include "acquisition/modalrunner.h"

class CStartExpTypeDlg {
public:
    enum { IDD = 159, IDC_MANUAL = 1007, IDC_AUTOMATIC = 1008, IDC_PROTECTION_ON = 1171, IDC_PROTECTION_OFF = 1172 };
    using Runner = ModalRunner<CStartExpTypeDlg>::Runner;

    int DoModal();
    static void SetRunner(Runner runner);

    int m_nStartType = 1;    // 1 automatic, 0 manual
    int m_nProtection = 1;   // 0 protection on, 1 off
};
