// The settings archive on any bytes: the tag, the four ints and the blocks of the project,
// self-balanced, loading-scheme, calibration and output settings, read as the document reads
// them. Whatever an archive gives must survive a write and a second read unchanged.

#include "fuzzcommon.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcommon::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzcommon::SettingsBlocks first;
    if (!fuzzcommon::loadSettings(bytes, first))
        return 0;

    const QByteArray written = fuzzcommon::storeSettings(first);
    fuzzcommon::SettingsBlocks second;
    if (!fuzzcommon::loadSettings(written, second)) {
        std::fprintf(stderr, "an archive written from read settings does not read back\n");
        std::abort();
    }
    if (fuzzcommon::storeSettings(second) != written) {
        std::fprintf(stderr, "settings change on a second write and read\n");
        std::abort();
    }
    return 0;
}
