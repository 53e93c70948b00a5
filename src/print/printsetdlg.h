#pragma once
// The output settings, held by the main frame for the whole run: the applied style (what
// charts, printing and exports use, and the only one archived), the copy saved when the
// dialog opens, and the working copy the dialog edits.

#include "print/printstyle.h"

class CArchive;

class CPrintSetDlg {
public:
    CPrintSetDlg();

    // The output settings' block, the last of the settings archive. Reading tolerates an
    // archive that ends before the block: everything keeps its value.
    void Serialize(CArchive& ar);

    PrintStyle m_applied;
    PrintStyle m_saved;
    PrintStyle m_working;
};
