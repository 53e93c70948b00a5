// The fixed-width text reader on any bytes, into a fresh working record; a file that reads is
// written back in the same layout.

#include "fuzzcommon.h"

#include "record/filevok.h"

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
    CTestRecord rec;
    CFileVOK reader(&rec);
    if (reader.ParseVOKData(bytes) == 1) {
        fuzzcommon::requireFiniteReadings(rec, "ParseVOKData");
        reader.BuildText();
    }
    return 0;
}
