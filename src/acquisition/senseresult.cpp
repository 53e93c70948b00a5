/*
 * Forwards the detection result's modal call to its installed runner.
 */
#include "acquisition/senseresult.h"

int CSenseResult::DoModal() { return ModalRunner<CSenseResult>::Run(*this); }

void CSenseResult::SetRunner(Runner runner) { ModalRunner<CSenseResult>::Set(std::move(runner)); }
