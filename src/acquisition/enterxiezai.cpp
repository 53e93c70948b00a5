/*
 * Passes the dialog to its installed runner and keeps m_bManual in step with the mode; unknown
 * modes become manual.
 */
#include "acquisition/enterxiezai.h"

int CEnterXieZai::DoModal() { return ModalRunner<CEnterXieZai>::Run(*this); }

void CEnterXieZai::SetRunner(Runner runner) { ModalRunner<CEnterXieZai>::Set(std::move(runner)); }

void CEnterXieZai::ChooseUnloadMode(int mode)
{
    m_nUnloadMode = mode == kElectric ? kElectric : kManual;
    m_bManual = m_nUnloadMode == kManual ? 1 : 0;
}
