#include "vok_qkivdoc.h"

#include "document/appcontext.h"
#include "platform/archive.h"
#include "platform/programdir.h"
#include "print/printsetdlg.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QString kArchiveTag = QStringLiteral("VOK_QKIVINFO_1.0.0.3");

} // namespace

QString CVOK_QKIVDoc::SettingsFilePath() { return programFile(QStringLiteral("VOK_QKIVINFO.ini")); }

void CVOK_QKIVDoc::ReadSettingsFile()
{
    QFile file(SettingsFilePath());
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) return;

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

bool CVOK_QKIVDoc::WriteSettingsFile()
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

    // Written through a temporary file: a failed write leaves the previous archive.
    QSaveFile file(SettingsFilePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}
