#include "store/Austauschdatei.h"

#include "platform/Codepage.h"
#include "platform/TextFile.h"
#include "store/TerminSatz.h"

namespace store {

AustauschInhalt AustauschDateiLesen(const QString& pfad, qsizetype platz)
{
    AustauschInhalt inhalt;
    platform::dateiZeilenDurchgehen(pfad, [&](QByteArrayView zeile) {
        QString satz = platform::ausCp1252(zeile);
        if (!IstTerminSatz(satz)) {
            ++inhalt.abgewiesen;
            return;
        }
        if (inhalt.saetze.size() >= platz) {
            ++inhalt.ohnePlatz;
            return;
        }
        if (satz.at(MeldungsSpalte - 1) == QLatin1Char('@'))
            satz.insert(MeldungsSpalte - 1, QStringLiteral("???"));
        inhalt.saetze.append(satz);
    });
    return inhalt;
}

void AustauschSatzSpeichern(const QString& pfad, const QString& satz)
{
    platform::dateiZeilenAnhaengen(pfad, {satz});
}

}  // namespace store
