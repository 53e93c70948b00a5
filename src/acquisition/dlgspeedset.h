#pragma once
// Dialog 172 "速度设置": the pump's loading and top-up speeds in percent (the third speed's
// row stays hidden). A speed is changed only when its box is ticked. The record of the
// entries and their checks; the window that edits them is installed as its runner.

#include "acquisition/modalrunner.h"

#include <QString>

// A speed text as the box takes it: non-digits count as 0, the value stops at 100, 0 is 10.
int PercentFromText(const QString& text);
// Digits only, 1 to 100.
bool IsValidPercent(const QString& text);

class CDlgSpeedSet {
public:
    enum {
        IDD = 172,
        IDC_LOAD_SPEED_ON = 1210, IDC_TOPUP_SPEED_ON = 1211, IDC_PROMPT_SPEED_ON = 1212,
        IDC_LOAD_SPEED = 1213, IDC_TOPUP_SPEED = 1214, IDC_PROMPT_SPEED = 1215,
    };
    static constexpr int kPercentMax = 100;
    // The speeds the lists offer: 20, 30 .. 100.
    static constexpr int kLowestOffered = 20;
    static constexpr int kOfferedStep = 10;
    using Runner = ModalRunner<CDlgSpeedSet>::Runner;

    int DoModal();
    static void SetRunner(Runner runner);
    // The ticked speeds and the gap between them: the message of the first check that
    // fails, empty when they pass.
    QString CheckSpeeds() const;

    int m_bLoadSpeed = 0;
    int m_bTopUpSpeed = 0;
    int m_bPromptSpeed = 0;
    QString m_strLoadSpeed;
    QString m_strTopUpSpeed;
    QString m_strPromptSpeed;
};
