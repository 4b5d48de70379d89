#include "store/Austauschdatei.h"

#include "platform/Codepage.h"
#include "platform/TextFile.h"
#include "store/TerminSatz.h"

namespace store {

namespace {

// Records of other writers may be longer than the entry makes them (a lone line break
// stored as two marks): the margin takes them, and a longer line is no record.
constexpr qsizetype kLaengsteZeile = 4 * qsizetype(MaxSatzLaenge);

}  // namespace

AustauschInhalt AustauschDateiLesen(const QString& pfad, qsizetype platz)
{
    AustauschInhalt inhalt;
    platform::dateiZeilenDurchgehen(pfad, kLaengsteZeile, [&](QByteArrayView zeile) {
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
    }, [&] { ++inhalt.abgewiesen; });
    return inhalt;
}

void AustauschSatzSpeichern(const QString& pfad, const QString& satz)
{
    platform::dateiZeilenAnhaengen(pfad, {satz});
}

}  // namespace store
