#include "store/Fortschreiben.h"

#include "library/Benutzer.h"
#include "library/NurLesen.h"
#include "library/Text.h"
#include "platform/Clock.h"
#include "platform/FremdeEintraege.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Runtime.h"
#include "store/Archiv.h"
#include "store/DatenPfade.h"
#include "store/Kalendertag.h"
#include "store/TerminSatz.h"
#include "store/TerminSortierung.h"

#include <QStringMatcher>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace store {

namespace {

using Tag = Kalendertag;

// The most days that an interval of months, quarters or years can span; at most 0
// when it goes back.
qint64 hoechstensTage(const Intervall& iv)
{
    const qint64 monate = iv.einheit == 'j' ? 12 * iv.anzahl : iv.einheit == 'q' ? 3 * iv.anzahl : iv.anzahl;
    return monate > 0 ? 31 * monate : 0;
}

// The first date reached by whole cycles whose window end is today or later.
Tag naechsterTermin(Tag datum, const Intervall& zyklus, const Intervall& bis, const Tag& heute)
{
    if (zyklus.einheit == 't' || zyklus.einheit == 'w') {
        // One jump to the first date whose window end can reach today: the end lies
        // at most `spanne` days after its date, exactly that many when "bis" counts days.
        const qint64 schritt = zyklus.tage();
        const qint64 spanne = bis.inTagen() ? bis.tage() : hoechstensTage(bis);
        const qint64 luecke = heute.nummer() - spanne - datum.nummer();
        datum = tagePlus(datum, std::max<qint64>(1, (luecke + schritt - 1) / schritt) * schritt);
        if (!bis.inTagen()) {
            while (intervallPlus(datum, bis) < heute)
                datum = tagePlus(datum, schritt);
        }
        return datum;
    }
    // Month steps keep a day clamped at a month's end, so they go one by one.
    if (bis.inTagen()) {
        // The window ends grow with the date: checking the last one covers those between.
        const qint64 bisTage = bis.tage(), heuteNummer = heute.nummer();
        do {
            datum = intervallPlus(datum, zyklus);
        } while (datum.nummer() + bisTage < heuteNummer);
        intervallPlus(datum, bis);
        return datum;
    }
    do {
        datum = intervallPlus(datum, zyklus);
    } while (intervallPlus(datum, bis) < heute);
    return datum;
}

// The number that the (up to 4) characters begin with, plus one, as text.
QString zaehlerText(QStringView zeichen)
{
    qsizetype i = 0;
    int n = 0;
    while (i < zeichen.size() && zeichen[i].unicode() >= u'0' && zeichen[i].unicode() <= u'9')
        n = n * 10 + (zeichen[i++].unicode() - u'0');
    // Plain digits up to a character that ends the number; any other form as the runtime reads it.
    if (i > 0 && (i == zeichen.size() || zeichen[i] == QLatin1Char('}')))
        return QString::number(n + 1);
    return platform::CStr(platform::Val(zeichen.toString()) + 1);
}

// Appends the archive lines; false where the archive refuses them: an entry that another
// user put in its place, or a file that this user may not read or write. The records stay
// in the list then, until the archive takes them, and the user is told once a day why
// (what the entry is and who may remove it, or whose the file is).
bool archivieren(const QString& archiv, const QStringList& zeilen, const QStringList& zurueck)
{
    try {
        ArchivZeilenAnhaengen(archiv, zeilen, zurueck);
        return true;
    } catch (const platform::LaufzeitFehler& f) {
        if (!f.abweisung() && f.nummer() != platform::ErrZugriffVerweigert)
            throw;
        // That anybody may write the folder, and how to make it a group folder, the folder's
        // own notice says once a day.
        if (library::FragenFaellig(QStringLiteral("Archiv") + platform::appName(), 0))
            platform::Hinweis(QStringLiteral("Abgelaufene Termine bleiben in der Termindatei, bis das Archiv »")
                                  + archiv + QStringLiteral("« sie aufnehmen kann. ")
                                  + platform::ohneOffenenOrdner(platform::zusatzInWorten(f.zusatz()) ? f.zusatz()
                                                                                                       : f.text()),
                              platform::vbExclamation, QStringLiteral("Archiv nicht geschrieben"));
        return false;
    }
}

std::optional<Tag> satzTag(const QString& satz)
{
    if (const auto t = schluesselTag(satz))
        return t;
    const auto d = SatzDatum(satz);
    if (!d)
        return std::nullopt;
    return Tag::aus(*d);
}

QStringView spalte(const QString& satz, qsizetype von, qsizetype laenge)
{
    return QStringView(satz).mid(von - 1, laenge);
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
    f.nurLesen = library::NurLesen() || !DatenBeschreibbar();
    f.heute = platform::heute();
    f.archivDatei = ArchivDatei();
    return f;
}

QString ZyklusZaehlerErhoehen(const QString& satz)
{
    static const QString marke = QStringLiteral("{zykluszähler:");
    static const QStringMatcher sucher(marke, Qt::CaseInsensitive);
    const qsizetype p = sucher.indexIn(satz);
    if (p < 0 || p < MeldungsSpalte - 1)
        return satz;
    const qsizetype q = satz.indexOf(QLatin1Char('}'), p);
    if (q < 0)
        platform::fehler(platform::ErrUngueltigerAufruf, satz);
    const QString alt = satz.mid(p, q - p + 1);
    const QString neu = QStringLiteral("{ZyklusZähler:") + zaehlerText(QStringView(satz).mid(p + marke.size(), 4))
                        + QLatin1Char('}');
    // The usual single counter is replaced in place; more of them go through TextErsetzen.
    if (satz.indexOf(alt, q + 1, Qt::CaseInsensitive) < 0)
        return satz.left(p).append(neu).append(QStringView(satz).mid(q + 1));
    return library::TextErsetzen(satz, alt, neu);
}

FortschreibErgebnis ZyklenFortschreiben(QStringList& termine, const Fortschreibung& art)
{
    FortschreibErgebnis ergebnis;
    const QDate heuteDatum = art.heute.isValid() ? art.heute : platform::heute();
    const Tag heute = Tag::aus(heuteDatum);
    std::vector<qsizetype> abgelaufen;
    QStringList archivZeilen;

    // The archive lines are written before their records leave the list.
    const auto abgelaufeneEntfernen = [&] {
        if (art.abgelaufeneBehalten) {
            ergebnis.abgelaufenBei = std::move(abgelaufen);
            abgelaufen.clear();
            return;
        }
        if (art.archivieren && !art.nurLesen && (!archivZeilen.isEmpty() || !art.archivZurueck.isEmpty())
            && !archivieren(art.archivDatei, archivZeilen, art.archivZurueck)) {
            abgelaufen.clear();
            return;
        }
        if (abgelaufen.empty())
            return;
        // The remaining records close up in place.
        qsizetype ziel = 0;
        size_t naechster = 0;
        for (qsizetype i = 0; i < termine.size(); ++i) {
            if (naechster < abgelaufen.size() && abgelaufen[naechster] == i) {
                ++naechster;
                continue;
            }
            if (ziel != i)
                termine[ziel] = std::move(termine[i]);
            ++ziel;
        }
        termine.resize(ziel);
        ergebnis.entfernt = int(abgelaufen.size());
        ergebnis.entferntBei = std::move(abgelaufen);
        abgelaufen.clear();
    };

    for (qsizetype i = 0; i < termine.size(); ++i) {
        const QString& satz = termine[i];
        try {
            const auto datum = satzTag(satz);
            if (!datum) {
                ergebnis.ungueltig.append(satz);
                continue;
            }
            const Intervall bis = intervallLesen(spalte(satz, 13, 4));
            if (intervallPlus(*datum, bis) >= heute)
                continue;
            const Intervall zyklus = intervallLesen(spalte(satz, 27, 4));
            if (zyklus.einheit == 0) {
                abgelaufen.push_back(i);
                if (art.archivieren && !art.abgelaufeneBehalten)
                    archivZeilen.append(ArchivZeile(satz));
                continue;
            }
            // A cycle that does not move the date forward leaves the record as it is.
            if (zyklus.anzahl <= 0)
                continue;
            const Tag neu = naechsterTermin(*datum, zyklus, bis, heute);
            if (art.zyklusZaehler)
                termine[i] = ZyklusZaehlerErhoehen(satz);
            // The new key goes over the old one in place, which costs no new text.
            QString& neuerSatz = termine[i];
            if (neuerSatz.size() < 8)
                neuerSatz.resize(8);
            neu.schluesselSchreiben(neuerSatz.data());
            ++ergebnis.fortgeschrieben;
            ergebnis.fortgeschriebenBei.push_back(i);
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
