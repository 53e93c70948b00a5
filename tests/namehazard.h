#pragma once
// What another user (or an accident) may leave at the name of a file the program writes: a
// link to a file elsewhere, a link that leads nowhere, a named pipe. NameHazard lays one and
// tells whether the program kept to its rule: the file elsewhere unchanged, nothing new
// there, the pipe not written. PipeWatch ends a hang on a pipe: when the action it guards
// has not finished within the hang limit, it opens the pipe both ways, which frees a reader
// or writer blocked on it, and the test fails.

#include "hanglimit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

enum class Hazard { LinkToFile, DanglingLink, Pipe };

inline const char* hazardName(Hazard h)
{
    switch (h) {
    case Hazard::LinkToFile: return "a link to a file elsewhere";
    case Hazard::DanglingLink: return "a link that leads nowhere";
    case Hazard::Pipe: return "a named pipe";
    }
    return "";
}

inline constexpr Hazard kHazards[] = {Hazard::LinkToFile, Hazard::DanglingLink, Hazard::Pipe};

class NameHazard {
public:
    static inline const QByteArray kElsewhereBytes = "the file elsewhere";

    NameHazard(const QString& path, Hazard hazard, const QByteArray& elsewhereBytes = kElsewhereBytes)
        : m_path(path), m_hazard(hazard), m_bytes(elsewhereBytes)
    {
        QFile::remove(path);
        const QByteArray name = QFile::encodeName(path);
        switch (hazard) {
        case Hazard::LinkToFile: {
            QFile f(target());
            m_laid = f.open(QIODevice::WriteOnly) && f.write(m_bytes) == m_bytes.size();
            f.close();
            m_laid = m_laid && ::symlink(QFile::encodeName(target()).constData(), name.constData()) == 0;
            break;
        }
        case Hazard::DanglingLink:
            m_laid = ::symlink(QFile::encodeName(target()).constData(), name.constData()) == 0;
            break;
        case Hazard::Pipe:
            m_laid = ::mkfifo(name.constData(), 0666) == 0;
            break;
        }
        m_elsewhere = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        m_targetMode = currentMode(target());
    }

    bool laid() const { return m_laid; }
    Hazard hazard() const { return m_hazard; }
    const QString& path() const { return m_path; }
    // Where the links lead.
    QString target() const { return QDir(m_dir.path()).filePath(QStringLiteral("elsewhere.dat")); }

    // The file elsewhere as it was and nothing new beside it; a pipe still a pipe.
    bool keptToTheRule() const
    {
        if (QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) != m_elsewhere)
            return false;
        if (m_hazard == Hazard::LinkToFile) {
            QFile f(target());
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != m_bytes) return false;
            struct stat st;
            if (::stat(QFile::encodeName(target()).constData(), &st) != 0 || (st.st_mode & 0777) != m_targetMode)
                return false;
        }
        return true;
    }
    // What stands at the name now: a regular file (the program's own) or still the hazard.
    bool regularFileAtName() const
    {
        struct stat st;
        return ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    bool pipeAtName() const
    {
        struct stat st;
        return ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    void remove() const { QFile::remove(m_path); }

private:
    static mode_t currentMode(const QString& path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

    QString m_path;
    Hazard m_hazard;
    QByteArray m_bytes;
    QTemporaryDir m_dir;
    bool m_laid = false;
    QStringList m_elsewhere;
    mode_t m_targetMode = 0;
};

// Runs the action; false when it hung on one of the pipes (freed after the hang limit).
inline bool finishesWithoutHanging(const QStringList& pipes, const std::function<void()>& action, int limitMs = 20000)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool freed = false;
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        if (done.wait_for(lock, std::chrono::milliseconds(hanglimit::Ms(limitMs)), [&] { return finished; })) return;
        freed = true;
        // Opening both ends at once never blocks and frees whoever waits in an open; closing
        // again ends a blocked read. A writer freed so meets no reader: no signal for it.
        ::signal(SIGPIPE, SIG_IGN);
        while (!done.wait_for(lock, std::chrono::milliseconds(10), [&] { return finished; })) {
            for (const QString& pipe : pipes) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
                char sink[4096];
                while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {}
                if (fd >= 0) ::close(fd);
            }
        }
    });
    action();
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    watch.join();
    return !freed;
}

inline bool finishesWithoutHanging(const QString& pipe, const std::function<void()>& action, int limitMs = 20000)
{
    return finishesWithoutHanging(QStringList{pipe}, action, limitMs);
}
