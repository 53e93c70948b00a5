/*
 * Gives the process one current application context and finds the test folder and output settings
 * through it, with a fallback for each.
 */
#include "appcontext.h"

#include "print/printsetdlg.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
CAppContext g_defaultContext;
CAppContext* g_context = &g_defaultContext;
}

QString CAppContext::TestFolder() const
{
    if (!m_strLastTestFolder.isEmpty() && QFileInfo(m_strLastTestFolder).isDir()) return m_strLastTestFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

CAppContext& AfxGetAppContext() { return *g_context; }
// The pointer is borrowed, so the context must stay alive while installed; null brings the default
// back.
void AfxSetAppContext(CAppContext* context) { g_context = context ? context : &g_defaultContext; }

CPrintSetDlg& AfxGetOutputSettings()
{
    // Built on the first call, even when a registered record is returned.
    static CPrintSetDlg standIn;
    CPrintSetDlg* registered = AfxGetAppContext().m_pOutputSettings;
    return registered ? *registered : standIn;
}
