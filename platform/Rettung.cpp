#include "platform/Rettung.h"

#include "platform/Dialogs.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QMutex>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_hakenMutex;
std::function<int(Umschreibschritt, const QString&)> g_umschreibHaken;

// The header in front of the copy: a mark, the file's inode and birth time, the copy's
// length and a sum over these, so that a header cut short by a crash counts as none; then
// the user whose program made it and the same inverted (a record of an earlier version
// has none, and one that names a user who does not keep the file names nobody: its owner
// made it).
constexpr off_t kKopf = RettungsKopf;
constexpr char kMarke[8] = {'D', 'v', 'x', 'R', 'e', 't', 't', '1'};

// Which file a record belongs to: its inode, and its birth time where the file system
// keeps one, so that a later file that gets the same inode is another file.
struct Kennung {
    quint64 knoten = 0;
    quint64 geburt = 0;
    bool operator==(const Kennung&) const = default;
};

Kennung kennung(int fd)
{
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0)
        return {};
    const quint64 geburt = (sx.stx_mask & STATX_BTIME)
                               ? quint64(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec
                               : 0;
    return {sx.stx_ino, geburt};
}

// FNV-1a over the bytes: enough to see a header that a crash cut short.
quint64 summe(const char* daten, qsizetype laenge)
{
    quint64 h = 14695981039346656037ull;
    for (qsizetype i = 0; i < laenge; ++i)
        h = (h ^ uchar(daten[i])) * 1099511628211ull;
    return h;
}

QByteArray rettungsPfad(const Ort& ort)
{
    return beiname(ort, ".rettung");
}

bool spaeter(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The record that a writer of the open file `datei` left when it died: a whole header that
// names the file, a copy of the length it names, made by one who keeps the file, with the
// file's rights, and the file's content changed after it (its change time and its
// modification time later than the record's). Its descriptor, else -1: errno EINVAL for
// an entry that restores nothing, another where it cannot be looked at. Its length and
// maker in the arguments: in a folder with the sticky bit, one member's program makes its
// record where another member's ended one stays.
int toteRettung(const Ort& ort, int datei, off_t& laenge, uid_t& macher)
{
    const QByteArray pfad = rettungsPfad(ort);
    struct stat j {}, d {};
    if (::lstat(pfad.constData(), &j) != 0 || j.st_size < kKopf)
        return -1;
    // A record has the file's rights: one that this program may write the file but not the
    // record was made for nobody who writes the file as it is now.
    Deskriptor fd(eigeneDateiOeffnen(pfad, O_RDWR));
    if (fd.fd() < 0 && (errno == EACCES || errno == EROFS)) {
        if (::access(ort.voll.constData(), W_OK) == 0) {
            errno = EINVAL;
            return -1;
        }
        fd.setzen(eigeneDateiOeffnen(pfad, O_RDONLY));
    }
    char p[kKopf];
    if (fd.fd() < 0 || ::fstat(fd.fd(), &j) != 0 || ::fstat(datei, &d) != 0 || ::pread(fd.fd(), p, kKopf, 0) != kKopf
        || std::memcmp(p, kMarke, sizeof kMarke) != 0 || qFromLittleEndian<quint64>(p + 32) != summe(p, 32)
        || Kennung{qFromLittleEndian<quint64>(p + 8), qFromLittleEndian<quint64>(p + 16)} != kennung(datei)
        || !spaeter(d.st_ctim, j.st_ctim) || !spaeter(d.st_mtim, j.st_ctim) || !zaehlt(j.st_uid, ort)
        || (laenge = off_t(qFromLittleEndian<quint64>(p + 24))) < 0 || j.st_size != kKopf + laenge) {
        errno = fd.fd() < 0 && errno != EINVAL && errno != ELOOP ? errno : EINVAL;
        return -1;
    }
    const quint32 wer = qFromLittleEndian<quint32>(p + 40);
    macher = wer == ~qFromLittleEndian<quint32>(p + 44) && zaehlt(uid_t(wer), ort) ? uid_t(wer) : j.st_uid;
    return fd.abgeben();
}

// Ends a record: nothing in it restores any more. Emptied and synced first where this
// program may write it, so that a crash that brings its name back brings no record; its
// name goes where this program may remove it (in a folder with the sticky bit, a record
// of another user stays, empty). 0, else the errno.
int beenden(int j, const Ort& ort)
{
    struct stat st {};
    const bool entfernen = ::fstat(j, &st) == 0 && darfErsetzen(ort.ordner, st);
    if (::ftruncate(j, 0) == 0) {
        if (const int e = syncen(j))
            return e;
    } else if (!entfernen) {
        return errno;
    }
    if (entfernen && ::unlink(rettungsPfad(ort).constData()) == 0)
        ordnerSyncen(ort.ordner);
    return 0;
}

// Tells the user how the record of the open descriptor `j` was used, once this program
// holds no lock any more; a record that is read is told once in this run.
void melden(const Ort& ort, uid_t macher, bool zurueck, int j)
{
    struct stat st {};
    ::fstat(j, &st);
    hinweisNachFreigabe(
        QStringLiteral("Die Datei »") + ort.pfad + QStringLiteral("« wurde beim Speichern unterbrochen: ein Programm von »")
            + benutzerName(macher)
            + QStringLiteral("«, das sie gerade umschrieb, wurde mittendrin beendet. Ihr Inhalt vor diesem Speichern ")
            + (zurueck ? QStringLiteral("ist aus seiner Rettungskopie »") : QStringLiteral("wird aus seiner Rettungskopie »"))
            + QFile::decodeName(rettungsPfad(ort))
            + (zurueck ? QStringLiteral("« wiederhergestellt, die Datei ist vollständig; die Änderung, die dabei "
                                        "gespeichert werden sollte, fehlt darin.")
                       : QStringLiteral("« gelesen. Zurückschreiben kann ihn nur, wer die Datei schreiben darf: das "
                                        "erste Programm eines von ihnen, das sie öffnet.")),
        zurueck ? QStringLiteral("Datei wiederhergestellt") : QStringLiteral("Datei unterbrochen"),
        zurueck ? QByteArray() : ort.voll + QByteArray::number(st.st_ctim.tv_sec) + '.' + QByteArray::number(st.st_ctim.tv_nsec));
}

}  // namespace

