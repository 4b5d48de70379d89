#include "store/Fortschreiben.h"

#include "library/NurLesen.h"
#include "library/Text.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "store/Archiv.h"
#include "store/DatenPfade.h"
#include "store/TerminSatz.h"
#include "store/TerminSortierung.h"

#include <cmath>
#include <vector>

namespace store {

namespace {

// An interval text read once, applied as DatumPlusIntervall applies it: the signed
// number it begins with, rounded, and its last non-blank character as the unit.
struct Intervall {
    qint64 anzahl = 0;
    char einheit = 0;  // 't', 'w', 'm', 'q', 'j'; 0 adds nothing

    bool inTagen() const { return einheit == 0 || einheit == 't' || einheit == 'w'; }
    qint64 tage() const { return einheit == 'w' ? 7 * anzahl : einheit == 't' ? anzahl : 0; }
};

Intervall intervallLesen(const QString& text)
{
    Intervall iv;
    const QString einheit = platform::RTrim(text).toLower().right(1);
    if (einheit.size() != 1 || !QStringLiteral("jqmwt").contains(einheit))
        return iv;
    const double n = platform::Val(text);
    if (!(std::fabs(n) <= 4000000))
        platform::fehler(platform::ErrUngueltigerAufruf);
    iv.einheit = einheit[0].toLatin1();
    iv.anzahl = static_cast<qint64>(std::nearbyint(n));
    return iv;
}

QDate anwenden(const QDate& d, const Intervall& iv)
{
    switch (iv.einheit) {
    case 'j':
        return platform::monateAddieren(d, 12 * iv.anzahl);
    case 'q':
        return platform::monateAddieren(d, 3 * iv.anzahl);
    case 'm':
        return platform::monateAddieren(d, iv.anzahl);
    case 'w':
    case 't':
        return platform::tageAddieren(d, iv.tage());
    default:
        return d;
    }
}

// The first date reached by whole cycles whose window end is today or later.
QDate naechsterTermin(QDate datum, const Intervall& zyklus, const Intervall& bis, const QDate& heute)
{
    if (zyklus.einheit == 't' || zyklus.einheit == 'w') {
        if (bis.inTagen()) {
            // The window end keeps its distance to the date: jump in one step.
            const qint64 schritt = zyklus.tage();
            const qint64 luecke = anwenden(datum, bis).daysTo(heute);
            const qint64 schritte = (luecke + schritt - 1) / schritt;
            return platform::tageAddieren(datum, schritte * schritt);
        }
    }
    // Month steps keep a day clamped at a month's end, so they go one by one.
    do {
        datum = anwenden(datum, zyklus);
    } while (anwenden(datum, bis) < heute);
    return datum;
}

}  // namespace

Fortschreibung Fortschreibung::Hauptprogramm()
{
    Fortschreibung f;
    f.archivieren = true;
    f.zyklusZaehler = true;
    f.sortierung = Sortierung::NachDatum;
    f.nurLesen = library::NurLesen();
    f.heute = platform::heute();
    f.archivDatei = ArchivDatei();
    return f;
}

Fortschreibung Fortschreibung::Ausgabeprogramm()
{
    Fortschreibung f;
    f.sortierung = Sortierung::Alphabetisch;
    f.fehlerUebergehen = true;
    f.heute = platform::heute();
    return f;
}

Fortschreibung Fortschreibung::Erinnerung()
{
    Fortschreibung f;
    f.archivieren = true;
    f.zyklusZaehler = true;
    f.nurLesen = library::NurLesen();
    f.heute = platform::heute();
    f.archivDatei = ArchivDatei();
    return f;
}

QString ZyklusZaehlerErhoehen(const QString& satz)
{
    static const QString marke = QStringLiteral("{zykluszähler:");
    const qsizetype p = satz.indexOf(marke, 0, Qt::CaseInsensitive);
    if (p < 0 || p < MeldungsSpalte - 1)
        return satz;
    const qsizetype q = satz.indexOf(QLatin1Char('}'), p);
    if (q < 0)
        platform::fehler(platform::ErrUngueltigerAufruf, satz);
    const double n = platform::Val(satz.mid(p + marke.size(), 4)) + 1;
    return library::TextErsetzen(satz, satz.mid(p, q - p + 1),
                                 QStringLiteral("{ZyklusZähler:") + platform::CStr(n) + QLatin1Char('}'));
}

FortschreibErgebnis ZyklenFortschreiben(QStringList& termine, const Fortschreibung& art)
{
    FortschreibErgebnis ergebnis;
    const QDate heute = art.heute.isValid() ? art.heute : platform::heute();
    std::vector<qsizetype> abgelaufen;
    QStringList archivZeilen;

    // The archive lines are written before their records leave the list.
    const auto abgelaufeneEntfernen = [&] {
        if (abgelaufen.empty())
            return;
        if (art.archivieren && !art.nurLesen && !archivZeilen.isEmpty())
            ArchivZeilenAnhaengen(art.archivDatei, archivZeilen);
        QStringList bleiben;
        bleiben.reserve(termine.size() - qsizetype(abgelaufen.size()));
        size_t naechster = 0;
        for (qsizetype i = 0; i < termine.size(); ++i) {
            if (naechster < abgelaufen.size() && abgelaufen[naechster] == i)
                ++naechster;
            else
                bleiben.append(termine[i]);
        }
        termine = std::move(bleiben);
        ergebnis.entfernt = int(abgelaufen.size());
    };

    for (qsizetype i = 0; i < termine.size(); ++i) {
        const QString& satz = termine[i];
        try {
            const auto datum = SatzDatum(satz);
            if (!datum) {
                ergebnis.ungueltig.append(satz);
                continue;
            }
            const Intervall bis = intervallLesen(SatzBis(satz));
            if (anwenden(*datum, bis) >= heute)
                continue;
            const Intervall zyklus = intervallLesen(SatzZyklus(satz));
            if (zyklus.einheit == 0) {
                abgelaufen.push_back(i);
                if (art.archivieren)
                    archivZeilen.append(ArchivZeile(satz));
                continue;
            }
            // A cycle that does not move the date forward leaves the record as it is.
            if (zyklus.anzahl <= 0)
                continue;
            const QDate neu = naechsterTermin(*datum, zyklus, bis, heute);
            QString s = art.zyklusZaehler ? ZyklusZaehlerErhoehen(satz) : satz;
            termine[i] = DatumsSchluessel(neu).append(QStringView(s).mid(8));
            ++ergebnis.fortgeschrieben;
        } catch (const platform::LaufzeitFehler&) {
            if (art.fehlerUebergehen)
                continue;
            // The records handled so far keep their changes.
            try {
                abgelaufeneEntfernen();
            } catch (const platform::LaufzeitFehler&) {
            }
            throw;
        }
    }
    abgelaufeneEntfernen();

    if (art.sortierung == Fortschreibung::Sortierung::NachDatum)
        TermineNachDatumSortieren(termine);
    else if (art.sortierung == Fortschreibung::Sortierung::Alphabetisch)
        TermineAlphabetischSortieren(termine);
    return ergebnis;
}

}  // namespace store
