/*
 * Delegates showing the question and installing its window to ModalRunner.
 */
#include "acquisition/enternextload.h"

int CEnterNextLoad::DoModal() { return ModalRunner<CEnterNextLoad>::Run(*this); }

void CEnterNextLoad::SetRunner(Runner runner) { ModalRunner<CEnterNextLoad>::Set(std::move(runner)); }
