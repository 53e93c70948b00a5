// The document's report commands: readiness of the report headers, the Word report and the
// Excel workbook with the curve pictures, the enabling of the output commands, and the
// report upload.

#include "document/vok_qkivdoc.h"

#include "chart/graph.h"
#include "document/cmdui.h"
#include "document/idocview.h"
#include "platform/cnum.h"
#include "platform/office/dispatcherror.h"
#include "platform/office/documentopener.h"
#include "platform/prompt.h"
#include "report/officeexcel.h"
#include "report/ui/reportupload.h"
#include "report/reportvalues.h"
#include "report/ui/reportcharts.h"
#include "report/wordoffice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// The command numbers arrive from outside as plain ints and are matched in the two dispatch
// functions at the end, so the values must stay in step with the menus that send them.
enum ReportCommand { kExcelReport = 32829, kWordReport = 32830, kUploadReport = 33011 };
enum OutputCommand {
    kFileSave = 57603, kOutputSettings = 57606, kFilePrint = 57607, kFilePrintPreview = 57609,
    kPrintSummary = 32844, kPrintDetail = 32845, kFileSaveAs = 32898,
};

// The wait cursor and the frame's progress animation for the length of an export.
class ExportBusy {
public:
    explicit ExportBusy(int n)
    {
        if (CVOK_QKIVDoc::s_exportProgress) CVOK_QKIVDoc::s_exportProgress(n);
        // Without a GUI application there is no cursor to set. Override cursors stack, so m_cursor
        // remembers whether there is one to take off again.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor), m_cursor = true;
    }
    // Runs on each way out of the export, including early returns and exceptions, so neither
    // cursor nor animation is left on.
    ~ExportBusy()
    {
        if (m_cursor) QGuiApplication::restoreOverrideCursor();
        if (CVOK_QKIVDoc::s_exportProgress) CVOK_QKIVDoc::s_exportProgress(0);
    }

private:
    bool m_cursor = false;
};

// Picture k (1..6) of the report: the chart's file in the format of the applied style.
QString picturePath(const std::vector<CGraph*>& charts, int k, bool metafile)
{
    // k counts from 1 and the list from 0. A missing chart gives an empty path, which
    // pictureExists rejects.
    CGraph* g = charts[size_t(k - 1)];
    return g ? g->ReportPicturePath(metafile ? "emf" : "bmp") : QString();
}

bool pictureExists(const QString& path) { return !path.isEmpty() && QFile::exists(path); }

// A name that can stand as a file name.
QString fileStem(QString name)
{
    // Each character that Windows forbids in file names becomes an underscore: "A/B:1" turns into
    // "A_B_1".
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    name = name.trimmed();
    // A name that was empty or only blanks would leave no stem, so a fixed one takes its place.
    return name.isEmpty() ? u("试验报告") : name;
}

// Removes the pictures of an earlier export and has the charts draw theirs anew, showing the
// mean of the gauges in use; the files of the pictures that could not be written.
QStringList renderPictures(IDocView* view, const std::vector<CGraph*>& charts)
{
    // Clearing comes before drawing: the later existence checks then find only pictures of this
    // export. The selection is also reset before drawing, as the charts paint the selected gauges.
    CGraph::RemoveReportPictureFolder();
    if (view) {
        view->FillGaugeList();
        view->OnSelchangeGauge();
    }
    return reportvalues::RenderReportPictures(charts, false);
}

void curveTitles(const std::vector<CGraph*>& charts, QString titles[6])
{
    const char* defaults[6] = {"Q-s曲线", "s-lgQ曲线", "s-lgt曲线", "s-t曲线", "Q-t曲线", "lgQ-lgs曲线"};
    // The defaults are filled in first and stay when the first chart is missing; otherwise that
    // chart may replace all six.
    for (int i = 0; i < 6; ++i) titles[i] = u(defaults[i]);
    if (charts[0])
        charts[0]->GetCurveTitles(titles[0], titles[1], titles[2], titles[3], titles[4], titles[5]);
}

