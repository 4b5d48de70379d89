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

#include <algorithm>
#include <atomic>
#include <utility>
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
QMutex g_warteMutex;
std::function<void(const QString&, bool)> g_warteMelden;

void warteMelden(const QString& sperrDatei, bool wartet)
{
    std::function<void(const QString&, bool)> melden;
    {
        QMutexLocker lock(&g_warteMutex);
        melden = g_warteMelden;
    }
    if (melden)
        melden(sperrDatei, wartet);
}

// What is to run once this thread holds no lock any more.
thread_local QList<std::function<void()>> t_nachFreigabe;

bool dieserThreadHaelt()
{
    QMutexLocker lock(&g_mutex);
    const Qt::HANDLE ich = QThread::currentThreadId();
    return std::any_of(g_gehalten.cbegin(), g_gehalten.cend(), [ich](const Gehalten& g) { return g.thread == ich; });
}

QPair<dev_t, ino_t> knoten(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

// Takes the lock, waiting for another program that holds it no longer than the wait;
// 0, else the errno (EWOULDBLOCK when the wait ran out).
int sperren(int fd, int art, const QString& sperrDatei)
{
    const QDeadlineTimer frist(g_wartezeit.load());
    bool gewartet = false;
    const auto ende = [&](int e) {
        if (gewartet)
            warteMelden(sperrDatei, false);
        return e;
    };
    for (;;) {
        if (::flock(fd, art | LOCK_NB) == 0)
            return ende(0);
        if (errno != EINTR && errno != EWOULDBLOCK)
            return ende(errno);
        if (frist.hasExpired())
            return ende(EWOULDBLOCK);
        if (!gewartet) {
            gewartet = true;
            warteMelden(sperrDatei, true);
        }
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

QByteArray vermerkLesen(int fd)
{
    QByteArray text(256, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
    text.truncate(n > 0 ? n : 0);
    return text;
}

// Opens the lock file itself, never what a link in its place names, making it for a
// write where it is missing. A reader opens it for writing too where it may, so that a
// write of the same thread inside the read can keep its journal. A lock file that may be
// read only is locked all the same, as a file system that keeps its locks itself allows.
// -1 with errno set when it cannot be opened.
int oeffnen(const QByteArray& pfad, DateiSperre::Art art)
{
    for (;;) {
        int fd = eigeneDateiOeffnen(pfad, O_RDWR);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = eigeneDateiOeffnen(pfad, O_RDONLY);
        if (fd >= 0 || errno != ENOENT || art == DateiSperre::Lesen)
            return fd;
        fd = eigeneDateiOeffnen(pfad, O_RDWR | O_CREAT | O_EXCL);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// True when the lock file that `fd` holds is still the one its name leads to: another
// program may have put one with other rights in its place meanwhile.
bool nochDieSperre(int fd, const QByteArray& pfad)
{
    struct stat offen {}, benannt {};
    return ::fstat(fd, &offen) == 0 && ::lstat(pfad.constData(), &benannt) == 0 && offen.st_dev == benannt.st_dev
           && offen.st_ino == benannt.st_ino;
}

// A lock file that an earlier version made with the rights of its maker gets those of the
// guarded file: everybody who may write that file may then take the lock and write the
// journal of a rewrite in place. Its owner changes them; another writer, who holds it
// alone, puts a new lock file with the journal in its place where the folder allows it.
// Returns the descriptor of the lock file now held.
int rechteAngleichen(int fd, const QByteArray& pfad, const QString& geschuetzt)
{
    const auto vorlage = rechteDerSperre(geschuetzt);
    const auto sperre = rechteLesen(fd);
    if (!vorlage || !sperre || gleicheRechte(*sperre, *vorlage))
        return fd;
    if (sperre->besitzer == ::geteuid()) {
        rechteGewaehren(fd, *vorlage);
        return fd;
    }
    struct stat st {};
    const QByteArray ordner = QFile::encodeName(QFileInfo(QFile::decodeName(pfad)).absolutePath());
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY || ::fstat(fd, &st) != 0 || !darfErsetzen(ordner, st))
        return fd;
    const QByteArray neuPfad = pfad + ".neu";
    ::unlink(neuPfad.constData());
    const int neu = eigeneDateiOeffnen(neuPfad, O_RDWR | O_CREAT | O_EXCL);
    if (neu < 0)
        return fd;
    const QByteArray vermerk = vermerkLesen(fd);
    rechteGewaehren(neu, *vorlage);
    if (::flock(neu, LOCK_EX | LOCK_NB) != 0
        || ::pwrite(neu, vermerk.constData(), size_t(vermerk.size()), 0) != ssize_t(vermerk.size()) || ::fsync(neu) != 0
        || ::rename(neuPfad.constData(), pfad.constData()) != 0) {
        ::unlink(neuPfad.constData());
        ::close(neu);
        return fd;
    }
    ::close(fd);
    return neu;
}

[[noreturn]] void nichtGesperrt(int e, const QString& sperrDatei, const QString& geschuetzt)
{
    const QString warum =
        e == EWOULDBLOCK ? QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, ") + SperreAnderswoGehalten
                               + QStringLiteral(". Ohne sie wird »")
        : e == ELOOP || e == EINVAL
            ? QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, ist keine eigene Datei, sondern eine "
                             "Verknüpfung, ein zweiter Name einer anderen Datei oder ein Gerät, und wird nicht "
                             "geöffnet. Ohne sie wird »")
            : QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, kann nicht genommen werden. Ohne sie "
                             "wird »");
    fehler(e == EWOULDBLOCK ? int(ErrZugriffVerweigert) : systemFehlerNummer(e),
           QStringLiteral("Die Sperre »") + sperrDatei + warum + geschuetzt + QStringLiteral("« nicht geschrieben."));
}

// The file a guard of `geschuetzteDatei` guards: the target of its links.
QString geschuetztesZiel(const QString& geschuetzteDatei)
{
    return verknuepfungsZiel(vorhandeneDatei(geschuetzteDatei));
}

QString sperrDateiNeben(const QString& ziel)
{
    const QFileInfo info(ziel);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

}  // namespace

QString DateiSperre::sperrDatei(const QString& geschuetzteDatei)
{
    return sperrDateiNeben(geschuetztesZiel(geschuetzteDatei));
}

QByteArray DateiSperre::vermerkOhneSperre(const QString& geschuetzteDatei)
{
    const int fd = eigeneDateiOeffnen(QFile::encodeName(sperrDatei(geschuetzteDatei)), O_RDONLY);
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

void DateiSperre::setWarteMelden(std::function<void(const QString&, bool)> melden)
{
    QMutexLocker lock(&g_warteMutex);
    g_warteMelden = std::move(melden);
}

DateiSperre::DateiSperre(const QString& geschuetzteDatei, Art art)
{
    const QString geschuetzt = geschuetztesZiel(geschuetzteDatei);
    m_sperrDatei = sperrDateiNeben(geschuetzt);
    const QByteArray pfad = QFile::encodeName(m_sperrDatei);
    for (;;) {
        int fd = oeffnen(pfad, art);
        if (fd < 0) {
            if (art == Schreiben)
                nichtGesperrt(errno, m_sperrDatei, geschuetzt);
            return;
        }
        {
            QMutexLocker lock(&g_mutex);
            auto it = g_gehalten.find(knoten(fd));
            if (it != g_gehalten.end() && it->thread == QThread::currentThreadId()) {
                ::close(fd);
                // A read's lock that a write of the same thread needs alone is made one.
                if (art == Schreiben && !it->allein) {
                    sperren(it->fd, LOCK_EX, m_sperrDatei);
                    it->allein = true;
                }
                ++it->anzahl;
                m_fd = it->fd;
                m_verschachtelt = true;
                return;
            }
        }
        if (const int e = sperren(fd, art == Schreiben ? LOCK_EX : LOCK_SH, m_sperrDatei)) {
            ::close(fd);
            if (art == Schreiben)
                nichtGesperrt(e, m_sperrDatei, geschuetzt);
            return;
        }
        if (!nochDieSperre(fd, pfad)) {
            ::close(fd);
            continue;
        }
        if (art == Schreiben)
            fd = rechteAngleichen(fd, pfad, geschuetzt);
        m_fd = fd;
        QMutexLocker lock(&g_mutex);
        g_gehalten.insert(knoten(m_fd), Gehalten{m_fd, QThread::currentThreadId(), 1, art == Schreiben});
        return;
    }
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
    if (!t_nachFreigabe.isEmpty() && !dieserThreadHaelt()) {
        for (const auto& tun : std::exchange(t_nachFreigabe, {})) {
            // A notice that fails must not end the program while it gives back its lock.
            try {
                tun();
            } catch (...) {
            }
        }
    }
}

void DateiSperre::wennFrei(std::function<void()> tun)
{
    if (dieserThreadHaelt())
        t_nachFreigabe.append(std::move(tun));
    else
        tun();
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
    if (!e)
        return;
    QString meldung = QStringLiteral("In die Sperre »") + m_sperrDatei
                    + QStringLiteral("« kann nicht geschrieben werden; ohne diesen Vermerk wird die Datei nicht an "
                                     "ihrem Ort umgeschrieben.");
    // A lock of an earlier version that this writer may only read, and not replace: its
    // owner gives it the rights of the file at his next save.
    struct stat st {};
    if (e == EBADF && m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_uid != ::geteuid())
        meldung += QStringLiteral(" Die Sperre gehört dem Benutzer »") + benutzerName(st.st_uid)
                 + QStringLiteral("«; sobald er einmal speichert, dürfen alle wieder hineinschreiben.");
    fehler(systemFehlerNummer(e == EBADF ? EACCES : e), meldung);
}

bool DateiSperre::vermerkLoeschen()
{
    return m_fd >= 0 && ::ftruncate(m_fd, 0) == 0 && ::fsync(m_fd) == 0;
}

}  // namespace platform
