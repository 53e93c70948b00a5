// The document's report headers: the named-mode and used-header files of the three header
// kinds, and making a kind's header ready for output from its chosen header format.

#include "document/vok_qkivdoc.h"

#include "document/appcontext.h"
#include "document/idocview.h"
#include "platform/prompt.h"
#include "platform/programdir.h"
#include "print/printsetdlg.h"
#include "report/reportheadfile.h"

#include <QDir>

namespace {

// Ties one header kind to its members and files through pointers to members, so the helpers below
// serve the three kinds with one body: doc.*kind.head is that kind's header in the given document.
struct HeadKind {
    TableHead_Struct CVOK_QKIVDoc::*head;
    int PrintStyle::*format;
    const char* modesFile;
    const char* usedFile;
    const char* missingMessage;
};

const HeadKind kSummary{&CVOK_QKIVDoc::m_summaryHead, &PrintStyle::m_nSummaryHeadMode,
                        "VOK_QKIV_ZBHead.dat", "VOK_QKIV_ZBUsedHead.dat",
                        "您选择的是自定义表头模式，请先自定义一个总表表头!"};
const HeadKind kDetail{&CVOK_QKIVDoc::m_detailHead, &PrintStyle::m_nDetailHeadMode,
                       "VOK_QKIV_XBHead.dat", "VOK_QKIV_XBUsedHead.dat",
                       "您选择的是自定义表头模式，请先自定义一个详表表头!"};
const HeadKind kCurve{&CVOK_QKIVDoc::m_curveHead, &PrintStyle::m_nCurveHeadMode,
                      "VOK_QKIV_QXHead.dat", "VOK_QKIV_QXUsedHead.dat",
                      "您选择的是自定义表头模式，请先自定义一个曲线表头!"};

QString fileOf(const char* name) { return programFile(QString::fromUtf8(name)); }

// Header formats of the header page.
enum HeadFormat { kGeneralFormat = 0, kDetailedFormat = 1, kCustomFormat = 2 };

struct StandardHead {
    // The order here is the print order, and it has to fit the layout: the last numbers of the
    // layout's lines add up to the item count, 2 + 3 = 5 for the general heads and 16 for the
    // detailed ones.
    std::vector<int> items;     // indexes into the full item list
    HeadLayout layout;
};

// Styles 0 and 1 are the general header for pile and other tests, 2 and 3 the detailed one. The
// index is not checked here, so callers must pass 0 to 3, as BuildStandardHead makes sure.
const StandardHead& standardHead(int style)
{
    static const HeadLayout general = {{{1, 1, 0, 2}, {1, 1, 1, 3}}};
    static const HeadLayout detailed = {{{1, 1, 0, 2}, {1, 1, 1, 3}, {1, 1, 1, 3}, {1, 1, 0, 2},
                                         {1, 0, 0, 1}, {1, 1, 0, 2}, {1, 0, 0, 1}, {1, 0, 0, 1},
                                         {1, 0, 0, 1}, {0, 0, 0, 0}}};
    static const StandardHead heads[4] = {
        {{0, 2, 6, 8, 4}, general},
        {{0, 3, 6, 10, 11}, general},
        {{0, 2, 8, 4, 6, 7, 13, 9, 14, 15, 16, 17, 18, 19, 20, 21}, detailed},
        {{0, 3, 11, 12, 6, 7, 13, 9, 14, 15, 16, 17, 18, 19, 20, 21}, detailed},
    };
    return heads[style];
}

int appliedFormat(int PrintStyle::*field)
{
    return AfxGetOutputSettings().m_applied.*field;
}

bool saveModes(CVOK_QKIVDoc& doc, const HeadKind& kind, QString* reason)
{
    return doc.WriteHeadModesFile(fileOf(kind.modesFile), doc.*kind.head, reason);
}

bool loadModes(CVOK_QKIVDoc& doc, const HeadKind& kind)
{
    return doc.ReadHeadModesFile(fileOf(kind.modesFile), &(doc.*kind.head));
}

bool saveUsed(CVOK_QKIVDoc& doc, const HeadKind& kind, QString* reason = nullptr)
{
    const TableHead_Struct& head = doc.*kind.head;
    // A header without items is stored as an empty file, which replaces whatever header the file
    // held before.
    if (head.m_itemNames.empty())
        return ReportHeadFile::writeFile(fileOf(kind.usedFile), QByteArray(), reason);
    return doc.WriteUsedHeadFile(fileOf(kind.usedFile), head, reason);
}

bool loadUsed(CVOK_QKIVDoc& doc, const HeadKind& kind)
{
    return doc.ReadUsedHeadFile(fileOf(kind.usedFile), &(doc.*kind.head));
}

// The header confirmed in this document that the used-header file could not take yet goes
// there now; true when it still cannot, and it prints from memory.
bool printsUnstoredUserHead(CVOK_QKIVDoc& doc, const HeadKind& kind)
{
    TableHead_Struct& head = doc.*kind.head;
    if (!head.m_bUserHeadPending)
        return false;
    // The confirmed header has to become the current one first, because saveUsed writes the
    // current items, and an earlier prepare may have put a standard header there.
    head.UseUserHead();
    head.m_bUserHeadPending = !saveUsed(doc, kind);
    // After a successful write this is false, and prepare goes on to read the header back from the
    // file.
    return head.m_bUserHeadPending;
}

const HeadKind& headKind(int kind)
{
    // Values other than 0 and 1 all mean the curve header.
    return kind == 0 ? kSummary : kind == 1 ? kDetail : kCurve;
}

// Fills the kind's header from the applied format and returns false, after a message, when a named
// mode or custom header cannot be had. m_bPileTest must be up to date before the call.
bool prepare(CVOK_QKIVDoc& doc, const HeadKind& kind)
{
    const int format = appliedFormat(kind.format);
    TableHead_Struct& head = doc.*kind.head;
    const bool pile = doc.m_bPileTest == 1;
    if (format == kGeneralFormat || format == kDetailedFormat) {
        // For example, the detailed format on a test that is not a pile test gives 1 * 2 + 1 =
        // style 3.
        doc.BuildStandardHead(&head, format * 2 + (pile ? 0 : 1));
        return true;
    }
    // A negative format counts as success and leaves the header as it is.
    if (format < kGeneralFormat)
        return true;
    // A named mode is taken from the modes file. The custom header is the one last confirmed
    // in any document: the used-header file keeps it.
    if (format > kCustomFormat) {
        loadModes(doc, kind);
        // Named modes follow the custom format, so format 3 is mode 0 and format 4 is mode 1.
        if (head.UseMode(format - kCustomFormat - 1))
            return true;
    } else if (printsUnstoredUserHead(doc, kind) || loadUsed(doc, kind)) {
        // The order matters: loadUsed clears the current items before it reads, so it must not run
        // while the header exists in memory only.
        return true;
    }
    AfxMessageBox(QString::fromUtf8(kind.missingMessage), MB_OK);
    return false;
}

} // namespace

