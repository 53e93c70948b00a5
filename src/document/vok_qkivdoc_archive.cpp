#include "vok_qkivdoc.h"

#include "document/appcontext.h"
#include "platform/archive.h"
#include "platform/programdir.h"
#include "platform/prompt.h"
#include "print/printsetdlg.h"
#include "platform/savefile.h"

#include <QDir>

namespace {

const QString kArchiveTag = QStringLiteral("VOK_QKIVINFO_1.0.0.3");

// A failed write of the settings archive is told to the user, with its cause.
void reportSettingsWrite(bool saved, const QString& reason)
{
    // Told once, not for every open document, until a write succeeds again.
    static FailureNotice notice;
    if (!notice.ToTell(saved)) return;
    AfxMessageBox(QStringLiteral("设置无法保存到文件\"%1\"，本次的设置将不被保留。\n%2")
                      .arg(QDir::toNativeSeparators(CVOK_QKIVDoc::SettingsFilePath()), reason),
                  MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

QString CVOK_QKIVDoc::SettingsFilePath() { return programFile(QStringLiteral("VOK_QKIVINFO.ini")); }

void CVOK_QKIVDoc::ReadSettingsFile()
{
    QByteArray bytes;
    if (readOwnedFile(SettingsFilePath(), bytes) != ReadResult::Read || bytes.isEmpty()) return;

    CArchive ar(&bytes, CArchive::load);
    try {
        QString tag;
        ar >> tag;
        if (tag != kArchiveTag) {
            m_dlgSensorSet.m_SensorSet.SetDefaults();
            return;
        }
        // Each block reads into its record only once the whole block has been read, so a
        // file cut short keeps the blocks before the cut and the defaults after it.
        int32_t loadSpeed, topUpSpeed, coordMode, curveStart;
        ar >> loadSpeed >> topUpSpeed >> coordMode >> curveStart;
        m_nLoadSpeed = loadSpeed;
        m_nTopUpSpeed = topUpSpeed;
        m_nCoordMode = coordMode;
        m_nCurveStart = curveStart;
        m_dlgInitSet.Serialize(ar);
        m_dlgInitSet.m_initSetAdd.Serialize(ar);
        m_dlgDataSet.Serialize(ar);
        m_dlgSensorSet.m_SensorSet.Serialize(ar);
        AfxGetOutputSettings().Serialize(ar);
    } catch (const CArchiveException&) {
        m_dlgSensorSet.m_SensorSet.SetDefaults();
    }
}

bool CVOK_QKIVDoc::WriteSettingsFile(QString* reason)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    ar << kArchiveTag;
    ar << int32_t(m_nLoadSpeed) << int32_t(m_nTopUpSpeed) << int32_t(m_nCoordMode) << int32_t(m_nCurveStart);
    m_dlgInitSet.Serialize(ar);
    m_dlgInitSet.m_initSetAdd.Serialize(ar);
    m_dlgDataSet.Serialize(ar);
    m_dlgSensorSet.m_SensorSet.Serialize(ar);
    AfxGetOutputSettings().Serialize(ar);

    return writeOwnedFile(SettingsFilePath(), bytes, reason);
}

bool CVOK_QKIVDoc::SaveSettingsArchive()
{
    QString reason;
    const bool saved = WriteSettingsFile(&reason);
    reportSettingsWrite(saved, reason);
    return saved;
}
