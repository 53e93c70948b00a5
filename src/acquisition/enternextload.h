#pragma once
// Dialog 156: the run asks at the end of a level whether to go on to the next one, with the
// choice to stop asking. The record of the answer; the window that asks is installed as its
// runner.

#include "acquisition/modalrunner.h"

class CEnterNextLoad {
public:
    enum { IDD = 156, IDC_TEXT = 1168, IDC_AUTO_NEXT = 1035 };
    using Runner = ModalRunner<CEnterNextLoad>::Runner;

    // IDOK for "是", IDCANCEL for "否"; m_bAutoNext holds the check box afterwards.
    int DoModal();
    static void SetRunner(Runner runner);

    int m_bAutoNext = 0;
};
