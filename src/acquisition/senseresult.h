#pragma once
// Dialog 162 "侦测结果": the gauges a detection found. The record of the findings; the
// window that shows them is installed as its runner.

#include "acquisition/modalrunner.h"

#include <array>

class CSenseResult {
public:
    enum { IDD = 162 };
    // Control ids of the check boxes "1#" .. "16#".
    static constexpr std::array<int, 16> kGaugeIds{1176, 1177, 1009, 1019, 1010, 1011, 1012, 1013,
                                                   1016, 1014, 1017, 1020, 1015, 1018, 1021, 1022};
    using Runner = ModalRunner<CSenseResult>::Runner;

    int DoModal();
    static void SetRunner(Runner runner);

    bool m_bDetected[16] = {};
};
