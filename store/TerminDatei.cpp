#include "store/TerminDatei.h"

#include "library/Dateien.h"
#include "library/Version.h"
#include "platform/Codepage.h"
#include "platform/Dateirechte.h"
#include "platform/Errors.h"
#include "platform/Rettung.h"
#include "platform/FileLock.h"
#include "platform/FremdeEintraege.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/AltesFormat.h"
#include "store/TerminSatz.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

#include <sys/stat.h>
#include <sys/statfs.h>

namespace store {

namespace {

// A line of the older layout begins with its date "dd.mm.yyyy".
bool istAlteZeile(const QString& zeile)
{
    return platform::IsDate(AltesFormatDatum(zeile));
}

// Only to recognise another content, not to withstand an attacker: fast, as a save
// hashes what it writes. The sum never leaves the program.
QByteArray pruefsumme(QByteArrayView bytes)
{
    const size_t summe = qHashBits(bytes.data(), size_t(bytes.size()), 0x5a17e0d1u);
    return QByteArray(reinterpret_cast<const char*>(&summe), sizeof summe);
}

// Inode, length and times tell a file as the same only where the disk keeps times finer
// than a millisecond: on one with coarser times (FAT, exFAT, ext4 with small inodes) a
// rewrite of the same length within one tick leaves them all as they were, and the
// content decides.
bool feineZeiten(const TerminDateiStand& stand)
{
    return stand.statusNs % 1000000 != 0;
}

bool gleicheIdentitaet(const TerminDateiStand& a, const TerminDateiStand& b)
{
    return a.vorhanden && b.vorhanden && a.knoten != 0 && a.geraet == b.geraet && a.knoten == b.knoten
           && a.groesse == b.groesse && a.aenderungNs == b.aenderungNs && a.statusNs == b.statusNs
           && (feineZeiten(a) || a.zeitFest);
}

// Disks in this machine's kernel, which stamp their files with this machine's clock; a
// share or a FUSE mount may take another machine's.
bool eigeneUhr(const QString& pfad)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(pfad).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x4d44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544e:  // NTFS
    case 0x7366746e:  // NTFS (ntfs3)
    case 0xF2F52010:  // F2FS
    case 0x9123683E:  // Btrfs
    case 0x58465342:  // XFS
        return true;
    default:
        return false;
    }
}

// Where `vorher` is this machine's clock read before the stand's identity: the times of a
// later write differ from those seen, whatever the disk's tick (two seconds at most).
void zeitFestStellen(TerminDateiStand& stand, const QDateTime& vorher, const QString& pfad)
{
    constexpr qint64 kTakt = 3000;  // ms: FAT's two seconds and a margin
    stand.zeitFest = !feineZeiten(stand) && vorher.toMSecsSinceEpoch() - stand.aenderungNs / 1000000 > kTakt
                     && eigeneUhr(pfad);
}

// Where both stands name one file of the same length and times, whatever the disk's tick.
bool gleicherStand(const TerminDateiStand& a, const TerminDateiStand& b)
{
    return a.vorhanden == b.vorhanden
           && (!a.vorhanden
               || (a.geraet == b.geraet && a.knoten == b.knoten && a.groesse == b.groesse
                   && a.aenderungNs == b.aenderungNs && a.statusNs == b.statusNs));
}

void identitaetSetzen(const struct stat& st, TerminDateiStand& stand)
{
    stand.vorhanden = true;
    stand.geraet = quint64(st.st_dev);
    stand.knoten = quint64(st.st_ino);
    stand.groesse = qint64(st.st_size);
    stand.aenderungNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stand.statusNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stand.geaendert = QDateTime::fromMSecsSinceEpoch(stand.aenderungNs / 1000000);
}

// Fills in the identity and time of the file a path names, through its links; returns
// its kind (the S_IFMT bits of its mode), 0 where there is none.
mode_t identitaetLesen(const QString& pfad, TerminDateiStand& stand)
{
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return 0;
    identitaetSetzen(st, stand);
    return st.st_mode & S_IFMT;
}

}  // namespace

