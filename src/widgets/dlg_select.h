#pragma once
// Touch picker: up to 16 large buttons in place of a drop-down list. The caller sets
// m_rcTarget (screen rectangle of the combo box), the item texts and the caption, runs it,
// and acts when m_strResult is not empty. Items run down the columns, four to a column.

#include "platform/wintypes.h"

#include <QDialog>
#include <QString>

#include <array>

class QPushButton;

class CDlg_Select : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 185 };
    static constexpr int kItems = 16;
    // Control ids of items 1 to 16.
    static constexpr std::array<int, kItems> kButtonIds = {1007, 1008, 1009, 1001, 1002, 1003, 1013, 1014,
                                                           1015, 1073, 1077, 1081, 1070, 1074, 1078, 1082};

    explicit CDlg_Select(QWidget* parent = nullptr);

    // Nothing to do: the items are set afresh by the caller.
    void Reset() {}
    int DoModal();
    QPushButton* ItemButton(int index) const { return m_buttons[index]; }

    std::array<QString, kItems> m_strItems;
    QString m_szCaption;
    CRect m_rcTarget;
    QString m_strResult;
    std::array<bool, kItems> m_bEnabled;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnItem(int index);

    std::array<QPushButton*, kItems> m_buttons{};
};
