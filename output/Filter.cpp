/*
 * Decides whether an appointment's filter lets its message through on a date, as 1 or 0.
 * FilterPruefen trims and lowercases the filter, splits it at most once into two items, tests each
 * item against the date's weekday, month, day of the month, calendar week and two kinds of random
 * chance, and joins the two results with AND or OR. For the growing chance it asks
 * dynamischeSchwelle for a threshold built from the appointment date and the start of its lead
 * time. A day range whose numbers fail to convert makes the whole filter give 0.
 */
#include "output/Filter.h"

#include "library/Fehlerfalle.h"
#include "library/Kalendertage.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"

namespace dorvex {

namespace {

const QString kFehlerText = QStringLiteral("Es ist ein Fehler beim Auswerten der Filter aufgetreten.");

// The chance p that the growing chance misses: 2 x days to the date / days of the
// lead time, through a parabola that is below 0 near the date and above 1 far off.
float dynamischeSchwelle(const QDate& heute, const QString& terminDatum, const QString& vorlaufBeginn)
{
    // x stays 0 when either date fails to read or the lead time spans no days; the parabola then
    // gives a threshold just below 0.
    float x = 0;
    library::Fehlerfalle::still([&] {
        const QDate termin = platform::CDate(terminDatum).date();
        const QDate beginn = platform::CDate(vorlaufBeginn).date();
        const double d = double(heute.daysTo(termin));
        const double w = double(beginn.daysTo(termin));
        // Worked numbers for a lead time of 10 days: 10 days before the date x is 2 and p about
        // 3.96; 5 days before, x is 1 and p about 0.9998; on the date x is 0 and p about -0.014.
        if (w != 0)
            x = float(2 * d / w);
    });
    return float(0.972 * x * x + 0.0417 * x - 0.0139);
}

}  // namespace

int FilterPruefen(const QString& filter, const QVariant& datum, const QString& terminDatum,
                  const QString& vorlaufBeginn)
{
    // A value that is no date gives 0 before the filter is read.
    const auto tag = library::datumAusWert(datum);
    if (!tag)
        return 0;
    const QString f = platform::Trim(filter).toLower();
    // An empty filter, or one starting with "-", passes every date.
    if (f.isEmpty() || f.startsWith(QLatin1Char('-')))
        return 1;

    // The table starts with Sunday, so it expects platform::Weekday to give 1 for Sunday.
    static const char* const wochentage[] = {"so", "mo", "di", "mi", "do", "fr", "sa"};
    static const char* const monate[] = {"jan", "feb", "mär", "apr", "mai", "jun",
                                         "jul", "aug", "sep", "okt", "nov", "dez"};
    const QString wochentag = QString::fromUtf8(wochentage[platform::Weekday(*tag) - 1]);
    const QString monat = QString::fromUtf8(monate[tag->month() - 1]);
    const int tagImMonat = tag->day();

    QStringList teile;
    bool und = false;
    // A ";" anywhere wins over a ",": "mo,di;fr" splits into "mo,di" and "fr" joined by AND, and
    // "mo,di" is then tested as one item, whose first two letters still match Monday.
    qsizetype trenner = f.indexOf(QLatin1Char(';'));
    if (trenner >= 0) {
        und = true;
    } else {
        trenner = f.indexOf(QLatin1Char(','));
    }
    if (trenner >= 0)
        teile = {platform::Trim(f.left(trenner)), platform::Trim(f.mid(trenner + 1))};
    else
        teile = {f};

    library::Fehlerfalle falle(kFehlerText);
    bool ergebnisse[2] = {false, false};
    for (qsizetype i = 0; i < teile.size(); ++i) {
        QString teil = teile[i];
        bool treffer = false;
        bool verneint = false;
        if (teil == QLatin1String("-"))
            treffer = true;
        if (teil.startsWith(QLatin1Char('!'))) {
            verneint = true;
            teil = teil.mid(1);
        }

        const double zahl = platform::Val(teil);
        // A number from 1 to 31 is a day of the month; "7" is the single day 7, while for "1-7"
        // the end of the range is read after the dash.
        if (zahl >= 1 && zahl <= 31 && !teil.endsWith(QLatin1Char('%'))) {
            int von = 0;
            int bis = 0;
            falle.schritt([&] { von = platform::CInt(zahl); });
            bis = von;
            const qsizetype strich = teil.indexOf(QLatin1Char('-'));
            if (strich >= 0)
                falle.schritt([&] { bis = platform::CInt(platform::Val(teil.mid(strich + 1))); });
            if (falle.abgebrochen())
                return 0;
            if (von <= tagImMonat && tagImMonat <= bis)
                treffer = true;
        }
        // The tests do not exclude each other: any one that matches sets treffer.
        if (teil.left(2) == wochentag)
            treffer = true;
        if (teil.left(3) == monat)
            treffer = true;
        if (teil.left(2) == QLatin1String("kw")) {
            const int woche = library::Kalenderwoche(*tag);
            if (platform::Val(teil.mid(2, 12)) == woche)
                treffer = true;
        }
        if (teil.left(4) == QLatin1String("dyn%")) {
            const float p = dynamischeSchwelle(*tag, terminDatum, vorlaufBeginn);
            // p rises with the distance to the appointment, so passing grows likely as it nears;
            // far off, p above 1 stops it.
            if (platform::Rnd() >= p)
                treffer = true;
        }
        if (teil.endsWith(QLatin1Char('%'))) {
            const double r = platform::Rnd();
            // "10%" passes when 100 times the random number stays below 10.
            if (float(platform::Val(teil)) > float(100 * r))
                treffer = true;
        }
        // "!" inverts the item's result.
        ergebnisse[i] = treffer != verneint;
    }

    // With a single item its own result decides.
    bool ergebnis = ergebnisse[0];
    if (teile.size() == 2)
        ergebnis = und ? (ergebnisse[0] && ergebnisse[1]) : (ergebnisse[0] || ergebnisse[1]);
    return ergebnis ? 1 : 0;
}

}  // namespace dorvex
