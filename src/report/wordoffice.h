#pragma once
// The Word report of one Word export: a document made from the report template, the
// selection, range, table and cell the report writers work through, bookmark filling,
// pictures, and at the end the saved report or the report handed to the user's word
// processor. The block and table writers are further operations of this class.
//
// A call the document refuses (a bookmark it lacks, a cell outside a table, a picture it
// cannot read, a path it cannot save to) throws office::DispatchError; the command that
// runs the export reports it.

#include "platform/office/worddocument.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

struct BM_valueStruct {
    BM_valueStruct(QString name, QString value) : name(std::move(name)), value(std::move(value)) {}
    QString name;    // key looked for inside bookmark names
    QString value;   // text put behind each bookmark whose name holds the key
};

class CWordOffice {
public:
    CWordOffice();
    virtual ~CWordOffice();

    // The template's path without its extension (".dotx" is tried, then the name as given),
    // or an empty text for a document without a template.
    BOOL CreateFromTemplate(QString templateName);
    BOOL CreateApplication();
    BOOL CreateDocuments();
    BOOL AddDocument(QString templateName);
    void FillBookmarks(std::vector<BM_valueStruct> entries);
    static int CountInUse(const char* flags, int n);
    void InsertPictureInRange(QString picturePath);
    void InsertPictureAtBookmark(QString picturePath, QString bookmarkName);
    void InsertScaledPictureAtBookmark(QString picturePath, QString bookmarkName,
                                       float widthFactor, float heightFactor);
    // Saves the report to a new file of the temporary folder and opens it in the user's
    // word processor (kept in m_strShownFile).
    void ShowApp();
    BOOL SaveAs(QString path);
    void Close(BOOL bQuit);

    // Operations no command calls.
    BOOL OpenFromFile(QString path);
    BOOL OpenDocument(QString path);
    BOOL Save();
    void TypeText(QString text);
    void TypeTextAfterParagraphs(QString text, int n);
    void AppendText(QString text);

    // The version whose table numbering the report writers follow (not Word 2000's "9.0").
    static constexpr const char* kVersion = "16.0";

    bool m_app = false;                               // a document may be made
    std::unique_ptr<office::WordDocument> m_document;
    office::WordDocument::Selection* m_selection = nullptr;
    office::WordRange m_range;
    office::WordTable m_table;
    office::WordCell m_cell;
    QString m_bookmark;                               // name of the current bookmark
    unsigned char m_bSkipPageBreak = 0;
    QString m_strVersion;
    QString m_strPath;                                // file the document was opened from or saved to
    QString m_strShownFile;

private:
    void bindDocument(std::unique_ptr<office::WordDocument> doc);
};
