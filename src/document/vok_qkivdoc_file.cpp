#include "vok_qkivdoc.h"

#include "document/appcontext.h"
#include "platform/onscreenkeyboard.h"
#include "platform/prompt.h"
#include "platform/savefile.h"
#include "record/fileorg.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kVersionMessage = QStringLiteral(
    "打开此文件失败！当前软件版本过低，请升级软件后再打开!\n请与仪器供应商联系，获取新版软件。");
const QString kDebugBuildMessage = QStringLiteral("数据无效！此数据为调试版本的采集软件保存的文件!");
const QString kOpenFailedMessage = QStringLiteral("打开文件失败!");
const QString kSaveFailedMessage = QStringLiteral("保存文件失败!请检查磁盘空间和文件的写入权限。");
const QString kVokFilter = QStringLiteral("VOK(*.VOK)|*.VOK||");

bool touchMode() { return AfxGetAppContext().m_bSoftKeyboard != 0; }

bool endsInVok(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("VOK"), Qt::CaseInsensitive) == 0;
}

// A file of the folder whose name differs from the path's only in case: Windows sees one file
// there, and so does the user who saves it again.
QString existingCaseVariant(const QString& path)
{
    if (nameTaken(path)) return path;
    const QFileInfo info(path);
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
    return path;
}

// The file a save under a chosen name writes: the name itself when it ends in ".VOK" in any
// case, else the name with ".VOK" appended.
QString vokNameOfChosen(const QString& chosen)
{
    return existingCaseVariant(endsInVok(chosen) ? chosen : chosen + QStringLiteral(".VOK"));
}

// The file a save of the test's own file writes: a test opened from an ".ORG" record lives on
// in the ".VOK" file beside it.
QString vokNameOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().compare(QStringLiteral("ORG"), Qt::CaseInsensitive) != 0) return vokNameOfChosen(path);
    return existingCaseVariant(info.dir().filePath(info.completeBaseName() + QStringLiteral(".VOK")));
}

// The characters of a text that a file name may hold on the systems the files travel to.
QString fileNameCharacters(const QString& text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && !forbidden.contains(c)) name += c;
    return name;
}

// A test file is read whole, once; one larger than any test can be is not read at all.
bool tooLargeForATest(const QFileInfo& info) { return info.size() > CFileORG::kLargestFile; }

QByteArray fileBytes(const QString& path)
{
    QByteArray bytes;
    readOwnedFile(path, bytes, CFileORG::kLargestFile);
    return bytes;
}

// A current binary file of the other form than its name says: read in the named form its
// counts would be taken from the wrong place.
bool otherFormUnderName(const QByteArray& bytes, bool vokName)
{
    return !CFileORG::FillsLayout(bytes, vokName) && CFileORG::FillsLayout(bytes, !vokName);
}

// What is wrong with a file that did not open, in the user's words; bytes are what was read.
QString failureReason(const QString& path, bool vokName, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("这是一个文件夹，不是试验数据文件。");
    if (!info.exists()) return QStringLiteral("文件不存在。");
    if (!info.isReadable()) return QStringLiteral("没有读取此文件的权限。");
    if (tooLargeForATest(info))
        return QStringLiteral("文件太大（%1 MB），不是试验数据文件。").arg(info.size() / (1024 * 1024));
    if (bytes.isEmpty()) return QStringLiteral("文件是空的。");
    if (otherFormUnderName(bytes, vokName))
        return vokName ? QStringLiteral("这是.ORG格式的采集记录，文件名却以.VOK结尾。")
                       : QStringLiteral("这是.VOK格式的分析文件，文件名却以.ORG结尾。");
    if (bytes.startsWith("VOK") || (!vokName && CFileORG::CutOlderLayout(bytes)))
        return QStringLiteral("文件不完整（可能被截断）或已损坏。");
    return QStringLiteral("这不是试验数据文件。");
}

// The message of a failed open, followed by the file and what is wrong with it.
QString openFailure(const QString& message, const QString& path, bool vokName, const QByteArray& bytes)
{
    return message + QStringLiteral("\n文件：") + QDir::toNativeSeparators(path) + QLatin1Char('\n')
         + failureReason(path, vokName, bytes);
}

