/*
 * Keeps one workbook in memory from CreateWorkbook until ShowAndRelease saves it, hands it on and
 * drops it. Operations that take a sheet name look it up through SelectSheet, which leaves the
 * index in m_Worksheet for the work that follows. Most failures show a message and return 0, so
 * callers need not report them again.
 */
#include "report/officeexcel.h"

#include "platform/prompt.h"
#include "report/reportvalues.h"

#include <QFileInfo>

OfficeExcel::OfficeExcel() = default;
OfficeExcel::~OfficeExcel() = default;

int OfficeExcel::CreateWorkbook()
{
    m_Workbook = std::make_unique<office::XlsxBook>();
    m_Workbook->setDefaultRowHeight(13.5);
    m_Workbook->addSheet(QStringLiteral("Sheet1"));
    // No sheet is selected yet, so GetUsedRowCount gives 0 until a lookup succeeds.
    m_Worksheet = -1;
    return 1;
}

int OfficeExcel::SelectSheet(const QString& sheetName)
{
    // A failed lookup also discards the previous selection.
    m_Worksheet = m_Workbook ? m_Workbook->sheetIndex(sheetName) : -1;
    if (m_Worksheet < 0)
        AfxMessageBox(QStringLiteral("获取sheet失败!"), MB_OK);
    return m_Worksheet;
}

int OfficeExcel::SetCellText(QString sheetName, int row, int column, QString text)
{
    if (SelectSheet(sheetName) < 0)
        return 0;
    // Rows and columns count from 1.
    if (row < 1 || column < 1) {
        AfxMessageBox(QStringLiteral("获取range失败!"), MB_OK);
        return 0;
    }
    m_Workbook->setCell(m_Worksheet, row, column, text);
    return 1;
}

int OfficeExcel::InsertPicture(QString sheetName, QString fileName, float left, float top,
                               float width, float height)
{
    if (SelectSheet(sheetName) < 0)
        return 0;
    if (!m_Workbook->addPicture(m_Worksheet, fileName, left, top, width, height)) {
        AfxMessageBox(QStringLiteral("添加图片失败!"), MB_OK);
        return 0;
    }
    return 1;
}

int OfficeExcel::GetUsedRowCount()
{
    if (!m_Workbook || m_Worksheet < 0)
        return 0;
    return m_Workbook->usedRowCount(m_Worksheet);
}

QString OfficeExcel::GetVersion()
{
    return m_Workbook ? QString::fromLatin1(kVersion) : QString();
}

void OfficeExcel::ShowAndRelease()
{
    if (!m_Workbook)
        return;
    QString error;
    // An empty path counts as a failed save. Clearing the path afterwards lets the caller see that
    // no file was shown; the workbook is released either way.
    if (m_strShownFile.isEmpty() || !m_Workbook->save(m_strShownFile, &error)) {
        AfxMessageBox(QStringLiteral("Excel文件保存失败!") + error, MB_OK | MB_ICONWARNING);
        m_strShownFile.clear();
    } else {
        reportvalues::ShowReport(m_strShownFile);
    }
    m_Workbook.reset();
    m_Worksheet = -1;
}

int OfficeExcel::AddSheetAfter(QString sheetName)
{
    if (!m_Workbook || m_Workbook->sheetIndex(sheetName) < 0) {
        AfxMessageBox(QStringLiteral("新建工作薄失败!"), MB_OK);
        return 0;
    }
    // Starts one above the sheet count and moves on while the name is refused: with two sheets,
    // Sheet3 is tried first, then Sheet4.
    int n = m_Workbook->sheetCount() + 1;
    while (m_Workbook->addSheet(QStringLiteral("Sheet%1").arg(n)) < 0)
        ++n;
    return 1;
}

int OfficeExcel::GetSheetCount()
{
    return m_Workbook ? m_Workbook->sheetCount() : 0;
}

bool OfficeExcel::SaveAs(const QString& path)
{
    return m_Workbook && m_Workbook->save(path);
}
