#pragma once
// The edit part of the drop-down list editor: hands the keys that end or leave the edit to the
// list, and ends the list's edit when it loses the focus.

#include <QLineEdit>

class CInPlaceList;

class CComboEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CComboEdit(CInPlaceList* list);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    CInPlaceList* m_pList;
};
