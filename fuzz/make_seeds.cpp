// Writes the seed corpora of the fuzz targets: files of every layout made by the program's own
// writers, and the older acquisition layouts built byte by byte.
//   make_fuzz_seeds <folder>   → <folder>/fileorg, <folder>/filevok, <folder>/settings_archive

#include "fuzzcommon.h"

#include "record/seedfiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

void save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + '/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

void archives(const QString& out)
{
    fuzzcommon::SettingsBlocks defaults;
    save(out, "defaults.ini", fuzzcommon::storeSettings(defaults));

    fuzzcommon::SettingsBlocks edited;
    edited.coordMode = 2;
    edited.init.m_strProjectName = QStringLiteral("某工程");
    edited.init.m_fPlateArea = 0.5f;
    edited.scheme.m_fMaxLoad = 3000.0f;
    edited.scheme.m_nLoadLevels = 12;
    edited.calibration.m_fLineParam1 = 2.5f;
    save(out, "edited.ini", fuzzcommon::storeSettings(edited));

    // One that ends inside the loading scheme, and an older one with another tag.
    const QByteArray full = fuzzcommon::storeSettings(edited);
    save(out, "cut.ini", full.left(full.size() / 2));
    QByteArray older = full;
    older[4 + 2 * 19] = '2';  // the tag's last character: "...1.0.0.2"
    save(out, "other-tag.ini", older);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    fuzzcommon::initProcess();
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const seedfiles::SeedFile& f : seedfiles::testFiles()) save(root + '/' + f.reader, f.name, f.bytes);
    archives(root + "/settings_archive");
    return 0;
}
