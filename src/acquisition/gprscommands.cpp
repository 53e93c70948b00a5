/*
 * Handles the commands for switching transmission on and off, registering with the server and
 * obtaining the site position. OnCmdMsg and OnUpdateCmdUI route ids to the handlers, which keep
 * the transmission and registration state in the document's CGprsDocState. QueryGpsExchange
 * fetches the position from the box on a worker; it then goes into the document and through the
 * dialog of OnGpsInfo. Registration starts from the same stored position.
 */
#include "acquisition/gprscommands.h"

#include "acquisition/acqtiming.h"
#include "acquisition/framecodec.h"
#include "acquisition/gprsdocstate.h"
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprslink.h"
#include "acquisition/gprspacket.h"
#include "acquisition/locks.h"
#include "document/cmdui.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace gprscmd {

namespace {

constexpr BYTE kShortFrame = 0;       // IOSend's kind of a short frame
constexpr int kFrameBuffer = 200;
constexpr int kGpsReplyWait = 2000;   // ms before the acknowledgement is read
constexpr int kGpsFailPause = 300;    // after a failed read
constexpr int kGpsWrongPause = 1000;  // after a reply that is no acknowledgement
// Step 3 + i thus runs from 3 to 153, which is kGpsQuerySteps; the two constants belong together.
constexpr int kGpsAnswerReads = 151;

CGprsLink* linkOr(CGprsLink* link) { return link ? link : AfxGetGprsLink(); }

// Waits ms (as the exchanges wait) in short steps; false as soon as the query is cancelled.
bool queryPause(int ms, const GpsQueryProgress* progress)
{
    constexpr int kStep = 100;
    // A cancel is noticed within about one step of 100 ms instead of after the whole pause. The
    // last step is cut to what remains, and the check after the loop catches a cancel during it.
    for (int waited = 0; waited < ms; waited += kStep) {
        if (progress && progress->cancel) return false;
        acqtiming::Sleep(std::min(kStep, ms - waited));
    }
    return !(progress && progress->cancel);
}

void emptyQueue(CVOK_QKIVDoc& doc)
{
    BYTE scratch[kFrameBuffer];
    int n = 0;
    doc.IORecv(scratch, &n, 1);
}

} // namespace

void OnGprsOn(CVOK_QKIVDoc& doc) { CGprsDocState::Of(doc).m_nGprsOn = 1; }
void OnGprsOff(CVOK_QKIVDoc& doc) { CGprsDocState::Of(doc).m_nGprsOn = 0; }
void OnUpdateGprsOn(CVOK_QKIVDoc& doc, CCmdUI* ui) { ui->Enable(CGprsDocState::Of(doc).m_nGprsOn == 0); }
void OnUpdateGprsOff(CVOK_QKIVDoc& doc, CCmdUI* ui) { ui->Enable(CGprsDocState::Of(doc).m_nGprsOn != 0); }

QString RegisterErrorText(int code)
{
    static const char16_t* const texts[] = {
        u"CRC校验失败", u"包头错误",     u"设备不存在", u"用户名不存在",   u"数据格式错误", u"版本异常",
        u"未找到对应文件", u"有字段为空", u"桩号重复",   u"设备正在被使用", u"数据包异常",   u"服务器未知异常",
    };
    // Codes count from 1 and the table from 0: code 3 reads texts[2]. The bound 12 must match the
    // number of texts.
    if (code >= 1 && code <= 12) return QString::fromUtf16(texts[code - 1]);
    return QStringLiteral("未知异常");
}

