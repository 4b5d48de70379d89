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
#include <csignal>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// The rights of those who keep the guarded file. Beside the data file, those of the data
// file, which every file the family makes there takes: a file that a member gave rights
// of his own (or a second name of his private file, a file of an outsider, a pipe, a
// folder, a link) must not shut the others out of its lock once it is gone. Elsewhere
// the file's own where it is a plain file with one name, else those of a new file in
// its folder: a name that somebody put in the file's place neither lends a lock its
// rights nor makes him one who keeps the file.
std::optional<Dateirechte> hueterRechte(const Ort& geschuetzt)
{
    struct stat st {};
    if (!geschuetzt.nebenDaten && ::lstat(geschuetzt.voll.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && st.st_nlink == 1 && eigeneDatei(geschuetzt, st)) {
        // Read from the entry looked at, not from whatever took its name meanwhile; one that
        // this user may not read is looked at again once its rights are read.
        const Deskriptor fd(eigeneDateiOeffnen(geschuetzt.voll, O_RDONLY));
        const bool gesperrt = fd.fd() < 0 && errno == EACCES;
        const std::optional<Dateirechte> rechte = gesperrt ? rechteLesen(geschuetzt.voll) : rechteLesen(fd.fd());
        struct stat jetzt {};
        const bool derselbe = gesperrt ? ::lstat(geschuetzt.voll.constData(), &jetzt) == 0 && S_ISREG(jetzt.st_mode)
                                       : ::fstat(fd.fd(), &jetzt) == 0;
        if (rechte && derselbe && jetzt.st_dev == st.st_dev && jetzt.st_ino == st.st_ino)
            return rechte;
    }
    return rechteFuerNeueDatei(geschuetzt.ordner, true);
}

// Makes the lock file where it is missing, with the rights of those who keep the guarded
// file, so that everybody who may write that file may take it. 0, else the errno (EEXIST
// where another entry took the name meanwhile).
int anlegen(const QByteArray& pfad, const Ort& geschuetzt)
{
    const Deskriptor fd(eigeneDateiOeffnen(pfad, O_RDWR | O_CREAT | O_EXCL));
    if (fd.fd() < 0)
        return errno;
    if (const std::optional<Dateirechte> rechte = hueterRechte(geschuetzt))
        rechteGewaehren(fd.fd(), *rechte);
    return 0;
}

// Who holds the flock of the folder `o` on this station, as /proc/locks tells: the
// process that took it, and where it still runs, its owner. Another station's lock, or
// a system without that list, tells nothing.
struct Halter {
    bool bekannt = false;
    pid_t pid = 0;
    bool laeuft = false;
    std::optional<uid_t> besitzer;  // where /proc shows it
};

Halter halterVon(const struct stat& o)
{
    Halter h;
    QFile liste(QStringLiteral("/proc/locks"));
    if (!liste.open(QIODevice::ReadOnly))
        return h;
    const QByteArray knoten = QByteArray::number(major(o.st_dev), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(minor(o.st_dev), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(quint64(o.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234 0 EOF"; a waiter's line has "->" after the number.
    for (const QByteArray& zeile : liste.readAll().split('\n')) {
        const QList<QByteArray> teile = zeile.simplified().split(' ');
        if (teile.size() < 6 || teile[1] != "FLOCK" || teile[5] != knoten)
            continue;
        bool zahl = false;
        h.pid = pid_t(teile[4].toInt(&zahl));
        // A pid that this system does not show (another namespace's) tells nothing.
        if (!zahl || h.pid <= 0)
            return Halter{};
        h.bekannt = true;
        h.laeuft = ::kill(h.pid, 0) == 0 || errno != ESRCH;
        struct stat p {};
        if (h.laeuft && ::stat(("/proc/" + QByteArray::number(h.pid)).constData(), &p) == 0)
            h.besitzer = p.st_uid;
        return h;
    }
    return h;
}

// True when the holder is surely no station of the family: a station holds the folder in
// its own running process, which belongs to one who keeps the file. The process that took
// the lock ended (a program it left the lock to holds it), or it belongs to somebody else.
bool keineStation(const Halter& h, const Ort& geschuetzt)
{
    return h.bekannt
           && (!h.laeuft || (h.besitzer && !vertrauterBesitzer(*h.besitzer, geschuetzt.ordner, hueterRechte(geschuetzt))));
}

// The words for who holds the folder, after "den Ordner …, und den", as far as they are known.
QString halterText(const Halter& h, const Ort& geschuetzt)
{
    if (!h.bekannt)
        return SperreAnderswoGehalten;
    const QString prozess = QStringLiteral("der Prozess ") + QString::number(h.pid);
    if (!h.laeuft)
        return QStringLiteral("hält seit einer Minute ein Programm, das die Sperre vom inzwischen beendeten Prozess ")
               + QString::number(h.pid) + QStringLiteral(" übernahm");
    if (!h.besitzer)
        return SperreAnderswoGehalten + QStringLiteral(": ") + prozess;
    const QString wer = benutzerName(*h.besitzer);
    const QString beenden = QStringLiteral("; beenden kann ihn nur ")
                            + (*h.besitzer == 0 ? QStringLiteral("»root«")
                                                : QStringLiteral("»") + wer + QStringLiteral("« oder »root«"));
    if (keineStation(h, geschuetzt))
        return QStringLiteral("hält seit einer Minute ") + prozess + QStringLiteral(" von »") + wer
               + QStringLiteral("«, der die Datei nicht schreiben darf") + beenden;
    return SperreAnderswoGehalten + QStringLiteral(": ") + prozess + QStringLiteral(" von »") + wer + QStringLiteral("«")
           + beenden;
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
        return !vertrauterBesitzer(st.st_uid, geschuetzt.ordner, hueterRechte(geschuetzt));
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
        // A lock file that cannot be made (a folder this user may not write) stops the write,
        // rather than look for it again and again.
        const auto angelegt = [&](int f) {
            if (f && f != EEXIST)
                nichtGesperrt(f, name, geschuetzt.pfad, QStringLiteral("kann nicht angelegt werden"));
        };
        const auto gilt = [&] {
            struct stat jetzt {};
            return daIst ? ::lstat(pfad.constData(), &jetzt) == 0 && vonFremdem(jetzt)
                         : ::lstat(pfad.constData(), &jetzt) != 0;
        };
        const auto scheitern = [&](int f) {
            if (f != EWOULDBLOCK)
                nichtGesperrt(f, name, geschuetzt.pfad);
            const Halter h = halterVon(o);
            const QString ordnerName = QFile::decodeName(geschuetzt.ordner);
            if (!daIst)
                nichtGesperrt(f, name, geschuetzt.pfad,
                              QStringLiteral("gibt es noch nicht; angelegt wird sie nur unter der Sperre des Ordners »")
                                  + ordnerName + QStringLiteral("«, und die ") + halterText(h, geschuetzt));
            nichtGesperrt(f, name, geschuetzt.pfad,
                          QStringLiteral("gehört »") + benutzerName(st.st_uid)
                              + QStringLiteral("«, der die Datei nicht schreiben darf; jedes Programm sperrt "
                                               "deshalb den Ordner »")
                              + ordnerName + QStringLiteral("«, und den ") + halterText(h, geschuetzt)
                              + QStringLiteral(". Entfernen kann die Sperre ")
                              + werEntfernenKann(geschuetzt.ordner, st.st_uid)
                              + (keineStation(h, geschuetzt) ? QStringLiteral("; danach wird wieder geschrieben")
                                                             : QString()));
        };
        int gehalten = halten(ordner, o, name, false, gilt, scheitern);
        if (gehalten == kBesetzt) {
            // Held by no station, the folder keeps no station from a lock file of its own:
            // one is made without it. Where the name is taken, the stations need the folder.
            if (!daIst && keineStation(halterVon(o), geschuetzt)) {
                angelegt(anlegen(pfad, geschuetzt));
                continue;
            }
            if (warten == Nicht)
                return;
            gehalten = halten(ordner, o, name, true, gilt, scheitern);
        }
        if (gehalten < 0 || daIst) {
            m_fd = gehalten;
            continue;
        }
        const int neu = anlegen(pfad, geschuetzt);
        loslassen(gehalten);
        angelegt(neu);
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
