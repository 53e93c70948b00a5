#pragma once
// The window of dialog 156 on its record: "本级已结束，现在是否进入下一级？" with 是 and 否
// and the check box that stops the question.

#include "acquisition/enternextload.h"

#include <QDialog>

class QCheckBox;

class CEnterNextLoadDialog : public QDialog {
    Q_OBJECT
public:
    explicit CEnterNextLoadDialog(CEnterNextLoad& record, QWidget* parent = nullptr);
    // Shows the record's check box, then asks; IDOK for "是", IDCANCEL for "否".
    int DoModal();

    QCheckBox* m_checkAutoNext = nullptr;

protected:
    void done(int result) override;

private:
    CEnterNextLoad& m_record;
};
