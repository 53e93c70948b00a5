#include "appcontext.h"

namespace {
CAppContext g_defaultContext;
CAppContext* g_context = &g_defaultContext;
}

CAppContext& AfxGetAppContext() { return *g_context; }
void AfxSetAppContext(CAppContext* context) { g_context = context ? context : &g_defaultContext; }