// A title up to its first "曲线".
QString curveName(const QString& title)
{
    // "Q-s曲线" gives "Q-s"; a title without the word gives an empty name.
    const int at = title.indexOf(u("曲线"));
    return at < 0 ? QString() : title.left(at);
}

QString joinedTitle(std::initializer_list<std::pair<bool, QString>> parts)
{
    QString out;
    // Parts switched off are skipped, and the common ending is added once at the end: Q-s and
    // s-lgt together give "Q-s、s-lgt曲线". With all parts off only the ending remains.
    for (const auto& [on, title] : parts) {
        if (!on) continue;
        if (!out.isEmpty()) out += u("、");
        out += curveName(title);
    }
    return out + u("曲线");
}

void warn(const char* text) { AfxMessageBox(u(text), MB_OK | MB_ICONWARNING); }

// Returns the path without its extension, from the first folder that holds either template format,
// or an empty string when neither folder has one.
QString templateName()
{
    const QString name = u("竖向静载模板");
    for (const QString& dir : {CWordOffice::GetExeDirectory(), QCoreApplication::applicationDirPath() + QLatin1Char('/')}) {
        const QString stem = dir + name;
        if (QFile::exists(stem + QStringLiteral(".dotx")) || QFile::exists(stem + QStringLiteral(".dot")))
            return stem;
    }
    return QString();
}

// The two-row table of three pictures: 2 x 18 cells with two wide cells a row for 3:2
// pictures (c = 3), 2 x 2 for 1:1 (c = 1).
int pictureTable(CWordOffice& w, const office::WordRange& at, int aspect)
{
    const bool wide = aspect == 0;
    w.m_table = w.m_document->AddTable(at, 2, wide ? 18 : 2);
    const int c = wide ? 3 : 1;
    if (wide)
        for (int r = 1; r <= 2; ++r) {
            // Merging renumbers the cells to the right, so the order counts. Cells 3 to 9 become
            // cell 3 and 12 cells remain; the old cells 10 to 16 are then numbers 4 to 10 and
            // become cell 4. The row ends with 6 cells: two narrow, two wide, two narrow.
            w.m_table.cell(r, c).merge(w.m_table.cell(r, c + 6));
            w.m_table.cell(r, c + 1).merge(w.m_table.cell(r, c + 7));
        }
    w.m_table.setBordersEnabled(false);
    w.m_table.setCellsVerticalAlignment(1);
    // Callers put their pictures in cells c and c + 1 of a row, so they need not know which table
    // was built.
    return c;
}

void pictureInCell(CWordOffice& w, int row, int column, const QString& path)
{
    if (!pictureExists(path)) return;   // a picture the chart did not write leaves its cell empty
    // Overwrites the writer's current cell and range, so a caller must not count on their earlier
    // values; the current table has to be set beforehand.
    w.m_cell = w.m_table.cell(row, column);
    w.m_range = w.m_cell.range();
    w.InsertPictureInRange(path);
}

void pageNumbers(CWordOffice& w, const PrintStyle& style)
{
    if (style.m_nPageNumberMode != 1) return;
    office::WordDocument::Selection& sel = *w.m_selection;
    // What is typed from here on goes to the view chosen by this call, until SeekView(0) at the
    // end returns to the text.
    w.m_document->SeekView(10);
    sel.SetAlignment(style.m_nPageNumberPos);
    static const char* const texts[5] = {" ", "..", "--", "第页", "第页 共页"};
    // A style outside 0 to 4 is treated as style 0, which keeps the index inside the table.
    const int s = style.m_nPageNumberStyle >= 0 && style.m_nPageNumberStyle <= 4 ? style.m_nPageNumberStyle : 0;
    sel.TypeText(u(texts[s]));
    // The caret goes back into the text just typed. In "--" one step left puts the number between
    // the dashes; in "第页 共页" four steps left put it after the first character.
    sel.MoveLeft(s == 4 ? 4 : 1);
    sel.AddField(33, QStringLiteral("PAGE  "), true);
    if (s == 4) {
        // From behind the page number, three steps pass "页", the blank and "共", so the page count
        // lands before the last "页".
        sel.MoveRight(3);
        sel.AddField(26, QStringLiteral("NUMPAGES  "), true);
    }
    w.m_document->SeekView(0);
}

} // namespace

