#pragma once
// The small dialog of the six self-balanced pile parameters, run on the project record's
// own InitSetAdd: OK takes the six edits into it, Cancel leaves it as it was.

#include "settings/initsetadd.h"
#include "widgets/dialogext.h"

class QLineEdit;

class CInitSetAddDialog : public CDialogExt {
    Q_OBJECT
public:
    enum ControlId {
        IDC_UPPER_LENGTH = 1021, IDC_MODULUS = 1020, IDC_DENSITY = 1019,
        IDC_RESISTANCE_RATIO = 1022, IDC_ADDED_WEIGHT = 1023, IDC_MIDDLE_LENGTH = 1024,
    };

    CInitSetAddDialog(InitSetAdd& record, QWidget* parent = nullptr);

    QLineEdit* Edit(int id) const;
    // Members into the edits (false) or the edits into the members (true); a text that is
    // no number stops the taking with the library's message.
    bool UpdateData(bool save);

    // A refused OK may have taken some edits already: Cancel puts the values back.
    void reject() override;

protected:
    void OnOK() override;

private:
    InitSetAdd& m_rec;
    const InitSetAdd m_atOpen;
};
