#include "platform/FileLock.h"

#include "platform/Abweisung.h"
#include "platform/Errors.h"
#include "platform/FremdeEintraege.h"
#include "platform/NeueDatei.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <utility>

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
// The earlier version's locks that a new one would open to nobody else, on a disk that gives
// every file the same rights: not tried again in this run, which may write an INI file often.
QSet<QPair<dev_t, ino_t>> g_nichtZuErsetzen;

constexpr int kWartezeitVorgabe = 60 * 1000;
std::atomic<int> g_wartezeit{kWartezeitVorgabe};
QMutex g_warteMutex;
std::function<void(const QString&, bool)> g_warteMelden;

QMutex g_hinweisMutex;
DateiHinweis g_hinweis;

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

// Opens the lock file itself, never what a link in its place names: to read and write,
// else to write or to read alone (a lock of an earlier version, one beside a file that its
// writers may not read), as a lock on this station allows; a second name of it decides
// nothing, as it is never written. -1 with errno set.
int oeffnen(const Ort& sperre)
{
    for (const int art : {O_RDWR, O_WRONLY, O_RDONLY}) {
        const int fd = eigeneDateiOeffnen(sperre, art, false);
        if (fd >= 0 || (errno != EACCES && errno != EROFS))
            return fd;
    }
    return -1;
}

// The rights of the lock file: read and write for whom may write the guarded file, nothing
// for the others, who could otherwise hold the lock and keep every writer out. In a folder
// that the group may write and that has no sticky bit, where each member may remove the
// lock anyway, the group keeps it also where the file is not yet the group's: a file opened
// to the group later needs no new lock.
std::optional<Dateirechte> sperrRechte(const Ort& sperre, const Ort& geschuetzt)
{
    std::optional<Dateirechte> rechte = hueterRechte(geschuetzt);
    if (!rechte)
        return rechte;
    const auto nurSchreiber = [](int bits) { return (bits & 2) ? 6 : 0; };
    rechte->modus = mode_t(nurSchreiber((rechte->modus >> 6) & 7) << 6 | nurSchreiber((rechte->modus >> 3) & 7) << 3
                           | nurSchreiber(rechte->modus & 7));
    for (AclEintrag& eintrag : rechte->acl)
        eintrag.rechte = nurSchreiber(eintrag.rechte);
    struct stat ordner {};
    if (rechte->acl.isEmpty() && ::fstat(sperre.fd(), &ordner) == 0 && (ordner.st_mode & S_IWGRP)
        && !(ordner.st_mode & S_ISVTX) && rechte->gruppe == ordner.st_gid)
        rechte->modus |= S_IRGRP | S_IWGRP;
    return rechte;
}

// What a lock file that the family makes holds, written before it takes its name: the one
// thing that tells it from another file of its maker's that somebody renamed to its name.
constexpr QByteArrayView kSperrInhalt = "Dorvex-Sperre\n";

// True when the open file at the lock's name is a lock that the family made: its content
// and its one name say so.
bool gemachteSperre(int fd, const struct stat& st)
{
    char inhalt[kSperrInhalt.size()];
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size == kSperrInhalt.size()
           && ::pread(fd, inhalt, sizeof inhalt, 0) == kSperrInhalt.size()
           && kSperrInhalt == QByteArrayView(inhalt, sizeof inhalt);
}

// Makes a lock under a temporary name of the guarded file's, with its rights and its mark,
// ready to take its name. 0, else the errno.
int vorbereiten(NeueDatei& neu, const Ort& sperre, const Ort& geschuetzt)
{
    if (const int e = neu.oeffnen())
        return e;
    if (const std::optional<Dateirechte> rechte = sperrRechte(sperre, geschuetzt))
        rechteGewaehren(neu.fd(), *rechte);
    return allesSchreiben(neu.fd(), kSperrInhalt.data(), kSperrInhalt.size(), 0);
}

// Makes the lock file at its name. It appears with its rights and its content: a maker
// killed on the way leaves no lock that the others may not open, only a temporary of the
// guarded file's, which its next write sweeps away. Its descriptor, else -1 with errno set
// (EEXIST where another station made it meanwhile).
int anlegen(const Ort& sperre, const Ort& geschuetzt)
{
    NeueDatei neu(geschuetzt);
    if (const int e = vorbereiten(neu, sperre, geschuetzt)) {
        errno = e;
        return -1;
    }
    const int e = neu.benennenOhneErsetzen(sperre);
    if (e == 0)
        return neu.abgeben();
    // A file system that gives no second name (FAT, exFAT) has no rights to give or mend either.
    if (e == EOPNOTSUPP)
        return sperre.oeffnen(O_RDWR | O_CREAT | O_EXCL, 0666);
    errno = e;
    return -1;
}

// True when the lock at its name may be one that an earlier version made for the user,
// which made every lock an empty file of its maker's with one name. Another empty file of
// his that somebody renamed there looks alike: it is replaced too, never opened to others.
bool frueheSperre(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && st.st_size == 0;
}

