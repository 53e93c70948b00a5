#pragma once
// The installable runner behind a run record's DoModal: the program installs the dialog
// that edits the record, tests install answers. Without one the answer is IDCANCEL.

#include "platform/prompt.h"

#include <functional>

template <class Record>
class ModalRunner {
public:
    using Runner = std::function<int(Record&)>;
    static void Set(Runner runner) { slot() = std::move(runner); }
    static bool IsSet() { return static_cast<bool>(slot()); }
    // IDOK or IDCANCEL as the installed runner answers.
    static int Run(Record& record) { return slot() ? slot()(record) : IDCANCEL; }

private:
    static Runner& slot()
    {
        static Runner installed;
        return installed;
    }
};
