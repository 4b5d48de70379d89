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

// Opens the lock file itself, never what a link in its place names. A lock file that may
// be read only is locked all the same, as a file system that keeps its locks itself
// allows. -1 with errno set when it cannot be opened.
int oeffnen(const QByteArray& pfad)
{
    const int fd = eigeneDateiOeffnen(pfad, O_RDWR);
    return fd < 0 && (errno == EACCES || errno == EROFS) ? eigeneDateiOeffnen(pfad, O_RDONLY) : fd;
}

// Makes the lock file where it is missing, with the rights of the guarded file, so that
// everybody who may write that file may take it.
void anlegen(const QByteArray& pfad, const Ort& geschuetzt)
{
    const Deskriptor fd(eigeneDateiOeffnen(pfad, O_RDWR | O_CREAT | O_EXCL));
    if (fd.fd() < 0)
        return;
    // A name in the guarded file's place that is not followed lends it nothing.
    std::optional<Dateirechte> rechte = geschuetzt.verknuepfung ? std::nullopt : rechteLesen(geschuetzt.voll);
    if (!rechte)
        rechte = rechteFuerNeueDatei(geschuetzt.ordner, true);
    if (rechte)
        rechteGewaehren(fd.fd(), *rechte);
}

constexpr int kNochmal = -1;
constexpr int kBesetzt = -2;

// Takes the lock on the open lock file or folder `fd`, of the node `st`, for this thread,
// or shares it where this thread holds it already. `gilt` says, once it is held, whether
// it is still the one to take: where not, nothing is held and kNochmal is returned, to
// look again. A lock held elsewhere that is not to be waited for gives kBesetzt; one that
// cannot be had goes to `scheitern` with the errno.
int halten(Deskriptor& fd, const struct stat& st, const QString& name, bool warten, const std::function<bool()>& gilt,
           const std::function<void(int)>& scheitern)
{
    {
        QMutexLocker lock(&g_mutex);
        auto it = g_gehalten.find(knoten(st));
        if (it != g_gehalten.end() && it->thread == QThread::currentThreadId()) {
            ++it->anzahl;
            return it->fd;
        }
    }
    if (const int e = inhaltSperren(fd.fd(), LOCK_EX, name, warten)) {
        if (!warten && e == EWOULDBLOCK)
            return kBesetzt;
        scheitern(e);
    }
    if (!gilt())
        return kNochmal;
    const int gehalten = fd.abgeben();
    QMutexLocker lock(&g_mutex);
    g_gehalten.insert(knoten(st), Gehalten{gehalten, QThread::currentThreadId(), 1});
    return gehalten;
}

// Gives back what a guard of this thread held: the last guard releases the lock.
void loslassen(int fd)
{
    {
        QMutexLocker lock(&g_mutex);
        for (auto it = g_gehalten.begin(); it != g_gehalten.end(); ++it) {
            if (it->fd != fd)
                continue;
            if (--it->anzahl > 0)
                return;
            g_gehalten.erase(it);
            break;
        }
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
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

int inhaltSperren(int fd, int art, const QString& datei, bool warten)
{
    const QDeadlineTimer frist(warten ? g_wartezeit.load() : 0);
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

DateiSperre::DateiSperre(const QString& geschuetzteDatei, Warten warten)
{
    const Ort geschuetzt = ortVon(geschuetzteDatei);
    const QByteArray pfad = beiname(geschuetzt, ".lock");
    const QString name = QFile::decodeName(pfad);
    const auto vonFremdem = [&](const struct stat& st) {
        return !vertrauterBesitzer(st.st_uid, geschuetzt.ordner, geschuetzt.voll);
    };
    while (m_fd < 0) {
        Deskriptor fd(oeffnen(pfad));
        const int e = errno;
        struct stat st {};
        const bool daIst = fd.fd() >= 0 ? ::fstat(fd.fd(), &st) == 0 : ::lstat(pfad.constData(), &st) == 0;
        if (!daIst && e != ENOENT)
            nichtGesperrt(e, name, geschuetzt.pfad);
        if (daIst && !vonFremdem(st)) {
            if (fd.fd() < 0) {
                Ort sperre = geschuetzt;
                sperre.voll = pfad;
                nichtGesperrt(e, name, geschuetzt.pfad,
                              QStringLiteral("kann nicht genommen werden: ") + fremderEintrag(sperre, st)
                                  + (e == EACCES ? QStringLiteral(", die Sie nicht öffnen dürfen") : QString())
                                  + QStringLiteral(". Entfernen kann sie ")
                                  + werEntfernenKann(geschuetzt.ordner, st.st_uid));
            }
            // Another station may have put a lock of its own in place of the one taken.
            const int gehalten = halten(
                fd, st, name, warten == EineMinute,
                [&] {
                    struct stat jetzt {};
                    return ::lstat(pfad.constData(), &jetzt) == 0 && knoten(jetzt) == knoten(st);
                },
                [&](int f) { nichtGesperrt(f, name, geschuetzt.pfad); });
            if (gehalten == kBesetzt)
                return;
            m_fd = gehalten;
            continue;
        }
        // No station's lock to take: none yet, or a name that nobody who keeps the file put
        // there. Every station then locks the folder itself, and a new lock file is made
        // only under that lock, so that no station takes the file while another holds
        // the folder in its place.
        Deskriptor ordner(::open(geschuetzt.ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat o {};
        if (ordner.fd() < 0 || ::fstat(ordner.fd(), &o) != 0)
            nichtGesperrt(errno, name, geschuetzt.pfad);
        const int gehalten = halten(
            ordner, o, name, warten == EineMinute,
            [&] {
                struct stat jetzt {};
                return daIst ? ::lstat(pfad.constData(), &jetzt) == 0 && vonFremdem(jetzt)
                             : ::lstat(pfad.constData(), &jetzt) != 0;
            },
            [&](int f) {
                if (!daIst || f != EWOULDBLOCK)
                    nichtGesperrt(f, name, geschuetzt.pfad);
                nichtGesperrt(f, name, geschuetzt.pfad,
                              QStringLiteral("gehört »") + benutzerName(st.st_uid)
                                  + QStringLiteral("«, der die Datei nicht schreiben darf; jedes Programm sperrt "
                                                   "deshalb den Ordner »")
                                  + QFile::decodeName(geschuetzt.ordner) + QStringLiteral("«, und den ")
                                  + SperreAnderswoGehalten + QStringLiteral(". Entfernen kann die Sperre ")
                                  + werEntfernenKann(geschuetzt.ordner, st.st_uid));
            });
        if (gehalten == kBesetzt)
            return;
        if (gehalten < 0 || daIst) {
            m_fd = gehalten;
            continue;
        }
        anlegen(pfad, geschuetzt);
        loslassen(gehalten);
    }
}

DateiSperre::~DateiSperre()
{
    if (m_fd < 0)
        return;
    loslassen(m_fd);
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