bool CVOK_QKIVDoc::WriteHeadModesFile(QString path, TableHead_Struct head, QString* reason)
{
    return ReportHeadFile::writeFile(path, ReportHeadFile::modesBytes(head), reason);
}

bool CVOK_QKIVDoc::ReadHeadModesFile(QString path, TableHead_Struct* head)
{
    // Cleared before the read, so a file that cannot be read leaves an empty list and not the
    // modes of an earlier load.
    head->m_modes.clear();
    QByteArray bytes;
    if (!ReportHeadFile::readFile(path, bytes))
        return false;
    // The parse result is not passed on: true means that the file was read, whereas
    // ReadUsedHeadFile also reports whether its content parsed.
    ReportHeadFile::parseModes(bytes, head->m_modes);
    return true;
}

bool CVOK_QKIVDoc::WriteUsedHeadFile(QString path, TableHead_Struct head, QString* reason)
{
    return ReportHeadFile::writeFile(path, ReportHeadFile::usedBytes(head), reason);
}

bool CVOK_QKIVDoc::ReadUsedHeadFile(QString path, TableHead_Struct* head)
{
    head->m_itemNames.clear();
    head->m_itemValues.clear();
    QByteArray bytes;
    if (!ReportHeadFile::readFile(path, bytes))
        return false;
    return ReportHeadFile::parseUsed(bytes, head->m_itemNames, head->m_itemValues,
                                     head->m_layout);
}

// Takes over a header confirmed by the user, makes it current and stores it at once. If the write
// fails, the header stays pending in memory and the next prepare with the custom format tries to
// store it again.
void CVOK_QKIVDoc::KeepUserHead(int kind, std::vector<QString> names, std::vector<QString> values,
                                HeadLayout layout)
{
    const HeadKind& k = headKind(kind);
    TableHead_Struct& head = this->*k.head;
    // Kept apart from the current items, which BuildStandardHead overwrites, so the header can be
    // brought back while it is still pending.
    head.m_userHead.m_itemNames = std::move(names);
    head.m_userHead.m_itemValues = std::move(values);
    head.m_userHead.m_layout = layout;
    head.UseUserHead();
    QString reason;
    head.m_bUserHeadPending = !saveUsed(*this, k, &reason);
    if (head.m_bUserHeadPending)
        AfxMessageBox(QStringLiteral("自定义表头无法保存到文件\"%1\"，它只用于本次的输出。\n%2")
                          .arg(QDir::toNativeSeparators(fileOf(k.usedFile)), reason),
                      MB_OK | MB_ICONEXCLAMATION);
}

