/*
 * Runs one external keyboard program as a child process. show() reads the configured command line,
 * fills in a rectangle computed from the primary screen and launches the result; close() ends it.
 * Both work on the single process object held here, so a keyboard started by other means is not
 * noticed.
 */
#include "onscreenkeyboard.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>

#include <memory>

namespace osk {

namespace {
// Null before the first show() and after close(); it can also hold a process that has ended by
// itself, so isRunning() checks the state too.
std::unique_ptr<QProcess> g_process;
}

QString program()
{
    const QString fromEnv = qEnvironmentVariable("VOK_QKIV_OSK");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"))
        .value(QStringLiteral("OnScreenKeyboard")).toString();
}

void setProgram(const QString& commandLine)
{
    QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"))
        .setValue(QStringLiteral("OnScreenKeyboard"), commandLine);
}

bool isRunning() { return g_process && g_process->state() != QProcess::NotRunning; }

QRect placement(const QSize& screen)
{
    constexpr int kSide = 25, kHeight = 250;
    // The division comes first and rounds down: at 1920x1080 the bottom gap is 1080 / 50 * 3 = 63,
    // giving y = 767 and a width of 1870.
    return {kSide, screen.height() - screen.height() / 50 * 3 - kHeight, screen.width() - 2 * kSide, kHeight};
}

QStringList commandFor(const QString& commandLine, const QRect& place)
{
    QStringList args = QProcess::splitCommand(commandLine);
    for (QString& a : args) {
        a.replace(QStringLiteral("{x}"), QString::number(place.x()));
        a.replace(QStringLiteral("{y}"), QString::number(place.y()));
        a.replace(QStringLiteral("{w}"), QString::number(place.width()));
        a.replace(QStringLiteral("{h}"), QString::number(place.height()));
    }
    return args;
}

bool show(int timeoutMs)
{
    if (isRunning()) return true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QStringList args = commandFor(program(), placement(screen ? screen->geometry().size() : QSize(1024, 768)));
    // An empty command line splits into no arguments, and first() needs at least one.
    if (args.isEmpty()) return false;
    g_process = std::make_unique<QProcess>();
    g_process->setProgram(args.first());
    g_process->setArguments(args.mid(1));
    g_process->start();
    return g_process->waitForStarted(timeoutMs);
}

void close()
{
    if (!isRunning()) return;
    g_process->terminate();
    // A program that ignores the polite request for a second is killed, then waited for so that
    // the object is not destroyed while its process runs.
    if (!g_process->waitForFinished(1000)) g_process->kill();
    g_process->waitForFinished(1000);
    g_process.reset();
}

} // namespace osk
