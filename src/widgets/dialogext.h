#pragma once
// Modal dialog base that checks its input on OK: when Validate reports a fault, the dialog
// stays open, beeps and points at the faulty control with a balloon tip. Controls are found
// by their id, which is their objectName; the OK button carries the id IDOK ("1").
// Derived dialogs put their OK processing into OnOK, which runs only after a clean check.

#include "widgets/messagetip.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QPushButton;

class CDialogExt : public QDialog {
    Q_OBJECT
public:
    explicit CDialogExt(int nIDTemplate = 0, QWidget* parent = nullptr);
    ~CDialogExt() override;

    // Asked on every OK with the id -1 and an empty message. An override that finds a fault
    // stores the id of the control at fault and the text to show.
    virtual void Validate(int* pnCtrlID, QString* pstrMessage);

    // The control with this id, or null.
    QWidget* GetDlgItem(int nID) const;
    QPushButton* OkButton() const;
    // Runs the dialog modally: IDOK or IDCANCEL.
    int DoModal();

    int GetTemplateID() const { return m_nIDTemplate; }
    CMessageTip& Tip() { return m_tip; }
    QWidget* EnterCtrl() const { return m_pEnterCtrl; }

    // The OK check; false when a fault keeps the dialog open.
    bool CheckOK();
    void accept() override;

protected:
    // OK processing after a clean check; the base closes the dialog with IDOK.
    virtual void OnOK();
    // The simple beep that comes with the tip.
    virtual void MessageBeep();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nIDTemplate;
    CMessageTip m_tip;
    QPointer<QWidget> m_pEnterCtrl;
};
