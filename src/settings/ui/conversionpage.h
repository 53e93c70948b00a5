#pragma once
// What the four method pages of the jack-conversion dialog share: controls found by their
// ids, the data exchange of int and float members with their edits, the field text check,
// the key filters and touch entry through the keypad and the jack-count picker.

#include "settings/ui/fieldfilter.h"

#include <QHash>
#include <QWidget>

#include <initializer_list>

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

    // One check of a page's OK: when refused, its message shows and the page stays open.
    struct OkCheck {
        bool refused;
        const char* message;
    };
    // The checks in their order; false after the message of the first refused one.
    static bool Passes(std::initializer_list<OkCheck> checks);
    // The rows the pages share.
    static OkCheck JackCountCheck(int count) { return {count < 1, "请选择千斤顶数目!"}; }
    static OkCheck JackPressureCheck(float pa) { return {pa < 0.0001f, "请填写千斤顶压力值"}; }
    static OkCheck SensorPressureCheck(float pa) { return {pa < 0.0001f, "请填写传感器压强值"}; }
    static OkCheck ComputedJackPressureCheck(float force)
    {
        return {force < 0.0001f, "计算得到的千斤顶压强值等于或者小于零，请重新输入！"};
    }
    // The pressure sensor's A/D counts: a high count, above the low one (equal counts leave
    // no span to convert a count into a pressure).
    static bool AdCountsPass(int high, int low, const char* zeroMessage)
    {
        return Passes({{high == 0, zeroMessage},
                       {high < low, "ADH不应该比ADL小!"},
                       {high == low, "ADH不应该与ADL相等!"}});
    }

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
