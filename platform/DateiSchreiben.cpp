// The writes of the system's files: replaced whole through a synced temporary file and
// a rename, or, where a new file could not have the old one's rights, rewritten in place
// with a synced copy of the old content beside them until the rewrite is on disk.

#include "platform/TextFile.h"

#include "platform/Codepage.h"
#include "platform/Dateirechte.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_hakenMutex;
std::function<int(const QString&)> g_simulation;
std::function<int(Umschreibschritt, const QString&)> g_umschreibHaken;
std::function<void(const QString&, bool)> g_wiederhergestelltMelden;

void simulierterFehler(const QString& pfad)
{
    QMutexLocker lock(&g_hakenMutex);
    if (g_simulation) {
        if (const int nummer = g_simulation(pfad))
            fehler(nummer, pfad);
    }
}

// 0, else the errno that the step of a rewrite in place is to fail with.
int schrittBeginnen(Umschreibschritt schritt, const QString& datei)
{
    std::function<int(Umschreibschritt, const QString&)> haken;
    {
        QMutexLocker lock(&g_hakenMutex);
        haken = g_umschreibHaken;
    }
    return haken ? haken(schritt, datei) : 0;
}

QByteArray zeilenBytes(const QStringList& zeilen)
{
    QByteArray bytes;
    for (const QString& zeile : zeilen) {
        bytes += nachCp1252(zeile);
        bytes += "\r\n";
    }
    return bytes;
}

