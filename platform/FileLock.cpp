#include "platform/FileLock.h"

#include "platform/Dateiort.h"
#include "platform/Dateirechte.h"
#include "platform/Errors.h"

#include <QDeadlineTimer>
#include <QFile>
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

// The locks this process holds, by the locked file's device and inode, so that the holding
// thread can nest guards: a second flock on another descriptor of the same file would
// wait for itself.
struct Gehalten {
    int fd = -1;
    Qt::HANDLE thread = nullptr;
    int anzahl = 0;
};

QMutex g_mutex;
QHash<QPair<dev_t, ino_t>, Gehalten> g_gehalten;

constexpr int kWartezeitVorgabe = 60 * 1000;
std::atomic<int> g_wartezeit{kWartezeitVorgabe};
QMutex g_warteMutex;
std::function<void(const QString&, bool)> g_warteMelden;

// What is to run once this thread holds no lock any more.
thread_local QList<std::function<void()>> t_nachFreigabe;

void warteMelden(const QString& was, bool wartet)
{
    std::function<void(const QString&, bool)> melden;
    {
        QMutexLocker lock(&g_warteMutex);
        melden = g_warteMelden;
    }
    if (melden)
        melden(was, wartet);
}

bool dieserThreadHaelt()
{
    QMutexLocker lock(&g_mutex);
    const Qt::HANDLE ich = QThread::currentThreadId();
    return std::any_of(g_gehalten.cbegin(), g_gehalten.cend(), [ich](const Gehalten& g) { return g.thread == ich; });
}

QPair<dev_t, ino_t> knoten(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

// Opens the lock file itself, never what a link in its place names, and makes it where
// it is missing, with the rights of the guarded file. A lock file that may be read only
// is locked all the same, as a file system that keeps its locks itself allows. -1 with
// errno set when it cannot be opened.
int oeffnen(const QByteArray& pfad, const Ort& geschuetzt)
{
    for (;;) {
        int fd = eigeneDateiOeffnen(pfad, O_RDWR);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = eigeneDateiOeffnen(pfad, O_RDONLY);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = eigeneDateiOeffnen(pfad, O_RDWR | O_CREAT | O_EXCL);
        if (fd >= 0) {
            // A name in the guarded file's place that is not followed lends it nothing.
            std::optional<Dateirechte> rechte =
                geschuetzt.verknuepfung ? std::nullopt : rechteLesen(geschuetzt.voll);
            if (!rechte)
                rechte = rechteFuerNeueDatei(geschuetzt.ordner, true);
            if (rechte)
                rechteGewaehren(fd, *rechte);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
}

[[noreturn]] void nichtGesperrt(int e, const QString& sperrDatei, const QString& geschuetzt, const QString& warum = {})
{
    const QString grund = !warum.isEmpty()  ? warum
                          : e == EWOULDBLOCK ? SperreAnderswoGehalten
                                             : QStringLiteral("kann nicht genommen werden");
    fehler(e == EWOULDBLOCK ? int(ErrZugriffVerweigert) : systemFehlerNummer(e),
           QStringLiteral("Die Sperre »") + sperrDatei + QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, ")
               + grund + QStringLiteral(". Ohne sie wird »") + geschuetzt + QStringLiteral("« nicht geschrieben."));
}

}  // namespace

int inhaltSperren(int fd, int art, const QString& datei)
{
    const QDeadlineTimer frist(g_wartezeit.load());
    bool gewartet = false;
    const auto ende = [&](int e) {
        if (gewartet)
            warteMelden(datei, false);
        return e;
    };
    for (;;) {
        if (::flock(fd, art | LOCK_NB) == 0)
            return ende(0);
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)
            return ende(0);
        if (errno != EINTR && errno != EWOULDBLOCK)
            return ende(errno);
        if (frist.hasExpired())
            return ende(EWOULDBLOCK);
        if (!gewartet) {
            gewartet = true;
            warteMelden(datei, true);
        }
        QThread::msleep(20);
    }
}

QString DateiSperre::sperrDatei(const QString& geschuetzteDatei)
{
    return QFile::decodeName(beiname(ortVon(geschuetzteDatei), ".lock"));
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

DateiSperre::DateiSperre(const QString& geschuetzteDatei)
{
    const Ort geschuetzt = ortVon(geschuetzteDatei);
    const QByteArray pfad = beiname(geschuetzt, ".lock");
    const QString name = QFile::decodeName(pfad);
    for (;;) {
        Deskriptor fd(oeffnen(pfad, geschuetzt));
        const int e = errno;
        struct stat st {};
        const bool daIst = fd.fd() >= 0 ? ::fstat(fd.fd(), &st) == 0 : ::lstat(pfad.constData(), &st) == 0;
        // A name that nobody who keeps the file made is no station's lock: every station
        // locks the folder in its place, until its owner or the folder's removes it.
        const bool vonFremdem = daIst && !vertrauterBesitzer(st.st_uid, geschuetzt.ordner, geschuetzt.voll);
        if (vonFremdem) {
            fd.setzen(::open(geschuetzt.ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (fd.fd() < 0 || ::fstat(fd.fd(), &st) != 0)
                nichtGesperrt(errno, name, geschuetzt.pfad);
        } else if (fd.fd() < 0) {
            if (!daIst)
                nichtGesperrt(e, name, geschuetzt.pfad);
            Ort sperre = geschuetzt;
            sperre.voll = pfad;
            nichtGesperrt(e, name, geschuetzt.pfad,
                          QStringLiteral("kann nicht genommen werden: ") + fremderEintrag(sperre, st)
                              + (e == EACCES ? QStringLiteral(", die Sie nicht öffnen dürfen") : QString())
                              + QStringLiteral(". Entfernen kann sie ") + werEntfernenKann(geschuetzt.ordner, st.st_uid));
        }
        {
            QMutexLocker lock(&g_mutex);
            auto it = g_gehalten.find(knoten(st));
            if (it != g_gehalten.end() && it->thread == QThread::currentThreadId()) {
                ++it->anzahl;
                m_fd = it->fd;
                return;
            }
        }
        if (const int fehlerNummer = inhaltSperren(fd.fd(), LOCK_EX, name))
            nichtGesperrt(fehlerNummer, name, geschuetzt.pfad);
        // Another station may have put a lock of its own in place of the one taken, or
        // removed the name that made this one lock the folder.
        struct stat jetzt {};
        const bool gibtEs = ::lstat(pfad.constData(), &jetzt) == 0;
        const bool gleich = vonFremdem ? gibtEs && !vertrauterBesitzer(jetzt.st_uid, geschuetzt.ordner, geschuetzt.voll)
                                       : gibtEs && knoten(jetzt) == knoten(st);
        if (!gleich)
            continue;
        m_fd = fd.abgeben();
        QMutexLocker lock(&g_mutex);
        g_gehalten.insert(knoten(st), Gehalten{m_fd, QThread::currentThreadId(), 1});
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

}  // namespace platform
