#include "vok_qkivdoc.h"

#include "document/appcontext.h"
#include "platform/archive.h"
#include "platform/programdir.h"
#include "platform/prompt.h"
#include "print/printsetdlg.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString kArchiveTag = QStringLiteral("VOK_QKIVINFO_1.0.0.3");

// A failed write of the settings archive is told to the user.
void reportSettingsWrite(bool saved)
{
    // Told once, not for every open document, until a write succeeds again.
    static bool told = false;
    if (saved || told) {
        told = told && !saved;
        return;
    }
    told = true;
    AfxMessageBox(QStringLiteral("设置无法保存到文件\"%1\"，本次的设置将不被保留。\n请检查程序文件夹是否可写。")
                      .arg(QDir::toNativeSeparators(CVOK_QKIVDoc::SettingsFilePath())),
                  MB_OK | MB_ICONEXCLAMATION);
}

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
    return file.open(QIODevice::WriteOnly) && commitWhole(file, bytes);
}

bool CVOK_QKIVDoc::SaveSettingsArchive()
{
    const bool saved = WriteSettingsFile();
    reportSettingsWrite(saved);
    return saved;
}
