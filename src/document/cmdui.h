#pragma once
// The enabled state and check mark that a command-update handler gives one command. A
// handler that leaves the state alone keeps it enabled, as the class library does for a
// command that has a handler.

#include <QString>

class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}
    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(int check = 1) { m_nCheck = check; }
    void SetText(const QString& text) { m_strText = text; }

    int m_nID;
    bool m_bEnabled = true;
    int m_nCheck = -1;   // -1 untouched, 0 clear, 1 set
    QString m_strText;   // empty: untouched
};
