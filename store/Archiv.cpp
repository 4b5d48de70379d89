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

namespace {

// The archive's lines as the file holds them, each without its line end.
std::vector<QByteArrayView> zeilenBytes(const QByteArray& bytes)
{
    std::vector<QByteArrayView> zeilen;
    qsizetype von = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            zeilen.emplace_back(bytes.constData() + von, i - von);
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            von = i + 1;
        }
    }
    if (von < bytes.size())
        zeilen.emplace_back(bytes.constData() + von, bytes.size() - von);
    return zeilen;
}

// A line as the file holds it, after the code page.
QString gespeichert(const QString& zeile)
{
    return platform::ausCp1252(platform::nachCp1252(zeile));
}

}  // namespace

int ArchivZeilenAnhaengen(const QString& archivDatei, const QStringList& zeilen, const QStringList& zurueck)
{
    if (zeilen.isEmpty() && zurueck.isEmpty())
        return 0;
    const platform::DateiSperre sperre(archivDatei);
    const QString pfad = platform::vorhandeneDatei(archivDatei);
    QByteArray bytes;
    std::vector<QByteArrayView> alt;
    QSet<QString> vorhanden;
    // Only a plain file holds lines already; the append replaces anything else in its
    // place where it may, or says what it is.
    if (const QFileInfo info(pfad); info.isFile() && !info.isSymLink()) {
        bytes = platform::dateiBytesLesen(pfad);
        alt = zeilenBytes(bytes);
        vorhanden.reserve(qsizetype(alt.size()));
        for (const QByteArrayView z : alt)
            vorhanden.insert(platform::ausCp1252(z));
    }
    QStringList neu;
    QSet<QString> kommen;
    for (const QString& zeile : zeilen) {
        // Compared as the file will hold it, after the code page.
        const QString z = gespeichert(zeile);
        kommen.insert(z);
        if (!vorhanden.contains(z)) {
            vorhanden.insert(z);
            neu.append(z);
        }
    }
    QSet<QString> weg;
    for (const QString& zeile : zurueck) {
        if (const QString z = gespeichert(zeile); vorhanden.contains(z) && !kommen.contains(z))
            weg.insert(z);
    }
    if (!weg.isEmpty()) {
        // Written whole: the lines that stay as they stood, byte for byte, then the new ones.
        QByteArray ganz;
        ganz.reserve(bytes.size() + 64 * neu.size());
        for (const QByteArrayView z : alt) {
            if (!weg.contains(platform::ausCp1252(z)))
                ganz.append(z).append("\r\n");
        }
        for (const QString& z : neu)
            ganz.append(platform::nachCp1252(z)).append("\r\n");
        platform::dateiBytesSchreiben(pfad, ganz);
        return int(neu.size());
    }
    if (neu.isEmpty())
        return 0;
    const int angehaengt = int(neu.size());
    // A last line without its line break would run into the first new one.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        neu.prepend(QString());
    platform::dateiZeilenAnhaengen(pfad, neu);
    return angehaengt;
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
