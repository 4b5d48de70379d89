#include "platform/FileLock.h"

#include "platform/Dateirechte.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <atomic>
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

constexpr int kWartezeitVorgabe = 60 * 1000;
std::atomic<int> g_wartezeit{kWartezeitVorgabe};
std::function<void()> g_warteHaken;  // set before any guard, by tests only

QPair<dev_t, ino_t> knoten(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

// Takes the lock, waiting for another program that holds it no longer than the wait;
// 0, else the errno (EWOULDBLOCK when the wait ran out).
int sperren(int fd, int art)
{
    const QDeadlineTimer frist(g_wartezeit.load());
    for (bool gewartet = false;; gewartet = true) {
        if (::flock(fd, art | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR && errno != EWOULDBLOCK)
            return errno;
        if (frist.hasExpired())
            return EWOULDBLOCK;
        if (!gewartet && g_warteHaken)
            g_warteHaken();
        QThread::msleep(20);
    }
}

// The rights that a lock takes: those of the guarded file, or while there is none yet,
// those a new file in its folder takes.
std::optional<Dateirechte> rechteDerSperre(const QString& geschuetzt)
{
    if (auto r = rechteLesen(QFile::encodeName(geschuetzt)))
        return r;
    return rechteFuerNeueDatei(QFile::encodeName(QFileInfo(geschuetzt).absolutePath()), true);
}

// Opens the lock file, making it for a write where it is missing; a lock file of this
// writer's own gets the rights of the guarded file where it has others (as an earlier
// version made it): everybody who may write that file may then take its lock. A lock file
// that may be read only is locked all the same, as a file system that keeps its locks
// itself allows. -1 with errno set when it cannot be opened.
int oeffnen(const QByteArray& pfad, const QString& geschuetzt, DateiSperre::Art art)
{
    int fd = -1;
    for (;;) {
        fd = ::open(pfad.constData(), (art == DateiSperre::Schreiben ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0 && errno == EACCES && art == DateiSperre::Schreiben)
            fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT || art == DateiSperre::Lesen)
            break;
        fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    if (fd >= 0 && art == DateiSperre::Schreiben) {
        const auto vorlage = rechteDerSperre(geschuetzt);
        const auto sperre = rechteLesen(fd);
        if (vorlage && sperre && sperre->besitzer == ::geteuid() && !gleicheRechte(*sperre, *vorlage))
            rechteGewaehren(fd, *vorlage);
    }
    return fd;
}

[[noreturn]] void nichtGesperrt(int e, const QString& sperrDatei, const QString& geschuetzt)
{
    const QString warum = e == EWOULDBLOCK
                              ? QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, hält seit einer Minute "
                                               "ein anderes Programm oder eine andere Station. Ohne sie wird »")
                              : QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, kann nicht genommen "
                                               "werden. Ohne sie wird »");
    fehler(e == EWOULDBLOCK ? int(ErrZugriffVerweigert) : systemFehlerNummer(e),
           QStringLiteral("Die Sperre »") + sperrDatei + warum + geschuetzt + QStringLiteral("« nicht geschrieben."));
}

QByteArray vermerkLesen(int fd)
{
    QByteArray text(256, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
    text.truncate(n > 0 ? n : 0);
    return text;
}

}  // namespace

QString DateiSperre::sperrDatei(const QString& geschuetzteDatei)
{
    const QFileInfo info(verknuepfungsZiel(vorhandeneDatei(geschuetzteDatei)));
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

QByteArray DateiSperre::vermerkOhneSperre(const QString& geschuetzteDatei)
{
    const int fd = ::open(QFile::encodeName(sperrDatei(geschuetzteDatei)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QByteArray text = vermerkLesen(fd);
    ::close(fd);
    return text;
}

void DateiSperre::setWartezeit(int millisekunden)
{
    g_wartezeit = millisekunden < 0 ? kWartezeitVorgabe : millisekunden;
}

void DateiSperre::setWarteHaken(std::function<void()> haken)
{
    g_warteHaken = std::move(haken);
}

DateiSperre::DateiSperre(const QString& geschuetzteDatei, Art art) : m_sperrDatei(sperrDatei(geschuetzteDatei))
{
    const QString geschuetzt = verknuepfungsZiel(vorhandeneDatei(geschuetzteDatei));
    const int fd = oeffnen(QFile::encodeName(m_sperrDatei), geschuetzt, art);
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

QByteArray DateiSperre::vermerk() const
{
    return m_fd >= 0 ? vermerkLesen(m_fd) : QByteArray();
}

void DateiSperre::vermerken(const QByteArray& text)
{
    int e = m_fd < 0 ? EBADF : 0;
    if (!e && (::pwrite(m_fd, text.constData(), size_t(text.size()), 0) != ssize_t(text.size())
               || ::ftruncate(m_fd, off_t(text.size())) != 0 || ::fsync(m_fd) != 0))
        e = errno;
    if (e)
        fehler(systemFehlerNummer(e == EBADF ? EACCES : e),
               QStringLiteral("In die Sperre »") + m_sperrDatei
                   + QStringLiteral("« kann nicht geschrieben werden; ohne diesen Vermerk wird die Datei nicht an "
                                    "ihrem Ort umgeschrieben."));
}

bool DateiSperre::vermerkLoeschen()
{
    return m_fd >= 0 && ::ftruncate(m_fd, 0) == 0 && ::fsync(m_fd) == 0;
}

}  // namespace platform
