#pragma once
// One test kind with its list of standards; the table of all ten kinds is built in code,
// identically for every document, and never stored.

#include "document/expguifan.h"

#include <QString>

#include <array>
#include <vector>

class CExp {
public:
    static constexpr int kKindCount = 10;

    // Kind indexes, positions in the table.
    enum Kind {
        kCompression = 0, kUplift = 1, kAnchor = 2, kSelfBalanced = 3, kComposite = 4,
        kShallowPlate = 5, kDeepPlate = 6, kInSituSoil = 7, kInSituRock = 8, kRockFoundation = 9
    };

    // The ten kind names in table order.
    static const std::array<QString, kKindCount>& KindNames();
    // Position of a kind name (exact comparison), -1 when it is none of the ten.
    static int KindIndex(const QString& name);

    int m_nId = 0;
    QString m_strName;
    std::vector<CExpGuiFan> m_vecStandards;   // the custom entry "自定义" is last
};
