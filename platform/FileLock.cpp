#include "platform/FileLock.h"

#include "platform/Dateirechte.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The locks this process holds, by the lock file's device and inode, so that the holding
// thread can nest guards: a second flock on another descriptor of the same file would
// wait for itself.
struct Gehalten {
    int fd = -1;
    Qt::HANDLE thread = nullptr;
    int anzahl = 0;
    bool allein = false;  // held alone (for a write), not beside other readers
};

QMutex g_mutex;
QHash<QPair<dev_t, ino_t>, Gehalten> g_gehalten;

QPair<dev_t, ino_t> knoten(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

int sperren(int fd, int art)
{
    while (::flock(fd, art) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Opens the lock file, making it for a write where it is missing, with the rights of the
// guarded file: everybody who may write that file may then take its lock. A lock file
// that may be read only is locked all the same, as a file system that keeps its locks
// itself allows. -1 with errno set when it cannot be opened.
int oeffnen(const QByteArray& pfad, DateiSperre::Art art)
{
    for (;;) {
        int fd = ::open(pfad.constData(), (art == DateiSperre::Schreiben ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0 && errno == EACCES && art == DateiSperre::Schreiben)
            fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT || art == DateiSperre::Lesen)
            return fd;
        fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// A lock file of this writer's own that an earlier version made with other rights than
// the guarded file's gets them now.
void rechteAngleichen(int fd, const QString& geschuetzt)
{
    const auto vorlage = rechteLesen(QFile::encodeName(geschuetzt));
    const auto sperre = rechteLesen(fd);
    if (vorlage && sperre && sperre->besitzer == ::geteuid() && !gleicheRechte(*sperre, *vorlage))
        rechteGewaehren(fd, *vorlage);
}

[[noreturn]] void nichtGesperrt(int e, const QString& sperrDatei, const QString& geschuetzt)
{
    fehler(systemFehlerNummer(e), QStringLiteral("Die Sperre »") + sperrDatei
                                      + QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, kann nicht "
                                                       "genommen werden. Ohne sie wird »")
                                      + geschuetzt + QStringLiteral("« nicht geschrieben."));
}

}  // namespace

QString DateiSperre::sperrDatei(const QString& geschuetzteDatei)
{
    const QFileInfo info(verknuepfungsZiel(vorhandeneDatei(geschuetzteDatei)));
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

DateiSperre::DateiSperre(const QString& geschuetzteDatei, Art art) : m_sperrDatei(sperrDatei(geschuetzteDatei))
{
    const QString geschuetzt = verknuepfungsZiel(vorhandeneDatei(geschuetzteDatei));
    const int fd = oeffnen(QFile::encodeName(m_sperrDatei), art);
    if (fd < 0) {
        if (art == Schreiben)
            nichtGesperrt(errno, m_sperrDatei, geschuetzt);
        return;
    }
    const auto schluessel = knoten(fd);
    {
        QMutexLocker lock(&g_mutex);
        auto it = g_gehalten.find(schluessel);
        if (it != g_gehalten.end() && it->thread == QThread::currentThreadId()) {
            ::close(fd);
            // A read's lock that a write of the same thread needs alone is made one.
            if (art == Schreiben && !it->allein) {
                sperren(it->fd, LOCK_EX);
                it->allein = true;
            }
            ++it->anzahl;
            m_fd = it->fd;
            m_verschachtelt = true;
            return;
        }
    }
    if (art == Schreiben)
        rechteAngleichen(fd, geschuetzt);
    if (const int e = sperren(fd, art == Schreiben ? LOCK_EX : LOCK_SH)) {
        ::close(fd);
        if (art == Schreiben)
            nichtGesperrt(e, m_sperrDatei, geschuetzt);
        return;
    }
    m_fd = fd;
    QMutexLocker lock(&g_mutex);
    g_gehalten.insert(schluessel, Gehalten{m_fd, QThread::currentThreadId(), 1, art == Schreiben});
}

DateiSperre::~DateiSperre()
{
    if (m_fd < 0)
        return;
    {
        QMutexLocker lock(&g_mutex);
        for (auto it = g_gehalten.begin(); it != g_gehalten.end(); ++it) {
            if (it->fd != m_fd)
                continue;
            // The last guard of the thread releases the lock, whichever was first.
            if (--it->anzahl > 0)
                return;
            g_gehalten.erase(it);
            break;
        }
    }
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

}  // namespace platform