// Writes all bytes; 0, else the errno of the failure. No buffer stands between the
// bytes and the file, so a full disk shows here and not at a close nobody checks.
int allesSchreiben(int fd, const char* daten, qint64 anzahl)
{
    while (anzahl > 0) {
        const ssize_t n = ::write(fd, daten, size_t(std::min<qint64>(anzahl, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        daten += n;
        anzahl -= n;
    }
    return 0;
}

int syncen(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

void ordnerSyncen(const QByteArray& ordner)
{
    const int fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The whole content of an open file; 0, else the errno.
int inhaltLesen(int fd, QByteArray& inhalt)
{
    inhalt.clear();
    QByteArray puffer(qsizetype(1) << 16, Qt::Uninitialized);
    for (off_t stelle = 0;;) {
        const ssize_t n = ::pread(fd, puffer.data(), size_t(puffer.size()), stelle);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        inhalt.append(puffer.constData(), n);
        stelle += n;
    }
}

class Deskriptor {
public:
    explicit Deskriptor(int fd) : m_fd(fd) {}
    ~Deskriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The hidden names beside a file `NAME`: ".NAME.xxxxxxxx.neu" for new content on its way
// (a replacing write's, or a backup's hard link), ".NAME.xxxxxxxx.rettung" for the copy of
// the old content that a rewrite in place keeps until it is done.
const char kZufallsZeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr qsizetype kZufallsLaenge = 8;
const QByteArray kNeuEndung = QByteArrayLiteral(".neu");
const QByteArray kRettungEndung = QByteArrayLiteral(".rettung");

QByteArray zufallsName(const QByteArray& ordner, const QByteArray& name, const QByteArray& endung = kNeuEndung)
{
    QByteArray teil(kZufallsLaenge, '0');
    for (char& c : teil)
        c = kZufallsZeichen[QRandomGenerator::global()->bounded(int(sizeof(kZufallsZeichen) - 1))];
    return ordner + "/." + name + "." + teil + endung;
}

// A temporary of a killed write is removed once it has not changed for this long: far
// longer than the fsync and the backup between a write's last byte and its rename.
constexpr time_t kVerwaistNachSekunden = 10 * 60;

bool istZwischenName(QByteArrayView eintrag, const QByteArray& name, const QByteArray& endung)
{
    const qsizetype laenge = 1 + name.size() + 1 + kZufallsLaenge + endung.size();
    if (eintrag.size() != laenge || !eintrag.startsWith('.') || !eintrag.sliced(1).startsWith(name)
        || eintrag.at(1 + name.size()) != '.' || !eintrag.endsWith(endung))
        return false;
    const QByteArrayView teil = eintrag.sliced(2 + name.size(), kZufallsLaenge);
    return std::all_of(teil.begin(), teil.end(),
                       [](char c) { return std::strchr(kZufallsZeichen, c) != nullptr && c != '\0'; });
}

// Removes what killed writes of the file `name` left in its folder: temporaries, and
// copies of an old content that no rewrite in place names any more. Only names of this
// writer's patterns for that file, unchanged for longer than any write takes. Their age is
// measured against `jetzt`, the time of a file just made in the same folder, so that the
// clock of a file server counts and not that of this station.
void verwaisteEntfernen(const QByteArray& ordner, const QByteArray& name, const timespec& jetzt)
{
    DIR* d = ::opendir(ordner.constData());
    if (!d)
        return;
    const QByteArray vermerkt = DateiSperre::vermerkOhneSperre(QFile::decodeName(ordner + "/" + name));
    while (const dirent* e = ::readdir(d)) {
        const QByteArrayView eintrag(e->d_name);
        if (!istZwischenName(eintrag, name, kNeuEndung)
            && (!istZwischenName(eintrag, name, kRettungEndung) || eintrag == QByteArrayView(vermerkt)))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && jetzt.tv_sec - st.st_mtim.tv_sec > kVerwaistNachSekunden)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

// A file that a write changes: the target of the named path's symbolic links.
struct Ort {
    QString pfad;       // as the caller named it (in the letter case found), for messages
    QByteArray voll;    // the target's absolute path
    QByteArray ordner;  // its folder
    QByteArray name;    // its file name
};

Ort ortVon(const QString& pfad)
{
    const QString vorhanden = vorhandeneDatei(pfad);
    const QFileInfo ziel(verknuepfungsZiel(vorhanden));
    return {vorhanden, QFile::encodeName(ziel.absoluteFilePath()), QFile::encodeName(ziel.absolutePath()),
            QFile::encodeName(ziel.fileName())};
}

// The temporary file of a write, in the folder of the file it becomes. Without a name
// while it is written where the system allows it, so that a write that is killed leaves
// nothing behind; it gets a name only for the rename.
class Zwischendatei {
public:
    Zwischendatei(const QByteArray& ordner, const QByteArray& name) : m_ordner(ordner), m_name(name) {}
    ~Zwischendatei() { verwerfen(); }
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;

    int fd() const { return m_fd; }

    void verwerfen()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_pfad.isEmpty())
            ::unlink(m_pfad.constData());
        m_pfad.clear();
    }

    // 0, else the errno.
    int oeffnen()
    {
        // An unnamed file is named later through /proc.
        static const bool procDa = ::access("/proc/self/fd", X_OK) == 0;
        if (procDa) {
            m_fd = ::open(m_ordner.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                return 0;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return errno;
        }
        for (;;) {
            const QByteArray pfad = zufallsName(m_ordner, m_name);
            m_fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_pfad = pfad;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
    }

    // Writes and syncs the content; 0, else the errno.
    int fuellen(const QByteArray& bytes)
    {
        if (const int e = allesSchreiben(m_fd, bytes.constData(), bytes.size()))
            return e;
        return syncen(m_fd);
    }

    // Gives the file its name `ziel` in place of whatever had it, and puts the name on
    // the disk; 0, else the errno. The temporary name is gone either way.
    int umbenennen(const QByteArray& ziel)
    {
        if (m_pfad.isEmpty()) {
            const QByteArray eigen = "/proc/self/fd/" + QByteArray::number(m_fd);
            for (;;) {
                const QByteArray pfad = zufallsName(m_ordner, m_name);
                if (::linkat(AT_FDCWD, eigen.constData(), AT_FDCWD, pfad.constData(), AT_SYMLINK_FOLLOW) == 0) {
                    m_pfad = pfad;
                    break;
                }
                if (errno != EEXIST)
                    return errno;
            }
        }
        if (::rename(m_pfad.constData(), ziel.constData()) != 0)
            return errno;
        m_pfad.clear();
        ordnerSyncen(m_ordner);
        return 0;
    }

private:
    QByteArray m_ordner;
    QByteArray m_name;
    QByteArray m_pfad;
    int m_fd = -1;
};

// Removes the temporaries of killed writes of the file and of its backup.
void resteEntfernen(const Ort& ort, const Schreibauftrag& auftrag, int neu)
{
    struct stat st {};
    if (::fstat(neu, &st) != 0)
        return;
    verwaisteEntfernen(ort.ordner, ort.name, st.st_mtim);
    if (!auftrag.sicherung.isEmpty()) {
        const Ort sicherung = ortVon(auftrag.sicherung);
        verwaisteEntfernen(sicherung.ordner, sicherung.name, st.st_mtim);
    }
}

// Writes the content over that of the open file from its start, cuts the file to its
// length and syncs it, with `schritte` each step through the test seam; 0, else the errno.
int inhaltSetzen(int fd, const QByteArray& bytes, const QString& pfad, bool schritte = true)
{
    const auto beginnen = [&](Umschreibschritt s) { return schritte ? schrittBeginnen(s, pfad) : 0; };
    int e = beginnen(Umschreibschritt::Schreiben);
    if (!e && ::lseek(fd, 0, SEEK_SET) < 0)
        e = errno;
    if (!e)
        e = allesSchreiben(fd, bytes.constData(), bytes.size());
    if (!e)
        e = beginnen(Umschreibschritt::Kuerzen);
    if (!e && ::ftruncate(fd, off_t(bytes.size())) != 0)
        e = errno;
    if (!e)
        e = beginnen(Umschreibschritt::Syncen);
    return e ? e : syncen(fd);
}

// Puts the old content back into the open file; 0, else the errno.
int zurueckholen(int fd, const QByteArray& alt, const QString& pfad)
{
    if (const int e = schrittBeginnen(Umschreibschritt::Zurueckholen, pfad))
        return e;
    return inhaltSetzen(fd, alt, pfad, false);
}

void schreiben(const QString& pfad, const QByteArray& bytes, const Schreibauftrag& auftrag);

// A backup may be the old file's own inode under a second name only where nothing
// rewrites that inode later (a plain file with no other name) and where the sticky bit
// of the backup's folder would let the link replace the old backup, or be removed again.
bool verlinkbar(const struct stat& alt, const Ort& sicherung)
{
    if (!S_ISREG(alt.st_mode) || alt.st_nlink != 1 || !darfErsetzen(sicherung.ordner, alt))
        return false;
    struct stat vorige {};
    return ::stat(sicherung.voll.constData(), &vorige) != 0 || darfErsetzen(sicherung.ordner, vorige);
}

// Copies the file to its backup, with the file's rights: as a hard link where it may be
// one, else byte by byte, from `inhalt` where it is given (the file is rewritten in place
// and must not be linked).
void sichern(const Ort& ort, const QString& ziel, const QByteArray* inhalt)
{
    simulierterFehler(ziel);
    // A backup that a killed write left half rewritten is whole again before a link
    // replaces it, so that no copy of its old content outlives it.
    unterbrochenesSchreibenBeheben(ziel);
    const Ort sicherung = ortVon(ziel);
    struct stat alt {};
    if (::stat(ort.voll.constData(), &alt) != 0)
        systemFehler(errno, ort.pfad);
    if (!inhalt && verlinkbar(alt, sicherung)) {
        const QByteArray zwischen = zufallsName(sicherung.ordner, sicherung.name);
        if (::link(ort.voll.constData(), zwischen.constData()) == 0) {
            if (::rename(zwischen.constData(), sicherung.voll.constData()) == 0) {
                ordnerSyncen(sicherung.ordner);
                return;
            }
            ::unlink(zwischen.constData());
        }
    }
    QByteArray gelesen;
    if (!inhalt) {
        const Deskriptor datei(::open(ort.voll.constData(), O_RDONLY | O_CLOEXEC));
        const int e = datei.fd() < 0 ? errno : inhaltLesen(datei.fd(), gelesen);
        if (e)
            systemFehler(e, ort.pfad);
    }
    schreiben(ziel, inhalt ? *inhalt : gelesen,
              Schreibauftrag{.rechteVon = QFile::decodeName(ort.voll), .auchOhneSchreibrecht = true});
}

// Makes the synced copy of the old content beside the file, with the file's rights, and
// names it in the lock's journal once it is whole; returns its name.
QByteArray rettungskopieAnlegen(const Ort& ort, const QByteArray& alt, const Dateirechte& rechte, DateiSperre& sperre)
{
    Zwischendatei kopie(ort.ordner, ort.name);
    int e = kopie.oeffnen();
    if (!e) {
        rechteGewaehren(kopie.fd(), rechte);
        e = kopie.fuellen(alt);
    }
    const QByteArray name = zufallsName(ort.ordner, ort.name, kRettungEndung);
    if (!e)
        e = kopie.umbenennen(name);
    if (e)
        systemFehler(e, ort.pfad);
    try {
        sperre.vermerken(name.mid(ort.ordner.size() + 1));
    } catch (...) {
        ::unlink(name.constData());
        throw;
    }
    return name;
}

// The journal goes first, then the copy: a copy that no journal names is left over, and
// goes with the file's next write once it is old, also where the sticky bit of the
// folder keeps this program from removing it now.
void rettungskopieEntfernen(const Ort& ort, const QByteArray& kopie, DateiSperre& sperre)
{
    if (schrittBeginnen(Umschreibschritt::Aufraeumen, ort.pfad) != 0 || !sperre.vermerkLoeschen())
        return;
    if (::unlink(kopie.constData()) == 0)
        ordnerSyncen(ort.ordner);
}

// Runs a step of a rewrite in place that must not leave anything changed when it fails:
// `rueckgaengig` undoes what the earlier steps did.
template <typename Schritt, typename Rueckgaengig>
void schritt(Umschreibschritt welcher, const QString& pfad, Schritt tun, Rueckgaengig rueckgaengig)
{
    try {
        if (const int e = schrittBeginnen(welcher, pfad))
            systemFehler(e, pfad);
        tun();
    } catch (...) {
        rueckgaengig();
        throw;
    }
}

// Rewrites the file itself, where a new file could not have its rights or replace it:
// owner, group, mode, ACL and further names stay. Under the file's lock, in steps:
// the new content's space is reserved, so that a full disk shows before anything
// changes; the write's check runs; a synced copy of the old content is made beside the
// file (".NAME.rettung"), then the backup; the new content is written, cut to length
// and synced; the copy goes. A failed rewrite is undone from the old content; a rewrite
// that is killed is undone by the next program that reads or writes the file.
void imOrtSchreiben(const Ort& ort, const QByteArray& bytes, const Schreibauftrag& auftrag)
{
    DateiSperre sperre(QFile::decodeName(ort.voll));
    const Deskriptor datei(::open(ort.voll.constData(), O_RDWR | O_CLOEXEC));
    if (datei.fd() < 0)
        systemFehler(errno, ort.pfad);
    const std::optional<Dateirechte> rechte = rechteLesen(datei.fd());
    QByteArray alt;
    if (const int e = !rechte ? errno : inhaltLesen(datei.fd(), alt))
        systemFehler(e, ort.pfad);

    const off_t neuGroesse = off_t(bytes.size());
    bool reserviert = false;
    // The space reserved past the old end is given back when the rewrite does not happen.
    const auto freigeben = [&] {
        if (reserviert && neuGroesse > off_t(alt.size()))
            ::fallocate(datei.fd(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(alt.size()),
                        neuGroesse - off_t(alt.size()));
    };
    schritt(Umschreibschritt::Reservieren, ort.pfad, [&] {
        if (neuGroesse == 0)
            return;
        if (::fallocate(datei.fd(), FALLOC_FL_KEEP_SIZE, 0, neuGroesse) == 0)
            reserviert = true;
        else if (systemFehlerNummer(errno) == ErrDatentraegerVoll)
            systemFehler(errno, ort.pfad);
        // A file system that reserves nothing ahead is written without: a failure is undone.
    }, [] {});
    schritt(Umschreibschritt::Pruefen, ort.pfad, [&] {
        simulierterFehler(ort.pfad);
        if (auftrag.pruefen)
            auftrag.pruefen();
    }, freigeben);
    QByteArray kopie;
    schritt(Umschreibschritt::Rettungskopie, ort.pfad, [&] { kopie = rettungskopieAnlegen(ort, alt, *rechte, sperre); },
            freigeben);
    schritt(Umschreibschritt::Sicherung, ort.pfad, [&] {
        if (!auftrag.sicherung.isEmpty())
            sichern(ort, auftrag.sicherung, &alt);
    }, [&] {
        rettungskopieEntfernen(ort, kopie, sperre);
        freigeben();
    });
    if (const int e = inhaltSetzen(datei.fd(), bytes, ort.pfad)) {
        // Where even the old content cannot go back, its copy stays for the next program.
        if (zurueckholen(datei.fd(), alt, ort.pfad) == 0) {
            rettungskopieEntfernen(ort, kopie, sperre);
            freigeben();
        }
        systemFehler(e, ort.pfad);
    }
    rettungskopieEntfernen(ort, kopie, sperre);
}

// The old content from the copy that the journal `vermerk` names, where it is one to
// trust: a plain file of its own beside the data file, of a name the rewrite gives, made
// by a user who may write the data file. Nothing else is read: a link or a second name of
// another file put in its place by somebody else, or a pipe that would never answer.
std::optional<QByteArray> kopieLesen(const Ort& ort, const QByteArray& vermerk)
{
    if (!istZwischenName(vermerk, ort.name, kRettungEndung))
        return std::nullopt;
    const Deskriptor quelle(eigeneDateiOeffnen(ort.ordner + "/" + vermerk, O_RDONLY));
    struct stat st {};
    if (quelle.fd() < 0 || ::fstat(quelle.fd(), &st) != 0)
        return std::nullopt;
    const std::optional<Dateirechte> datei = rechteLesen(ort.voll);
    if (!datei || !darfSchreiben(st.st_uid, *datei))
        return std::nullopt;
    QByteArray alt;
    if (inhaltLesen(quelle.fd(), alt) != 0)
        return std::nullopt;
    return alt;
}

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

// Tells the user of a journal that this program can neither undo nor end: once in its
// run for each journal, not at every read.
void unvollstaendigMelden(const Ort& ort, const QByteArray& vermerk)
{
    static QMutex mutex;
    static QSet<QByteArray> gemeldet;
    {
        QMutexLocker lock(&mutex);
        const QByteArray schluessel = ort.voll + '\n' + vermerk;
        if (gemeldet.contains(schluessel))
            return;
        gemeldet.insert(schluessel);
    }
    melden(ort.pfad, false);
}

void schreiben(const QString& pfad, const QByteArray& bytes, const Schreibauftrag& auftrag)
{
    unterbrochenesSchreibenBeheben(pfad);
    const Ort ort = ortVon(pfad);
    struct stat alt {};
    const bool gibtEs = ::stat(ort.voll.constData(), &alt) == 0;
    if (gibtEs && S_ISDIR(alt.st_mode))
        fehler(ErrPfadZugriff, ort.pfad);
    const int schreibrecht = !gibtEs || ::access(ort.voll.constData(), W_OK) == 0 ? 0 : errno;
    const bool schreibbar = schreibrecht == 0;
    // A file that may not be written is not replaced, although its folder would allow it.
    if (!schreibbar && !auftrag.auchOhneSchreibrecht)
        systemFehler(schreibrecht, ort.pfad);
    Zwischendatei zwischen(ort.ordner, ort.name);
    if (const int e = zwischen.oeffnen())
        systemFehler(e, ort.pfad);
    resteEntfernen(ort, auftrag, zwischen.fd());

    // The new file takes the rights of the old one, or of the file it belongs to. Where
    // it cannot have them, or may not replace the old one, the old file is rewritten in
    // place rather than change who may read it.
    std::optional<Dateirechte> vorlage;
    if (!auftrag.rechteVon.isEmpty() || !gibtEs)
        vorlage = rechteFuerNeueDatei(ort.ordner, false, auftrag.rechteVon);
    if (!vorlage && gibtEs)
        vorlage = rechteLesen(ort.voll);
    const bool gleich = !vorlage || rechteUebernehmen(zwischen.fd(), *vorlage);
    const bool ersetzbar = !gibtEs || darfErsetzen(ort.ordner, alt);
    if (gibtEs && S_ISREG(alt.st_mode) && schreibbar && (!gleich || !ersetzbar)) {
        zwischen.verwerfen();
        imOrtSchreiben(ort, bytes, auftrag);
        return;
    }
    if (!ersetzbar)
        systemFehler(EACCES, ort.pfad);
    // A new file, or one that nobody but its owner could write: as close as it may be.
    if (!gleich)
        rechteGewaehren(zwischen.fd(), *vorlage);
    if (const int e = zwischen.fuellen(bytes))
        systemFehler(e, ort.pfad);
    simulierterFehler(ort.pfad);
    if (auftrag.pruefen)
        auftrag.pruefen();
    if (gibtEs && !auftrag.sicherung.isEmpty())
        sichern(ort, auftrag.sicherung, nullptr);
    if (const int e = zwischen.umbenennen(ort.voll))
        systemFehler(e, ort.pfad);
}

}  // namespace

void setSchreibFehler(std::function<int(const QString&)> simulation)
{
    QMutexLocker lock(&g_hakenMutex);
    g_simulation = std::move(simulation);
}

void setUmschreibHaken(std::function<int(Umschreibschritt, const QString&)> haken)
{
    QMutexLocker lock(&g_hakenMutex);
    g_umschreibHaken = std::move(haken);
}

void setWiederhergestelltMelden(std::function<void(const QString&, bool)> melden)
{
    QMutexLocker lock(&g_hakenMutex);
    g_wiederhergestelltMelden = std::move(melden);
}

QString verknuepfungsZiel(const QString& pfad)
{
    QString ziel = pfad;
    for (int tiefe = 0; tiefe < 40; ++tiefe) {
        const QFileInfo info(ziel);
        if (!info.isSymLink())
            return ziel;
        // A relative target counts from the link's folder; symLinkTarget resolves it.
        ziel = info.symLinkTarget();
    }
    return ziel;
}

std::optional<QByteArray> unterbrochenesSchreibenBeheben(const QString& pfad)
{
    // Nothing to do, at the cost of a look at the lock file's size, where no rewrite in
    // place of the file is going on or died.
    struct stat st {};
    if (::lstat(QFile::encodeName(DateiSperre::sperrDatei(pfad)).constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_size == 0)
        return std::nullopt;
    const Ort ort = ortVon(pfad);
    // A writer that is still at work holds the lock; one that died holds it no more.
    std::optional<DateiSperre> sperre;
    try {
        sperre.emplace(QFile::decodeName(ort.voll));
    } catch (const LaufzeitFehler&) {
        // For a reader that may not take the lock: the old content, whole.
        const QByteArray vermerk = DateiSperre::vermerkOhneSperre(pfad);
        std::optional<QByteArray> alt = kopieLesen(ort, vermerk);
        if (!alt && !vermerk.isEmpty())
            unvollstaendigMelden(ort, vermerk);
        return alt;
    }
    const QByteArray vermerk = sperre->vermerk();
    if (vermerk.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> alt = kopieLesen(ort, vermerk);
    if (!alt) {
        // A journal without a copy to trust cannot be undone: it is given up, and the
        // user hears that the file may be incomplete; where this program may not end
        // it, once in its run.
        if (sperre->vermerkLoeschen())
            melden(ort.pfad, false);
        else
            unvollstaendigMelden(ort, vermerk);
        return std::nullopt;
    }
    const Deskriptor datei(::open(ort.voll.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (datei.fd() < 0 || zurueckholen(datei.fd(), *alt, ort.pfad) != 0)
        return alt;
    rettungskopieEntfernen(ort, ort.ordner + "/" + vermerk, *sperre);
    sperre.reset();
    melden(ort.pfad, true);
    return std::nullopt;
}

void ordnerSyncen(const QString& ordner)
{
    ordnerSyncen(QFile::encodeName(ordner));
}

void dateiLoeschen(const QString& pfad)
{
    simulierterFehler(pfad);
    if (!QFileInfo(pfad).isFile())
        fehler(ErrDateiNichtGefunden, pfad);
    QFile datei(pfad);
    if (!datei.remove())
        fehler(ErrZugriffVerweigert, pfad);
}

void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes, const Schreibauftrag& auftrag)
{
    schreiben(pfad, bytes, auftrag);
}

void dateiKopieren(const QString& quelle, const QString& ziel)
{
    sichern(ortVon(quelle), ziel, nullptr);
}

void dateiZeilenSchreiben(const QString& pfad, const QStringList& zeilen, const Schreibauftrag& auftrag)
{
    schreiben(pfad, zeilenBytes(zeilen), auftrag);
}

void dateiTextSchreiben(const QString& pfad, const QString& text, const Schreibauftrag& auftrag)
{
    schreiben(pfad, nachCp1252(text), auftrag);
}

void dateiZeilenAnhaengen(const QString& pfad, const QStringList& zeilen)
{
    simulierterFehler(pfad);
    const QString ziel = vorhandeneDatei(pfad);
    if (QFileInfo(ziel).isDir())
        fehler(ErrPfadZugriff, ziel);
    const QByteArray name = QFile::encodeName(ziel);
    bool neu = false;
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        neu = fd >= 0;
        // A symbolic link whose target is missing: the target is made, as by a write.
        if (fd < 0 && errno == EEXIST)
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        systemFehler(errno, ziel);
    if (neu) {
        if (const auto vorlage = rechteFuerNeueDatei(QFile::encodeName(QFileInfo(ziel).absolutePath()), false))
            rechteGewaehren(fd, *vorlage);
    }
    struct stat st {};
    const off_t vorher = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    const QByteArray bytes = zeilenBytes(zeilen);
    int e = allesSchreiben(fd, bytes.constData(), bytes.size());
    if (!e)
        e = syncen(fd);
    if (e) {
        // No half-written line stays behind, nor a file that this write made.
        if (neu)
            ::unlink(name.constData());
        else if (vorher >= 0 && ::ftruncate(fd, vorher) == 0)
            ::fsync(fd);
    }
    ::close(fd);
    if (e)
        systemFehler(e, ziel);
}

}  // namespace platform
