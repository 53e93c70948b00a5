#pragma once
// What the model needs of the application's document template: the open documents in
// opening order, and opening a document (new, or from a file).

#include <QString>

#include <vector>

class CVOK_QKIVDoc;

class IDocTemplate {
public:
    virtual ~IDocTemplate() = default;
    // The open documents, first opened first.
    virtual std::vector<CVOK_QKIVDoc*> GetDocuments() const = 0;
    // Opens the file into a new document with its window; an empty path makes a new test
    // (File New). Null when the document refused.
    virtual CVOK_QKIVDoc* OpenDocumentFile(const QString& pathName) = 0;
};
