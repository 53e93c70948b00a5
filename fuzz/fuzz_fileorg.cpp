// The binary test-data reader on any bytes: the ".VOK" mode, the ".ORG" mode (which reaches
// the line-header and packed layouts) and the packed-layout reader on its own. Each read goes
// into a freshly built document, as Open does; a file that reads is written back, as Save does.

#include "fuzzcommon.h"

#include "document/vok_qkivdoc.h"
#include "record/fileorg.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcommon::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const bool vok : {true, false}) {
        CVOK_QKIVDoc doc;
        const int result = doc.m_FileORG.ParseORGData(bytes, &doc, vok);
        if (result == CFileORG::kRead) {
            fuzzcommon::requireFiniteReadings(doc.m_FileRecord, vok ? "ParseORGData (.VOK)" : "ParseORGData (.ORG)");
            doc.m_FileORG.BuildORG(&doc, vok);
        }
    }

    CTestRecord rec;
    CFileORG reader(&rec);
    if (reader.ParseOldORGData(bytes) == CFileORG::kRead)
        fuzzcommon::requireFiniteReadings(rec, "ParseOldORGData");
    return 0;
}
