#pragma once
// Dialog 153 "组网": the port, the number of child nodes and the time limit of a wireless
// network formation. The main frame keeps one for its whole life: the values come from
// Config.ini once, when it is built, and what the user chooses lasts until the program ends.

#include "widgets/dialogext.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;

class CConnNetDlg : public CDialogExt {
    Q_OBJECT
public:
    enum {
        IDD = 153,
        IDC_LIMIT = 1010,        // time limit, hidden
        IDC_PORT = 1011,
        IDC_POINT_CHECK = 1035,  // "子节点个数"
        IDC_LIMIT_CHECK = 1036,  // "组网限时(秒):", hidden
        IDC_POINT = 1161,
    };
    static constexpr const char* kDefault = "NoFound";

    explicit CConnNetDlg(QWidget* parent = nullptr);

    // Fills the lists and shows the members; then runs modally (IDOK or IDCANCEL). An
    // installed runner stands in for the user.
    int DoModal();
    void OnInitDialog();
    // Takes the controls' values into the members.
    void UpdateData();
    void OnCheckClicked();

    using Runner = std::function<int(CConnNetDlg&)>;
    static void SetRunner(Runner runner);

    int m_bPoint = 0;
    int m_bLimitTime = 0;
    QString m_strPoint;
    QString m_strLimitTime;
    QString m_strPort;

    QCheckBox* m_checkPoint = nullptr;
    QCheckBox* m_checkLimit = nullptr;
    QComboBox* m_comboPoint = nullptr;
    QComboBox* m_comboLimit = nullptr;
    QComboBox* m_comboPort = nullptr;

protected:
    void OnOK() override;
};
