/*
 * Holds and checks the registration texts. The constructor loads the identity fields from the
 * settings, one table drives both empty-field checks, and DoModal edits a copy so that a cancelled
 * dialog changes nothing. Saving the defaults is a separate step that DoModal does not take.
 */
#include "acquisition/gprsregister.h"

#include "platform/prompt.h"

#include <QSettings>

namespace {

const char kGroup[] = "GprsRegister";

struct Field {
    QString CGPRSREGISTER::*member;
    int control;
    const char16_t* message;
};

// The table's order decides which empty field is reported first. Both checks walk it, so message
// and control belong to the same field: with inspector and model empty, both name the inspector.
const Field kFields[] = {
    {&CGPRSREGISTER::m_strDeviceId, CGPRSREGISTER::IDC_DEVICE_ID, u"请输入设备ID"},
    {&CGPRSREGISTER::m_strInspector, CGPRSREGISTER::IDC_INSPECTOR, u"请输入检测人员"},
    {&CGPRSREGISTER::m_strSiteAddress, CGPRSREGISTER::IDC_SITE_ADDRESS, u"请输入工地地址"},
    {&CGPRSREGISTER::m_strUserName, CGPRSREGISTER::IDC_USER_NAME, u"请输入检测用户名"},
    {&CGPRSREGISTER::m_strModel, CGPRSREGISTER::IDC_MODEL, u"请输入设备型号"},
};

} // namespace

void CGPRSREGISTER::SetRunner(Runner r) { ModalRunner<CGPRSREGISTER>::Set(std::move(r)); }

CGPRSREGISTER::CGPRSREGISTER()
{
    QSettings settings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"));
    settings.beginGroup(QLatin1String(kGroup));
    // An absent key gives an empty text; a stored one is cut to the edit's limit.
    m_strDeviceId = settings.value(QStringLiteral("DeviceId")).toString().left(kDeviceIdChars);
    m_strInspector = settings.value(QStringLiteral("Inspector")).toString().left(kInspectorChars);
    m_strSiteAddress = settings.value(QStringLiteral("SiteAddress")).toString().left(kSiteAddressChars);
    m_strUserName = settings.value(QStringLiteral("UserName")).toString().left(kUserNameChars);
}

QString CGPRSREGISTER::MissingFieldMessage() const
{
    for (const Field& f : kFields)
        if ((this->*f.member).isEmpty()) return QString::fromUtf16(f.message);
    return QString();
}

int CGPRSREGISTER::MissingFieldControl() const
{
    for (const Field& f : kFields)
        if ((this->*f.member).isEmpty()) return f.control;
    return 0;
}

// Model and coordinates are not stored, so a new record starts them from the class defaults.
void CGPRSREGISTER::SaveAsDefaults() const
{
    QSettings settings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"));
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QStringLiteral("DeviceId"), m_strDeviceId);
    settings.setValue(QStringLiteral("Inspector"), m_strInspector);
    settings.setValue(QStringLiteral("SiteAddress"), m_strSiteAddress);
    settings.setValue(QStringLiteral("UserName"), m_strUserName);
}

int CGPRSREGISTER::DoModal()
{
    if (!ModalRunner<CGPRSREGISTER>::IsSet()) return IDCANCEL;
    CGPRSREGISTER edited = *this;
    const int answer = ModalRunner<CGPRSREGISTER>::Run(edited);
    if (answer == IDOK) *this = edited;
    return answer;
}
