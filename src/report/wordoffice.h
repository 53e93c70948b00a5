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
#include "record/recordtypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct BM_valueStruct {
    BM_valueStruct(QString name, QString value) : name(std::move(name)), value(std::move(value)) {}
    QString name;    // key looked for inside bookmark names
    QString value;   // text put behind each bookmark whose name holds the key
};

class CVOK_QKIVDoc;
class IDocView;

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
    // Saves the report to m_strShownFile (the export chooses it) and hands it to the user's
    // word processor; again only after HideApp.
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
    // Documents.Item(index) (1-based, in the order the documents were made or opened) becomes
    // the active document; an index without a document: "Document获取失败!", FALSE.
    BOOL ActivateDocument(int index);
    void HideApp();
    // Closes the active document without saving; the document active before it takes its
    // place ("Document获取失败!" and FALSE when none is left).
    BOOL CloseActiveDocument();
    void RangeWholeStory();
    // Puts a picture of the current range on the clipboard.
    void CopyRangeAsPicture();
    // A .docx's body or a text file's lines at the selection.
    void InsertFile(QString path);
    void InsertHyperlink(QString address);
    // The block writer with a fixed project-information table in place of the report header.
    QString WriteBlockFixedHead(QString title, int blockKind, int blockNumber, IDocView* pView,
                                CVOK_QKIVDoc* pDoc);

    // ---- report tables (the V9 writers serve Word 2000's version "9.0")
    void WriteSummaryTable(std::vector<Ztable_Struct> rows, QString bookmarkName, CVOK_QKIVDoc* pDoc);
    void WriteSummaryTableV9(std::vector<Ztable_Struct> rows, QString bookmarkName, CVOK_QKIVDoc* pDoc);
    void WriteDetailTable(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                          std::vector<Data_Struct> readings, std::vector<Xtable_Struct> detailRows,
                          const char* channelInUse, const char* channelCodes, int channelCount,
                          QString bookmarkName, CVOK_QKIVDoc* pDoc);
    void WriteDetailTableV9(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                            std::vector<Data_Struct> readings, std::vector<Xtable_Struct> detailRows,
                            const char* channelInUse, const char* channelCodes, int channelCount,
                            QString bookmarkName, CVOK_QKIVDoc* pDoc);
    void WriteSelfBalancedDetailTable(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                                      std::vector<Data_Struct> readings,
                                      std::vector<Xtable_Struct> detailRows, const char* channelInUse,
                                      const int* directions, int channelCount, QString bookmarkName,
                                      CVOK_QKIVDoc* pDoc);
    void WriteSelfBalancedDetailTableV9(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                                        std::vector<Data_Struct> readings,
                                        std::vector<Xtable_Struct> detailRows,
                                        const char* channelInUse, const int* directions,
                                        int channelCount, QString bookmarkName, CVOK_QKIVDoc* pDoc);

    // ---- report body
    // Appends one block (1 summary, 2 detail, 3..7 curves) and returns its bookmark's name.
    QString WriteBlock(QString title, int blockKind, int blockNumber, IDocView* pView, CVOK_QKIVDoc* pDoc);
    QString WriteBlockWithHeader(QString title, int blockKind, int blockNumber, IDocView* pView,
                                 CVOK_QKIVDoc* pDoc);
    // The template's bookmark values from the working record's header cells (trimmed there).
    static std::vector<BM_valueStruct> BuildBookmarkValues(CVOK_QKIVDoc* pDoc);
    // The program folder, ending with the separator.
    static QString GetExeDirectory();

    // The version whose table numbering the report writers follow (not Word 2000's "9.0").
    static constexpr const char* kVersion = "16.0";

    bool m_app = false;                               // a document may be made
    std::shared_ptr<office::WordDocument> m_document;   // the active document
    office::WordDocument::Selection* m_selection = nullptr;
    office::WordRange m_range;
    office::WordTable m_table;
    office::WordCell m_cell;
    QString m_bookmark;                               // name of the current bookmark
    unsigned char m_bSkipPageBreak = 0;
    QString m_strVersion;
    QString m_strPath;                                // file the document was opened from or saved to
    QString m_strShownFile;
    bool m_bVisible = false;                          // Application.Visible

    // Application.Documents: every open document in the order made or opened, with the file
    // it belongs to and when it was last active.
    struct HeldDocument {
        std::shared_ptr<office::WordDocument> document;
        QString path;
        int activated = 0;
    };
    std::vector<HeldDocument> m_documents;

    // The columns of a detail table (worddetaillayout.h).
    struct DetailLayout;

private:
    void writeSummary(const std::vector<Ztable_Struct>& rows, const QString& bookmarkName,
                      CVOK_QKIVDoc* pDoc, bool v9);
    // The detail table's columns take the widths their texts need; a table too wide for the
    // page goes on landscape pages, and one too wide for those gets smaller type.
    void fitDetailToPage();
    // The detail table at the bookmark, filled and then fitted to its page.
    void writeDetail(const DetailLayout& layout, const std::vector<Data_Struct>& readings,
                     const QString& bookmarkName, CVOK_QKIVDoc* pDoc);
    void fillDetail(const DetailLayout& layout, const std::vector<Data_Struct>& readings,
                    const QString& bookmarkName, CVOK_QKIVDoc* pDoc);
    // Table.Cell(row, column) into m_cell, merged with (row2, column2) when given.
    office::WordCell headingCell(int row, int column, int row2 = 0, int column2 = 0);
    void headingText(int row, int column, const QString& text, int row2 = 0, int column2 = 0);
    // A data cell: Calibri 10.5, then the text.
    void dataText(int row, int column, const QString& text);
    void bindDocument(std::unique_ptr<office::WordDocument> doc);
    // A block's table below the selection: one row per line of items (each line's count of
    // the texts, one to a cell), then on curve blocks the level rows when the output
    // settings ask for them.
    void writeBlockTable(int blockKind, const std::vector<int>& lines, const std::vector<QString>& texts,
                         bool border, CVOK_QKIVDoc* pDoc);
    // One level row of the block's table: the label, then the values in perRow level cells.
    void writeLevelRow(int row, const QString& label, bool labelFont, const QStringList& values, int perRow,
                       CVOK_QKIVDoc* pDoc);
    // Checks the block kind (1 to 7) and goes to the end of the document, past a page break
    // for kind 6.
    void beginBlock(int blockKind);
    // The block's centred empty paragraph with its bookmark, then the page break if asked.
    QString addBlockBookmark(int blockKind, int blockNumber, bool pageBreak);
    // Makes a held document the active one: m_document, m_selection, m_range (the whole
    // document) and m_strPath follow it.
    void activate(HeldDocument& held);
    void rememberActive();
    // The active document; throws DispatchError when none is open.
    office::WordDocument& active() const;
    int m_nActivations = 0;
};