void setUmschreibHaken(std::function<int(Umschreibschritt, const QString&)> haken)
{
    QMutexLocker lock(&g_hakenMutex);
    g_umschreibHaken = std::move(haken);
}

int umschreibSchritt(Umschreibschritt schritt, const QString& datei)
{
    std::function<int(Umschreibschritt, const QString&)> haken;
    {
        QMutexLocker lock(&g_hakenMutex);
        haken = g_umschreibHaken;
    }
    return haken ? haken(schritt, datei) : 0;
}

Rettungskopie::Rettungskopie(const Ort& ort, int datei, off_t laenge, const Dateirechte& rechte)
    : m_ort(ort), m_laenge(laenge)
{
    const QByteArray pfad = rettungsPfad(ort);
    const auto blockiert = [&](const QString& warum) {
        fehler(ErrZugriffVerweigert,
               QStringLiteral("»") + ort.pfad
                   + QStringLiteral("« kann nur an seinem Ort umgeschrieben werden, und dafür braucht es die "
                                    "Rettungskopie »")
                   + QFile::decodeName(pfad)
                   + QStringLiteral("«, die den alten Inhalt hält, bis der neue ganz auf der Platte ist. ") + warum
                   + QStringLiteral(" Bis dahin wird »") + ort.pfad + QStringLiteral("« nicht geschrieben."));
    };
    off_t tot = 0;
    uid_t wer = 0;
    if (const Deskriptor alt(toteRettung(ort, datei, tot, wer)); alt.fd() >= 0)
        blockiert(QStringLiteral("Aber dort liegt noch der alte Inhalt eines abgebrochenen Umschreibens von »")
                  + benutzerName(wer) + QStringLiteral("«, der nicht zurück konnte."));
    // The copy first, then the header that makes it count: a crash before the header is
    // on the disk leaves a record that restores nothing.
    const auto fuellen = [&](int j) {
        QByteArray kopf(kKopf, '\0');
        char* p = kopf.data();
        const Kennung k = kennung(datei);
        std::memcpy(p, kMarke, sizeof kMarke);
        qToLittleEndian<quint64>(k.knoten, p + 8);
        qToLittleEndian<quint64>(k.geburt, p + 16);
        qToLittleEndian<quint64>(quint64(laenge), p + 24);
        qToLittleEndian<quint64>(summe(p, 32), p + 32);
        qToLittleEndian<quint32>(quint32(::geteuid()), p + 40);
        qToLittleEndian<quint32>(~quint32(::geteuid()), p + 44);
        int e = ::ftruncate(j, 0) != 0 ? errno : kopieren(datei, 0, j, kKopf, laenge);
        if (!e)
            e = syncen(j);
        if (!e)
            e = allesSchreiben(j, kopf.constData(), kKopf, 0);
        return e ? e : syncen(j);
    };
    struct stat st {};
    int e = 0;
    if (::lstat(pfad.constData(), &st) == 0 && !darfErsetzen(ort.ordner, st)) {
        // In a folder with the sticky bit the ended record of another member stays at its
        // name: it is written anew where it is, while nobody reads the file.
        if (S_ISREG(st.st_mode) && zaehlt(st.st_uid, ort))
            m_fd.setzen(eigeneDateiOeffnen(pfad, O_RDWR));
        if (m_fd.fd() < 0) {
            Ort eintrag = ort;
            eintrag.voll = pfad;
            blockiert(QStringLiteral("Aber ") + fremderEintrag(eintrag, st));
        }
        e = fuellen(m_fd.fd());
    } else {
        NeueDatei neu(ort);
        if (!(e = neu.oeffnen())) {
            rechteGewaehren(neu.fd(), rechte);
            if (!(e = fuellen(neu.fd())) && !(e = neu.benennen(pfad, true)))
                m_fd.setzen(neu.abgeben());
        }
    }
    // The file's change time passes the record's: its first byte is written again,
    // unchanged, until the file system's clock, which may be a coarse one, shows a later
    // time. An empty file gets a byte and loses it again.
    struct stat j {}, d {};
    if (!e && ::fstat(m_fd.fd(), &j) != 0)
        e = errno;
    for (int versuch = 0; !e; ++versuch) {
        char c = 0;
        e = laenge > 0 && ::pread(datei, &c, 1, 0) != 1 ? EIO : allesSchreiben(datei, &c, 1, 0);
        if (!e && laenge == 0 && ::ftruncate(datei, 0) != 0)
            e = errno;
        if (!e && ::fstat(datei, &d) != 0)
            e = errno;
        if (!e && spaeter(d.st_ctim, j.st_ctim) && spaeter(d.st_mtim, j.st_ctim))
            return;
        if (!e && versuch > 5000)
            e = ETIMEDOUT;
        QThread::msleep(1);
    }
    if (m_fd.fd() >= 0)
        platform::beenden(m_fd.fd(), ort);
    systemFehler(e, ort.pfad);
}

