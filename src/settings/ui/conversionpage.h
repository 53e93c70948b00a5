#pragma once
// What the four method pages of the jack-conversion dialog share: controls found by their
// ids, the data exchange of int and float members with their edits, the field text check,
// the key filters and touch entry through the keypad and the jack-count picker.

#include "settings/ui/fieldfilter.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CConversionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDC_JACK_COUNT = 1258;

    // A page of dialog template `templateId` with the group box `group`; `focusId` is the
    // id of the first control, the button that takes the focus when the page is created.
    CConversionPage(int templateId, const QString& group, int focusId, QWidget* parent);

    int TemplateId() const { return m_nTemplateId; }
    QWidget* Control(int id) const { return m_controls.value(id); }
    QLineEdit* Edit(int id) const;
    QCheckBox* Check(int id) const;
    QComboBox* Combo(int id) const;

    // Members to controls (false) or controls to members (true).
    virtual void UpdateData(bool save) = 0;
    // Replaces empty or non-numeric field texts by their reset texts.
    virtual void CheckFieldTexts() = 0;
    // Transfers the members into the controls and sets up the page, as on opening.
    virtual void OnInitDialog() = 0;

    // Field text check of one field; `full` also resets a text holding anything but digits
    // and '.' (a minus sign included).
    void CheckField(int id, const QString& resetText, bool full = true);

protected:
    QGroupBox* Group() const { return m_pGroup; }
    QGridLayout* Grid() const { return m_pGrid; }
    QLineEdit* MakeEdit(int id, CFieldFilter::Chars chars);
    QLabel* MakeLabel(int id, const QString& text);
    QCheckBox* MakeCheck(int id, const QString& text);
    QComboBox* MakeJackCountCombo();
    // Call when every control is made.
    void FinishControls();

    // Exchange in the class library's way: floats written with six significant digits, a
    // control written only when its text differs, numbers read with C's prefix rules.
    void ExchangeFloat(bool save, int id, float& value);
    void ExchangeInt(bool save, int id, int& value);
    void ExchangeCheck(bool save, int id, int& value);
    void ExchangeCheck(bool save, int id, bool& value);
    void SetEnabled(int id, bool enabled);
    void SetJackCountSelection(int count);

    // What leaving a field runs (focus loss, and after a keypad entry).
    virtual void OnFieldLeft(int id) { Q_UNUSED(id); }
    // False to refuse a keypad text for field id (the page shows its message).
    virtual bool AcceptKeypadText(int id, const QString& text)
    {
        Q_UNUSED(id);
        Q_UNUSED(text);
        return true;
    }
    // After the keypad text went into field id; by default what leaving the field runs.
    virtual void OnKeypadEntered(int id) { OnFieldLeft(id); }
    // After the jack-count picker set the list.
    virtual void OnJackCountPicked() {}

    CFieldFilter* m_pFilter;

private:
    void TouchEntry(QWidget* field);

    int m_nTemplateId;
    QHash<int, QWidget*> m_controls;
    QGroupBox* m_pGroup;
    QGridLayout* m_pGrid;
};
