#include "vok_qkivdoc.h"

namespace {
int g_documentCounter = 0;
}

CVOK_QKIVDoc::CVOK_QKIVDoc() : m_WorkRecord(this), m_FileRecord(this), m_nDocSerial(++g_documentCounter)
{
    InitStandards();
}

CVOK_QKIVDoc::~CVOK_QKIVDoc() = default;

void CVOK_QKIVDoc::SetTitle(const QString& title)
{
    m_strTitle = title;
    emit titleChanged(title);
}
