#include "vok_qkivdoc.h"

#include "document/appcontext.h"
#include "platform/onscreenkeyboard.h"
#include "platform/prompt.h"

#include <QFileInfo>

namespace {

const QString kVersionMessage = QStringLiteral(
    "打开此文件失败！当前软件版本过低，请升级软件后再打开!\n请与仪器供应商联系，获取新版软件。");
const QString kDebugBuildMessage = QStringLiteral("数据无效！此数据为调试版本的采集软件保存的文件!");
const QString kOpenFailedMessage = QStringLiteral("打开文件失败!");
const QString kSaveFailedMessage = QStringLiteral("保存文件失败!请检查磁盘空间和文件的写入权限。");
const QString kVokFilter = QStringLiteral("VOK(*.VOK)|*.VOK||");

bool touchMode() { return AfxGetAppContext().m_bSoftKeyboard != 0; }

// The path up to its last "." followed by ".VOK"; empty when no "." follows the first character.
QString vokNameOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? path.left(dot) + QStringLiteral(".VOK") : QString();
}

} // namespace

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
    if (!QFileInfo(pathName).isFile()) {
        AfxMessageBox(QStringLiteral("无法打开文件 %1 。").arg(pathName), MB_ICONEXCLAMATION);
        return false;
    }

    if (ext == QStringLiteral("ORG")) {
        if (!OpenOrgFile(pathName)) return false;
    } else if (ext == QStringLiteral("VOK")) {
        if (!OpenVokFile(pathName)) return false;
    } else {
        AfxMessageBox(QStringLiteral("不能识别的文件类型，打开文件失败!"), MB_ICONWARNING);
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
    emit maximizeRequested();

    if (m_dlgDataSet.m_nStandard < 0 || m_dlgDataSet.m_nStandard > 100) m_dlgDataSet.m_nStandard = 0;
    int kind = m_dlgInitSet.m_nTestType;
    if (m_WorkRecord.m_version < 1) {
        const int named = CExp::KindIndex(m_dlgInitSet.m_strTestType);
        if (named >= 0) kind = named;
    }
    SelectStandard(kind, m_dlgDataSet.m_nStandard);
    // The standard just selected brings its intervals: the tables shown after opening are
    // computed with them, as the first edit or save would.
    m_FileRecord.RecalculateAll();
    m_WorkRecord.RecalculateAll();
    // An older layout's header lines have given their values to the settings: from now on
    // the lines follow the settings and are not parsed again, which would cut edited texts
    // at a blank.
    m_FileRecord.m_version = 1;
    m_WorkRecord.m_version = 1;
    return true;
}

bool CVOK_QKIVDoc::OpenOrgFile(const QString& pathName)
{
    if (AfxGetAppContext().m_nUserLevel < 2) {
        AfxMessageBox(QStringLiteral("当前权限不能查看ORG文件!"));
        return false;
    }
    const int result = m_FileORG.ParseORG(pathName, this, false);
    switch (result) {
    case CFileORG::kRead:
        break;
    case CFileORG::kDebugBuild:
        AfxMessageBox(kDebugBuildMessage);
        return false;
    case CFileORG::kBadHeader:
        AfxMessageBox(QStringLiteral("不能识别的文件格式，文件可能已损坏！"));
        return false;
    case CFileORG::kNewerFormat:
        AfxMessageBox(kVersionMessage);
        return false;
    default:
        AfxMessageBox(kOpenFailedMessage, MB_ICONWARNING);
        return false;
    }
    if (m_FileRecord.m_version < 1) ApplyLegacyFixups();
    m_FileRecord.RecalculateAll();
    if (m_bRestore)
        m_bAcquisition = true;
    else
        m_bOpened = true;
    m_WorkRecord = m_FileRecord;
    m_bFromOrgFile = true;
    return true;
}

