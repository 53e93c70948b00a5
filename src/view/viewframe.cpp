/*
 * Holds the application's one main-frame pointer, unowned and null until set.
 */
#include "view/viewframe.h"

namespace {

CViewFrame* g_pMainFrame = nullptr;

} // namespace

CViewFrame* CViewFrame::MainFrame() { return g_pMainFrame; }

void CViewFrame::SetMainFrame(CViewFrame* frame) { g_pMainFrame = frame; }