bool CVOK_QKIVDoc::SaveSummaryHeadFile(QString* reason) { return saveModes(*this, kSummary, reason); }
bool CVOK_QKIVDoc::SaveDetailHeadFile(QString* reason) { return saveModes(*this, kDetail, reason); }
bool CVOK_QKIVDoc::SaveCurveHeadFile(QString* reason) { return saveModes(*this, kCurve, reason); }
bool CVOK_QKIVDoc::LoadSummaryHeadFile() { return loadModes(*this, kSummary); }
bool CVOK_QKIVDoc::LoadDetailHeadFile() { return loadModes(*this, kDetail); }
bool CVOK_QKIVDoc::LoadCurveHeadFile() { return loadModes(*this, kCurve); }
bool CVOK_QKIVDoc::SaveSummaryUsedHeadFile() { return saveUsed(*this, kSummary); }
bool CVOK_QKIVDoc::SaveDetailUsedHeadFile() { return saveUsed(*this, kDetail); }
bool CVOK_QKIVDoc::SaveCurveUsedHeadFile() { return saveUsed(*this, kCurve); }
bool CVOK_QKIVDoc::LoadSummaryUsedHeadFile() { return loadUsed(*this, kSummary); }
bool CVOK_QKIVDoc::LoadDetailUsedHeadFile() { return loadUsed(*this, kDetail); }
bool CVOK_QKIVDoc::LoadCurveUsedHeadFile() { return loadUsed(*this, kCurve); }
bool CVOK_QKIVDoc::PrepareSummaryHead() { return prepare(*this, kSummary); }
bool CVOK_QKIVDoc::PrepareDetailHead() { return prepare(*this, kDetail); }
bool CVOK_QKIVDoc::PrepareCurveHead() { return prepare(*this, kCurve); }

void CVOK_QKIVDoc::BuildStandardHead(TableHead_Struct* head, int style)
{
    // Any other style would index past the four standard heads; the header is then left unchanged.
    if (style < 0 || style > 3)
        return;
    const StandardHead& standard = standardHead(style);
    head->m_itemNames.clear();
    head->m_itemValues.clear();
    for (int index : standard.items) {
        const size_t i = size_t(index);
        // An index beyond the item list adds an empty text instead of being skipped, so later
        // items keep their places in the layout.
        head->m_itemNames.push_back(i < m_headItemNames.size() ? m_headItemNames[i] : QString());
        head->m_itemValues.push_back(i < m_headItemValues.size() ? m_headItemValues[i]
                                                                 : QString());
    }
    head->m_layout = standard.layout;
}

bool CVOK_QKIVDoc::IsPileTest() const
{
    // Test types 0 to 3 are the pile tests; this decides which items the standard headers list.
    const int kind = m_dlgInitSet.m_nTestType;
    return kind >= 0 && kind <= 3;
}

std::vector<QString> CVOK_QKIVDoc::SplitString(QString text, wchar_t separator)
{
    // Only the low 16 bits of the separator are kept where wchar_t is wider, so it must be a
    // character of one UTF-16 unit.
    return ReportHeadFile::split(text, QChar(char16_t(separator)));
}

BOOL CVOK_QKIVDoc::CheckReportHeads()
{
    if (IDocView* view = GetFirstView())
        view->BuildHeaderItems();
    // Must be set before the Prepare calls, which read it to choose the standard style.
    m_bPileTest = IsPileTest() ? 1 : 0;
    if (!PrepareSummaryHead())
        return FALSE;
    // 保持表头一致: the detail and curve pages print the summary's header.
    if (AfxGetOutputSettings().m_applied.m_bHeadsTied) {
        // The detail and curve formats are not looked at in this case, so a missing custom header
        // of theirs raises no message.
        m_detailHead.UseHeadOf(m_summaryHead);
        m_curveHead.UseHeadOf(m_summaryHead);
        return TRUE;
    }
    // A failed detail header ends the check before the curve header is prepared, so the user gets
    // one message at a time.
    return PrepareDetailHead() && PrepareCurveHead();
}
