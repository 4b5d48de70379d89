#include "store/Austauschdatei.h"

#include "platform/Codepage.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/TerminSatz.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace store {

AustauschInhalt AustauschDateiLesen(const QString& pfad, qsizetype platz, const std::function<void(int)>& fortschritt)
{
    AustauschInhalt inhalt;
    const qint64 groesse = QFileInfo(platform::vorhandeneDatei(pfad)).size();
    qint64 gelesen = 0;
    int prozent = 0;
    qint64 naechstes = 0;  // the bytes read that make the next percent
    // Counted by the lines taken or refused, with their line break; enough to see it move.
    // The percentage is worked out once it grows, not for each of many short lines.
    const auto weiter = [&](qint64 bytes) {
        gelesen += bytes;
        if (gelesen < naechstes)
            return;
        const int jetzt = groesse > 0 ? int(std::min<qint64>(100, gelesen * 100 / groesse)) : 100;
        if (jetzt > prozent && fortschritt)
            fortschritt(jetzt);
        prozent = std::max(prozent, jetzt);
        naechstes = prozent < 100 ? ((prozent + 1) * groesse + 99) / 100 : std::numeric_limits<qint64>::max();
    };
    platform::dateiZeilenDurchgehen(pfad, AustauschZeileHoechstens, [&](QByteArrayView zeile) {
        weiter(zeile.size() + 2);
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
    }, [&] {
        weiter(AustauschZeileHoechstens);
        ++inhalt.abgewiesen;
    });
    if (fortschritt && prozent < 100)
        fortschritt(100);
    return inhalt;
}

void AustauschSatzSpeichern(const QString& pfad, const QString& satz)
{
    platform::dateiZeilenAnhaengen(pfad, {satz});
}

}  // namespace store
