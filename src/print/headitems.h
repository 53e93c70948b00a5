#pragma once
// The 23 project items a report header can carry, with their values taken from a test's
// settings. The table-header editor offers them and the header printing lays them out, so
// both build the list here.

#include <QString>

#include <vector>

class CVOK_QKIVDoc;

namespace headitems {

constexpr int kItemCount = 23;

// The names in their fixed order.
const std::vector<QString>& Names();
// The values of the document's test, parallel to Names().
std::vector<QString> Values(const CVOK_QKIVDoc& doc);

// Item 13 "承压板形状" from the diameter field, which holds the plate-shape code for plate
// tests: 0 square, 1 round, 2 other; any other value reads as square.
QString PlateShapeText(float code);

} // namespace headitems
