#pragma once
// The day counter of a calendar-sheet cell: the days (or working days) of the month
// or year that have passed up to the day and those that remain.

#include <QDate>
#include <QString>

namespace printing {

// The counters by the list position of the sheet's counter choice.
enum TageszaehlerArt {
    KeinZaehler = 0,
    TageProMonat = 1,       // day of the month "-" days of the month after it
    TageProJahr = 2,        // day of the year "-" days of the year after it
    ArbeitstageProMonat = 3,
    ArbeitstageProJahr = 4,
};

// The counter text, e.g. "14-17"; "" for no counter. Working days are Monday to
// Friday without the holidays of Feiertag.dci, counted up to the day and included,
// and after it; on a Saturday, Sunday or holiday the working-day kinds give "".
QString TageszaehlerText(const QDate& datum, int art);

}  // namespace printing
