#pragma once
// The node chooser behind the delete-node and restore-project dialogs: the device numbers of
// the application's network nodes, with the node addresses in a hidden list that follows the
// choice; after OK m_nAddress holds the chosen node's address.

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;

class CNodeChoiceDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDC_ADDRESS = 1010, IDC_DEVICE = 1163 };

    // freeOnly: offer only the nodes that no test is bound to.
    CNodeChoiceDlg(int idd, const QString& caption, const QString& text, bool freeOnly, QWidget* parent);

    // Fills the lists from the node table, then runs modally: IDOK or IDCANCEL. An installed
    // runner stands in for the user.
    int DoModal();
    void OnInitDialog();
    void OnOK();

    using Runner = std::function<int(CNodeChoiceDlg&)>;
    static void SetRunner(Runner runner);

    int m_nAddress = 0;
    QComboBox* m_comboDevice = nullptr;
    QComboBox* m_comboAddress = nullptr;

protected:
    // Last check of a chosen address; false keeps the dialog open.
    virtual bool AcceptAddress(int address);

private:
    bool m_bFreeOnly;
};
