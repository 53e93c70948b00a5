#pragma once
// Dialog 172 "速度设置": the pump's loading and top-up speeds in percent (the third speed's
// row stays hidden). A speed is changed only when its box is ticked.

#include "acquisition/ui/rundialogskit.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;

// A speed text as the box takes it: non-digits count as 0, the value stops at 100, 0 is 10.
int PercentFromText(const QString& text);
// Digits only, 1 to 100.
bool IsValidPercent(const QString& text);

class CDlgSpeedSet : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 172,
        IDC_LOAD_SPEED_ON = 1210, IDC_TOPUP_SPEED_ON = 1211, IDC_PROMPT_SPEED_ON = 1212,
        IDC_LOAD_SPEED = 1213, IDC_TOPUP_SPEED = 1214, IDC_PROMPT_SPEED = 1215,
    };

    explicit CDlgSpeedSet(QWidget* parent = nullptr);
    int DoModal();
    static void SetRunner(ModalRunner<CDlgSpeedSet>::Runner runner) { ModalRunner<CDlgSpeedSet>::Set(std::move(runner)); }
    void OnInitDialog();
    // Checks the ticked speeds and the gap between them; closes with IDOK when they pass.
    void OnOK();

    int m_bLoadSpeed = 0;
    int m_bTopUpSpeed = 0;
    int m_bPromptSpeed = 0;
    QString m_strLoadSpeed;
    QString m_strTopUpSpeed;
    QString m_strPromptSpeed;
    QCheckBox* m_checkLoad = nullptr;
    QCheckBox* m_checkTopUp = nullptr;
    QCheckBox* m_checkPrompt = nullptr;
    QComboBox* m_comboLoad = nullptr;
    QComboBox* m_comboTopUp = nullptr;
    QComboBox* m_comboPrompt = nullptr;
};
