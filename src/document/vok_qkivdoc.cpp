#include "vok_qkivdoc.h"

#include "acquisition/testrun.h"
#include "document/appcontext.h"
#include "platform/prompt.h"
#include "platform/suspendedthread.h"

namespace {

int g_documentCounter = 0;

constexpr int kRunThreadWaitMs = 10000;

bool sameReading(const Data_Struct& a, const Data_Struct& b)
{
    if (a.control != b.control || a.load != b.load || a.time != b.time) return false;
    for (int g = 0; g < 16; ++g)
        if (a.gauge[g] != b.gauge[g]) return false;
    return true;
}

} // namespace

CVOK_QKIVDoc::CVOK_QKIVDoc() : m_WorkRecord(this), m_FileRecord(this), m_nDocSerial(++g_documentCounter)
{
    SetGaugeDefaults();
    ReadSettingsFile();
    if (m_nCoordMode < 0 || m_nCoordMode > 2) m_nCoordMode = 1;
    InitStandards();
    HandSettingsToRun();
}

CVOK_QKIVDoc::~CVOK_QKIVDoc()
{
    // The generator and the run thread write this document: both have ended before it goes.
    WaitGenerateThread();
    StopRunThread();
    WriteSettingsFile();
}

void CVOK_QKIVDoc::SetGaugeDefaults()
{
    for (int i = 0; i < 16; ++i) {
        const bool firstEight = i < 8;
        m_bRunGaugeInUse[i] = firstEight;
        m_dlgSensorSet.m_bEnable[i] = firstEight ? TRUE : FALSE;
        m_dlgSensorSet.m_bPresent[i] = true;
        m_dlgSensorSet.m_bSettlement[i] = true;
        m_dlgSensorSet.m_nDirection[i] = 1;
    }
}

void CVOK_QKIVDoc::SetTitle(const QString& title)
{
    m_strTitle = title;
    emit titleChanged(title);
}

bool CVOK_QKIVDoc::OnNewDocument()
{
    emit viewVisibilityRequested(false);
    ReadSettingsFile();
    m_dlgWizard.SetDocument(this);
    if (m_dlgWizard.DoModal() != IDOK) return false;

    m_dlgInitSet.CopySettings(m_dlgWizard.m_initPage);
    m_dlgDataSet.CopySettings(m_dlgWizard.m_dataPage);
    const int kind = CExp::KindIndex(m_dlgInitSet.m_strTestType);
    if (kind >= 0) SelectStandard(kind, m_dlgDataSet.m_nStandard);
    SetLevelReadingCount(&m_dlgInitSet, &m_dlgDataSet, m_vecExp);
    m_fRunPressureCoef = m_dlgDataSet.m_fPressureCoef;
    m_nAdHigh = m_dlgDataSet.m_conversion.m_nAdHigh;
    m_nAdLow = m_dlgDataSet.m_conversion.m_nAdLow;
    m_dlgSensorSet.CopySettings(m_dlgWizard.m_sensorPage);
    TakeGaugesIntoRecord();
    m_WorkRecord.m_testType = m_dlgInitSet.m_strTestType;
    m_nDecimals = m_dlgSensorSet.m_nDecimals;
    m_bAcquisition = true;
    SaveSettingsArchive();

    CAppContext& app = AfxGetAppContext();
    if (app.m_bManualRecord) {
        m_bAcquisition = true;
        m_bStarted = true;
        app.m_bManualRecord = 0;
        m_bManualTest = true;
        m_dlgInitSet.m_strDeviceIp = QStringLiteral("-1");
        if (m_dlgInitSet.m_strDeviceId.isEmpty()) m_dlgInitSet.m_strDeviceId = QStringLiteral("-1");
    } else {
        m_bManualTest = false;
        if (!ConnectDataBox()) return false;
    }
    UpdateRecordHeader();
    SetTitle(QStringLiteral("实验编号（桩号）：") + m_dlgInitSet.m_strPileNo);
    emit viewVisibilityRequested(true);
    emit maximizeRequested();
    return true;
}

void CVOK_QKIVDoc::TakeGaugesIntoRecord()
{
    for (int i = 0; i < 16; ++i) m_bRunGaugeInUse[i] = m_dlgSensorSet.m_bEnable[i] != 0;
    ApplyGaugesToRecord();
    // A new test is of the current layout: its header lines come from the settings and are
    // never parsed back (that would cut texts at a blank and take in-use flags from letters).
    m_WorkRecord.m_version = 1;
    m_FileRecord.m_version = 1;
}