namespace {

// Fills in the identity and time of the entry a walk reached; returns its kind, 0 where
// there is none.
mode_t identitaetLesen(const platform::Ort& ort, TerminDateiStand& stand)
{
    struct stat st {};
    if (ort.stand(st) != 0)
        return 0;
    identitaetSetzen(st, stand);
    return st.st_mode & S_IFMT;
}

// The stand of the file at a place walked to, and the content where it was read.
TerminDateiStand standLesen(const platform::Ort& ort, const TerminDateiStand* bekannt, QByteArray* inhalt)
{
    TerminDateiStand stand;
    platform::unterbrochenesSchreibenBeheben(ort);
    // Identity and time before the content: a write in between makes the stand older,
    // which can only cause a question too many, never one too few.
    const mode_t art = identitaetLesen(ort, stand);
    if (!stand.vorhanden || (bekannt && gleicheIdentitaet(*bekannt, stand)))
        return stand;
    // Read as every read of the family reads: a link that is not followed, or a file
    // this user may not read, leaves the content unknown.
    if (art != S_IFREG)
        return stand;
    try {
        QByteArray bytes = platform::dateiBytesLesen(ort);
        stand.gelesen = true;
        stand.pruefsumme = pruefsumme(bytes);
        if (inhalt)
            *inhalt = std::move(bytes);
    } catch (const platform::LaufzeitFehler&) {
    }
    return stand;
}

TerminDateiStand standLesen(const QString& pfad, const TerminDateiStand* bekannt)
{
    return standLesen(platform::ortVon(platform::vorhandeneDatei(pfad), true), bekannt, nullptr);
}

}  // namespace

TerminDateiStand TerminDateiStandLesen(const QString& pfad, const TerminDateiStand* bekannt)
{
    return standLesen(pfad, bekannt);
}

void TerminDateiWache::setzen(const TerminDateiStand& bekannt)
{
    m_bekannt = bekannt;
    m_blick = bekannt;
    m_ruhig = false;
}

bool TerminDateiWache::anderswoGespeichert(const QString& pfad)
{
    TerminDateiStand blick;
    identitaetLesen(platform::vorhandeneDatei(pfad), blick);
    const bool wieZuletzt = gleicherStand(blick, m_blick);
    if (wieZuletzt && m_ruhig)
        return false;
    m_blick = blick;
    const TerminDateiStand jetzt = blick.vorhanden ? standLesen(pfad, &m_bekannt) : blick;
    if (jetzt.vorhanden && TerminDateiFremdGeaendert(m_bekannt, jetzt))
        return true;
    // A file that is gone is no other version to show; the save asks about it.
    m_ruhig = wieZuletzt || !jetzt.vorhanden || feineZeiten(jetzt);
    return false;
}

bool TerminDateiFremdGeaendert(const TerminDateiStand& bekannt, const TerminDateiStand& jetzt)
{
    // A file moved aside or deleted since is no longer the known one: a save would put a
    // new file in its place. One that was missing then and is missing now is unchanged.
    if (!jetzt.vorhanden || !bekannt.vorhanden)
        return jetzt.vorhanden != bekannt.vorhanden;
    if (gleicheIdentitaet(bekannt, jetzt))
        return false;
    if (bekannt.gelesen && jetzt.gelesen)
        return bekannt.pruefsumme != jetzt.pruefsumme;
    return true;
}

QString TerminDateiKopf()
{
    const QString version = library::ProgrammVersion.isEmpty() ? library::VersionText() : library::ProgrammVersion;
    return QStringLiteral("..Kalvomir ") + version;
}