// What an older layout keeps in its header lines (gauge flags and kinds, texts) is taken
// apart at once; the tables are computed once the standard is chosen.
void readOlderHeader(CTestRecord& record)
{
    if (record.m_version < 1 && !record.m_data.empty()) record.ParseHeader();
}

} // namespace

void CVOK_QKIVDoc::SetPathName(const QString& pathName)
{
    m_strPathName = pathName;
    if (!pathName.isEmpty()) AfxGetAppContext().m_strLastTestFolder = QFileInfo(pathName).absolutePath();
}

bool CVOK_QKIVDoc::OnOpenDocument(const QString& pathName)
{
    CAppContext& app = AfxGetAppContext();
    m_bRestore = app.m_nRestoreRequest == 1;
    if (m_bRestore) app.m_nRestoreRequest = 0;

    SetPathName(pathName);
    const QString ext = pathName.right(3).toUpper();
    if (m_bRestore && ext == QStringLiteral("VOK")) {
        AfxMessageBox(QStringLiteral("只能恢复ORG文件!"));
        app.m_nRestoreRequest = 3;
        return false;
    }
    const bool vokName = ext == QStringLiteral("VOK");
    QByteArray bytes;
    if (vokName || ext == QStringLiteral("ORG")) {
        const QFileInfo info(pathName);
        const bool readable = info.isFile() && !tooLargeForATest(info);
        if (readable) bytes = fileBytes(pathName);
        if (!readable || otherFormUnderName(bytes, vokName)) {
            AfxMessageBox(openFailure(kOpenFailedMessage, pathName, vokName, bytes), MB_ICONWARNING);
            return false;
        }
    }

    if (ext == QStringLiteral("ORG")) {
        if (!OpenOrgFile(pathName, bytes)) return false;
    } else if (vokName) {
        if (!OpenVokFile(pathName, bytes)) return false;
    } else {
        AfxMessageBox(QStringLiteral("不能识别的文件类型，打开文件失败!\n文件：%1\n只能打开.VOK和.ORG文件。")
                          .arg(QDir::toNativeSeparators(pathName)),
                      MB_ICONWARNING);
        return false;
    }

    if (m_WorkRecord.m_version < 1) UpdateSettingsFromRecord();
    if (m_dlgDataSet.m_bCustomStandard) WriteSchemeToStandard();
    if (m_FileRecord.m_version < 1) TakeGaugesFromRecord();
    SetTitle(pathName);

    if (m_bRestore) {
        if (!RestoreRunState()) return false;
        CreateRunThread();
    }

    if (m_dlgDataSet.m_nStandard < 0 || m_dlgDataSet.m_nStandard > 100) m_dlgDataSet.m_nStandard = 0;
    int kind = m_dlgInitSet.m_nTestType;
    if (m_WorkRecord.m_version < 1) {
        const int named = CExp::KindIndex(m_dlgInitSet.m_strTestType);
        if (named >= 0) kind = named;
    }
    SelectStandard(kind, m_dlgDataSet.m_nStandard);
    // The standard just selected brings its intervals: the tables shown after opening are
    // computed once, with them, as the first edit or save would; the working copy is the
    // file's image until the first edit.
    m_FileRecord.RecalculateAll();
    // An older layout's header lines have given their values to the settings: from now on
    // the lines follow the settings and are not parsed again, which would cut edited texts
    // at a blank.
    m_FileRecord.m_version = 1;
    m_WorkRecord = m_FileRecord;
    // The window grows to its full size with the tables it will show.
    emit maximizeRequested();
    return true;
}

