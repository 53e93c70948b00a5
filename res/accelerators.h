#pragma once
// Accelerator table 128: key sequences and the commands they raise.

#include <QKeySequence>

#include <vector>

namespace res {

struct Accelerator {
    QKeySequence key;
    int id;
};

const std::vector<Accelerator>& acceleratorTable();

} // namespace res
