#pragma once
// The report table-header editor of one header kind (0 summary table, 1 detail table,
// 2 curve page): ten rows of three slots, each a name label, a value box and a tick box.
// The user picks the item of a slot (or renames it, or types an own item), ticks the slots
// of the header, shows one to ten rows and keeps named modes, which go to the kind's mode
// file at once. On IDOK the caller takes m_arrHeadName, m_arrHeadValue and m_nLayout; the
// slot texts are left in the document for the next opening.

#include "report/tablehead.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class CVOK_QKIVDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CDLGTableHeadCustom : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 1999,
        IDC_SAVE_MODE = 100,
        IDC_REMOVE_ROW = 1005,
        IDC_MODE_LIST = 1162,
        IDC_DELETE_MODE = 1328,
        IDC_EDIT_MODE = 1329,
        IDC_ADD_ROW = 1355,
        IDC_RENAME = 2025,
    };
    static constexpr int kRows = 10;
    static constexpr int kColumns = 3;
    static constexpr int kSlots = kRows * kColumns;
    static constexpr int kInitialRows = 3;

    CDLGTableHeadCustom(CVOK_QKIVDoc* doc, int kind, QWidget* parent);

    // IDOK or IDCANCEL.
    int DoModal();
    QWidget* GetDlgItem(int id) const;

    // ---- handlers
    void OnClickItemLabel(int labelId);
    void OnKillFocusRename();
    void ApplyTicks();
    void OnSaveMode();
    void OnDeleteMode();
    void OnEditMode();
    void OnSelChangeMode();
    void OnAddRow();
    void OnRemoveRow();
    void OnOK();

    void CollectHeadItems();
    void RecomputeLayout();
    void MoveBottomControls(int dy);

    std::vector<QString> m_arrHeadName;
    std::vector<QString> m_arrHeadValue;
    std::vector<QString> m_arrItemName;
    std::vector<QString> m_arrItemValue;
    QString m_strModeName;
    HeadLayout m_nLayout{};
    int m_nRenameLabelId = 0;
    bool m_bEditMode = false;
    int m_nRows = kInitialRows;
    int m_nRowPitch = 0;
    std::array<int, kSlots> m_nEditId{};
    std::array<int, kSlots> m_nLabelId{};
    std::array<int, kSlots> m_nCheckId{};
    int m_nKind = 0;
    CVOK_QKIVDoc* m_pDoc = nullptr;

protected:
    // The item picker, the mode-name prompt and the duplicate prompt; tests answer them.
    virtual int RunPicker(const std::vector<QString>& items);
    virtual int AskModeName(QString* name);
    virtual int AskDuplicates();
    // Touch mode: the on-screen keyboard for a text field; true when it put a new text in.
    virtual bool EnterTextByTouch(QLineEdit* field, const QString& caption);

    void DoDataExchange(bool save);
    void OnInitDialog();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override { OnOK(); }

private:
    TableHead_Struct& Head() const;
    bool LoadModeFile();
    void SaveModeFile();
    // Ends an open in-place rename before slots are collected; false when its text is empty
    // and the rename stays open.
    bool EndOpenRename();
    bool RenameOpen() const;
    // Ticked slots among the shown rows.
    int ShownTickCount() const;
    void ShowModeControls(bool show);
    void FillModeList();
    void ShowRow(int row, bool show);
    // Exactly the rows up to the last one the layout ticks (at least one) are shown.
    void ShowRowsOf(const HeadLayout& layout);
    // The mode chosen in the list once an open rename has ended; null when none.
    const Data_SelDef_Head* SelectedModeAfterRename();
    void ResizeWindow(int dHeight, int dTop);
    void BuildControls();

    QLabel* label(int slot) const { return m_labels[size_t(slot)]; }
    QLineEdit* edit(int slot) const { return m_edits[size_t(slot)]; }
    QCheckBox* check(int slot) const { return m_checks[size_t(slot)]; }

    std::array<QLabel*, kSlots> m_labels{};
    std::array<QLineEdit*, kSlots> m_edits{};
    std::array<QCheckBox*, kSlots> m_checks{};
    QLineEdit* m_pRename = nullptr;
    QComboBox* m_pModeList = nullptr;
    std::vector<QWidget*> m_bottom;
    bool m_bInitDone = false;
    bool m_bInRename = false;
};

// Runs the editor modally for a kind of the document (parent may be null). On IDOK the
// confirmed names, values and layout are copied to the given places (any may be null).
int runTableHeadEditor(QWidget* parent, CVOK_QKIVDoc* doc, int kind,
                       std::vector<QString>* names = nullptr, std::vector<QString>* values = nullptr,
                       HeadLayout* layout = nullptr);
// Makes the output settings' header page open this editor from its "自定义表头" buttons.
void installTableHeadEditor();
