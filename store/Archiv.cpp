#include "store/Archiv.h"

#include "platform/Codepage.h"
#include "platform/FileLock.h"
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
    if (QFileInfo::exists(pfad)) {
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

}  // namespace store
