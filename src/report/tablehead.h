#pragma once
// The report-header definitions of one header kind (summary table, detail table, curve
// page): the header in use, the custom header last confirmed in the table-header editor and
// the named modes the user saved there.

#include <QString>

#include <array>
#include <vector>

// Ten header rows of four ints: cells 0..2 are 1 where the row's slot holds an item, cell 3
// is the row's item count.
using HeadLayout = std::array<std::array<int, 4>, 10>;

// One named header mode.
struct Data_SelDef_Head {
    QString m_strName;
    std::vector<QString> m_itemNames;
    std::vector<QString> m_itemValues;   // parallel to m_itemNames
    HeadLayout m_layout{};

    bool operator==(const Data_SelDef_Head&) const = default;
};

struct TableHead_Struct {
    std::vector<QString> m_itemNames;
    std::vector<QString> m_itemValues;
    HeadLayout m_layout{};
    std::vector<QString> m_customNames;
    std::vector<QString> m_customValues;
    HeadLayout m_customLayout{};
    std::vector<Data_SelDef_Head> m_modes;

    bool operator==(const TableHead_Struct&) const = default;
};
