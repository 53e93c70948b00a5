#pragma once
// Dialog 161 "卸载确认": after the last loading level the run asks whether to unload, by
// hand or electrically. The record of the answer; the window that asks is installed as its
// runner.

#include "acquisition/modalrunner.h"

class CEnterXieZai {
public:
    enum { IDD = 161, IDC_MANUAL = 1007, IDC_ELECTRIC = 1008, IDC_TEXT = 1175 };
    enum { kManual = 0, kElectric = 1 };
    using Runner = ModalRunner<CEnterXieZai>::Runner;

    int DoModal();
    static void SetRunner(Runner runner);
    // The mode taken with "是": m_bManual = manual chosen.
    void ChooseUnloadMode(int mode);

    int m_nUnloadMode = kManual;    // 0 "手动", 1 "电动"
    unsigned char m_bManual = 1;    // stays 1 when "否" closes the dialog
};