// Nothing is sent unless the dialog is confirmed and the port is open. The result then leads to
// registered, to a plain failure or, for a restored project, to the choice of going on regardless.
void OnGprsRegister(CVOK_QKIVDoc& doc, CGprsLink* link)
{
    link = linkOr(link);
    CGPRSREGISTER& reg = doc.m_GprsRegister;
    reg.m_dLongitude = doc.m_dLongitude;
    reg.m_dLatitude = doc.m_dLatitude;
    if (reg.DoModal() != IDOK) return;
    reg.SaveAsDefaults();
    if (!link || !link->m_gprsPort.IsOpen()) {
        AfxMessageBox(QStringLiteral("请先打开GPRS串口号"));
        return;
    }
    char buffer[gprs::kRegisterBuffer] = {};
    const int length =
        gprs::PackGprsCommand(doc, 0, buffer, reg.m_strUserName, gprs::TagRegister(), reg.m_strDeviceId);
    if (length < 1) {
        AfxMessageBox(QStringLiteral("逻辑错误"));
        return;
    }
    const int result = link->GprsSendPacket(buffer, length, true);
    CGprsDocState& state = CGprsDocState::Of(doc);
    if (result == CGprsLink::kNoReply) {
        AfxMessageBox(QStringLiteral("注册失败,请检查服务器以及通信模块!"));
        return;
    }
    if (result == CGprsLink::kAccepted) {
        state.m_bGprsRegistered = 1;
        AfxMessageBox(QStringLiteral("注册成功"));
        return;
    }
    QString message = QStringLiteral("注册失败,错误信息:") + RegisterErrorText(result);
    if (!doc.m_bRestore) {
        AfxMessageBox(message);
        return;
    }
    // A restored project may already be known to the server: the user may go on from the
    // test's current state without sending the test information again.
    message += QStringLiteral("。该文件是恢复文件，是否仍然继续发送GPRS包？");
    if (prompt().MessageBox(message, QStringLiteral("提示"), MB_YESNO) != IDYES) return;
    // Taken only after the question is answered, so this function does not hold the record lock
    // while the user decides.
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    state.m_bGprsRegistered = 1;
    const size_t readings = doc.m_WorkRecord.m_data.size();
    // With 5 readings the index becomes 4, the latest one; with none it is 0, since subtracting 1
    // from a size_t of 0 would wrap. All logs so far count as sent.
    state.m_nGprsNextReading = readings > 0 ? int(readings - 1) : 0;
    state.m_nGprsLogsSent = int(doc.m_FileRecord.m_log.size());
}

void OnUpdateGprsRegister(CVOK_QKIVDoc& doc, CCmdUI* ui, CGprsLink* link)
{
    link = linkOr(link);
    ui->Enable(link && link->m_bGprsPortOpen && CGprsDocState::Of(doc).m_bGprsRegistered == 0);
}

bool QueryGpsExchange(CVOK_QKIVDoc& doc, double* longitude, double* latitude, GpsQueryProgress* progress)
{
    // Held for the whole exchange, pauses included, so that no other holder of g_csNetwork can mix
    // its traffic in between request and answer.
    std::lock_guard<std::mutex> lock(g_csNetwork);
    GpsQueryProgress none;
    GpsQueryProgress& p = progress ? *progress : none;
    bool ok = false;
    // Runs once; the loop only lets every failure break to the common cleanup below.
    do {
        BYTE frame[kFrameBuffer] = {};
        int length = 0;
        if (!BuildShortFrame(doc.m_nNodeAddress, frame, &length, framecodec::kTypeGps)) break;
        const BYTE sent = doc.IOSend(frame, length, kShortFrame);
        if (sent != 0 && sent != 3) break;
        p.step = 1;
        if (!queryPause(kGpsReplyWait, &p)) break;
        BYTE reply[kFrameBuffer] = {};
        int replyLength = 0;
        if (doc.IORecv(reply, &replyLength, 0) != 0) {
            queryPause(kGpsFailPause, &p);
            emptyQueue(doc);
            break;
        }
        BYTE address = 0;
        // The acknowledgement has to come first and the position in a later frame, so any other
        // reply at this point ends the query.
        if (ClassifyFrame(reply, replyLength, &address) != framecodec::kReplyAck) {
            queryPause(kGpsWrongPause, &p);
            emptyQueue(doc);
            break;
        }
        p.step = 2;
        bool arrived = false;
        // Reads until the first frame arrives, the reads run out or a cancel is seen. A frame of
        // another kind is not skipped: it fails the test after the loop.
        for (int i = 0; i < kGpsAnswerReads && !arrived && !p.cancel; ++i) {
            replyLength = 0;
            arrived = doc.IORecv(reply, &replyLength, 0) == 0;
            p.step = 3 + i;
        }
        if (!arrived || ClassifyFrame(reply, replyLength, &address) != framecodec::kReplyGps) break;
        float lon = 0.0f, lat = 0.0f;
        char valid = 0;
        // A well-formed reply may still carry no valid position, so the caller's longitude and
        // latitude are written only when the valid flag is set.
        if (!ParseGps(reply, replyLength, &lon, &lat, &valid) || !valid) break;
        *longitude = double(lon);
        *latitude = double(lat);
        ok = true;
    } while (false);
    // Success, failure and cancel all come through here, still under the lock, and the step then
    // ends at its maximum.
    emptyQueue(doc);
    p.step = kGpsQuerySteps;
    return ok;
}

