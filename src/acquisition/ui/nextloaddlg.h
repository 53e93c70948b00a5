#pragma once
// Dialog 158 "设置下级荷载": the engineer sets the next level's load by hand (kN); it must
// lie above the current level's load.

#include "acquisition/ui/rundialogskit.h"

#include <QDialog>

class CVOK_QKIVDoc;
class QLineEdit;

class CNextLoadDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 158, IDC_NEXT_LOAD = 1167, IDC_DEFAULT_LOAD = 1168, IDC_MAX_LOAD = 1595 };

    explicit CNextLoadDlg(QWidget* parent = nullptr);
    ~CNextLoadDlg() override;
    // Shows the members in the fields, then runs the dialog.
    int DoModal();
    static void SetRunner(ModalRunner<CNextLoadDlg>::Runner runner) { ModalRunner<CNextLoadDlg>::Set(std::move(runner)); }
    // Takes the fields; closes with IDOK only when the next load lies above the current one.
    void OnOK();

    int m_nNextLoad = 0;
    int m_nMaxLoad = 0;
    int m_nDefaultNextLoad = 0;
    int m_nCurrentLoad = 0;        // no field: set by the caller
    QLineEdit* m_editNext = nullptr;
    QLineEdit* m_editMax = nullptr;
    QLineEdit* m_editDefault = nullptr;
};

// The next-level load command of a live test's frame: fills the dialog from the document's
// settings and level, runs it and, on OK, makes the next step land on the entered load.
// False when nothing changed.
bool SetNextLevelLoad(CVOK_QKIVDoc& doc, CNextLoadDlg& dlg);