// Replaces such a lock, which this station holds as `alt`, where it opens to others than
// a lock is given to now: a new lock, made as anlegen makes one, is taken before it is
// renamed over the old one, so that whoever waits for the old lock meanwhile finds
// another file at its name once he gets it, and takes that one. The new lock's
// descriptor, held, and its state in `neuSt`; -1 where the old one stays (a disk whose
// files all have the same rights, a folder the user may not write, another file at the
// name by now).
int ersetzen(int alt, const struct stat& st, const Ort& sperre, const Ort& geschuetzt, struct stat& neuSt)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_nichtZuErsetzen.contains(knoten(st)))
            return -1;
    }
    const std::optional<Dateirechte> soll = sperrRechte(sperre, geschuetzt);
    const std::optional<Dateirechte> ist = rechteLesen(alt);
    if (!soll || !ist || gleichOffen(*ist, *soll, st.st_uid))
        return -1;
    NeueDatei neu(geschuetzt);
    if (vorbereiten(neu, sperre, geschuetzt) != 0)
        return -1;
    const std::optional<Dateirechte> wird = rechteLesen(neu.fd());
    if (wird && gleichOffen(*wird, *ist, st.st_uid)) {
        QMutexLocker lock(&g_mutex);
        g_nichtZuErsetzen.insert(knoten(st));
        return -1;
    }
    struct stat gemacht {};
    if (!wird || ::fstat(neu.fd(), &gemacht) != 0)
        return -1;
    const int genommen = ::flock(neu.fd(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (genommen != 0 && genommen != ENOLCK && genommen != EOPNOTSUPP && genommen != EINVAL)
        return -1;
    struct stat jetzt {};
    if (sperre.stand(jetzt) != 0 || knoten(jetzt) != knoten(st) || neu.benennen(sperre) != 0)
        return -1;
    neuSt = gemacht;
    return neu.abgeben();
}

// Takes a lock by `versuchen` (0 when taken, EWOULDBLOCK while another program holds it,
// else the errno), waiting as long as DateiSperre waits and saying meanwhile what for. 0,
// else the errno (EWOULDBLOCK when the wait ran out). A file system without such locks has
// nothing to wait for.
int sperrenWartend(const QString& was, bool warten, const std::function<int()>& versuchen)
{
    const QDeadlineTimer frist(warten ? g_wartezeit.load() : 0);
    bool gewartet = false;
    const auto ende = [&](int e) {
        if (gewartet)
            warteMelden(was, false);
        return e;
    };
    for (;;) {
        const int e = versuchen();
        if (e == 0 || e == ENOLCK || e == EOPNOTSUPP || e == EINVAL)
            return ende(0);
        if (e != EINTR && e != EWOULDBLOCK)
            return ende(e);
        if (frist.hasExpired())
            return ende(EWOULDBLOCK);
        if (!gewartet) {
            gewartet = true;
            warteMelden(was, true);
        }
        QThread::msleep(20);
    }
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

// A lock that cannot be taken for a fault: the message says which, why, and what is not
// written. Where the user may not make it in its folder, that is refused.
[[noreturn]] void scheitern(const Ort& sperre, const Ort& geschuetzt, int e, const QString& grund)
{
    const QString davor = QStringLiteral("Die Sperre »") + sperre.pfad
                          + QStringLiteral("«, die jedes Programm vor dem Schreiben nimmt, ") + grund;
    const QString nicht = QStringLiteral(" wird »") + geschuetzt.pfad + QStringLiteral("« nicht geschrieben.");
    if (e == EACCES || e == EPERM || e == EROFS) {
        if (const auto a = Abweisung::schreibschutz(QFile::decodeName(sperre.ordner), {}))
            abweisen(systemFehlerNummer(e),
                     a->umgeben(davor + QStringLiteral(": "), QStringLiteral(" Ohne die Sperre") + nicht));
    }
    fehler(e == EWOULDBLOCK ? int(ErrZugriffVerweigert) : systemFehlerNummer(e),
           davor + QStringLiteral(". Ohne sie") + nicht);
}

// The lock file, opened, or made where it is missing; -1 with errno EEXIST where another
// station made it meanwhile, another errno where it does not open.
int oeffnenOderAnlegen(const Ort& sperre, const Ort& geschuetzt)
{
    const int fd = oeffnen(sperre);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    const int neu = anlegen(sperre, geschuetzt);
    if (neu < 0 && errno != EEXIST)
        scheitern(sperre, geschuetzt, errno, QStringLiteral("kann nicht angelegt werden"));
    return neu;
}

// Only a lock file that opens counts, and where the folder's sticky bit keeps others from
// removing it, only one that somebody who keeps the file made: its owner alone could put
// another in its place while a station holds it. `e`: the errno where it did not open.
// Its state, else the refusal.
struct stat pruefen(int fd, int e, const Ort& sperre, const Ort& geschuetzt)
{
    struct stat st {};
    if (fd >= 0 ? ::fstat(fd, &st) != 0 : (errno = sperre.stand(st)) != 0)
        scheitern(sperre, geschuetzt, errno, QStringLiteral("kann nicht genommen werden"));
    const bool fremd = !darfErsetzen(geschuetzt, st) && !zaehlt(st.st_uid, geschuetzt);
    if (fd < 0 || fremd)
        abweisen(ErrZugriffVerweigert, Abweisung::sperre(sperre, geschuetzt, st, fd < 0 ? e : 0));
    return st;
}

// A lock of its maker's that opens to others than those it is given to now (the file
// opened to more or fewer writers since, by its mode or its ACL) gets its rights from him.
// Only a lock that the family made: another file of his that somebody renamed to the
// lock's name keeps its rights.
void angleichen(int fd, const struct stat& st, const Ort& sperre, const Ort& geschuetzt)
{
    if (st.st_uid != ::geteuid())
        return;
    const std::optional<Dateirechte> soll = sperrRechte(sperre, geschuetzt);
    const std::optional<Dateirechte> ist = rechteLesen(fd);
    if (soll && ist && !gleichOffen(*ist, *soll, st.st_uid) && gemachteSperre(fd, st))
        rechteGewaehren(fd, *soll);
}

// The descriptor of the lock where a guard of this thread holds it already, which the new
// guard then shares; else -1.
int mitbenutzen(const struct stat& st)
{
    QMutexLocker lock(&g_mutex);
    auto it = g_gehalten.find(knoten(st));
    if (it == g_gehalten.end() || it->thread != QThread::currentThreadId())
        return -1;
    ++it->anzahl;
    return it->fd;
}

}  // namespace

int inhaltSperren(int fd, int art, const QString& datei, bool warten)
{
    // A lock of the file's own range (an open file description's): one to write needs a
    // descriptor opened to write, so that nobody who may only read the file can keep its
    // readers out.
    struct flock bereich {};
    bereich.l_type = art == LOCK_EX ? F_WRLCK : F_RDLCK;
    bereich.l_whence = SEEK_SET;
    return sperrenWartend(datei, warten, [fd, &bereich] {
        if (::fcntl(fd, F_OFD_SETLK, &bereich) == 0)
            return 0;
        return errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno;
    });
}

QString DateiSperre::sperrDatei(const QString& geschuetzteDatei)
{
    return beiname(ortVon(geschuetzteDatei), ".lock").pfad;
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

DateiSperre::DateiSperre(const QString& geschuetzteDatei, Warten warten) : DateiSperre(ortVon(geschuetzteDatei), warten)
{
}

DateiSperre::DateiSperre(const Ort& geschuetzt, Warten warten)
{
    // A link on the way that is not followed leaves no folder to lock in: what it is, first.
    if (geschuetzt.verknuepfung && geschuetzt.fd() < 0)
        abweisen(ErrZugriffVerweigert, Abweisung::verknuepfung(geschuetzt));
    const Ort sperre = beiname(geschuetzt, ".lock");
    for (;;) {
        Deskriptor fd(oeffnenOderAnlegen(sperre, geschuetzt));
        const int e = fd.fd() < 0 ? errno : 0;
        if (e == EEXIST)
            continue;
        const struct stat st = pruefen(fd.fd(), e, sperre, geschuetzt);
        if ((m_fd = mitbenutzen(st)) >= 0)
            return;
        angleichen(fd.fd(), st, sperre, geschuetzt);
        const int lockFd = fd.fd();
        if (const int f = sperrenWartend(sperre.pfad, warten == EineMinute, [lockFd] {
                return ::flock(lockFd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            })) {
            if (warten == Nicht && f == EWOULDBLOCK)
                return;
            if (f == EWOULDBLOCK)
                abweisen(ErrZugriffVerweigert, Abweisung::sperreGehalten(sperre, geschuetzt));
            scheitern(sperre, geschuetzt, f, QStringLiteral("kann nicht genommen werden"));
        }
        // Taken, it must still be the lock at its name: one that somebody removed while
        // another station made it anew, or that its maker replaced, is taken again.
        struct stat jetzt {};
        if (sperre.stand(jetzt) != 0 || knoten(jetzt) != knoten(st))
            continue;
        struct stat halte = st;
        if (frueheSperre(st)) {
            if (const int neu = ersetzen(fd.fd(), st, sperre, geschuetzt, halte); neu >= 0)
                fd.setzen(neu);
        }
        m_fd = fd.abgeben();
        QMutexLocker lock(&g_mutex);
        g_gehalten.insert(knoten(halte), Gehalten{m_fd, QThread::currentThreadId(), 1});
        return;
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

void setDateiHinweis(DateiHinweis zeigen)
{
    QMutexLocker lock(&g_hinweisMutex);
    g_hinweis = std::move(zeigen);
}

void hinweisNachFreigabe(const QString& text, const QString& titel, const QString& schluessel)
{
    DateiSperre::wennFrei([text, titel, schluessel] {
        DateiHinweis zeigen;
        {
            QMutexLocker lock(&g_hinweisMutex);
            zeigen = g_hinweis;
        }
        if (zeigen)
            zeigen(text, titel, schluessel);
    });
}

void DateiSperre::wennFrei(std::function<void()> tun)
{
    if (dieserThreadHaelt())
        t_nachFreigabe.append(std::move(tun));
    else
        tun();
}

}  // namespace platform