bool SatzWieGespeichert(QString& satz)
{
    const auto fehlt = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x80 && (u < 0xA0 || u > 0xFF) && platform::cp1252Byte(c) < 0;
    };
    const qsizetype erstes = std::find_if(satz.cbegin(), satz.cend(), fehlt) - satz.cbegin();
    if (erstes == satz.size())
        return false;
    QChar* z = satz.data();  // the record's own copy from here on
    for (qsizetype i = erstes; i < satz.size(); ++i) {
        if (fehlt(z[i]))
            z[i] = QLatin1Char('?');
    }
    return true;
}

double TerminDateiVersion(const QString& kopfzeile)
{
    return platform::Val(platform::Mid(kopfzeile, 12, 99));
}

TerminDateiInhalt TerminDateiLesen(const QString& pfad, TerminDateiStand* stand)
{
    QStringList zeilen;
    if (stand) {
        // Identity and time before the content, as the stand of a look takes them.
        *stand = {};
        const QString vorhanden = platform::vorhandeneDatei(pfad);
        struct stat st {};
        QByteArray bytes;
        const QDateTime vorher = QDateTime::currentDateTimeUtc();
        try {
            bytes = platform::dateiBytesLesen(vorhanden, &st);
        } catch (...) {
            // A file that could not be read is there all the same.
            identitaetLesen(vorhanden, *stand);
            throw;
        }
        identitaetSetzen(st, *stand);
        zeitFestStellen(*stand, vorher, vorhanden);
        stand->gelesen = true;
        stand->pruefsumme = pruefsumme(bytes);
        zeilen = platform::bytesZeilen(bytes);
    } else {
        zeilen = platform::dateiZeilenLesen(pfad);
    }
    if (zeilen.isEmpty())
        platform::fehler(platform::ErrHinterDateiende, pfad);
    TerminDateiInhalt inhalt;
    inhalt.kopf = zeilen.takeFirst();
    inhalt.version = TerminDateiVersion(inhalt.kopf);
    inhalt.saetze = std::move(zeilen);
    return inhalt;
}

bool TerminDateiFremd(const TerminDateiInhalt& inhalt)
{
    const bool unserKopf = inhalt.kopf.startsWith(QLatin1String("..Kalvomir"), Qt::CaseInsensitive);
    const double v = inhalt.version;
    // The old DOS program's records and the version gaps are not read at all.
    const bool alt = unserKopf && v >= 3.49 && v <= 3.99;
    if (unserKopf && v >= 1 && v < 4 && !alt)
        return false;
    qsizetype zeilen = 0, saetze = 0;
    const auto zaehlen = [&](const QString& zeile) {
        if (alt ? istAlteZeile(zeile) : IstTerminSatz(zeile)) {
            ++zeilen;
            ++saetze;
        } else if (!QStringView(zeile).trimmed().isEmpty()) {
            ++zeilen;
        }
    };
    if (!unserKopf)
        zaehlen(inhalt.kopf);
    for (const QString& zeile : inhalt.saetze)
        zaehlen(zeile);
    return saetze * 2 < zeilen;
}

QString FremdeDateiText(const QString& pfad)
{
    return QStringLiteral("Die Datei »") + pfad
           + QStringLiteral("« ist keine Termindatei oder sie ist beschädigt: die meisten ihrer Zeilen sind keine "
                            "Termine. Sie wird weder umgewandelt noch überschrieben.");
}

QString TerminDateiBeiseitelegen(const QString& pfad)
{
    const QString quelle = platform::vorhandeneDatei(pfad);
    const QByteArray inhalt = platform::dateiBytesLesen(quelle);
    for (int n = 1;; ++n) {
        const QString kopie = quelle + QStringLiteral(".alt") + (n > 1 ? QString::number(n) : QString());
        const QFileInfo info(kopie);
        if (info.exists() || info.isSymLink()) {
            // Only a plain file of the same content is the copy already; a link, a pipe or
            // a folder that someone put there is passed over, never read or followed.
            if (info.isSymLink() || !info.isFile() || platform::dateiBytesLesen(kopie) != inhalt)
                continue;
            return kopie;
        }
        platform::dateiBytesSchreiben(kopie, inhalt);
        return kopie;
    }
}

