/*
 * Holds the fixed table of test kind names and looks up a name's position in it by linear search.
 */
#include "document/exp.h"

const std::array<QString, CExp::kKindCount>& CExp::KindNames()
{
    // The order must match the Kind enum, whose values index this table.
    static const std::array<QString, kKindCount> names = {
        QStringLiteral("单桩竖向抗压"), QStringLiteral("单桩竖向抗拔"), QStringLiteral("岩石锚杆抗拔"),
        QStringLiteral("自平衡"),       QStringLiteral("复合地基"),     QStringLiteral("浅层平板"),
        QStringLiteral("深层平板"),     QStringLiteral("原位试验-土层"), QStringLiteral("原位试验-岩基"),
        QStringLiteral("岩基荷载"),
    };
    return names;
}

int CExp::KindIndex(const QString& name)
{
    const auto& names = KindNames();
    for (int i = 0; i < kKindCount; ++i)
        if (names[i] == name)
            return i;
    return -1;
}
