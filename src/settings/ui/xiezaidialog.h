#pragma once
// The unloading-settings dialog ("卸载设置") on a CXieZai: nine reading intervals, the
// levels, the two holding times and the maximum rebound. OK refuses a rebound above the
// largest settlement; Cancel leaves the values as they were.

#include "settings/xiezai.h"

#include <QDialog>

class QLineEdit;

class CXieZaiDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_TIMING_FIRST = 1224,   // 1224..1232
        IDC_UNLOAD_TIME = 1233, IDC_LAST_LEVEL_TIME = 1234, IDC_LEVELS = 1235,
        IDC_MAX_REBOUND = 1003, IDC_REBOUND_RATE = 1004,
        IDC_MODE_REBOUND = 1236, IDC_MODE_RATE = 1237,
    };

    CXieZaiDialog(CXieZai& values, QWidget* parent = nullptr);

    int DoModal();
    QLineEdit* Edit(int id) const;
    // Values into the edits (false) or the edits into the values (true); a text that is no
    // number stops the taking with the library's message.
    bool UpdateData(bool save);

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CXieZai& m_rec;
    const CXieZai m_atOpen;
};