QString CVOK_QKIVDoc::GetExeDirectory() { return CWordOffice::GetExeDirectory(); }

// The report goes beside the test file. An unsaved test or a folder that cannot be written to
// sends it to the user's documents folder, and if that cannot be had or created, to the home
// folder.
QString CVOK_QKIVDoc::ReportFilePath(const QString& suffix) const
{
    const QFileInfo file(GetPathName());
    QString folder = file.absolutePath();
    if (GetPathName().isEmpty() || !QFileInfo(folder).isWritable()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    }
    // The stem is the test file's name without its last suffix, so "a.b.dat" gives "a.b"; an
    // unsaved test uses the window title, which may hold characters a file name cannot.
    const QString stem = fileStem(GetPathName().isEmpty() ? GetTitle() : file.completeBaseName());
    return office::freeFileName(folder, stem, suffix);
}

// Puts a frozen copy of the work record and the view's pressures into the document for the length
// of an export. There is one place for each in the document, so snapshots must not overlap: the
// first to end would clear the data of the other.
CVOK_QKIVDoc::ReportSnapshot::ReportSnapshot(CVOK_QKIVDoc& doc) : m_doc(doc)
{
    int enabled[16];
    for (int i = 0; i < 16; ++i) enabled[i] = doc.m_dlgSensorSet.m_bEnable[i];
    // Held to the end of the constructor, so record and pressures belong to the same moment. The
    // mutex is recursive, so the thread holding it may lock it again in the calls below.
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    // Has to come before the copy, or the report would use the gauge selection of an earlier
    // state. It changes the work record itself.
    doc.m_WorkRecord.SetChannelsInUse(enabled);
    doc.m_pReportRecord = std::make_unique<const CTestRecord>(doc.m_WorkRecord);
    // Without a view the list stays empty and ShownPressures falls back to the stored values.
    if (IDocView* view = doc.GetFirstView()) doc.m_reportPressures = view->GetOilPressuresOfReadings();
}

CVOK_QKIVDoc::ReportSnapshot::~ReportSnapshot()
{
    // Both go together: ShownPressures takes the saved pressures whenever a report record is
    // present.
    m_doc.m_pReportRecord.reset();
    m_doc.m_reportPressures.clear();
}

// An empty path means that the report is shown to the user, not saved and closed.
void CVOK_QKIVDoc::OnWordReport() { ExportWordReport(QString()); }

