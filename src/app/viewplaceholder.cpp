/*
 * Shows the document's path as centred text on a plain page and sets it again whenever the
 * document signals a title change.
 */
#include "app/viewplaceholder.h"

#include "document/vok_qkivdoc.h"

CViewPlaceholder::CViewPlaceholder(CVOK_QKIVDoc* doc, QWidget* parent) : QLabel(parent), m_pDocument(doc)
{
    setObjectName(QStringLiteral("viewPlaceholder"));
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setText(doc->GetPathName());
    connect(doc, &CVOK_QKIVDoc::titleChanged, this, [this] { setText(m_pDocument->GetPathName()); });
}
