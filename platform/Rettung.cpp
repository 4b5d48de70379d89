#include "platform/Rettung.h"

#include "platform/Errors.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_hakenMutex;
std::function<int(Umschreibschritt, const QString&)> g_umschreibHaken;
std::function<void(const QString&, bool)> g_wiederhergestelltMelden;

// The header in front of the copy: a mark, the file's inode and birth time, the copy's
// length and a sum over these, so that a header cut short by a crash counts as none.
constexpr off_t kKopf = 64;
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

QByteArray kopfBytes(const Kennung& k, off_t laenge)
{
    QByteArray kopf(kKopf, '\0');
    char* p = kopf.data();
    std::memcpy(p, kMarke, sizeof kMarke);
    qToLittleEndian<quint64>(k.knoten, p + 8);
    qToLittleEndian<quint64>(k.geburt, p + 16);
    qToLittleEndian<quint64>(quint64(laenge), p + 24);
    qToLittleEndian<quint64>(summe(p, 32), p + 32);
    return kopf;
}

// The length of the old content that the open record `j` keeps for the file `datei`,
// where it is one to trust: a header whole and for this file, a copy of the length it
// names, made by one who keeps the file. -1 for none.
off_t gueltigeLaenge(int j, const Ort& ort, const Kennung& datei)
{
    struct stat st {};
    char p[kKopf];
    if (::fstat(j, &st) != 0 || st.st_size < kKopf || ::pread(j, p, kKopf, 0) != kKopf
        || std::memcmp(p, kMarke, sizeof kMarke) != 0 || qFromLittleEndian<quint64>(p + 32) != summe(p, 32)
        || Kennung{qFromLittleEndian<quint64>(p + 8), qFromLittleEndian<quint64>(p + 16)} != datei)
        return -1;
    const off_t laenge = off_t(qFromLittleEndian<quint64>(p + 24));
    if (laenge < 0 || st.st_size != kKopf + laenge || !vertrauterBesitzer(st.st_uid, ort.ordner, ort.voll))
        return -1;
    return laenge;
}

QByteArray rettungsPfad(const Ort& ort)
{
    return beiname(ort, ".rettung");
}

// Ends a record: nothing in it restores any more. It goes where this program may remove
// it; in a folder with the sticky bit, a record of another user stays, empty. 0, else
// the errno.
int aufzeichnungBeenden(int j, const Ort& ort)
{
    if (::ftruncate(j, 0) != 0)
        return errno;
    if (const int e = syncen(j))
        return e;
    struct stat st {};
    if (::fstat(j, &st) == 0 && darfErsetzen(ort.ordner, st))
        ::unlink(rettungsPfad(ort).constData());
    return 0;
}

// Why the last restore of this thread failed, for a write that then finds the record:
// 0 where it did not fail.
thread_local int t_zurueckFehler = 0;

// Tells the user, once this program holds no lock any more.
void melden(const QString& datei, bool wiederhergestellt)
{
    std::function<void(const QString&, bool)> haken;
    {
        QMutexLocker lock(&g_hakenMutex);
        haken = g_wiederhergestelltMelden;
    }
    if (haken)
        DateiSperre::wennFrei([haken, datei, wiederhergestellt] { haken(datei, wiederhergestellt); });
}

