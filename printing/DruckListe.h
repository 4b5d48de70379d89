#pragma once
// The lines of the appointment-list printout and of its preview: day by day over a
// period, the appointments of the records on their stored date, each line under the
// header of its day, with note lines and empty days where asked for.

#include <QDate>
#include <QString>
#include <QStringList>

namespace printing {

// No printed line is longer.
inline constexpr int DruckZeilenBreite = 99;

// "dd.mm.yyyy (Wt) ", always 16 characters.
QString TagesKopf(const QDate& tag);

// The print lines of the records from `von` to `bis` (both included; the first day
// always, even when it lies after `bis`): each appointment whose message is not
// empty, no separator line and no "#" or "@" entry, its formulas expanded for its day
// and its stored line breaks giving further lines; `leerzeilen` pairs of a blank and
// a writing line per day and a line for a day without appointments, both only with
// `alleTage`; a blank line after each day that has lines. The list ends after the day
// on which it passed 201 lines. Every line is cut to 99 characters, and a line whose
// first 15 characters repeat those of the line before begins with blanks instead.
QStringList DruckListeBilden(const QStringList& termine, const QDate& von, const QDate& bis, bool alleTage,
                             int leerzeilen);

}  // namespace printing