void CVOK_QKIVDoc::CreateRunThread()
{
    if (m_hRunThread) return;
    m_bStopRun = false;
    m_runGate.Reset();
    HandSettingsToRun();
    m_hRunThread = std::make_unique<SuspendedThread>([this] { TestRunThread(this); });
}

void CVOK_QKIVDoc::StopRunThread()
{
    // Also wakes a paused run and cancels a prompt it waits for.
    RequestRunStop();
    if (m_hRunThread) {
        m_hRunThread->Resume();
        // The run reads this document: it is waited for to the end, never left running.
        m_hRunThread->WaitFor(kRunThreadWaitMs);
        m_hRunThread->Join();
        m_hRunThread.reset();
    }
    JoinRunHelpers();
}

bool CVOK_QKIVDoc::ReadingsDifferFromSaved() const
{
    // The filtered view of a DBJ15 standard is no change: the full set is compared.
    const ReadingArray& now = m_WorkRecord.m_allData;
    const ReadingArray& saved = m_WorkRecord.m_savedData;
    if (now.sharesWith(saved)) return false;
    if (now.size() != saved.size()) return true;
    for (size_t i = 0; i < now.size(); ++i)
        if (!sameReading(now[i], saved[i])) return true;
    return false;
}

bool CVOK_QKIVDoc::HasUnsavedChanges() const { return ReadingsDifferFromSaved() || IsModified(); }

QString CVOK_QKIVDoc::ManualSavePrompt() const
{
    const int kind = m_dlgInitSet.m_nTestType;
    const char* wording = kind >= 4 ? "数据已修改,是否保存试点编号为:%1 的文件?"
                        : kind == 2 ? "数据已修改,是否保存锚杆编号为:%1 的文件?"
                                    : "数据已修改,是否保存试桩编号为:%1 的文件?";
    return QString::fromUtf8(wording).arg(m_dlgInitSet.m_strPileNo);
}

QString CVOK_QKIVDoc::ClosePrompt() const
{
    if (m_bAcquisition) return ManualSavePrompt();
    return m_bGenerated ? QStringLiteral("是否保存实验编号为:%1 的手动记录文件?").arg(m_dlgInitSet.m_strPileNo)
                        : QStringLiteral("数据已修改,是否保存实验编号为:%1 的文件?").arg(m_dlgInitSet.m_strPileNo);
}

int CVOK_QKIVDoc::AskToSaveBeforeClose() const
{
    return AfxMessageBox(ClosePrompt(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

bool CVOK_QKIVDoc::SaveBeforeClose()
{
    OnFileSave();
    // A save asked for but not done (failed, or its file dialog cancelled) keeps the test.
    return !HasUnsavedChanges();
}

bool CVOK_QKIVDoc::OnCloseDocument()
{
    if (m_bAcquisition && m_bTestRunning
        && AfxMessageBox(QStringLiteral("实验正在进行,确定要关闭吗?"), MB_YESNO) != IDYES)
        return false;
    // Readings not yet in a file are asked about for every kind of test: a live run writes
    // no file by itself. The question comes while a run still goes, so that 取消 leaves the
    // test as it was; the save waits for the run's end and so holds every reading.
    const bool asksToSave = m_bAcquisition || m_bOpened;
    auto unsaved = [this] {
        std::lock_guard<std::recursive_mutex> lock(m_recordLock);
        return HasUnsavedChanges();
    };
    const bool asked = asksToSave && unsaved();
    int answer = asked ? AskToSaveBeforeClose() : IDNO;
    if (answer == IDCANCEL) return false;
    if (m_bAcquisition) StopRunThread();
    // Readings the run took after a close found none to ask about are asked about now.
    if (asksToSave && !asked && unsaved()) answer = AskToSaveBeforeClose();
    if (answer == IDCANCEL || (answer == IDYES && !SaveBeforeClose())) return false;
    if (m_bAcquisition)
        for (DocAddrInfo& node : AfxGetAppContext().m_nodes)
            if (node.nAddress == m_nNodeAddress && node.pDoc == this) node.pDoc = nullptr;
    emit closeRequested();
    return true;
}