bool CVOK_QKIVDoc::OpenOrgFile(const QString& pathName, const QByteArray& bytes)
{
    if (AfxGetAppContext().m_nUserLevel < 2) {
        AfxMessageBox(QStringLiteral("当前权限不能查看ORG文件!"));
        return false;
    }
    const int result = m_FileORG.ParseORGData(bytes, this, false);
    switch (result) {
    case CFileORG::kRead:
        break;
    case CFileORG::kDebugBuild:
        AfxMessageBox(kDebugBuildMessage);
        return false;
    case CFileORG::kBadHeader:
        AfxMessageBox(openFailure(QStringLiteral("不能识别的文件格式，文件可能已损坏！"), pathName, false, bytes));
        return false;
    case CFileORG::kNewerFormat:
        AfxMessageBox(kVersionMessage);
        return false;
    default:
        AfxMessageBox(openFailure(kOpenFailedMessage, pathName, false, bytes), MB_ICONWARNING);
        return false;
    }
    if (m_FileRecord.m_version < 1) ApplyLegacyFixups();
    readOlderHeader(m_FileRecord);
    if (m_bRestore)
        m_bAcquisition = true;
    else
        m_bOpened = true;
    m_WorkRecord = m_FileRecord;
    m_bFromOrgFile = true;
    return true;
}

bool CVOK_QKIVDoc::OpenVokFile(const QString& pathName, const QByteArray& bytes)
{
    const int result = m_FileORG.ParseORGData(bytes, this, true);
    switch (result) {
    case CFileORG::kNotBinary:
        if (m_FileVOK.ParseVOKData(bytes) != 1) {
            AfxMessageBox(openFailure(QStringLiteral("读取数据错误，打开文件失败！建议重新启动应用程序（\"文件\"菜单->\"重新启动\"命令）！"),
                                      pathName, true, bytes),
                          MB_ICONWARNING);
            return false;
        }
        readOlderHeader(m_WorkRecord);
        m_bOpened = true;
        m_FileRecord = m_WorkRecord;
        return true;
    case CFileORG::kDebugBuild:
        AfxMessageBox(kDebugBuildMessage);
        return false;
    case CFileORG::kBadHeader:
        AfxMessageBox(openFailure(QStringLiteral("不能识别的文件格式，文件内容可能已被损坏！"), pathName, true, bytes));
        return false;
    case CFileORG::kNewerFormat:
        AfxMessageBox(kVersionMessage);
        return false;
    case CFileORG::kRead:
        readOlderHeader(m_FileRecord);
        m_bOpened = true;
        m_WorkRecord = m_FileRecord;
        return true;
    default:
        AfxMessageBox(openFailure(kOpenFailedMessage, pathName, true, bytes), MB_ICONWARNING);
        return false;
    }
}

void CVOK_QKIVDoc::ApplyLegacyFixups()
{
    // Layouts that hold neither the rated values nor the A/D range leave the settings alone.
    if (m_FileRecord.m_storedSettings != CTestRecord::storedAll) {
        if (m_FileRecord.m_storedSettings == CTestRecord::storedAdRange) {
            m_nAdHigh = m_dlgDataSet.m_nAdHigh = m_FileRecord.m_adHigh;
            m_nAdLow = m_dlgDataSet.m_nAdLow = m_FileRecord.m_adLow;
        }
        return;
    }
    m_nAdHigh = m_FileRecord.m_adHigh;
    m_nAdLow = m_FileRecord.m_adLow;
    m_dlgDataSet.m_nAdHigh = m_FileRecord.m_adHigh;
    m_dlgDataSet.m_nAdLow = m_FileRecord.m_adLow;
    m_dlgDataSet.m_conversion.m_fJackRatedForce = m_FileRecord.m_jackForce;
    m_dlgDataSet.m_conversion.m_fJackRatedPa = m_FileRecord.m_jackPressure;
    m_dlgDataSet.m_conversion.m_fSensorRatedPa = m_FileRecord.m_sensorPressure;
    m_fRunPressureCoef = m_FileRecord.m_sensorCoef;
}

void CVOK_QKIVDoc::TakeGaugesFromRecord()
{
    for (int i = 0; i < 16; ++i) {
        const bool inUse = m_WorkRecord.m_inUse[i];
        m_dlgSensorSet.m_bPresent[i] = inUse;
        m_dlgSensorSet.m_bEnable[i] = inUse ? TRUE : FALSE;
        m_bRunGaugeInUse[i] = inUse;
        if (m_WorkRecord.m_gaugeKind[i] == '2') m_dlgSensorSet.m_bSettlement[i] = true;
        else if (m_WorkRecord.m_gaugeKind[i] == '3') m_dlgSensorSet.m_bSettlement[i] = false;
        // Older layouts store no direction codes: a settlement gauge in use reads downward;
        // one not in use has none, as a stored file gives it.
        m_dlgSensorSet.m_nDirection[i] = inUse && m_dlgSensorSet.m_bSettlement[i] ? CSensorSetDlg::kDownward
                                                                                  : CSensorSetDlg::kUpward;
    }
}

