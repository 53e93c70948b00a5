#include "appcontext.h"

#include "print/printsetdlg.h"

namespace {
CAppContext g_defaultContext;
CAppContext* g_context = &g_defaultContext;
}

CAppContext& AfxGetAppContext() { return *g_context; }
void AfxSetAppContext(CAppContext* context) { g_context = context ? context : &g_defaultContext; }

CPrintSetDlg& AfxGetOutputSettings()
{
    static CPrintSetDlg standIn;
    CPrintSetDlg* registered = AfxGetAppContext().m_pOutputSettings;
    return registered ? *registered : standIn;
}
