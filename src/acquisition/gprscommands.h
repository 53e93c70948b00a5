#pragma once
// The document's commands of the GPRS link and of the site position: transmission on and
// off, registration with the upload server, the GPS query over the acquisition network and
// the position dialog. The document's command routing hands these ids here.

#include "acquisition/waitingjob.h"

class CCmdUI;
class CGprsLink;
class CVOK_QKIVDoc;
class QString;

namespace gprscmd {

enum CommandId {
    ID_GPRS_ON = 32913,
    ID_GPRS_OFF = 32914,
    ID_GPRS_PORT_CHOICE = 32920,   // main frame: "串口号选择"
    ID_GPRS_REGISTER = 32921,      // "注册"
    ID_GPRS_RESUME = 32924,        // main frame: "恢复GPRS传输"
    ID_QUERY_GPS = 32938,
    ID_GPS_INFO = 32940,
};

void OnGprsOn(CVOK_QKIVDoc& doc);
void OnGprsOff(CVOK_QKIVDoc& doc);
void OnUpdateGprsOn(CVOK_QKIVDoc& doc, CCmdUI* ui);
void OnUpdateGprsOff(CVOK_QKIVDoc& doc, CCmdUI* ui);

// Dialog 171, then the registration packet and the server's answer. link null: the
// application's link.
void OnGprsRegister(CVOK_QKIVDoc& doc, CGprsLink* link = nullptr);
void OnUpdateGprsRegister(CVOK_QKIVDoc& doc, CCmdUI* ui, CGprsLink* link = nullptr);
// The text of a registration error code (1 to 12, anything else "未知异常").
QString RegisterErrorText(int code);

// Asks the data box for its position under g_csNetwork while a waiting window shows how
// far the query has come; its "取消" ends the query and leaves the position as it was.
// Then the position dialog.
void OnQueryGps(CVOK_QKIVDoc& doc);

// How far a GPS query has come (steps of kGpsQuerySteps: the request, its acknowledgement,
// each read for the answer) and whether it is to stop.
constexpr int kGpsQuerySteps = 153;
using GpsQueryProgress = waitingjob::Progress;
// The exchange alone, from any thread: true with the position in degrees. A cancel ends it
// at the next wait or read, false.
bool QueryGpsExchange(CVOK_QKIVDoc& doc, double* longitude, double* latitude,
                      GpsQueryProgress* progress = nullptr);
void OnGpsInfo(CVOK_QKIVDoc& doc);

// Routing: runs the handler of a document command of this family; false for other ids.
bool OnCmdMsg(CVOK_QKIVDoc& doc, int id);
bool OnUpdateCmdUI(CVOK_QKIVDoc& doc, CCmdUI* ui);

} // namespace gprscmd
