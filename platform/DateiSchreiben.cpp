#include "platform/DateiSchreiben.h"

#include "platform/Abweisung.h"
#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/FremdeEintraege.h"
#include "platform/NeueDatei.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QMutex>

#include <optional>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_hakenMutex;
std::function<int(const QString&)> g_simulation;

void simulierterFehler(const QString& pfad)
{
    QMutexLocker lock(&g_hakenMutex);
    if (g_simulation) {
        if (const int nummer = g_simulation(pfad))
            fehler(nummer, pfad);
    }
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

// The new content of a write: bytes, or the content of an open file.
struct Inhalt {
    QByteArrayView bytes;
    int fd = -1;
    off_t laenge = 0;

    off_t groesse() const { return fd >= 0 ? laenge : off_t(bytes.size()); }
    // Writes it from the start of the file `ziel`; 0, else the errno.
    int schreiben(int ziel) const
    {
        return fd >= 0 ? kopieren(fd, 0, ziel, 0, laenge) : allesSchreiben(ziel, bytes.data(), bytes.size(), 0);
    }
};

// Runs a step of a rewrite in place that must not leave anything changed when it fails:
// `rueckgaengig` undoes what the earlier steps did.
template <typename Schritt, typename Rueckgaengig>
void schritt(Umschreibschritt welcher, const QString& pfad, Schritt tun, Rueckgaengig rueckgaengig)
{
    try {
        if (const int e = umschreibSchritt(welcher, pfad))
            systemFehler(e, pfad);
        tun();
    } catch (...) {
        rueckgaengig();
        throw;
    }
}

// Writes the content over that of the open file from its start, cuts the file to its
// length and syncs it, each step through the test seam; 0, else the errno.
int inhaltSetzen(int fd, const Inhalt& inhalt, const QString& pfad)
{
    int e = umschreibSchritt(Umschreibschritt::Schreiben, pfad);
    if (!e)
        e = inhalt.schreiben(fd);
    if (!e)
        e = umschreibSchritt(Umschreibschritt::Kuerzen, pfad);
    if (!e && ::ftruncate(fd, inhalt.groesse()) != 0)
        e = errno;
    if (!e)
        e = umschreibSchritt(Umschreibschritt::Syncen, pfad);
    return e ? e : syncen(fd);
}

// A name that is not a file of its own and that this program may not replace: nothing is
// written, and the message says what to do about it.
[[noreturn]] void nichtErsetzbar(const Ort& ort, const struct stat& st)
{
    abweisen(ErrZugriffVerweigert,
             Abweisung::fremderEintrag(ort, st, QStringLiteral(", und an diese Stelle darf dieses Programm nichts setzen"))
                 .umgeben(QStringLiteral("»") + ort.pfad + QStringLiteral("« wird nicht geschrieben: ")));
}

// A file, or the folder of a new one, that the user may not write (`e`, the errno): the
// refusal says which right he lacks, whose it is and who may give it; a failure of another
// kind stays one.
[[noreturn]] void nichtBeschreibbar(int e, const Ort& ort, bool ordner)
{
    if (e == EACCES || e == EPERM || e == EROFS) {
        const std::optional<Abweisung> a = ordner ? Abweisung::schreibschutz(QFile::decodeName(ort.ordner), {})
                                                  : Abweisung::schreibschutz({}, ort.pfad);
        if (a)
            abweisen(systemFehlerNummer(e), *a);
    }
    systemFehler(e, ort.pfad);
}

// A new file that has no other file's rights to take: the group of its folder, which may
// write it where it may write the folder; nothing for those who may not enter the folder.
void alsNeueDatei(int fd, const Ort& ort)
{
    struct stat o {}, n {};
    if (::fstat(ort.fd(), &o) != 0 || ::fstat(fd, &n) != 0)
        return;
    mode_t modus = n.st_mode & 07777;
    if (!(o.st_mode & S_IXOTH))
        modus &= ~mode_t(S_IRWXO);
    if ((o.st_mode & S_IWGRP) && (n.st_gid == o.st_gid || ::fchown(fd, uid_t(-1), o.st_gid) == 0))
        modus |= S_IRGRP | S_IWGRP;
    if (modus != (n.st_mode & 07777))
        ::fchmod(fd, modus);
}

void schreiben(const Ort& ort, const Inhalt& inhalt, const Schreibauftrag& auftrag,
               const Dateirechte* sicherungVon = nullptr);

// Copies the file to its backup, with the file's rights: as a hard link where it may be
// one, else byte by byte, from the open file `quelle` where it is given (the file is
// rewritten in place and must not be linked). An entry in the place of the backup that
// this program may neither replace (a folder, or another's entry in a folder with the
// sticky bit) nor write into as a file of its own (one that nobody who keeps the file
// made, a second name, one it may not write), or an entry that nobody who keeps the file
// made in the place of its lock or crash record, passes the backup over: the file is saved
// without a fresh one, and the user is told once a day.
void sichern(const Ort& ort, const QString& ziel, int quelle = -1)
{
    simulierterFehler(ziel);
    const Ort sicherung = nebenan(ort, ziel);
    // A backup that a killed write left half rewritten is whole again before it is
    // replaced, so that its crash record restores nothing later.
    unterbrochenesSchreibenBeheben(sicherung);
    struct stat vorige {};
    const bool gibtEs = sicherung.stand(vorige) == 0;
    for (const Ort& eintrag : {sicherung, beiname(sicherung, ".lock"), beiname(sicherung, ".rettung")}) {
        struct stat st {};
        if (eintrag.stand(st) != 0)
            continue;
        const bool fremd = !zaehlt(st.st_uid, sicherung);
        const bool unersetzbar = S_ISDIR(st.st_mode) || !darfErsetzen(sicherung, st);
        const bool unbeschreibbar = fremd || !eigeneDatei(sicherung, st)
                                    || ::faccessat(sicherung.fd(), sicherung.name.constData(), W_OK, 0) != 0;
        const bool imWeg = eintrag.name == sicherung.name ? unersetzbar && unbeschreibbar : fremd;
        if (!imWeg)
            continue;
        hinweisNachFreigabe(QStringLiteral("Die Sicherungskopie »") + sicherung.pfad
                                + QStringLiteral("« wird nicht erneuert: ") + Abweisung::fremderEintrag(eintrag, st).text()
                                + QStringLiteral(" Gespeichert wird »") + ort.pfad + QStringLiteral("« ohne sie."),
                            QStringLiteral("Sicherungskopie nicht erneuert"),
                            QStringLiteral("Sicherung") + QString::number(qHash(eintrag.voll), 16));
        return;
    }
    // The old file's own inode under a second name, where nothing rewrites that inode
    // later (a plain file with no other name), the folder's sticky bit lets the link
    // replace the old backup, or be removed again, and the file system has links.
    struct stat alt {};
    if (quelle < 0 && ort.stand(alt) == 0 && S_ISREG(alt.st_mode) && alt.st_nlink == 1 && !ort.verknuepfung
        && darfErsetzen(sicherung, alt) && (!gibtEs || (!S_ISDIR(vorige.st_mode) && darfErsetzen(sicherung, vorige)))) {
        const QByteArray zwischen = zufallsName(sicherung);
        if (::linkat(ort.fd(), ort.name.constData(), sicherung.fd(), zwischen.constData(), 0) == 0) {
            if (::renameat(sicherung.fd(), zwischen.constData(), sicherung.fd(), sicherung.name.constData()) == 0) {
                ordnerSyncen(sicherung.fd());
                return;
            }
            ::unlinkat(sicherung.fd(), zwischen.constData(), 0);
        }
    }
    Deskriptor offen;
    if (quelle < 0) {
        offen.setzen(ort.oeffnen(O_RDONLY | O_NONBLOCK));
        struct stat st {};
        if (offen.fd() < 0 && ort.stand(st) == 0 && !S_ISREG(st.st_mode))
            abweisen(ErrPfadZugriff, Abweisung::fremderEintrag(ort, st, QStringLiteral(" und wird nicht kopiert")));
        if (offen.fd() < 0)
            systemFehler(errno, ort.pfad);
        quelle = offen.fd();
    }
    const std::optional<Dateirechte> rechte = rechteLesen(quelle);
    if (!rechte || ::fstat(quelle, &alt) != 0)
        systemFehler(errno, ort.pfad);
    schreiben(sicherung, Inhalt{.bytes = {}, .fd = quelle, .laenge = alt.st_size}, {}, &*rechte);
}

// The backup of a save, made before the file changes. Where it fails, the file is not
// written either: a failure that says in words what becomes of the backup says so too,
// a refusal staying one (one that names the backup alone is left to its caller), and it is
// no longer the failure of a crash record of the file itself, which a save may get around
// by replacing the file.
void sicherungMachen(const Ort& ort, const QString& ziel, int quelle = -1)
{
    try {
        sichern(ort, ziel, quelle);
    } catch (const LaufzeitFehler& f) {
        const QString satz = f.zusatz();
        if (!zusatzInWorten(satz))
            throw;
        const QString dazu = (satz.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
                             + QStringLiteral("Ohne diese Sicherung wird auch »") + ort.pfad
                             + QStringLiteral("« nicht geschrieben.");
        if (f.abweisung())
            abweisen(f.nummer(), f.abweisung()->umgeben({}, dazu));
        fehler(f.nummer(), satz + dazu);
    }
}

// Rewrites the file itself, where a new file could not have its rights or replace it:
// owner, group, mode, ACL and further names stay. Under the file's lock, in steps: the
// write's check runs; the new content's space is reserved, so that a full disk shows
// before anything changes; the backup is made. Then, while no reader reads the file, the
// crash record with the old content is made, the new content is written, cut to length
// and synced, and the record ends. A failed rewrite is undone from the record; one that
// is killed is undone by the next program that reads or writes the file.
void imOrtSchreiben(const Ort& ort, const Inhalt& inhalt, const Schreibauftrag& auftrag)
{
    const DateiSperre sperre(ort);
    const Deskriptor datei(ort.oeffnen(O_RDWR));
    if (datei.fd() < 0 && errno == EACCES && ::faccessat(ort.fd(), ort.name.constData(), W_OK, 0) == 0) {
        struct stat st {};
        ort.stand(st);
        abweisen(ErrZugriffVerweigert, Abweisung::nurSchreibrechtUmschreiben(ort, st));
    }
    const std::optional<Dateirechte> rechte = datei.fd() < 0 ? std::nullopt : rechteLesen(datei.fd());
    if (!rechte)
        systemFehler(errno, ort.pfad);
    struct stat alt {};
    ::fstat(datei.fd(), &alt);

    const off_t neuGroesse = inhalt.groesse();
    bool reserviert = false;
    // The space reserved past the old end is given back when the rewrite does not happen.
    const auto freigeben = [&] {
        if (reserviert && neuGroesse > alt.st_size)
            ::fallocate(datei.fd(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, alt.st_size, neuGroesse - alt.st_size);
    };
    schritt(Umschreibschritt::Pruefen, ort.pfad, [&] {
        simulierterFehler(ort.pfad);
        if (auftrag.pruefen)
            auftrag.pruefen();
    }, [] {});
    schritt(Umschreibschritt::Reservieren, ort.pfad, [&] {
        if (neuGroesse == 0)
            return;
        if (::fallocate(datei.fd(), FALLOC_FL_KEEP_SIZE, 0, neuGroesse) == 0)
            reserviert = true;
        else if (systemFehlerNummer(errno) == ErrDatentraegerVoll)
            systemFehler(errno, ort.pfad);
        // A file system that reserves nothing ahead is written without: a failure is undone.
    }, [] {});
    schritt(Umschreibschritt::Sicherung, ort.pfad, [&] {
        if (!auftrag.sicherung.isEmpty())
            sicherungMachen(ort, auftrag.sicherung, datei.fd());
    }, freigeben);
    if (const int e = inhaltSperren(datei.fd(), LOCK_EX, ort.pfad)) {
        freigeben();
        if (e == EWOULDBLOCK)
            abweisen(ErrZugriffVerweigert, Abweisung::inhaltGehalten(ort, QStringLiteral("an seinem Ort umgeschrieben"),
                                                                     QStringLiteral("um sie zu lesen")));
        systemFehler(e, ort.pfad);
    }
    std::optional<Rettungskopie> kopie;
    schritt(Umschreibschritt::Rettungskopie, ort.pfad, [&] { kopie.emplace(ort, datei.fd(), alt.st_size, *rechte); },
            freigeben);
    if (const int e = inhaltSetzen(datei.fd(), inhalt, ort.pfad)) {
        // Where even the old content cannot go back, the record stays for the next program.
        if (kopie->zurueckholen(datei.fd()) == 0 && kopie->beenden() == 0)
            freigeben();
        systemFehler(e, ort.pfad);
    }
    // A record that cannot end would put the old content back at the next read: the
    // write counts as failed.
    if (const int e = kopie->beenden())
        systemFehler(e, ort.pfad);
}

// Writes the file at its place. `sicherungVon`: the write makes a backup, which takes
// these rights, and replaces what is there where its folder allows it, also where the old
// backup may not be written.
void schreiben(const Ort& ort, const Inhalt& inhalt, const Schreibauftrag& auftrag, const Dateirechte* sicherungVon)
{
    // A link in the place of the file itself stays where the program does not follow it: a
    // file in its place would split the data. (Beside the data file, a file of the family's
    // own takes the place of a link.)
    if (ort.verknuepfung && !ort.nebenDaten)
        abweisen(ErrZugriffVerweigert, Abweisung::verknuepfung(ort).umgeben(QStringLiteral("»") + ort.pfad
                                                                            + QStringLiteral("« wird nicht geschrieben: ")));
    unterbrochenesSchreibenBeheben(ort);
    struct stat alt {};
    const bool gibtEs = ort.stand(alt) == 0;
    if (gibtEs && S_ISDIR(alt.st_mode))
        nichtErsetzbar(ort, alt);
    const bool eigen = gibtEs && eigeneDatei(ort, alt);
    const int schreibrecht = !eigen || ::faccessat(ort.fd(), ort.name.constData(), W_OK, 0) == 0 ? 0 : errno;
    // A file that may not be written is not replaced, although its folder would allow it.
    if (schreibrecht && !sicherungVon)
        nichtBeschreibbar(schreibrecht, ort, false);
    std::optional<NeueDatei> neuOrt(std::in_place, ort);
    NeueDatei& neu = *neuOrt;
    if (const int e = neu.oeffnen())
        nichtBeschreibbar(e, ort, true);
    verwaisteEntfernen(ort, neu.gemacht());
    if (!auftrag.sicherung.isEmpty())
        verwaisteEntfernen(nebenan(ort, auftrag.sicherung), neu.gemacht());

    // The new file takes the rights of the old one, or of the file it belongs to. Where
    // it cannot have them, or may not replace the old one, the old file is rewritten in
    // place rather than change who may read it.
    std::optional<Dateirechte> vorlage;
    if (sicherungVon) {
        vorlage = *sicherungVon;
    } else if (eigen) {
        const Deskriptor datei(ort.oeffnen(O_PATH));
        vorlage = rechteLesen(datei.fd());
    } else {
        vorlage = hueterRechte(ort, false);
    }
    const bool gleich = !vorlage || rechteUebernehmen(neu.fd(), *vorlage);
    const bool ersetzbar = !gibtEs || darfErsetzen(ort, alt);
    if (eigen && !schreibrecht && (!gleich || !ersetzbar)) {
        neuOrt.reset();
        imOrtSchreiben(ort, inhalt, auftrag);
        return;
    }
    if (!ersetzbar)
        nichtErsetzbar(ort, alt);
    // A new file, or one that nobody but its owner could write: as close as it may be. One
    // made beside a file that nobody may write (a read-only data file) is still its maker's
    // to replace: his next printout of the same name goes through.
    if (!vorlage)
        alsNeueDatei(neu.fd(), ort);
    else if (!gleich)
        rechteGewaehren(neu.fd(), *vorlage);
    if (struct stat n {}; !eigen && !sicherungVon && ::fstat(neu.fd(), &n) == 0 && !(n.st_mode & S_IWUSR))
        ::fchmod(neu.fd(), (n.st_mode & 07777) | S_IWUSR);
    int e = inhalt.schreiben(neu.fd());
    if (e || (e = syncen(neu.fd())))
        systemFehler(e, ort.pfad);
    simulierterFehler(ort.pfad);
    if (auftrag.pruefen)
        auftrag.pruefen();
    if (eigen && !auftrag.sicherung.isEmpty())
        sicherungMachen(ort, auftrag.sicherung);
    if ((e = neu.benennen(ort))) {
        if (e == EISDIR || e == ENOTEMPTY || e == EPERM || e == EACCES) {
            if (struct stat jetzt {}; ort.stand(jetzt) == 0 && !eigeneDatei(ort, jetzt))
                nichtErsetzbar(ort, jetzt);
        }
        systemFehler(e, ort.pfad);
    }
}

}  // namespace

void setSchreibFehler(std::function<int(const QString&)> simulation)
{
    QMutexLocker lock(&g_hakenMutex);
    g_simulation = std::move(simulation);
}

void ordnerSyncen(const QString& ordner)
{
    const Deskriptor fd(::open(QFile::encodeName(ordner).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd() >= 0)
        ordnerSyncen(fd.fd());
}

bool umbenennenOhneErsetzen(const QString& von, const QString& nach)
{
    const Ort ort = ortVon(von);
    const Ort ziel = ortVon(nach);
    struct stat st {};
    if (ort.stand(st) != 0 || !eigeneDatei(ort, st)
        || ::lstat(QFile::encodeName(QFileInfo(nach).absoluteFilePath()).constData(), &st) == 0)
        return false;
    try {
        const DateiSperre sperre(ziel);
        if (::renameat2(ort.fd(), ort.name.constData(), ziel.fd(), ziel.name.constData(), RENAME_NOREPLACE) != 0) {
            // A disk that cannot rename without replacing (FUSE, FAT, exFAT, some network
            // shares) is looked at first: the lock keeps the family's writers away meanwhile.
            if ((errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) || ziel.stand(st) != ENOENT
                || ::renameat(ort.fd(), ort.name.constData(), ziel.fd(), ziel.name.constData()) != 0)
                return false;
        }
    } catch (const LaufzeitFehler&) {
        return false;
    }
    ordnerSyncen(ziel.fd());
    return true;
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
    schreiben(ortVon(pfad), Inhalt{.bytes = bytes}, auftrag);
}

void dateiBytesSchreiben(const Ort& ort, const QByteArray& bytes, const Schreibauftrag& auftrag)
{
    schreiben(ort, Inhalt{.bytes = bytes}, auftrag);
}

void dateiKopieren(const QString& quelle, const QString& ziel)
{
    sichern(ortVon(quelle, true), ziel);
}

void dateiZeilenSchreiben(const QString& pfad, const QStringList& zeilen, const Schreibauftrag& auftrag)
{
    dateiBytesSchreiben(pfad, zeilenBytes(zeilen), auftrag);
}

void dateiTextSchreiben(const QString& pfad, const QString& text, const Schreibauftrag& auftrag)
{
    dateiBytesSchreiben(pfad, nachCp1252(text), auftrag);
}

void dateiZeilenAnhaengen(const QString& pfad, const QStringList& zeilen)
{
    simulierterFehler(pfad);
    const Ort ort = ortVon(pfad);
    unterbrochenesSchreibenBeheben(ort);
    const QByteArray bytes = zeilenBytes(zeilen);
    struct stat st {};
    const bool gibtEs = ort.stand(st) == 0;
    if (gibtEs && S_ISDIR(st.st_mode))
        nichtErsetzbar(ort, st);
    if (gibtEs && !eigeneDatei(ort, st)) {
        // Not to be written into: a plain file (a second name, another user's) is written
        // anew with its lines and the new ones; what a link or a pipe leads to is no
        // content of this file.
        QByteArray ganz;
        if (S_ISREG(st.st_mode) && !ort.verknuepfung)
            ganz = dateiBytesLesen(pfad);
        if (!ganz.isEmpty() && !ganz.endsWith('\n') && !ganz.endsWith('\r'))
            ganz += "\r\n";
        schreiben(ort, Inhalt{.bytes = ganz + bytes}, {});
        return;
    }
    // A new file appears whole, with its lines and its rights.
    if (!gibtEs) {
        schreiben(ort, Inhalt{.bytes = bytes}, {});
        return;
    }
    const Deskriptor datei(ort.oeffnen(O_WRONLY | O_APPEND | O_NONBLOCK));
    if (datei.fd() < 0)
        nichtBeschreibbar(errno, ort, false);
    if (::fstat(datei.fd(), &st) != 0 || !eigeneDatei(ort, st))
        fehler(ErrPfadZugriff, ort.pfad);
    if (const int e = inhaltSperren(datei.fd(), LOCK_EX, ort.pfad); e == EWOULDBLOCK)
        abweisen(ErrZugriffVerweigert,
                 Abweisung::inhaltGehalten(ort, QStringLiteral("ergänzt"), QStringLiteral("um sie zu lesen")));
    else if (e != 0)
        systemFehler(e, ort.pfad);
    // The length once no other write appends any more: a failure cuts back to it, so that
    // no half-written line stays behind.
    const off_t vorher = ::fstat(datei.fd(), &st) == 0 ? st.st_size : 0;
    int e = allesSchreiben(datei.fd(), bytes.constData(), bytes.size(), vorher);
    if (!e)
        e = syncen(datei.fd());
    if (e) {
        if (::ftruncate(datei.fd(), vorher) == 0)
            ::fsync(datei.fd());
        systemFehler(e, ort.pfad);
    }
}

}  // namespace platform
