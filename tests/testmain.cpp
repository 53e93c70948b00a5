// Shared main of the test programs: offscreen platform, a fixed locale, a Chinese font. The
// programs of the window side (VOK_TEST_WINDOWS) get a widget application, the model's
// programs a Gui application, since the model has no widgets.
#ifdef VOK_TEST_WINDOWS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QFontDatabase>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // VOK_TEST_PLATFORM=xcb runs a test program on a real display (to watch a scenario).
    const QByteArray platform = qgetenv("VOK_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // A decimal comma in the user's locale must not change any number the program writes.
    qputenv("LC_ALL", "de_DE.UTF-8");
    TestApplication app(argc, argv);
    // Settings files, the registry stand-in and the program folder go to places of the test.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir programDir;
    if (qEnvironmentVariableIsEmpty("VOK_QKIV_HOME")) qputenv("VOK_QKIV_HOME", programDir.path().toLocal8Bit());
    // The registry stand-in (QSettings) starts empty in every test process.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, programDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, programDir.path());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
