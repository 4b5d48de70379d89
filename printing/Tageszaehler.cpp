/*
 * Builds the counter text of one day cell for the chosen kind, joining the days so far and the
 * days remaining with a hyphen.
 */
#include "printing/Tageszaehler.h"

#include "library/Kalendertage.h"
#include "platform/Runtime.h"

namespace printing {

QString TageszaehlerText(const QDate& datum, int art)
{
    const auto text = [](qint64 bisher, qint64 danach) {
        return QString::number(bisher) + QLatin1Char('-') + QString::number(danach);
    };
    switch (art) {
    case TageProMonat:
        return text(datum.day(), library::TageImMonat(datum) - datum.day());
    case TageProJahr: {
        const int t = library::TagImJahr(datum);
        // The two parts add up to the days of the year: t + 1 plus the year's days minus t minus
        // 1.
        return text(t + 1, library::TageImJahr(datum.year()) - t - 1);
    }
    case ArbeitstageProMonat:
    case ArbeitstageProJahr: {
        const int wt = platform::Weekday(datum);
        if (wt == 1 || wt == 7 || !library::FeiertagPruefen(datum).isEmpty())
            return {};
        const bool monat = art == ArbeitstageProMonat;
        const QDate erster = monat ? QDate(datum.year(), datum.month(), 1) : QDate(datum.year(), 1, 1);
        const QDate letzter = monat ? QDate(datum.year(), datum.month(), library::TageImMonat(datum))
                                    : QDate(datum.year(), 12, 31);
        const auto bisher = qint64(library::TageZwischen(erster, datum, 11));
        // One is taken from the span to the last day, so the day itself counts only among the days
        // so far.
        const auto danach = qint64(library::TageZwischen(datum, letzter, 11)) - 1;
        return text(bisher, danach);
    }
    default:
        return {};
    }
}

}  // namespace printing
