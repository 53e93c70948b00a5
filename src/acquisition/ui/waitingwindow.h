#pragma once
// The waiting window of a long job: a modal progress window with the job's text, its steps
// and a cancel button, shown on the window thread while the job runs on its worker.

#include "acquisition/waitingjob.h"

// Shows the window until finished() is true; "取消" (the window's cancel) sets progress.cancel.
void ShowWaitingWindow(const waitingjob::Window& window, waitingjob::Progress& progress,
                       const std::function<bool()>& finished);
