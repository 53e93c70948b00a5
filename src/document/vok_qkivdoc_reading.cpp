#include "document/vok_qkivdoc.h"

bool CVOK_QKIVDoc::AddReading(const bool inUse[16], Data_Struct reading, bool append)
{
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    m_WorkRecord.AddReading(inUse, reading, append);
    m_FileRecord.AddReading(inUse, reading, append);
    return true;
}

bool CVOK_QKIVDoc::RemoveLastReading()
{
    bool removed;
    {
        std::lock_guard<std::recursive_mutex> lock(m_recordLock);
        m_FileRecord.RemoveLastReading();
        removed = m_WorkRecord.RemoveLastReading();
    }
    emit readingsChanged();
    return removed;
}
