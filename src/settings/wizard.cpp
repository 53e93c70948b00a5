/*
 * Copies the document's settings into the pages and passes the wizard to one runner shared by the
 * whole program, created on first use and replaced by SetRunner.
 */
#include "wizard.h"

#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"

namespace {
CWizard::Runner& runner()
{
    static CWizard::Runner installed;
    return installed;
}
}

void CWizard::SetRunner(Runner r) { runner() = std::move(r); }

void CWizard::SetDocument(CVOK_QKIVDoc* doc)
{
    m_pDoc = doc;
    m_initPage.CopySettings(doc->m_dlgInitSet);
    m_dataPage.CopySettings(doc->m_dlgDataSet);
    m_sensorPage.CopySettings(doc->m_dlgSensorSet);
}

int CWizard::DoModal() { return runner() ? runner()(*this) : IDCANCEL; }
