#pragma once
// The window of dialog 175 "GPS位置信息" on its record: the longitude and latitude edits.

#include <QDialog>

class CDlgGpsInfo;
class QLineEdit;

class CGpsInfoDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the record's position in the edits.
    CGpsInfoDialog(CDlgGpsInfo& record, QWidget* parent = nullptr);

    // Reads the edits back into the record and closes with OK.
    void OnOK();
    QLineEdit* Edit(int id) const;

private:
    CDlgGpsInfo& m_record;
};
