#include "store/Archiv.h"

#include "library/Text.h"
#include "platform/Codepage.h"
#include "platform/FileLock.h"
#include "platform/Sortierung.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatumIntervall.h"
#include "store/TerminSatz.h"

#include <QFileInfo>
#include <QSet>

namespace store {

QString ArchivZeile(const QString& satz)
{
    QString schluessel = satz;
    return SchluesselZuDatum(schluessel) + QLatin1Char(' ') + SatzMeldung(satz);
}

int ArchivZeilenAnhaengen(const QString& archivDatei, const QStringList& zeilen)
{
    if (zeilen.isEmpty())
        return 0;
    const platform::DateiSperre sperre(archivDatei);
    const QString pfad = platform::vorhandeneDatei(archivDatei);
    QSet<QString> vorhanden;
    QStringList neu;
    // Only a plain file holds lines already; the append replaces anything else in its
    // place where it may, or says what it is.
    if (const QFileInfo info(pfad); info.isFile() && !info.isSymLink()) {
        const QByteArray bytes = platform::dateiBytesLesen(pfad);
        const QStringList alt = platform::textZeilen(platform::ausCp1252(bytes));
        vorhanden = QSet<QString>(alt.begin(), alt.end());
        // A last line without its line break would run into the first new one.
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            neu.append(QString());
    }
    const qsizetype anfang = neu.size();
    for (const QString& zeile : zeilen) {
        // Compared as the file will hold it, after the code page.
        const QString gespeichert = platform::ausCp1252(platform::nachCp1252(zeile));
        if (!vorhanden.contains(gespeichert)) {
            vorhanden.insert(gespeichert);
            neu.append(gespeichert);
        }
    }
    if (neu.size() > anfang)
        platform::dateiZeilenAnhaengen(pfad, neu);
    return int(neu.size() - anfang);
}

namespace {

// The sort key of a shown line: "24.12.1998 Weihnachten" gives "1998 12.24.Weihnachten".
QString datumVorn(const QString& zeile)
{
    return zeile.mid(6, 5) + zeile.mid(3, 3) + zeile.left(3) + zeile.mid(11);
}

bool leer(const QString& zeile)
{
    for (const QChar c : zeile) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

}  // namespace

QStringList ArchivFiltern(const QString& archivDatei, const QString& filter, int hoechstens)
{
    const QString pfad = platform::vorhandeneDatei(archivDatei);
    if (!QFileInfo::exists(pfad))
        return {};
    const QString such = filter.toLower();
    QStringList treffer;
    platform::dateiZeilenDurchgehen(pfad, [&](QByteArrayView bytes) {
        const QString zeile = library::DosUmlaute(platform::ausCp1252(bytes));
        if (leer(zeile) || (!treffer.isEmpty() && treffer.constLast() == zeile))
            return;
        if (!such.isEmpty() && !zeile.toLower().contains(such))
            return;
        treffer.append(zeile);
    });
    if (treffer.size() > hoechstens)
        treffer.remove(0, treffer.size() - hoechstens);

    QStringList schluessel;
    schluessel.reserve(treffer.size());
    for (const QString& z : treffer)
        schluessel.append(datumVorn(z));
    // The lines themselves are kept, not rebuilt from their keys: a line shorter than
    // a date would come back with its characters exchanged.
    QStringList ergebnis;
    ergebnis.reserve(treffer.size());
    QSet<QString> gezeigt;
    for (const qsizetype i : platform::alphabetischeReihenfolge(schluessel)) {
        if (!gezeigt.contains(treffer[i])) {
            gezeigt.insert(treffer[i]);
            ergebnis.append(treffer[i]);
        }
    }
    return ergebnis;
}

int ArchivZeileLoeschen(const QString& archivDatei, const QString& zeile)
{
    const platform::DateiSperre sperre(archivDatei);
    const QString pfad = platform::vorhandeneDatei(archivDatei);
    if (!QFileInfo::exists(pfad))
        return 0;
    QStringList bleiben;
    int weg = 0;
    for (const QString& z : platform::dateiZeilenLesen(pfad)) {
        if (library::DosUmlaute(z) == zeile)
            ++weg;
        else
            bleiben.append(z);
    }
    if (weg > 0)
        platform::dateiZeilenSchreiben(pfad, bleiben);
    return weg;
}

}  // namespace store
