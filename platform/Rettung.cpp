#include "platform/Rettung.h"

#include "platform/Abweisung.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/FremdeEintraege.h"
#include "platform/NeueDatei.h"

#include <QFile>
#include <QHashFunctions>
#include <QMutex>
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

// The header in front of the copy: a mark, the inode and birth time of the file and of
// the record itself, the copy's length, the user whose program made it, and a sum over
// these, so that a header cut short by a crash counts as none.
constexpr off_t kKopf = RettungsKopf;
constexpr char kMarke[8] = {'D', 'v', 'x', 'R', 'e', 't', 't', '2'};
constexpr qsizetype kSumme = 56;

// Which file an open descriptor is: its inode, and its birth time where the file system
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

bool spaeter(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The record that a writer of the open file `datei` left when it died: a whole header that
// names the file and the record as they are, a copy of the length it names, made by one
// who keeps the file, with rights that give the file's writers what the file gives them
// (as its rights say, the same for every station), and the file's content not left
// unchanged since (by the times of their last writes, which a second name made by a
// snapshot of the folder leaves alone); whatever further names it has. Its
// descriptor, for writing where this program may write the file; else -1: errno EINVAL for
// an entry that restores nothing, another where it cannot be looked at. Its length and
// maker in the arguments: in a folder with the sticky bit, one member's program makes its
// record where another member's ended one stays; elsewhere its maker is its owner.
int toteRettung(const Ort& ort, int datei, off_t& laenge, uid_t& macher)
{
    const Ort rettung = beiname(ort, ".rettung");
    struct stat j {}, d {};
    if (rettung.stand(j) != 0 || j.st_size < kKopf)
        return -1;
    const bool schreiber = ::faccessat(ort.fd(), ort.name.constData(), W_OK, AT_SYMLINK_NOFOLLOW) == 0;
    Deskriptor fd(eigeneDateiOeffnen(rettung, schreiber ? O_RDWR : O_RDONLY, false));
    if (fd.fd() < 0 && schreiber && (errno == EACCES || errno == EROFS))
        fd.setzen(eigeneDateiOeffnen(rettung, O_RDONLY, false));
    if (fd.fd() < 0)
        return errno == ELOOP ? (errno = EINVAL, -1) : -1;
    char p[kKopf];
    const std::optional<Dateirechte> eigene = rechteLesen(fd.fd());
    const std::optional<Dateirechte> der = rechteLesen(datei);
    if (!eigene || !der || ::fstat(fd.fd(), &j) != 0 || ::fstat(datei, &d) != 0
        || ::pread(fd.fd(), p, kKopf, 0) != kKopf || std::memcmp(p, kMarke, sizeof kMarke) != 0
        || qFromLittleEndian<quint64>(p + kSumme) != summe(p, kSumme)
        || Kennung{qFromLittleEndian<quint64>(p + 8), qFromLittleEndian<quint64>(p + 16)} != kennung(datei)
        || Kennung{qFromLittleEndian<quint64>(p + 24), qFromLittleEndian<quint64>(p + 32)} != kennung(fd.fd())
        || spaeter(j.st_mtim, d.st_mtim) || !zaehlt(j.st_uid, ort)
        || !gewaehrt(*eigene, *der) || (laenge = off_t(qFromLittleEndian<quint64>(p + 40))) < 0
        || j.st_size != kKopf + laenge) {
        errno = EINVAL;
        return -1;
    }
    const uid_t wer = qFromLittleEndian<quint32>(p + 48);
    struct stat o {};
    const bool klebrig = ::fstat(ort.fd(), &o) == 0 && (o.st_mode & S_ISVTX);
    macher = klebrig && zaehlt(wer, ort) ? wer : j.st_uid;
    return fd.abgeben();
}

// Ends a record: nothing in it restores any more. Emptied and synced first where this
// program may write it, so that neither a crash that brings its name back nor another name
// of it brings a record; its name goes where this program may remove it (in a folder with
// the sticky bit, a record of another user stays, empty). 0, else the errno.
int beenden(int j, const Ort& ort)
{
    struct stat st {};
    const bool entfernen = ::fstat(j, &st) == 0 && darfErsetzen(ort, st);
    if (::ftruncate(j, 0) == 0) {
        if (const int e = syncen(j))
            return e;
    } else if (!entfernen) {
        return errno;
    }
    // One that is gone keeps no rights either: a name of it that somebody kept is of no use.
    if (entfernen && ::unlinkat(ort.fd(), beiname(ort, ".rettung").name.constData(), 0) == 0) {
        ::fchmod(j, 0);
        ordnerSyncen(ort.fd());
    }
    return 0;
}

// Tells the user how the record of the open descriptor `j` was used, once this program
// holds no lock any more; a record that is read is told once a day.
void melden(const Ort& ort, uid_t macher, bool zurueck, int j)
{
    struct stat st {};
    ::fstat(j, &st);
    const QString schluessel =
        zurueck ? QString()
                : QStringLiteral("Rettung") + QString::number(qHash(ort.voll + QByteArray::number(st.st_ino) + '.'
                                                                     + QByteArray::number(st.st_ctim.tv_sec)),
                                                              16);
    hinweisNachFreigabe(
        QStringLiteral("Die Datei »") + ort.pfad + QStringLiteral("« wurde beim Speichern unterbrochen: ein Programm von »")
            + benutzerName(macher)
            + QStringLiteral("«, das sie gerade umschrieb, wurde mittendrin beendet. Ihr Inhalt vor diesem Speichern ")
            + (zurueck ? QStringLiteral("ist aus seiner Rettungskopie »") : QStringLiteral("wird aus seiner Rettungskopie »"))
            + beiname(ort, ".rettung").pfad
            + (zurueck ? QStringLiteral("« wiederhergestellt, die Datei ist vollständig; die Änderung, die dabei "
                                        "gespeichert werden sollte, fehlt darin.")
                       : QStringLiteral("« gelesen. Zurückschreiben kann ihn nur, wer die Datei schreiben darf: das "
                                        "erste Programm eines von ihnen, das sie öffnet.")),
        zurueck ? QStringLiteral("Datei wiederhergestellt") : QStringLiteral("Datei unterbrochen"), schluessel);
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
    const Ort rettung = beiname(ort, ".rettung");
    const QString davor = QStringLiteral("»") + ort.pfad
                          + QStringLiteral("« kann nur an seinem Ort umgeschrieben werden, und dafür braucht es die "
                                           "Rettungskopie »")
                          + rettung.pfad
                          + QStringLiteral("«, die den alten Inhalt hält, bis der neue ganz auf der Platte ist. ");
    const QString danach = QStringLiteral(" Bis dahin wird »") + ort.pfad + QStringLiteral("« nicht geschrieben.");
    const auto blockiert = [&](const QString& warum) { fehler(ErrZugriffVerweigert, davor + warum + danach); };
    // Another user's entry at the record's name.
    const auto imWeg = [&](const struct stat& st) {
        abweisen(ErrZugriffVerweigert,
                 Abweisung::fremderEintrag(rettung, st).umgeben(davor + QStringLiteral("Aber "), danach));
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
        const Kennung selbst = kennung(j);
        std::memcpy(p, kMarke, sizeof kMarke);
        qToLittleEndian<quint64>(k.knoten, p + 8);
        qToLittleEndian<quint64>(k.geburt, p + 16);
        qToLittleEndian<quint64>(selbst.knoten, p + 24);
        qToLittleEndian<quint64>(selbst.geburt, p + 32);
        qToLittleEndian<quint64>(quint64(laenge), p + 40);
        qToLittleEndian<quint32>(quint32(::geteuid()), p + 48);
        qToLittleEndian<quint64>(summe(p, kSumme), p + kSumme);
        int e = ::ftruncate(j, 0) != 0 ? errno : kopieren(datei, 0, j, kKopf, laenge);
        if (!e)
            e = syncen(j);
        if (!e)
            e = allesSchreiben(j, kopf.constData(), kKopf, 0);
        return e ? e : syncen(j);
    };
    struct stat st {};
    int e = 0;
    const bool da = rettung.stand(st) == 0;
    if (da && S_ISDIR(st.st_mode))
        imWeg(st);
    if (da && !darfErsetzen(ort, st)) {
        // In a folder with the sticky bit the ended record of another member stays at its
        // name: it is written anew where it is, while nobody reads the file.
        if (S_ISREG(st.st_mode) && zaehlt(st.st_uid, ort))
            m_fd.setzen(eigeneDateiOeffnen(rettung, O_RDWR));
        if (m_fd.fd() < 0)
            imWeg(st);
        e = fuellen(m_fd.fd());
    } else {
        NeueDatei neu(ort);
        if (!(e = neu.oeffnen())) {
            rechteGewaehren(neu.fd(), rechte);
            if (!(e = fuellen(neu.fd())) && !(e = neu.benennen(rettung)))
                m_fd.setzen(neu.abgeben());
        }
    }
    if (!e)
        return;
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

bool rettungDa(const Ort& ort)
{
    struct stat st {};
    return !ort.verknuepfung && beiname(ort, ".rettung").stand(st) == 0 && st.st_size >= kKopf;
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
    return unterbrochenesSchreibenBeheben(ortVon(pfad));
}

bool unterbrochenesSchreibenBeheben(const Ort& ort)
{
    // Nothing to do, at the cost of a look at the record's size, where no rewrite in
    // place of the file died.
    if (!rettungDa(ort))
        return false;
    const Ort rettung = beiname(ort, ".rettung");
    struct stat st {};
    // A writer that died holds the lock no more; one that holds it is at work, and puts
    // the old content back itself before it writes.
    std::optional<DateiSperre> sperre;
    try {
        sperre.emplace(ort, DateiSperre::Nicht);
    } catch (const LaufzeitFehler&) {
        return false;
    }
    const Deskriptor datei(sperre->gesperrt() ? ort.oeffnen(O_RDWR) : -1);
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
            const Deskriptor r(eigeneDateiOeffnen(rettung, O_RDWR));
            if (r.fd() >= 0)
                beenden(r.fd(), ort);
            else if (rettung.stand(st) == 0 && !S_ISDIR(st.st_mode) && darfErsetzen(ort, st))
                ::unlinkat(ort.fd(), rettung.name.constData(), 0);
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
