/*
 * Runs one of two modal dialogs and writes the caller's text only after IDOK; the cell's rectangle
 * is handed to the keypad alone.
 */
#include "widgets/touchedit.h"

#include "platform/prompt.h"
#include "widgets/inputnumdlg.h"
#include "widgets/inputtimedlg.h"

bool touchEditCell(const CRect& screenRect, QString& text, bool isTimeColumn)
{
    if (isTimeColumn) {
        CInputTimeDlg dlg;
        if (dlg.DoModal() != IDOK) return false;
        text = dlg.m_strTime;
        return true;
    }
    CInputNumDlg keypad;
    keypad.m_rcTarget = screenRect;
    keypad.m_strValue.clear();
    keypad.m_strCaption.clear();
    if (keypad.DoModal() != IDOK) return false;
    text = keypad.m_strValue;
    return true;
}