// Works in passes: first a titled block for each table and curve group, then the bookmark values,
// the tables, the pictures and the page numbers. Later passes find their place by the block names
// from the first. A missing table or picture gives a warning and a false result, but the document
// is still finished; true means complete.
bool CVOK_QKIVDoc::ExportWordReport(QString savePath)
{
    IDocView* view = GetFirstView();
    if (!CheckReportHeads())
        return false;
    // The cover shows the test's settings: a file read back keeps its own first line
    // (the format header) in the record's header, not the project values.
    UpdateRecordHeader();
    // Taken after the header update, so the copy carries the updated header.
    const ReportSnapshot snapshot(*this);

    ExportBusy busy(10);
    const PrintStyle style = reportvalues::AppliedStyle();
    CWordOffice word;
    if (!word.CreateFromTemplate(templateName())) {
        AfxMessageBox(u("Word文档创建失败！"), MB_OK);
        return false;
    }
    bool complete = true;
    // An error from Word anywhere below ends the export in the handler at the bottom; the snapshot
    // and the busy display are cleaned up by their destructors.
    try {
        const std::vector<BM_valueStruct> values = CWordOffice::BuildBookmarkValues(this);
        word.m_document->SetBottomMargin(1.1356);
        // The header is laid out and filled in the view first, because WriteBlock is given that
        // view. The name it returns is the bookmark where the table or picture goes later; an
        // empty name counts as a failed block.
        const auto block = [&](const QString& title, int kind, const TableHead_Struct& head) {
            if (view) {
                view->LayoutReportHeader(head);
                view->FillHeaderValues();
            }
            const QString name = word.WriteBlock(title, kind, 1, view, this);
            reportvalues::ExportStep();
            return name;
        };
        // A name stays empty when its block is not written, and the later passes test for that.
        QString Z, X, Q, G, T, S;
        if (style.m_bPrintSummaryTable)
            Z = block(style.m_strTableTitle + u("汇总表"), 1, m_summaryHead);
        if (style.m_bPrintDetailTable)
            X = block(style.m_strTableTitle + u("记录表"), 2, m_detailHead);

        const std::vector<CGraph*> charts = reportvalues::ReportCharts(view);
        QString t[6];
        curveTitles(charts, t);
        const bool qs = style.m_bPrintQs, slgq = style.m_bPrintSlgQ, slgt = style.m_bPrintSlgt;
        // Layout 0 gives each curve its own block, 1 joins Q-s with s-lgt, 2 joins s-lgQ with
        // s-lgt, and 3 puts all three in one. The picture pass repeats this switch with the same
        // names, so a change in one needs the same change in the other.
        switch (style.m_nCurveLayout) {
        case 0:
            if (qs) Q = block(t[0], 3, m_curveHead);
            if (slgq) G = block(t[1], 4, m_curveHead);
            if (slgt) T = block(t[2], 5, m_curveHead);
            break;
        case 1:
            Q = block(joinedTitle({{qs, t[0]}, {slgt, t[2]}}), 3, m_curveHead);
            if (slgq) G = block(t[1], 4, m_curveHead);
            break;
        case 2:
            if (qs) Q = block(t[0], 3, m_curveHead);
            G = block(joinedTitle({{slgq, t[1]}, {slgt, t[2]}}), 4, m_curveHead);
            break;
        case 3:
            T = block(joinedTitle({{qs, t[0]}, {slgq, t[1]}, {slgt, t[2]}}), 5, m_curveHead);
            break;
        default:
            break;
        }
        if (style.m_bPrintOtherCurves)
            S = block(joinedTitle({{true, t[3]}, {true, t[4]}, {true, t[5]}}), 6, m_curveHead);

        // The values were collected before the blocks; they are filled in only now that the blocks
        // are in the document.
        word.FillBookmarks(values);
        // Version 9.0 has table writers of its own; all other versions share one set.
        const bool v9 = word.m_strVersion.compare(QStringLiteral("9.0"), Qt::CaseInsensitive) == 0;
        const CTestRecord& rec = ReportRecord();
        if (style.m_bPrintSummaryTable) {
            // Missing data is reported before a missing block. Either one makes the report
            // incomplete, yet the remaining parts are still written.
            if (rec.m_ztable.empty()) { warn("文件数据不正确!"); complete = false; }
            else if (Z.isEmpty()) { warn("文档初始化异常!"); complete = false; }
            else if (v9) word.WriteSummaryTableV9(rec.m_ztable, Z, this);
            else word.WriteSummaryTable(rec.m_ztable, Z, this);
        }
        if (style.m_bPrintDetailTable) {
            // Readings and result rows are used side by side, so lists of different length are
            // refused instead of being read past the end of the shorter.
            if (rec.m_data.empty() || rec.m_xtable.size() != rec.m_data.size()) {
                warn("文件数据不正确!");
                complete = false;
            } else if (X.isEmpty()) {
                warn("文档初始化异常!");
                complete = false;
            } else {
                const std::vector<int> load = reportvalues::Intervals(m_dlgDataSet.m_nLoadInterval, 9);
                const std::vector<int> unload = reportvalues::Intervals(m_dlgDataSet.m_nUnloadInterval, 9);
                char inUse[16];
                for (int i = 0; i < 16; ++i) inUse[i] = rec.m_inUse[i] ? 1 : 0;
                // The self-balanced table receives the gauge directions where the ordinary one
                // receives the gauge kinds.
                if (m_dlgInitSet.m_nTestType == 3) {
                    if (v9) word.WriteSelfBalancedDetailTableV9(load, unload, rec.m_data.vector(), rec.m_xtable, inUse,
                                                                m_dlgSensorSet.m_nDirection, 16, X, this);
                    else word.WriteSelfBalancedDetailTable(load, unload, rec.m_data.vector(), rec.m_xtable, inUse,
                                                           m_dlgSensorSet.m_nDirection, 16, X, this);
                } else {
                    if (v9) word.WriteDetailTableV9(load, unload, rec.m_data.vector(), rec.m_xtable, inUse,
                                                    rec.m_gaugeKind, 16, X, this);
                    else word.WriteDetailTable(load, unload, rec.m_data.vector(), rec.m_xtable, inUse,
                                               rec.m_gaugeKind, 16, X, this);
                }
            }
        }

        // A picture that could not be written is named to the user and marks the report
        // incomplete, but its absence does not stop the export.
        if (!reportvalues::TellUnwrittenPictures(renderPictures(view, charts))) complete = false;
        // The suffix follows the applied style, while each chart draws in the format of its own
        // style. The two have to agree, or the files are not found.
        const bool emf = style.m_nPictureFormat != 0;
        // The first entry is a filler so that p[1] to p[6] match the picture numbers from 1.
        const QString p[7] = {QString(), picturePath(charts, 1, emf), picturePath(charts, 2, emf),
                              picturePath(charts, 3, emf), picturePath(charts, 4, emf),
                              picturePath(charts, 5, emf), picturePath(charts, 6, emf)};
        office::WordDocument::Selection& sel = *word.m_selection;
        const auto endTrim = [&] {
            sel.EndKey();
            sel.MoveLeft(1);
            sel.Delete(1);
        };
        switch (style.m_nCurveLayout) {
        case 0:
            if (!Q.isEmpty() && pictureExists(p[1])) word.InsertPictureAtBookmark(p[1], Q);
            if (!G.isEmpty() && pictureExists(p[2])) word.InsertPictureAtBookmark(p[2], G);
            if (!T.isEmpty() && pictureExists(p[3])) word.InsertPictureAtBookmark(p[3], T);
            break;
        case 1:
            if (pictureExists(p[1]) && qs) {
                // One row with two cells: s-lgt on the left, Q-s on the right.
                word.m_table = word.m_document->AddTable(word.m_document->BookmarkRange(Q), 1, 2);
                if (slgt) pictureInCell(word, 1, 1, p[3]);
                pictureInCell(word, 1, 2, p[1]);
            }
            if (!G.isEmpty() && pictureExists(p[2]) && slgq) {
                word.m_table = word.m_document->AddTable(word.m_document->BookmarkRange(G), 2, 1);
                pictureInCell(word, 1, 1, p[2]);
            }
            endTrim();
            break;
        case 2:
            if (!Q.isEmpty() && pictureExists(p[1]) && qs) {
                word.m_table = word.m_document->AddTable(word.m_document->BookmarkRange(Q), 1, 1);
                pictureInCell(word, 1, 1, p[1]);
            }
            // One of the two pictures is enough to build the table; the cell of the other then
            // stays empty.
            if (pictureExists(p[2]) || pictureExists(p[3])) {
                word.m_table = word.m_document->AddTable(word.m_document->BookmarkRange(G), 1, 2);
                if (slgt) pictureInCell(word, 1, 1, p[3]);
                if (slgq) pictureInCell(word, 1, 2, p[2]);
            }
            endTrim();
            break;
        case 3:
            if (pictureExists(p[1])) {
                // Q-s goes top left, s-lgQ top right and s-lgt bottom left. With the wide table c
                // is 3, so those are cells (1,3), (1,4) and (2,3).
                const int c = pictureTable(word, word.m_document->BookmarkRange(T), style.m_nAspect);
                if (slgt) pictureInCell(word, 2, c, p[3]);
                if (slgq) pictureInCell(word, 1, c + 1, p[2]);
                if (qs) pictureInCell(word, 1, c, p[1]);
            }
            break;
        default:
            break;
        }
        // The three further curves go in together or not at all, since they share one table.
        if (style.m_bPrintOtherCurves && pictureExists(p[4]) && pictureExists(p[5]) && pictureExists(p[6])) {
            sel.SelectBookmark(S);
            sel.TypeParagraph();
            sel.MoveRight(1);
            // The table is placed at the selection, behind the new paragraph, and not at the
            // bookmark's own range as in the layouts above.
            word.m_range = sel.Range();
            const int c = pictureTable(word, word.m_range, style.m_nAspect);
            // Same arrangement as layout 3: s-t top left, Q-t top right, lgQ-lgs bottom left.
            pictureInCell(word, 2, c, p[6]);
            pictureInCell(word, 1, c + 1, p[5]);
            pictureInCell(word, 1, c, p[4]);
            sel.MoveLeft(1);
        }
        // Pictures not taken into the report are not left behind.
        CGraph::RemoveReportPictureFolder();
        reportvalues::ExportStep();

        // Left until the pictures are in, because it moves the selection out of the text.
        pageNumbers(word, style);
        // The upload passes a path and needs a finished, closed file there. Without a path the
        // user gets the document; its file name must be set before it is shown.
        if (!savePath.isEmpty()) {
            word.SaveAs(savePath);
            word.Close(TRUE);
        } else {
            word.m_strShownFile = ReportFilePath(QStringLiteral("docx"));
            word.ShowApp();
            word.Close(FALSE);
        }
    } catch (const office::DispatchError& e) {
        // The false result also keeps the upload from handing over a report that broke off midway.
        AfxMessageBox(u("Word报告生成失败：") + e.text(), MB_OK | MB_ICONWARNING);
        return false;
    }
    return complete;
}

