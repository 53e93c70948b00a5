// Program entry: the application object, start-up, the message loop and exit.
#include "app/appprompt.h"
#include "app/fontlanguage.h"
#include "app/qttranslations.h"
#include "app/vok_qkiv.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {

// Faults that leave an event handler are reported and the program goes on, so that edits
// can still be saved; only a fault outside the loop ends it.
class CGuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            if (CVOK_QKIVApp* app = AfxGetApp()) app->ReportUnhandledFault(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            if (CVOK_QKIVApp* app = AfxGetApp()) app->ReportUnhandledFault(QStringLiteral("未知错误"));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::set_terminate([] {
        std::fputs("VOK_QKIV: unrecoverable internal error\n", stderr);
        std::abort();
    });
    preferSimplifiedChineseGlyphs();
    CGuardedApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOK_QKIV"));
    QApplication::setOrganizationName(QStringLiteral("VOK_QKIV"));
    installQtTranslations();

    CAppPrompt appPrompt;
    setPrompt(&appPrompt);

    CVOK_QKIVApp app;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!app.InitInstance(args)) return 0;
    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}
