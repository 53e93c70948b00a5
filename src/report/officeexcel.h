#pragma once
// The Excel workbook of one Excel export: one workbook with the sheet "Sheet1", cell texts,
// pictures, and at the end the finished workbook handed to the user's spreadsheet program.
// The summary and detail sheet writers are further operations of this class.

#include "platform/office/xlsxbook.h"
#include "record/recordtypes.h"

#include <QString>

#include <memory>
#include <vector>

class CVOK_QKIVDoc;

class OfficeExcel {
public:
    OfficeExcel();
    virtual ~OfficeExcel();

    int CreateWorkbook();
    int SetCellText(QString sheetName, int row, int column, QString text);
    int InsertPicture(QString sheetName, QString fileName, float left, float top, float width,
                      float height);
    int GetUsedRowCount();
    QString GetVersion();
    // Saves the workbook to m_strShownFile (the export chooses it) and hands it to the
    // user's spreadsheet program.
    void ShowAndRelease();
    int AddSheetAfter(QString sheetName);
    int GetSheetCount();

    // ---- sheet writers
    // The summary table from firstRow; 0 when the sheet is missing.
    int WriteSummarySheet(QString sheetName, std::vector<Ztable_Struct> levels, int firstRow,
                          CVOK_QKIVDoc* doc);
    // The detail table from firstRow; FALSE when the sheet is missing.
    int WriteDetailSheet(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                         QString sheetName, std::vector<Data_Struct> readings,
                         std::vector<Xtable_Struct> detailRows, const bool* channelInUse,
                         const char* channelCodes, int firstRow, CVOK_QKIVDoc* doc);

    // Writes the workbook to a file (what the user's Save does in the spreadsheet program).
    bool SaveAs(const QString& path);

    // Looks the sheet up into m_Worksheet; -1 and the message when the book has none of
    // that name.
    int SelectSheet(const QString& sheetName);

    // The version whose default row height (13.5 points) the export positions pictures by.
    static constexpr const char* kVersion = "12.0";

    std::unique_ptr<office::XlsxBook> m_Workbook;
    int m_Worksheet = -1;         // index of the sheet last looked up
    QString m_strShownFile;
};