// True means that the command was one of these three and has been carried out, whatever its
// outcome; false leaves it to the caller.
bool CVOK_QKIVDoc::OnReportCmdMsg(int id)
{
    switch (id) {
    case kWordReport: OnWordReport(); return true;
    case kExcelReport: OnExcelReport(); return true;
    case kUploadReport: OnUploadReport(); return true;
    default: return false;
    }
}

// True means that the item's state was set here; for an id not listed, ui is left untouched.
bool CVOK_QKIVDoc::OnReportUpdateCmdUI(CCmdUI* ui)
{
    switch (ui->m_nID) {
    case kWordReport: OnUpdateWordReport(ui); return true;
    case kExcelReport: OnUpdateExcelReport(ui); return true;
    case kFilePrint: OnUpdateFilePrint(ui); return true;
    case kFilePrintPreview: OnUpdateFilePrintPreview(ui); return true;
    case kOutputSettings: OnUpdateOutputSettings(ui); return true;
    case kPrintSummary: OnUpdatePrintSummaryTable(ui); return true;
    case kPrintDetail: OnUpdatePrintDetailTable(ui); return true;
    case kFileSaveAs: OnUpdateFileSaveAs(ui); return true;
    case kFileSave: OnUpdateFileSave(ui); return true;
    default: return false;
    }
}

// This command and the eight below follow one rule: they are greyed while a manual record is
// pending.
void CVOK_QKIVDoc::OnUpdateWordReport(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdateExcelReport(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdateFilePrint(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdateFilePrintPreview(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdateOutputSettings(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdatePrintSummaryTable(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdatePrintDetailTable(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdateFileSaveAs(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
void CVOK_QKIVDoc::OnUpdateFileSave(CCmdUI* ui) { ui->Enable(!IsManualRecordPending()); }