bool CVOK_QKIVDoc::OnSaveDocument(const QString& pathName)
{
    if (m_bAcquisition && !m_bStarted) UpdateRecordHeader();
    UpdateRecordHeader();
    const QString name = vokNameOf(pathName);
    QString reason;
    if (m_FileORG.SaveORG(name, this, true, &reason) != CFileORG::kSaved) {
        AfxMessageBox(kSaveFailedMessage + QLatin1Char('\n') + reason, MB_ICONWARNING);
        return false;
    }
    // A test from an ".ORG" file now lives in the ".VOK" file beside it.
    SetPathName(name);
    SetTitle(name);
    SetModifiedFlag(false);
    return true;
}

void CVOK_QKIVDoc::OnFileSave()
{
    if (touchMode() && GetPathName().isEmpty() && !m_bGenerated) osk::show();

    if (!GetPathName().isEmpty()) {
        const QString name = vokNameOf(GetPathName());
        if (!nameTaken(name)) {
            if (OnSaveDocument(GetPathName())) RefreshSavedData();
        } else if (AfxMessageBox(QStringLiteral("是否要覆盖文件: %1 ?").arg(name), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (OnSaveDocument(GetPathName())) RefreshSavedData();
        } else {
            if (touchMode()) osk::show();
            OnFileSaveAs();
        }
    } else if (m_bGenerated) {
        OnFileSaveAs();
        m_bGenerated = false;
    } else {
        FileChoice choice;
        choice.filter = kVokFilter;
        choice.defaultExt = QStringLiteral("VOK");
        choice.confirmOverwrite = false;
        choice.fileName = AfxGetAppContext().TestFolder();
        const QString chosen = prompt().GetSaveFileName(choice);
        if (!chosen.isEmpty()) SaveAsChosen(chosen);
    }
    if (!m_bGenerated) osk::close();
}

void CVOK_QKIVDoc::OnFileSaveAs()
{
    FileChoice choice;
    choice.filter = kVokFilter;
    choice.defaultExt = QStringLiteral("VOK");
    choice.confirmOverwrite = false;
    // The dialog starts in the test's folder; a pile number may hold characters no file name may.
    const QString name = QStringLiteral("Pile") + fileNameCharacters(m_dlgInitSet.m_strPileNo);
    const QString folder = GetPathName().isEmpty() ? AfxGetAppContext().TestFolder() : QFileInfo(GetPathName()).absolutePath();
    choice.fileName = QDir(folder).filePath(name);
    const QString chosen = prompt().GetSaveFileName(choice);
    if (!chosen.isEmpty()) SaveAsChosen(chosen);
    osk::close();
}

void CVOK_QKIVDoc::SaveAsChosen(const QString& chosen)
{
    const QString path = vokNameOfChosen(chosen);
    if (nameTaken(path)
        && AfxMessageBox(QStringLiteral("文件已存在,是否要覆盖文件: %1 ?是=保存,否=不保存").arg(path),
                         MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    UpdateRecordHeader();
    QString reason;
    if (m_FileORG.SaveORG(path, this, true, &reason) != CFileORG::kSaved) {
        AfxMessageBox(kSaveFailedMessage + QLatin1Char('\n') + reason, MB_ICONWARNING);
        return;
    }
    // Only a file written becomes the test's path and title, with the ending it was given.
    SetPathName(path);
    RefreshSavedData();
    SetModifiedFlag(false);
    SetTitle(path);
}

void CVOK_QKIVDoc::RefreshSavedData()
{
    // What was just written is what both records saved last; they keep one copy of it. A
    // reading the run stored after the save took the record is still to be saved.
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    m_WorkRecord.m_savedData = m_FileORG.m_savedReadings;
    m_FileRecord.m_savedData = m_WorkRecord.m_savedData;
}