namespace {

// Thrown inside the write where a program outside the family changed the file meanwhile.
struct AndereFassung {
    TerminDateiStand stand;
};

// The content of another version found on disk, where it is an appointment file of this
// layout. Its lines that read as records of `bekannt` share their texts: a version that
// another station wrote from the same records costs no second copy of them.
std::optional<TerminDateiInhalt> eigenerInhalt(const QByteArray& bytes, const QStringList* bekannt)
{
    TerminDateiInhalt inhalt;
    inhalt.saetze = bekannt ? platform::bytesZeilen(bytes, *bekannt) : platform::bytesZeilen(bytes);
    inhalt.kopf = inhalt.saetze.takeFirst();
    inhalt.version = TerminDateiVersion(inhalt.kopf);
    if (TerminDateiFremd(inhalt) || (inhalt.version >= 1 && inhalt.version < 4))
        return std::nullopt;
    return inhalt;
}

// Why the other version is not read: the read's own failure, or what the content is and
// whose file it is.
QString nichtLesbarGrund(const platform::Ort& ort, const QString& vorhanden, bool gelesen)
{
    if (!gelesen) {
        try {
            platform::dateiBytesLesen(vorhanden);
        } catch (const platform::LaufzeitFehler& f) {
            return platform::zusatzInWorten(f.zusatz()) ? f.zusatz() : f.text();
        }
    }
    QString wessen;
    if (struct stat st {}; ort.stand(st) == 0) {
        wessen = st.st_uid == ::geteuid()
                     ? QStringLiteral(" Sie gehört Ihnen.")
                     : QStringLiteral(" Sie gehört »") + platform::benutzerName(st.st_uid)
                           + QStringLiteral("«; in Ordnung bringen kann sie ") + platform::rechtGeber(st.st_uid)
                           + QLatin1Char('.');
    }
    return QStringLiteral("Die Datei »") + vorhanden
           + QStringLiteral("« ist keine Termindatei dieser Programmversion: die meisten ihrer Zeilen sind keine "
                            "Termine, oder sie stammt von einer älteren Version.")
           + wessen;
}

QByteArray dateiBytes(const QStringList& saetze)
{
    // The whole file in one buffer, each line followed by CR LF.
    const QString kopf = TerminDateiKopf();
    qsizetype groesse = kopf.size() + 2;
    for (const QString& s : saetze)
        groesse += s.size() + 2;
    QByteArray bytes(groesse, Qt::Uninitialized);
    char* aus = bytes.data();
    const auto zeile = [&aus](const QString& text) {
        char* ziel = aus;  // a local pointer, which the stores through it cannot change
        const QChar* z = text.constData();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = z[i].unicode();
            *ziel++ = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? char(c) : platform::nachCp1252(QString(z[i]))[0];
        }
        *ziel++ = '\r';
        *ziel++ = '\n';
        aus = ziel;
    };
    zeile(kopf);
    for (const QString& s : saetze)
        zeile(s);
    return bytes;
}