int Rettungskopie::zurueckholen(int datei) const
{
    if (const int e = umschreibSchritt(Umschreibschritt::Zurueckholen, m_ort.pfad))
        return e;
    if (const int e = kopieren(m_fd.fd(), kKopf, datei, 0, m_laenge))
        return e;
    return ::ftruncate(datei, m_laenge) != 0 ? errno : syncen(datei);
}

int Rettungskopie::beenden()
{
    if (const int e = umschreibSchritt(Umschreibschritt::Aufraeumen, m_ort.pfad))
        return e;
    return platform::beenden(m_fd.fd(), m_ort);
}

bool rettungOffen(const Ort& ort, int datei)
{
    off_t laenge = 0;
    uid_t wer = 0;
    return Deskriptor(toteRettung(ort, datei, laenge, wer)).fd() >= 0;
}

int alterInhalt(const Ort& ort, int datei)
{
    off_t laenge = 0;
    uid_t wer = 0;
    const int j = toteRettung(ort, datei, laenge, wer);
    if (j >= 0)
        melden(ort, wer, false, j);
    return j;
}

bool unterbrochenesSchreibenBeheben(const QString& pfad)
{
    const Ort ort = ortVon(pfad);
    // Nothing to do, at the cost of a look at the record's size, where no rewrite in
    // place of the file died.
    struct stat st {};
    if (ort.verknuepfung || ::lstat(rettungsPfad(ort).constData(), &st) != 0 || st.st_size < kKopf)
        return false;
    // A writer that died holds the lock no more; one that holds it is at work, and puts
    // the old content back itself before it writes.
    std::optional<DateiSperre> sperre;
    try {
        sperre.emplace(pfad, DateiSperre::Nicht);
    } catch (const LaufzeitFehler&) {
        return false;
    }
    const Deskriptor datei(sperre->gesperrt() ? ::open(ort.voll.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC) : -1);
    if (datei.fd() < 0 || inhaltSperren(datei.fd(), LOCK_EX, ort.pfad) != 0)
        return false;
    off_t laenge = 0;
    uid_t wer = 0;
    const Deskriptor j(toteRettung(ort, datei.fd(), laenge, wer));
    if (j.fd() < 0) {
        // A record that restores nothing ends where this program may write or remove it,
        // before the file changes again; else it is passed over. One that it cannot even
        // look at may be a record that restores.
        if (errno == EINVAL) {
            const Deskriptor r(eigeneDateiOeffnen(rettungsPfad(ort), O_RDWR));
            if (r.fd() >= 0)
                beenden(r.fd(), ort);
            else if (::lstat(rettungsPfad(ort).constData(), &st) == 0 && !S_ISDIR(st.st_mode)
                     && darfErsetzen(ort.ordner, st))
                ::unlink(rettungsPfad(ort).constData());
        }
        return false;
    }
    int e = kopieren(j.fd(), kKopf, datei.fd(), 0, laenge);
    if (!e && ::ftruncate(datei.fd(), laenge) != 0)
        e = errno;
    if (!e)
        e = syncen(datei.fd());
    if (e || beenden(j.fd(), ort) != 0)
        return false;
    melden(ort, wer, true, j.fd());
    return true;
}

}  // namespace platform
