#pragma once
// One page of the output-settings dialog: a child window in the dialog's page area that
// edits the dialog's working style through data exchange. The page object lives only while
// its page is shown. The helpers build the page's controls with their ids as object names.

#include "print/printstyle.h"

#include <QString>
#include <QWidget>

#include <vector>

class CColorPicker;
class CPrintSetDialog;
class CPrintSpinButton;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class CPrintSetPage : public QWidget {
    Q_OBJECT
public:
    CPrintSetPage(CPrintSetDialog* parent, int templateId);

    int TemplateId() const { return m_nTemplateId; }
    // Fills the lists and shows the style; run again after the defaults are restored.
    virtual void OnInitDialog();
    // false when a typed number could not be read; the focus is then on that edit.
    bool UpdateData(bool save);
    // Data exchange, then a repaint of the dialog's miniature page.
    virtual void UpdatePreview(bool save);
    QWidget* GetDlgItem(int id) const;

protected:
    virtual void DoDataExchange(bool save) = 0;

    // ---- data exchange helpers (save: control -> field)
    void ddxCheck(bool save, int id, int& field);
    void ddxRadio(bool save, const std::vector<int>& ids, int& field);
    void ddxIndex(bool save, int id, int& field);
    void ddxComboText(bool save, int id, QString& field);
    void ddxText(bool save, int id, QString& field);
    void ddxInt(bool save, int id, int& field);
    void ddxFloat(bool save, int id, float& field);
    void ddxSpin(bool save, int id, int& field);

    // ---- control builders (a label goes before its control; in a form layout as the row's label)
    // With no layout the caller places the box (in a grid).
    QCheckBox* addCheck(QLayout* to, int id, const QString& text);
    QRadioButton* addRadio(QLayout* to, int id, const QString& text);
    QComboBox* addList(QLayout* to, int id, const QString& label = QString());
    QLineEdit* addEdit(QLayout* to, int id, const QString& label = QString());
    QSpinBox* addSpinEdit(QLayout* to, int id, const QString& label, int low, int high);
    CPrintSpinButton* addSpinButton(QLayout* to, int id);
    // An integer edit with its spin as buddy: a typed value is kept as typed (and committed
    // live once it reads as a number), the spin's steps stay within its range.
    QLineEdit* addBuddyEdit(QLayout* to, int editId, int spinId, const QString& label, int low, int high);
    void SetSpinRange(int spinId, int low, int high);
    QGroupBox* addGroup(QLayout* to, const QString& title, QLayout* inside);
    // A colour button whose picks go into the field.
    CColorPicker* addColor(QLayout* to, int id, unsigned PrintStyle::*field, const QString& label);
    // Shows the field's colour on the button (the button then notifies the page).
    void initColor(int id, unsigned PrintStyle::*field);
    // Fills a list afresh and selects the last entry equal to current, else the first.
    void fillList(int id, const std::vector<QString>& entries, const QString& current);
    void fillList(int id, const std::vector<QString>& entries, int selected);

    // Width edits: text change and spin step of a float field bounded by the style's
    // minimum and maximum line width.
    // In a form the row carries the label.
    void bindWidth(QLayout* to, int editId, int spinId, float PrintStyle::*field, const QString& label = QString());
    void OnWidthEdited(int editId, float PrintStyle::*field);
    void OnWidthStep(int step, float PrintStyle::*field);
    void OnBuddyStep(QLineEdit* edit, CPrintSpinButton* spin, int step);

    CPrintSetDialog* m_pParent;
    PrintStyle* m_pStyle;

private:
    int m_nTemplateId;
    bool m_bExchangeFailed = false;
};