bool CVOK_QKIVDoc::OpenVokFile(const QString& pathName)
{
    const int result = m_FileORG.ParseORG(pathName, this, true);
    switch (result) {
    case CFileORG::kNotBinary:
        if (m_FileVOK.ParseVOK(pathName) != 1) {
            AfxMessageBox(QStringLiteral("读取数据错误，打开文件失败！建议重新启动应用程序（\"文件\"菜单->\"重新启动\"命令）！"),
                          MB_ICONWARNING);
            return false;
        }
        m_WorkRecord.RecalculateAll();
        m_bOpened = true;
        m_FileRecord = m_WorkRecord;
        return true;
    case CFileORG::kDebugBuild:
        AfxMessageBox(kDebugBuildMessage);
        return false;
    case CFileORG::kBadHeader:
        AfxMessageBox(QStringLiteral("不能识别的文件格式，文件内容可能已被损坏！"));
        return false;
    case CFileORG::kNewerFormat:
        AfxMessageBox(kVersionMessage);
        return false;
    case CFileORG::kRead:
        m_FileRecord.RecalculateAll();
        m_bOpened = true;
        m_WorkRecord = m_FileRecord;
        return true;
    default:
        AfxMessageBox(kOpenFailedMessage, MB_ICONWARNING);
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
        // Older layouts store no direction codes: a settlement gauge reads downward.
        m_dlgSensorSet.m_nDirection[i] = m_dlgSensorSet.m_bSettlement[i] ? CSensorSetDlg::kDownward
                                                                         : CSensorSetDlg::kUpward;
    }
}

bool CVOK_QKIVDoc::OnSaveDocument(const QString& pathName)
{
    if (m_bAcquisition && !m_bStarted) UpdateRecordHeader();
    UpdateRecordHeader();
    const QString name = vokNameOf(pathName);
    if (name.isEmpty()) return false;
    if (m_FileORG.SaveORG(name, this, true) != CFileORG::kSaved) {
        AfxMessageBox(kSaveFailedMessage, MB_ICONWARNING);
        return false;
    }
    SetTitle(name);
    SetModifiedFlag(false);
    return true;
}

void CVOK_QKIVDoc::OnFileSave()
{
    if (touchMode() && GetPathName().isEmpty() && !m_bGenerated) osk::show();

    if (!GetPathName().isEmpty()) {
        const QString name = vokNameOf(GetPathName());
        if (!QFileInfo::exists(name)) {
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
        const QString chosen = prompt().GetSaveFileName(choice);
        if (!chosen.isEmpty() && OnSaveDocument(chosen)) {
            SetPathName(chosen);
            RefreshSavedData();
        }
    }
    if (!m_bGenerated) osk::close();
}

void CVOK_QKIVDoc::OnFileSaveAs()
{
    FileChoice choice;
    choice.filter = kVokFilter;
    choice.defaultExt = QStringLiteral("VOK");
    choice.fileName = QStringLiteral("Pile") + m_dlgInitSet.m_strPileNo;
    const QString chosen = prompt().GetSaveFileName(choice);
    if (!chosen.isEmpty()) SaveAsChosen(chosen);
    osk::close();
}

void CVOK_QKIVDoc::SaveAsChosen(const QString& chosen)
{
    QString path = chosen;
    if (QFileInfo(chosen).suffix() != QStringLiteral("VOK")) path += QStringLiteral(".VOK");
    SetPathName(path);
    if (QFileInfo::exists(path)
        && AfxMessageBox(QStringLiteral("文件已存在,是否要覆盖文件: %1 ?是=保存,否=不保存").arg(path),
                         MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    UpdateRecordHeader();
    if (m_FileORG.SaveORG(path, this, true) != CFileORG::kSaved) {
        AfxMessageBox(kSaveFailedMessage, MB_ICONWARNING);
        return;
    }
    RefreshSavedData();
    SetModifiedFlag(false);
    // The title names the file written, also where ".VOK" was appended to the chosen name.
    SetTitle(path);
}

void CVOK_QKIVDoc::RefreshSavedData() { m_WorkRecord.m_savedData = m_WorkRecord.FullReadings(); }
