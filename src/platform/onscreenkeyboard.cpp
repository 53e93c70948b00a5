#include "onscreenkeyboard.h"

#include <QProcess>
#include <QSettings>

#include <memory>

namespace osk {

namespace {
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

bool show(int timeoutMs)
{
    if (isRunning()) return true;
    const QStringList args = QProcess::splitCommand(program());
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
    if (!g_process->waitForFinished(1000)) g_process->kill();
    g_process->waitForFinished(1000);
    g_process.reset();
}

} // namespace osk
