#pragma once
// Stands in the child frame where the main view will be: a plain page naming the document.

#include <QLabel>

class CVOK_QKIVDoc;

class CViewPlaceholder : public QLabel {
    Q_OBJECT
public:
    explicit CViewPlaceholder(CVOK_QKIVDoc* doc, QWidget* parent = nullptr);
    CVOK_QKIVDoc* GetDocument() const { return m_pDocument; }

private:
    CVOK_QKIVDoc* m_pDocument;
};
