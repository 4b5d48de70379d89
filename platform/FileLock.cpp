#include "platform/FileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// The locks this process holds, so that the holding thread can nest guards: a
// second flock on another descriptor of the same file would wait for itself.
struct Gehalten {
    int fd = -1;
    Qt::HANDLE thread = nullptr;
    int anzahl = 0;
};

QMutex g_mutex;
QHash<QString, Gehalten> g_gehalten;

}  // namespace

QString DateiSperre::sperrDatei(const QString& geschuetzteDatei)
{
    const QFileInfo info(geschuetzteDatei);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

DateiSperre::DateiSperre(const QString& geschuetzteDatei) : m_sperrDatei(sperrDatei(geschuetzteDatei))
{
    {
        QMutexLocker lock(&g_mutex);
        auto it = g_gehalten.find(m_sperrDatei);
        if (it != g_gehalten.end() && it->thread == QThread::currentThreadId()) {
            ++it->anzahl;
            m_fd = it->fd;
            return;
        }
    }
    const QByteArray pfad = QFile::encodeName(m_sperrDatei);
    m_fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
    QMutexLocker lock(&g_mutex);
    g_gehalten.insert(m_sperrDatei, Gehalten{m_fd, QThread::currentThreadId(), 1});
}

DateiSperre::~DateiSperre()
{
    if (m_fd < 0)
        return;
    {
        QMutexLocker lock(&g_mutex);
        auto it = g_gehalten.find(m_sperrDatei);
        if (it != g_gehalten.end() && it->fd == m_fd) {
            // The last guard of the thread releases the lock, whichever was first.
            if (--it->anzahl > 0)
                return;
            g_gehalten.erase(it);
        }
    }
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

}  // namespace platform
