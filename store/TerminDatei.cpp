#include "store/TerminDatei.h"

#include "library/Dateien.h"
#include "library/Version.h"
#include "platform/Abweisung.h"
#include "platform/Codepage.h"
#include "platform/Dateirechte.h"
#include "platform/Errors.h"
#include "platform/Rettung.h"
#include "platform/FileLock.h"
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
#include <optional>
#include <string_view>
#include <utility>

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

// Disks whose change time this machine's kernel stamps at every write, by its own clock:
// no program can set it back. A share, a FUSE mount or a disk without a change time of its
// own (FAT, exFAT, NTFS keep only the times that a program may set) is not one of them.
bool eigeneAenderungszeit(const QString& pfad)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(pfad).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0xF2F52010:  // F2FS
    case 0x9123683E:  // Btrfs
    case 0x58465342:  // XFS
        return true;
    default:
        return false;
    }
}

// Where `vorher` is this machine's clock read before the stand's identity: any later write
// leaves another change time, whatever the disk's tick (two seconds at most).
void zeitFestStellen(TerminDateiStand& stand, const QDateTime& vorher, const QString& pfad)
{
    constexpr qint64 kTakt = 3000;  // ms: the coarsest tick and a margin
    stand.zeitFest = !feineZeiten(stand) && vorher.toMSecsSinceEpoch() - stand.statusNs / 1000000 > kTakt
                     && eigeneAenderungszeit(pfad);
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

// Walks a text as what an editor's empty buffer, or a tool that cut the file and died,
// leaves (see TerminDateiInhalt::leer): a byte order mark at its very start (as
// Windows-1252 reads it), then nothing but blanks, line breaks and NUL bytes. Stops at the
// first other character, so that a file of appointments costs a look at its first one.
class LeerPruefung {
public:
    template <typename Zeichen>
    bool weiter(const Zeichen* anfang, qsizetype laenge)
    {
        qsizetype i = 0;
        if (m_amAnfang) {
            m_amAnfang = false;
            for (const std::u16string_view bom : {u"\u00EF\u00BB\u00BF", u"\u00FF\u00FE", u"\u00FE\u00FF"}) {
                if (laenge >= qsizetype(bom.size())
                    && std::equal(bom.begin(), bom.end(), anfang, [](char16_t b, Zeichen z) { return b == wert(z); })) {
                    i = qsizetype(bom.size());
                    break;
                }
            }
        }
        for (; i < laenge; ++i) {
            const char16_t c = wert(anfang[i]);
            if (c != 0 && c != ' ' && (c < '\t' || c > '\r'))
                return false;
        }
        return true;
    }

private:
    static char16_t wert(char z) { return char16_t(uchar(z)); }
    static char16_t wert(QChar z) { return z.unicode(); }
    bool m_amAnfang = true;
};

bool nurLeerzeichen(QByteArrayView bytes)
{
    return LeerPruefung().weiter(bytes.data(), bytes.size());
}

bool nurLeerzeichen(const QStringList& zeilen)
{
    LeerPruefung pruefung;
    return std::all_of(zeilen.cbegin(), zeilen.cend(),
                       [&](const QString& z) { return pruefung.weiter(z.constData(), z.size()); });
}

// The stand of what was read: its sum, and whether it holds anything.
void inhaltSetzen(TerminDateiStand& stand, QByteArrayView bytes)
{
    stand.gelesen = true;
    stand.pruefsumme = pruefsumme(bytes);
    stand.leer = nurLeerzeichen(bytes);
}

// The stand of the file at a place walked to, and the content where it was read.
TerminDateiStand standLesen(const platform::Ort& ort, const TerminDateiStand* bekannt, QByteArray* inhalt)
{
    TerminDateiStand stand;
    platform::unterbrochenesSchreibenBeheben(ort);
    // Identity and time before the content: a write in between makes the stand older,
    // which can only cause a question too many, never one too few.
    const QDateTime vorher = QDateTime::currentDateTimeUtc();
    const mode_t art = identitaetLesen(ort, stand);
    if (!stand.vorhanden || (bekannt && gleicheIdentitaet(*bekannt, stand)))
        return stand;
    // Read as every read of the family reads: a link that is not followed, or a file
    // this user may not read, leaves the content unknown.
    if (art != S_IFREG)
        return stand;
    try {
        QByteArray bytes = platform::dateiBytesLesen(ort);
        inhaltSetzen(stand, bytes);
        zeitFestStellen(stand, vorher, ort.pfad);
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

// Why the other version is not read: the refusal of its read, a read that failed, or what
// the content is and whose file it is.
platform::Abweisung nichtLesbarGrund(const platform::Ort& ort, const QString& vorhanden, bool gelesen)
{
    using Ursache = platform::Abweisung::Ursache;
    if (!gelesen) {
        try {
            platform::dateiBytesLesen(vorhanden);
        } catch (const platform::LaufzeitFehler& f) {
            if (f.abweisung())
                return *f.abweisung();
            return platform::Abweisung(Ursache::Unlesbar,
                                       platform::zusatzInWorten(f.zusatz())
                                           ? f.zusatz()
                                           : QStringLiteral("Die Datei »") + vorhanden
                                                 + QStringLiteral("« kann nicht gelesen werden: ")
                                                 + platform::fehlerText(f.nummer()) + QLatin1Char('.'));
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
    return platform::Abweisung(
        Ursache::KeineTermindatei,
        QStringLiteral("Die Datei »") + vorhanden
            + QStringLiteral("« ist keine Termindatei dieser Programmversion: die meisten ihrer Zeilen sind keine "
                             "Termine, oder sie stammt von einer älteren Version.")
            + wessen);
}

// What lies at a place walked to, against the known stand; the file is read only where
// its identity does not show it as known. Another version's records that read as those of
// `bekannteSaetze` share their texts.
TerminDateiBefund befundLesen(const platform::Ort& ort, const QString& vorhanden, const TerminDateiStand& bekannt,
                              const QStringList* bekannteSaetze = nullptr)
{
    using Art = TerminDateiBefund::Art;
    TerminDateiBefund befund;
    QByteArray bytes;
    befund.stand = standLesen(ort, &bekannt, &bytes);
    if (!TerminDateiFremdGeaendert(bekannt, befund.stand)) {
        // The known file, which may be an empty one that the load took for none.
        befund.art = bekannt.leer ? Art::Leer : Art::Bekannt;
    } else if (!befund.stand.vorhanden) {
        befund.art = Art::Fehlt;
    } else if (befund.stand.gelesen && befund.stand.leer) {
        befund.art = Art::Leer;
    } else if (std::optional<TerminDateiInhalt> inhalt = befund.stand.gelesen ? eigenerInhalt(bytes, bekannteSaetze) : std::nullopt) {
        befund.art = Art::Andere;
        befund.inhalt = std::move(*inhalt);
    } else {
        befund.art = Art::NichtLesbar;
        befund.grund = nichtLesbarGrund(ort, vorhanden, befund.stand.gelesen);
    }
    return befund;
}

}  // namespace

TerminDateiStand TerminDateiStandLesen(const QString& pfad, const TerminDateiStand* bekannt)
{
    return standLesen(pfad, bekannt);
}

void TerminDateiWache::setzen(const TerminDateiStand& bekannt)
{
    using Art = TerminDateiBefund::Art;
    m_bekannt = bekannt;
    m_blick = bekannt;
    m_ruhig = false;
    // What the load told already is not told again by a look.
    m_gemeldet = !bekannt.vorhanden ? Art::Bekannt : !bekannt.gelesen ? Art::NichtLesbar : bekannt.leer ? Art::Leer
                                                                                                        : Art::Bekannt;
}

TerminDateiBefund TerminDateiWache::blicken(const QString& pfad)
{
    using Art = TerminDateiBefund::Art;
    const QString vorhanden = platform::vorhandeneDatei(pfad);
    TerminDateiStand blick;
    identitaetLesen(vorhanden, blick);
    const bool wieZuletzt = gleicherStand(blick, m_blick);
    if (wieZuletzt && m_ruhig)
        return {};
    m_blick = blick;
    TerminDateiBefund befund;
    if (blick.vorhanden)
        befund = befundLesen(platform::ortVon(vorhanden, true), vorhanden, m_bekannt);
    else if (m_bekannt.vorhanden)
        befund.art = Art::Fehlt;
    // Another version is loaded, and the next look starts from it; what is no version is
    // looked at again only where a save within the same tick could hide behind it.
    if (befund.art == Art::Andere)
        return befund;
    m_ruhig = wieZuletzt || !befund.stand.vorhanden || feineZeiten(befund.stand);
    const Art zuletzt = std::exchange(m_gemeldet, befund.art);
    return zuletzt == befund.art ? TerminDateiBefund{} : befund;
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
        inhaltSetzen(*stand, bytes);
        zeilen = platform::bytesZeilen(bytes);
    } else {
        zeilen = platform::dateiZeilenLesen(pfad);
    }
    TerminDateiInhalt inhalt;
    if (nurLeerzeichen(zeilen)) {
        inhalt.leer = true;
        return inhalt;
    }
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

// The whole file in one buffer, each line followed by CR LF; `angepasst` gets the places
// of the records that the code page cannot hold as they are (see SatzWieGespeichert).
QByteArray dateiBytes(const QStringList& saetze, std::vector<qsizetype>& angepasst)
{
    const QString kopf = TerminDateiKopf();
    qsizetype groesse = kopf.size() + 2;
    for (const QString& s : saetze)
        groesse += s.size() + 2;
    QByteArray bytes(groesse, Qt::Uninitialized);
    char* aus = bytes.data();
    // True where a letter became "?".
    const auto zeile = [&aus](const QString& text) {
        char* ziel = aus;  // a local pointer, which the stores through it cannot change
        bool fragezeichen = false;
        const QChar* z = text.constData();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = z[i].unicode();
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                *ziel++ = char(c);
            } else {
                const int b = platform::cp1252Byte(z[i]);
                fragezeichen |= b < 0;
                *ziel++ = b < 0 ? '?' : char(b);
            }
        }
        *ziel++ = '\r';
        *ziel++ = '\n';
        aus = ziel;
        return fragezeichen;
    };
    zeile(kopf);
    for (qsizetype i = 0; i < saetze.size(); ++i) {
        if (zeile(saetze[i]))
            angepasst.push_back(i);
    }
    return bytes;
}

// Missing rights are told as such, before a backup or a copy is tried: which right, whose
// it is and who may give it.
void schreibrechtPruefen(const QString& vorhanden)
{
    const QFileInfo info(vorhanden);
    if ((info.isFile() && !info.isWritable())
        || (info.absoluteDir().exists() && !QFileInfo(info.absolutePath()).isWritable())) {
        if (const std::optional<platform::Abweisung> schutz = platform::Abweisung::schreibschutz(
                info.absolutePath(), vorhanden, QStringLiteral("Daten-Ordner"), QStringLiteral("Termindatei")))
            platform::abweisen(platform::ErrZugriffVerweigert, *schutz);
        platform::fehler(platform::ErrZugriffVerweigert, vorhanden);
    }
}

// Writes the records over the file at the place walked to, with a fresh backup unless the
// backup is to stay. With `gefunden`, the file as the look under the lock found it: where
// it is no longer so when the new content is whole, a program outside the family wrote it
// meanwhile, and nothing is replaced.
TerminDateiErsetzt einschreiben(const platform::Ort& ort, const QString& vorhanden, const QStringList& saetze,
                                const TerminDateiStand* gefunden, bool sicherungBewahren)
{
    using Ausgang = TerminDateiErsetzt::Ausgang;
    TerminDateiErsetzt e;
    const QByteArray bytes = dateiBytes(saetze, e.angepasst);
    const auto pruefen = [&] {
        if (!gefunden)
            return;
        TerminDateiStand s;
        identitaetLesen(ort, s);
        if (!gleicherStand(s, *gefunden))
            throw AndereFassung{std::move(s)};
    };
    try {
        platform::dateiBytesSchreiben(
            ort, bytes,
            {.sicherung = sicherungBewahren ? QString() : library::SicherungsDatei(vorhanden), .pruefen = pruefen});
    } catch (AndereFassung& a) {
        return {.ausgang = a.stand.vorhanden ? Ausgang::Belassen : Ausgang::Fehlt, .stand = std::move(a.stand)};
    }
    identitaetLesen(ort, e.stand);
    e.stand.vorhanden = true;
    e.stand.gelesen = true;
    e.stand.pruefsumme = pruefsumme(bytes);
    e.ausgang = Ausgang::Ersetzt;
    e.ersetzt = true;
    return e;
}

TerminDateiErsetzt schreiben(const QString& pfad, const QString& altKopie, const TerminDateiStand* bekannt,
                             const TerminFassung& fassung, bool sicherungBewahren = false,
                             const QStringList* bekannteSaetze = nullptr)
{
    using Ausgang = TerminDateiErsetzt::Ausgang;
    using Art = TerminDateiBefund::Art;
    // One walk to the file: the lock, the look and the write go through what it opened.
    const QString vorhanden = platform::vorhandeneDatei(pfad);
    const platform::Ort ort = platform::ortVon(vorhanden);
    const platform::DateiSperre sperre(ort);
    TerminDateiBefund befund;
    if (bekannt) {
        befund = befundLesen(ort, vorhanden, *bekannt, bekannteSaetze);
        if (befund.art == Art::Fehlt)
            return {.ausgang = Ausgang::Fehlt, .stand = befund.stand};
        if (befund.art == Art::NichtLesbar)
            return {.ausgang = Ausgang::NichtLesbar, .stand = befund.stand, .grund = befund.grund};
        // An empty file is no version to merge, nor one to back up.
        sicherungBewahren |= befund.art == Art::Leer;
    }
    const std::optional<QStringList> saetze = fassung(befund.art == Art::Andere ? &befund.inhalt : nullptr);
    if (!saetze)
        return {.ausgang = Ausgang::Belassen, .stand = befund.stand};
    // The other version holds already what the list would write: it stays, and so does the
    // backup of the version before it.
    if (befund.art == Art::Andere && befund.inhalt.kopf == TerminDateiKopf() && *saetze == befund.inhalt.saetze)
        return {.ausgang = Ausgang::Ersetzt, .ersetzt = true, .stand = befund.stand};
    befund.inhalt = {};

    schreibrechtPruefen(vorhanden);
    // A copy of its own, never a second name of a file that may be rewritten in place.
    if (!altKopie.isEmpty() && QFileInfo(vorhanden).isFile())
        platform::dateiBytesSchreiben(altKopie, platform::dateiBytesLesen(vorhanden));
    return einschreiben(ort, vorhanden, *saetze, bekannt ? &befund.stand : nullptr, sicherungBewahren);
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
