#pragma once
// Dialog 156: the run asks at the end of a level whether to go on to the next one, with the
// choice to stop asking.

#include "acquisition/ui/rundialogskit.h"

#include <QDialog>

class QCheckBox;

class CEnterNextLoad : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 156, IDC_TEXT = 1168, IDC_AUTO_NEXT = 1035 };

    explicit CEnterNextLoad(QWidget* parent = nullptr);
    // IDOK for "是", IDCANCEL for "否"; m_bAutoNext holds the check box afterwards.
    int DoModal();
    static void SetRunner(ModalRunner<CEnterNextLoad>::Runner runner) { ModalRunner<CEnterNextLoad>::Set(std::move(runner)); }

    int m_bAutoNext = 0;
    QCheckBox* m_checkAutoNext = nullptr;

protected:
    void done(int result) override;
};
