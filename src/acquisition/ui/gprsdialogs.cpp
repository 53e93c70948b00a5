/*
 * Gives the GPRS records the runners that open their windows. runDialog builds the dialog on the
 * stack around the caller's own record, so what the dialog stores is there when the runner
 * returns.
 */
#include "acquisition/ui/gprsdialogs.h"

#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprsportdialog.h"
#include "acquisition/gprsregister.h"
#include "acquisition/ui/gpsinfodialog.h"
#include "acquisition/ui/gprsportchoicedialog.h"
#include "acquisition/ui/gprsregisterdialog.h"
#include "acquisition/ui/rundialogskit.h"
#include "acquisition/ui/waitingwindow.h"

namespace {

template <class Dialog, class Record>
int runDialog(Record& record, QWidget* parent)
{
    Dialog dialog(record, parent);
    return ExecDialog(dialog);
}

} // namespace

void installGprsDialogs(std::function<QWidget*()> frame)
{
    CGPRSPort::SetRunner([frame](CGPRSPort& record) {
        // frame is asked at each opening, not at installation, so it may be installed before its
        // window exists; an empty function gives no parent.
        return runDialog<CGprsPortDialog>(record, frame ? frame() : nullptr);
    });
    CGPRSREGISTER::SetRunner([](CGPRSREGISTER& record) { return runDialog<CGprsRegisterDialog>(record, nullptr); });
    CDlgGpsInfo::SetRunner([](CDlgGpsInfo& record) { return runDialog<CGpsInfoDialog>(record, nullptr); });
    waitingjob::SetRunner(ShowWaitingWindow);
}