// The old content that the record keeps, for a program that may not put it back; once in
// its run for each record it cannot read, it tells the user that the file may be incomplete.
std::optional<QByteArray> altLesen(const Ort& ort, const Kennung& datei)
{
    const Deskriptor j(eigeneDateiOeffnen(rettungsPfad(ort), O_RDONLY));
    const off_t laenge = j.fd() < 0 ? -1 : gueltigeLaenge(j.fd(), ort, datei);
    if (laenge < 0)
        return std::nullopt;
    QByteArray alt(qsizetype(laenge), Qt::Uninitialized);
    for (off_t gelesen = 0; gelesen < laenge;) {
        const ssize_t n = ::pread(j.fd(), alt.data() + gelesen, size_t(laenge - gelesen), kKopf + gelesen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            static QMutex mutex;
            static QSet<QByteArray> gemeldet;
            QMutexLocker lock(&mutex);
            if (!gemeldet.contains(ort.voll)) {
                gemeldet.insert(ort.voll);
                melden(ort.pfad, false);
            }
            return std::nullopt;
        }
        gelesen += n;
    }
    return alt;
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

void setWiederhergestelltMelden(std::function<void(const QString&, bool)> melden)
{
    QMutexLocker lock(&g_hakenMutex);
    g_wiederhergestelltMelden = std::move(melden);
}

Rettungskopie::Rettungskopie(const Ort& ort, int datei, off_t laenge, const Dateirechte& rechte)
    : m_ort(ort), m_pfad(rettungsPfad(ort)), m_laenge(laenge)
{
    const Kennung k = kennung(datei);
    m_fd.setzen(eigeneDateiOeffnen(m_pfad, O_RDWR));
    struct stat st {};
    const bool fremd = m_fd.fd() >= 0 && ::fstat(m_fd.fd(), &st) == 0
                       && !vertrauterBesitzer(st.st_uid, ort.ordner, ort.voll);
    if (m_fd.fd() >= 0 && !fremd && gueltigeLaenge(m_fd.fd(), ort, k) >= 0) {
        const int grund = t_zurueckFehler ? t_zurueckFehler : EACCES;
        fehler(systemFehlerNummer(grund),
               QStringLiteral("»") + ort.pfad
                   + QStringLiteral("« wurde an seinem Ort umgeschrieben, als ein Programm abbrach, und sein alter "
                                    "Inhalt konnte nicht zurück (")
                   + fehlerText(systemFehlerNummer(grund)) + QStringLiteral("). Er liegt in »")
                   + QFile::decodeName(m_pfad) + QStringLiteral("«."));
    }
    bool neu = false;
    if (m_fd.fd() < 0 || fremd) {
        // A name that no writer of the file made, or that this one may not use: it goes
        // where the folder lets this program remove it, else nothing is written.
        if (m_fd.fd() < 0 && errno != ENOENT && ::lstat(m_pfad.constData(), &st) != 0)
            systemFehler(errno, ort.pfad);
        m_fd.setzen(-1);
        if (st.st_ino != 0 && (S_ISDIR(st.st_mode) || !darfErsetzen(ort.ordner, st) || ::unlink(m_pfad.constData()) != 0)) {
            Ort kopie = ort;
            kopie.voll = m_pfad;
            throw RettungBlockiert(
                   ErrZugriffVerweigert,
                   QStringLiteral("»") + ort.pfad
                       + QStringLiteral("« kann nur an seinem Ort umgeschrieben werden, und dafür braucht es die "
                                        "Rettungskopie »")
                       + QFile::decodeName(m_pfad)
                       + QStringLiteral("«, die den alten Inhalt hält, bis der neue ganz auf der Platte ist. Aber ")
                       + fremderEintrag(kopie, st) + QStringLiteral(". Entfernen kann sie ")
                       + werEntfernenKann(ort.ordner, st.st_uid) + QStringLiteral("; bis dahin wird »") + ort.pfad
                       + QStringLiteral("« nicht geschrieben."));
        }
        m_fd.setzen(eigeneDateiOeffnen(m_pfad, O_RDWR | O_CREAT | O_EXCL));
        if (m_fd.fd() < 0)
            systemFehler(errno, ort.pfad);
        rechteGewaehren(m_fd.fd(), rechte);
        neu = true;
    }
    // The copy first, then the header that makes it count: a crash before the header is
    // on the disk leaves a record that restores nothing, of a file not yet touched.
    const QByteArray kopf = kopfBytes(k, laenge);
    int e = ::ftruncate(m_fd.fd(), 0) != 0 ? errno : 0;
    if (!e)
        e = kopieren(datei, 0, m_fd.fd(), kKopf, laenge);
    if (!e)
        e = syncen(m_fd.fd());
    if (!e)
        e = allesSchreiben(m_fd.fd(), kopf.constData(), kopf.size(), 0);
    if (!e)
        e = syncen(m_fd.fd());
    if (e) {
        if (::ftruncate(m_fd.fd(), 0) == 0 && neu)
            ::unlink(m_pfad.constData());
        systemFehler(e, ort.pfad);
    }
    if (neu)
        ordnerSyncen(ort.ordner);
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
    return aufzeichnungBeenden(m_fd.fd(), m_ort);
}

bool rettungOffen(const Ort& ort, int datei)
{
    struct stat st {};
    if (::lstat(rettungsPfad(ort).constData(), &st) != 0 || st.st_size < kKopf)
        return false;
    const Deskriptor j(eigeneDateiOeffnen(rettungsPfad(ort), O_RDONLY));
    return j.fd() >= 0 && gueltigeLaenge(j.fd(), ort, kennung(datei)) >= 0;
}

std::optional<QByteArray> unterbrochenesSchreibenBeheben(const QString& pfad)
{
    t_zurueckFehler = 0;
    const Ort ort = ortVon(pfad);
    // Nothing to do, at the cost of a look at the record's size, where no rewrite in
    // place of the file died.
    struct stat st {};
    if (::lstat(rettungsPfad(ort).constData(), &st) != 0 || st.st_size < kKopf || ort.verknuepfung)
        return std::nullopt;
    Deskriptor datei(::open(ort.voll.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (datei.fd() < 0)
        return std::nullopt;
    const Kennung k = kennung(datei.fd());
    // A writer that died holds the lock no more. One that holds it is at work: it puts
    // the old content back itself before it writes, and a reader meanwhile reads that old
    // content from the record rather than wait for it.
    std::optional<DateiSperre> sperre;
    try {
        sperre.emplace(pfad, DateiSperre::Nicht);
    } catch (const LaufzeitFehler&) {
        return altLesen(ort, k);
    }
    if (!sperre->gesperrt())
        return altLesen(ort, k);
    const Deskriptor j(eigeneDateiOeffnen(rettungsPfad(ort), O_RDWR));
    if (j.fd() < 0) {
        t_zurueckFehler = errno;
        return altLesen(ort, k);
    }
    const off_t laenge = gueltigeLaenge(j.fd(), ort, k);
    if (laenge < 0)
        return std::nullopt;
    datei.setzen(::open(ort.voll.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    int e = datei.fd() < 0 ? errno : kennung(datei.fd()) != k ? ESTALE : 0;
    if (!e)
        e = inhaltSperren(datei.fd(), LOCK_EX, ort.pfad);
    if (!e)
        e = kopieren(j.fd(), kKopf, datei.fd(), 0, laenge);
    if (!e && ::ftruncate(datei.fd(), laenge) != 0)
        e = errno;
    if (!e)
        e = syncen(datei.fd());
    if (!e)
        e = aufzeichnungBeenden(j.fd(), ort);
    t_zurueckFehler = e;
    if (e)
        return altLesen(ort, k);
    datei.setzen(-1);
    sperre.reset();
    melden(ort.pfad, true);
    return std::nullopt;
}

}  // namespace platform
