/*
 * Forwards the start choice's modal call to its own installed runner.
 */
#include "acquisition/startexptypedlg.h"

int CStartExpTypeDlg::DoModal() { return ModalRunner<CStartExpTypeDlg>::Run(*this); }

void CStartExpTypeDlg::SetRunner(Runner runner) { ModalRunner<CStartExpTypeDlg>::Set(std::move(runner)); }
