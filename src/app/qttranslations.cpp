#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt 6 moved the file dialog's type names ("Folder", "Drive", "%1 File") to the icon
// provider's context, which the installed catalogue does not carry yet; the file dialog's
// own context has them.
class FileTypeNames : public QTranslator {
public:
    explicit FileTypeNames(const QTranslator& base) : QTranslator(QCoreApplication::instance()), m_base(base) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        return m_base.translate("QFileDialog", sourceText, disambiguation, n);
    }

private:
    const QTranslator& m_base;
};

// The catalogues of the Qt modules whose texts the user can meet.
const char* const kCatalogues[] = {"qtbase_zh_CN", "qtserialport_zh_CN", "qtmultimedia_zh_CN"};

QTranslator* installCatalogue(const QString& name)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

bool installQtTranslations()
{
    static QTranslator* base = nullptr;
    if (base) return true;
    base = installCatalogue(QString::fromLatin1(kCatalogues[0]));
    if (!base) return false;
    for (const char* name : kCatalogues) {
        if (name != kCatalogues[0]) installCatalogue(QString::fromLatin1(name));
    }
    QCoreApplication::installTranslator(new FileTypeNames(*base));
    return true;
}