TerminDateiErsetzt schreiben(const QString& pfad, const QString& altKopie, const TerminDateiStand* bekannt,
                             const TerminFassung& fassung, bool sicherungBewahren = false,
                             const QStringList* bekannteSaetze = nullptr)
{
    using Ausgang = TerminDateiErsetzt::Ausgang;
    // One walk to the file: the lock, the look and the write go through what it opened.
    const QString vorhanden = platform::vorhandeneDatei(pfad);
    const platform::Ort ort = platform::ortVon(vorhanden);
    const platform::DateiSperre sperre(ort);
    QByteArray gelesen;
    TerminDateiStand jetzt;
    std::optional<TerminDateiInhalt> andere;
    if (bekannt) {
        jetzt = standLesen(ort, bekannt, &gelesen);
        if (TerminDateiFremdGeaendert(*bekannt, jetzt)) {
            if (!jetzt.vorhanden)
                return {.ausgang = Ausgang::Fehlt, .stand = jetzt};
            // Every program of the family writes the header: a file emptied since (a write
            // cut short outside the family, an editor's empty buffer) is no version to
            // merge, nor one to back up.
            if (jetzt.gelesen && gelesen.trimmed().isEmpty()) {
                sicherungBewahren = true;
            } else {
                if (jetzt.gelesen)
                    andere = eigenerInhalt(gelesen, bekannteSaetze);
                if (!andere)
                    return {.ausgang = Ausgang::NichtLesbar, .stand = jetzt,
                            .grund = nichtLesbarGrund(ort, vorhanden, jetzt.gelesen)};
            }
        }
        gelesen.clear();
    }
    const std::optional<QStringList> saetze = fassung(andere ? &*andere : nullptr);
    if (!saetze)
        return {.ausgang = Ausgang::Belassen, .stand = jetzt};

    const QFileInfo info(vorhanden);
    const bool gibtEs = info.isFile();
    // Missing rights are told as such, before a backup or a copy is tried.
    if ((gibtEs && !info.isWritable()) || (info.absoluteDir().exists() && !QFileInfo(info.absolutePath()).isWritable()))
        platform::fehler(platform::ErrZugriffVerweigert, vorhanden);
    // A copy of its own, never a second name of a file that may be rewritten in place.
    if (gibtEs && !altKopie.isEmpty())
        platform::dateiBytesSchreiben(altKopie, platform::dateiBytesLesen(vorhanden));

    const QByteArray bytes = dateiBytes(*saetze);
    // No program of the family writes the file while the lock is held: where it is not as
    // found, one outside the family wrote it, and the next try merges that version.
    const auto pruefen = [&] {
        if (!bekannt)
            return;
        TerminDateiStand s;
        identitaetLesen(ort, s);
        if (!gleicherStand(s, jetzt))
            throw AndereFassung{std::move(s)};
    };
    // Without a fresh backup the old file is not replaced, unless the backup is to stay.
    try {
        platform::dateiBytesSchreiben(
            ort, bytes,
            {.sicherung = sicherungBewahren ? QString() : library::SicherungsDatei(vorhanden), .pruefen = pruefen});
    } catch (AndereFassung& a) {
        return {.ausgang = a.stand.vorhanden ? Ausgang::Belassen : Ausgang::Fehlt, .stand = std::move(a.stand)};
    }

    TerminDateiStand stand;
    identitaetLesen(ort, stand);
    stand.vorhanden = true;
    stand.gelesen = true;
    stand.pruefsumme = pruefsumme(bytes);
    return {.ausgang = Ausgang::Ersetzt, .ersetzt = true, .stand = std::move(stand)};
}

}  // namespace

TerminDateiStand TerminDateiSchreiben(const QString& pfad, const QStringList& saetze, const QString& altKopie)
{
    return schreiben(pfad, altKopie, nullptr, [&](const TerminDateiInhalt*) { return saetze; }).stand;
}

TerminDateiErsetzt TerminDateiErsetzen(const QString& pfad, const TerminDateiStand& bekannt,
                                       const TerminFassung& fassung, const QString& altKopie, bool sicherungBewahren,
                                       const QStringList* bekannteSaetze)
{
    return schreiben(pfad, altKopie, &bekannt, fassung, sicherungBewahren, bekannteSaetze);
}

TerminDateiErsetzt TerminDateiErsetzen(const QString& pfad, const QStringList& saetze, const TerminDateiStand& bekannt,
                                       const QString& altKopie, bool sicherungBewahren)
{
    const auto nurBekannte = [&](const TerminDateiInhalt* andere) -> std::optional<QStringList> {
        if (andere)
            return std::nullopt;
        return saetze;
    };
    return schreiben(pfad, altKopie, &bekannt, nurBekannte, sicherungBewahren);
}

}  // namespace store
