#pragma once
// The page-footer dialog (237) of the output settings. A change of its print check or position
// is announced to its parent's parent with the message 2051.

#include "print/ui/printheadfootdlg.h"

inline constexpr unsigned WM_PRINTSET_HEADFOOT = 2051;

class CPrintFootDlg : public CPrintHeadFootDlg {
    Q_OBJECT
public:
    enum : int { IDD = 237, IDC_PRINT = 1146, IDC_FONT = 1157 };
    explicit CPrintFootDlg(CPrintSetDlg* setDlg, QWidget* parent = nullptr);

    void OnPrintCheck() override;
    void OnSelchangeFooterAlign();

signals:
    // The message to the parent's parent (message, wParam, lParam).
    void messageSent(QObject* target, unsigned message, qint64 wParam, qint64 lParam);

private:
    void NotifyGrandParent();
};
