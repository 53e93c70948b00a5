/*
 * Connects five record types to their windows by giving each a runner that builds the matching
 * dialog on the record and returns its DoModal result.
 */
#include "acquisition/ui/rundialogs.h"

#include "acquisition/ui/enternextloaddialog.h"
#include "acquisition/ui/enterxiezaidialog.h"
#include "acquisition/ui/senseresultdialog.h"
#include "acquisition/ui/speedsetdialog.h"
#include "acquisition/ui/startexptypedialog.h"

namespace {

template <class Dialog, class Record>
void installDialog()
{
    Record::SetRunner([](Record& record) {
        // The dialog exists only during this call, so what the caller needs afterwards has to be
        // in the record.
        Dialog dialog(record);
        return dialog.DoModal();
    });
}

} // namespace

void installRunDialogs()
{
    installDialog<CStartExpTypeDialog, CStartExpTypeDlg>();
    installDialog<CSenseResultDialog, CSenseResult>();
    installDialog<CSpeedSetDialog, CDlgSpeedSet>();
    installDialog<CEnterNextLoadDialog, CEnterNextLoad>();
    installDialog<CEnterXieZaiDialog, CEnterXieZai>();
}
