#pragma once
// Shared by the fuzz targets and the seed generator: the process set-up, the sanity check of
// the readings a reader accepted, and the block sequence of the settings archive.

#include "platform/archive.h"
#include "print/printsetdlg.h"
#include "record/recordtypes.h"
#include "record/testrecord.h"
#include "settings/datasetdlg.h"
#include "settings/initsetadd.h"
#include "settings/initsetdlg.h"
#include "settings/sensorset.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzzcommon {

// Offscreen Qt, and a program folder without a settings archive, so that every document
// starts from the same defaults and none writes one.
inline void initProcess()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VOK_QKIV_HOME", "/nonexistent-vok-fuzz-home");
    static int argc = 1;
    static char name[] = "vok-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

inline bool finite(const Data_Struct& d)
{
    if (!std::isfinite(d.control) || !std::isfinite(d.load) || !std::isfinite(d.pressure))
        return false;
    for (float g : d.gauge)
        if (!std::isfinite(g))
            return false;
    return true;
}

// A reader that reported success must have taken only finite readings.
inline void requireFiniteReadings(const CTestRecord& rec, const char* who)
{
    for (const ReadingArray* list : {&rec.m_allData.array(), &rec.m_savedData})
        for (const Data_Struct& d : *list)
            if (!finite(d)) {
                std::fprintf(stderr, "%s accepted a reading that is not a finite number\n", who);
                std::abort();
            }
}

// The blocks of the settings archive after its tag, in the order the document reads them.
struct SettingsBlocks {
    int32_t loadSpeed = 30, topUpSpeed = 20, coordMode = 1, curveStart = 0;
    CInitSetDlg init;
    CDataSetDlg scheme;
    CSensorSet calibration;
    CPrintSetDlg output;

    void serialize(CArchive& ar)
    {
        if (ar.IsStoring())
            ar << loadSpeed << topUpSpeed << coordMode << curveStart;
        else
            ar >> loadSpeed >> topUpSpeed >> coordMode >> curveStart;
        init.Serialize(ar);
        init.m_initSetAdd.Serialize(ar);
        scheme.Serialize(ar);
        calibration.Serialize(ar);
        output.Serialize(ar);
    }
};

inline const QString& archiveTag()
{
    static const QString tag = QStringLiteral("VOK_QKIVINFO_1.0.0.3");
    return tag;
}

inline QByteArray storeSettings(SettingsBlocks& blocks)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    ar << archiveTag();
    blocks.serialize(ar);
    return bytes;
}

// Reads an archive as the document does: false when the tag differs or the archive throws.
inline bool loadSettings(const QByteArray& bytes, SettingsBlocks& blocks)
{
    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load);
    try {
        QString tag;
        ar >> tag;
        if (tag != archiveTag())
            return false;
        blocks.serialize(ar);
    } catch (const CArchiveException&) {
        blocks.calibration.SetDefaults();
        return false;
    }
    return true;
}

} // namespace fuzzcommon
