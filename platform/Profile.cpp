/*
 * Reads and edits INI-style profile files. Reads go through laden, which reuses a parsed Inhalt
 * from a process-wide cache keyed by absolute path while the file's device, inode, size and
 * modification time stay the same; otherwise it reads and parses the lines again. Writes go
 * through aendern, which changes the raw line list rather than the parse, so comments, blank lines
 * and repeated sections or keys survive. After writing, aendern stores a parse of the written
 * lines in the cache.
 */
#include "platform/Profile.h"

#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <memory>
#include <sys/stat.h>

namespace platform {

namespace {

// One parsed section under its first spelling. Lookups use the index and listings use eintraege,
// so both see one copy of each value.
struct Abschnitt {
    QString name;
    QList<QPair<QString, QString>> eintraege;  // first occurrence of each key
    QHash<QString, qsizetype> index;            // folded key -> position in eintraege
};

struct Inhalt {
    QList<Abschnitt> abschnitte;                // first occurrence of each section
    QHash<QString, qsizetype> index;            // folded name -> position
};

// Stat fields that together tell whether a cached parse still fits the file. A rewrite that keeps
// the inode but changes the size or the nanosecond mtime gives a different identity.
struct Identitaet {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const Identitaet& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec
            && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

std::optional<Identitaet> identitaet(const QString& pfad)
{
    struct stat st {};
    // A failed stat, a directory or a device gives nothing, so only regular files are parsed and
    // cached; stat follows symlinks.
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identitaet{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

QString gefaltet(const QString& name)
{
    // Names match after trimming and Unicode case folding, so " Farbe " and "FARBE" share one
    // index slot.
    return name.trimmed().toCaseFolded();
}

// Only spaces and tabs are stripped, then one pair of matching outer quotes: '  "a b" ' gives a b,
// while "x' keeps both quotes.
QString wertBereinigen(QString wert)
{
    qsizetype a = 0, e = wert.size();
    auto leer = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < e && leer(wert[a]))
        ++a;
    while (e > a && leer(wert[e - 1]))
        --e;
    wert = wert.mid(a, e - a);
    // The size check keeps a lone quote character as it is; "" becomes empty.
    if (wert.size() >= 2 && wert.front() == wert.back()
        && (wert.front() == QLatin1Char('"') || wert.front() == QLatin1Char('\'')))
        wert = wert.mid(1, wert.size() - 2);
    return wert;
}

bool istAbschnittZeile(const QString& zeile, QString* name = nullptr)
{
    const QString t = zeile.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    if (name) {
        // Any line whose trimmed text starts with '[' is a header. The name runs to the first ']'
        // or, without one, to the line's end: "[a]b]" names a and "[Farben" names Farben.
        const qsizetype ende = t.indexOf(QLatin1Char(']'));
        *name = (ende < 0 ? t.mid(1) : t.mid(1, ende - 1)).trimmed();
    }
    return true;
}

bool istKommentar(const QString& zeile)
{
    return zeile.trimmed().startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line, or nothing.
std::optional<QString> schluesselDerZeile(const QString& zeile)
{
    if (istKommentar(zeile))
        return std::nullopt;
    // The key ends at the first '=', so "a=b=c" has key a and value b=c.
    const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
    if (gleich < 0)
        return std::nullopt;
    return zeile.left(gleich).trimmed();
}

std::shared_ptr<const Inhalt> parsen(const QStringList& zeilen)
{
    auto inhalt = std::make_shared<Inhalt>();
    Abschnitt* aktuell = nullptr;
    // False after a repeated header, so keys under a second [A] are dropped and the first [A]
    // keeps its values.
    bool erster = false;
    for (const QString& zeile : zeilen) {
        QString name;
        if (istAbschnittZeile(zeile, &name)) {
            const QString f = gefaltet(name);
            auto it = inhalt->index.constFind(f);
            if (it == inhalt->index.constEnd()) {
                inhalt->index.insert(f, inhalt->abschnitte.size());
                inhalt->abschnitte.append(Abschnitt{name, {}, {}});
                erster = true;
            } else {
                erster = false;  // a repeated section is never reached by a lookup
            }
            // The position is looked up again rather than taking the list's last element, so a
            // repeated header also points at the first section. The pointer is taken only after
            // the append, which may move the list's elements.
            aktuell = &inhalt->abschnitte[inhalt->index.value(f)];
            continue;
        }
        // Lines before any header, and lines under a repeated header, are skipped.
        if (!aktuell || !erster)
            continue;
        const auto schluessel = schluesselDerZeile(zeile);
        if (!schluessel)
            continue;
        const QString f = gefaltet(*schluessel);
        if (aktuell->index.contains(f))
            continue;
        aktuell->index.insert(f, aktuell->eintraege.size());
        aktuell->eintraege.append({*schluessel, wertBereinigen(zeile.mid(zeile.indexOf(QLatin1Char('=')) + 1))});
    }
    return inhalt;
}

struct CacheEintrag {
    Identitaet id;
    std::shared_ptr<const Inhalt> inhalt;
};

// Guards g_cache. Entries hold a shared const Inhalt, so a caller keeps its parse intact when
// another thread replaces the entry.
QMutex g_cacheMutex;
QHash<QString, CacheEintrag> g_cache;

QString absoluterPfad(const QString& datei)
{
    return QFileInfo(vorhandeneDatei(datei)).absoluteFilePath();
}

std::shared_ptr<const Inhalt> laden(const QString& datei)
{
    const QString pfad = absoluterPfad(datei);
    const auto id = identitaet(pfad);
    // A missing or non-regular file gives null, which the public readers treat as an empty
    // profile.
    if (!id)
        return nullptr;
    {
        // The lock is held only for the lookup, not for reading or parsing.
        QMutexLocker lock(&g_cacheMutex);
        auto it = g_cache.constFind(pfad);
        if (it != g_cache.constEnd() && it->id == *id)
            return it->inhalt;
    }
    QStringList zeilen;
    try {
        zeilen = dateiZeilenLesen(pfad);
    } catch (const LaufzeitFehler&) {
        return nullptr;
    }
    auto inhalt = parsen(zeilen);
    // Cache only when the file did not change while it was read.
    if (identitaet(pfad) == id) {
        QMutexLocker lock(&g_cacheMutex);
        g_cache.insert(pfad, CacheEintrag{*id, inhalt});
    }
    return inhalt;
}

const Abschnitt* abschnittSuchen(const Inhalt& inhalt, const QString& abschnitt)
{
    auto it = inhalt.index.constFind(gefaltet(abschnitt));
    return it == inhalt.index.constEnd() ? nullptr : &inhalt.abschnitte[*it];
}

// Position of the first line of the first matching section (its header), or -1.
qsizetype abschnittZeile(const QStringList& zeilen, const QString& abschnitt)
{
    const QString f = gefaltet(abschnitt);
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        QString name;
        if (istAbschnittZeile(zeilen[i], &name) && gefaltet(name) == f)
            return i;
    }
    return -1;
}

// One past the section's last line: the next header or the line count. For [A], x=1, ;c, [B] with
// kopf 0 this gives 3.
qsizetype abschnittEnde(const QStringList& zeilen, qsizetype kopf)
{
    qsizetype i = kopf + 1;
    while (i < zeilen.size() && !istAbschnittZeile(zeilen[i]))
        ++i;
    return i;
}

// Reads the file's lines under its lock, lets the change work on them, and writes
// them back atomically when the change says so.
template <typename Aenderung>
void aendern(const QString& datei, Aenderung aenderung)
{
    const QString pfad = absoluterPfad(datei);
    DateiSperre sperre(pfad);
    QStringList zeilen;
    // A missing file starts as no lines, so profilSchreiben creates it.
    if (QFile::exists(pfad))
        zeilen = dateiZeilenLesen(pfad);
    // A change that returns false leaves both the file and the cache untouched.
    if (!aenderung(zeilen))
        return;
    dateiZeilenSchreiben(pfad, zeilen);
    if (const auto id = identitaet(pfad)) {
        QMutexLocker lock(&g_cacheMutex);
        // The parse comes from the lines just written, and the identity is taken after writing, so
        // the next laden hits without rereading.
        g_cache.insert(pfad, CacheEintrag{*id, parsen(zeilen)});
    }
}

}  // namespace

std::optional<QString> profilWert(const QString& datei, const QString& abschnitt, const QString& schluessel)
{
    const auto inhalt = laden(datei);
    if (!inhalt)
        return std::nullopt;
    const Abschnitt* a = abschnittSuchen(*inhalt, abschnitt);
    if (!a)
        return std::nullopt;
    auto it = a->index.constFind(gefaltet(schluessel));
    if (it == a->index.constEnd())
        return std::nullopt;
    return a->eintraege[*it].second;
}

QString profilLesen(const QString& datei, const QString& abschnitt, const QString& schluessel,
                    const QString& vorgabe)
{
    return profilWert(datei, abschnitt, schluessel).value_or(vorgabe);
}

void profilSchreiben(const QString& datei, const QString& abschnitt, const QString& schluessel,
                     const QString& wert)
{
    const QString neueZeile = schluessel.trimmed() + QLatin1Char('=') + wert;
    aendern(datei, [&](QStringList& zeilen) {
        const qsizetype kopf = abschnittZeile(zeilen, abschnitt);
        if (kopf < 0) {
            zeilen.append(QLatin1Char('[') + abschnitt.trimmed() + QLatin1Char(']'));
            zeilen.append(neueZeile);
            return true;
        }
        const qsizetype ende = abschnittEnde(zeilen, kopf);
        const QString f = gefaltet(schluessel);
        // The section's last non-blank line, starting at the header, so a new key goes after the
        // last content and before trailing blank lines. For [A], x=1, blank, [B] it is inserted at
        // position 2.
        qsizetype letzte = kopf;
        for (qsizetype i = kopf + 1; i < ende; ++i) {
            const auto s = schluesselDerZeile(zeilen[i]);
            if (s && gefaltet(*s) == f) {
                // Only the first matching line changes, and that is the one reads return.
                zeilen[i] = neueZeile;
                return true;
            }
            if (!zeilen[i].trimmed().isEmpty())
                letzte = i;
        }
        zeilen.insert(letzte + 1, neueZeile);
        return true;
    });
}

void profilSchluesselLoeschen(const QString& datei, const QString& abschnitt, const QString& schluessel)
{
    // Deleting from a missing file returns early, so no empty file is created.
    if (!QFile::exists(vorhandeneDatei(datei)))
        return;
    aendern(datei, [&](QStringList& zeilen) {
        const qsizetype kopf = abschnittZeile(zeilen, abschnitt);
        if (kopf < 0)
            return false;
        const qsizetype ende = abschnittEnde(zeilen, kopf);
        const QString f = gefaltet(schluessel);
        for (qsizetype i = kopf + 1; i < ende; ++i) {
            const auto s = schluesselDerZeile(zeilen[i]);
            if (s && gefaltet(*s) == f) {
                // Only the first match goes; a later duplicate key in that section then becomes
                // the one reads return.
                zeilen.removeAt(i);
                return true;
            }
        }
        return false;
    });
}

void profilAbschnittLoeschen(const QString& datei, const QString& abschnitt)
{
    if (!QFile::exists(vorhandeneDatei(datei)))
        return;
    aendern(datei, [&](QStringList& zeilen) {
        const qsizetype kopf = abschnittZeile(zeilen, abschnitt);
        if (kopf < 0)
            return false;
        // Removes only the first section of that name, from its header up to the next header; a
        // repeated section of the same name then becomes readable.
        zeilen.remove(kopf, abschnittEnde(zeilen, kopf) - kopf);
        return true;
    });
}

QStringList profilAbschnitte(const QString& datei)
{
    QStringList namen;
    if (const auto inhalt = laden(datei)) {
        for (const Abschnitt& a : inhalt->abschnitte)
            namen.append(a.name);
    }
    return namen;
}

QList<QPair<QString, QString>> profilEintraege(const QString& datei, const QString& abschnitt)
{
    if (const auto inhalt = laden(datei)) {
        if (const Abschnitt* a = abschnittSuchen(*inhalt, abschnitt))
            return a->eintraege;
    }
    return {};
}

}  // namespace platform
