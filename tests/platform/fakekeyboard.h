#pragma once
// An on-screen keyboard program for tests: set as the keyboard while the object lives, it
// notes the place it was started with (the command line's {x} {y} {w} {h}) and then waits.

#include "platform/onscreenkeyboard.h"

#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

class FakeKeyboard {
public:
    FakeKeyboard()
    {
        QFile script(m_dir.filePath(QStringLiteral("osk.sh")));
        if (script.open(QIODevice::WriteOnly))
            script.write(QStringLiteral("echo \"$*\" > %1.part && mv %1.part %1\nexec sleep 30\n").arg(argsFile()).toLocal8Bit());
        qputenv("VOK_QKIV_OSK", QStringLiteral("sh %1 {x} {y} {w} {h}").arg(script.fileName()).toLocal8Bit());
    }
    ~FakeKeyboard()
    {
        osk::close();
        qunsetenv("VOK_QKIV_OSK");
    }

    // The place the started keyboard was given, "x y w h"; empty when it never started.
    QString placedAt() const
    {
        if (!QTest::qWaitFor([this] { return QFile::exists(argsFile()); })) return QString();
        QFile args(argsFile());
        return args.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(args.readAll()).trimmed() : QString();
    }
    // The place the keyboard should get on the primary screen, in the same form.
    static QString expected()
    {
        const QRect p = osk::placement(QGuiApplication::primaryScreen()->geometry().size());
        return QStringLiteral("%1 %2 %3 %4").arg(p.x()).arg(p.y()).arg(p.width()).arg(p.height());
    }

private:
    QString argsFile() const { return m_dir.filePath(QStringLiteral("args")); }
    QTemporaryDir m_dir;
};