void OnQueryGps(CVOK_QKIVDoc& doc)
{
    if (doc.m_bTestRunning) {
        AfxMessageBox(QStringLiteral("请先暂停实验"));
        return;
    }
    // The exchange takes seconds: it runs on a worker while the waiting window shows how far
    // it has come and takes the cancel.
    waitingjob::Window window;
    window.name = QStringLiteral("GpsQueryProgress");
    window.caption = QStringLiteral("获取GPS信息");
    window.text = QStringLiteral("正在获取GPS信息,请稍候...");
    window.cancelText = QStringLiteral("取消");
    window.steps = kGpsQuerySteps;
    GpsQueryProgress progress;
    bool ok = false;
    double longitude = 0.0, latitude = 0.0;
    waitingjob::Run(window, progress, [&] { ok = QueryGpsExchange(doc, &longitude, &latitude, &progress); });
    // A cancelled query changes nothing and needs no message.
    if (progress.cancel) return;
    if (!ok) {
        AfxMessageBox(QStringLiteral("获取GPS信息失败"));
        return;
    }
    // Stored before the dialog opens, so the queried position stays even if the dialog is
    // cancelled.
    doc.m_dLongitude = longitude;
    doc.m_dLatitude = latitude;
    OnGpsInfo(doc);
}

void OnGpsInfo(CVOK_QKIVDoc& doc)
{
    CDlgGpsInfo dialog;
    dialog.m_fLongitude = float(doc.m_dLongitude);
    dialog.m_fLatitude = float(doc.m_dLatitude);
    if (dialog.DoModal() != IDOK) return;
    doc.m_dLongitude = double(dialog.m_fLongitude);
    doc.m_dLatitude = double(dialog.m_fLatitude);
}

bool OnCmdMsg(CVOK_QKIVDoc& doc, int id)
{
    switch (id) {
    case ID_GPRS_ON: OnGprsOn(doc); return true;
    case ID_GPRS_OFF: OnGprsOff(doc); return true;
    case ID_GPRS_REGISTER: OnGprsRegister(doc); return true;
    case ID_QUERY_GPS: OnQueryGps(doc); return true;
    case ID_GPS_INFO: OnGpsInfo(doc); return true;
    // False leaves the id to the caller, as for ID_GPRS_PORT_CHOICE, which belongs to the main
    // frame.
    default: return false;
    }
}

bool OnUpdateCmdUI(CVOK_QKIVDoc& doc, CCmdUI* ui)
{
    switch (ui->m_nID) {
    case ID_GPRS_ON: OnUpdateGprsOn(doc, ui); return true;
    case ID_GPRS_OFF: OnUpdateGprsOff(doc, ui); return true;
    case ID_GPRS_REGISTER: OnUpdateGprsRegister(doc, ui); return true;
    // The two position commands have no update handler and end up here too.
    default: return false;
    }
}

} // namespace gprscmd
