#pragma once
// Menus 128 (no document active) and 129 (a document active) as data.

#include <QString>

#include <vector>

namespace res {

struct MenuItem {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    int id = 0;
    QString text;
    bool checked = false;     // check mark in the resource
    bool inactive = false;    // greyed in the resource
    std::vector<MenuItem> items;   // of a popup
};

// The popups of a menu bar resource; empty for an unknown id.
const std::vector<MenuItem>& menuResource(int id);

} // namespace res
