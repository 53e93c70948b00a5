#include "record/testrecord.h"

#include <cstring>

CTestRecord::CTestRecord(CVOK_QKIVDoc* doc) : m_pDoc(doc)
{
    std::memset(m_gaugeKind, '0', sizeof m_gaugeKind);
}

void CTestRecord::AddLog(LogEntry_Struct) {}
void CTestRecord::SetChannelsInUse(const int flags[16])
{
    for (int i = 0; i < 16; ++i)
        m_inUse[i] = flags[i] != 0;
}
bool CTestRecord::IsSelfBalanced() const { return m_testType == QStringLiteral("自平衡"); }
bool CTestRecord::CountUpDownGauges(int& downCount, int& upCount) const
{
    downCount = upCount = 0;
    return false;
}
bool CTestRecord::HasUpAndDownGauges() const
{
    int d, u;
    return CountUpDownGauges(d, u);
}
void CTestRecord::ParseHeader() {}
bool CTestRecord::AddReading(const bool*, Data_Struct, bool) { return true; }
bool CTestRecord::RemoveLastReading() { return false; }
int CTestRecord::Recalculate() { return 0; }
int CTestRecord::RecalculateAll() { return 0; }
void CTestRecord::BuildGroupRows(int) {}
int MinutesBetween(const QString&, const QString&) { return 0; }
float RoundedMean(float mean) { return mean; }
