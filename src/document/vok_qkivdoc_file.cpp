#include "vok_qkivdoc.h"

bool CVOK_QKIVDoc::OnNewDocument() { return false; }
bool CVOK_QKIVDoc::OnOpenDocument(const QString&) { return false; }
bool CVOK_QKIVDoc::OnSaveDocument(const QString&) { return false; }
bool CVOK_QKIVDoc::OnCloseDocument()
{
    emit closeRequested();
    return true;
}
void CVOK_QKIVDoc::OnFileSave() {}
void CVOK_QKIVDoc::OnFileSaveAs() {}
