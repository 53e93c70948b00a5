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
    // The custom header last confirmed in the editor for this kind in this document (its
    // name unused), and whether the used-header file has not taken it yet. Only this header
    // is ever written to the kind's used-header file.
    Data_SelDef_Head m_userHead;
    bool m_bUserHeadPending = false;
    std::vector<QString> m_customNames;
    std::vector<QString> m_customValues;
    HeadLayout m_customLayout{};
    std::vector<Data_SelDef_Head> m_modes;

    // Named mode n into the header in use; false when there is no such mode.
    bool UseMode(int n)
    {
        if (n < 0 || n >= int(m_modes.size())) return false;
        const Data_SelDef_Head& mode = m_modes[size_t(n)];
        m_itemNames = mode.m_itemNames;
        m_itemValues = mode.m_itemValues;
        m_layout = mode.m_layout;
        return true;
    }
    // The user's confirmed custom header into the header in use.
    void UseUserHead()
    {
        m_itemNames = m_userHead.m_itemNames;
        m_itemValues = m_userHead.m_itemValues;
        m_layout = m_userHead.m_layout;
    }
    // The header in use of another kind (保持表头一致): a copy to print, never this kind's
    // own custom header or modes.
    void UseHeadOf(const TableHead_Struct& other)
    {
        m_itemNames = other.m_itemNames;
        m_itemValues = other.m_itemValues;
        m_layout = other.m_layout;
    }

    bool operator==(const TableHead_Struct&) const = default;
};
