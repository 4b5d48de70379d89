#pragma once
// The calendar-day files (".dci", INI syntax, in the program folder) with the
// holidays and day information, and the calendar arithmetic of weeks, years,
// months and day counts. Weekdays count 1 = Sunday to 7 = Saturday.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace library {

// The day information of a date (a date value or text) from the day file (a bare
// name in the program folder; empty means "Astro.dci"): the yearly and the one-time
// entry, framed by Info1 and Info2, else Info0; "~" becomes CR LF and "_" a blank.
// A date that cannot be converted fails with error 13.
QString DciAuswerten(const QString& datei, const QVariant& datum);

// The holiday of a date from Feiertag.dci ("" when it is none); a one-time entry
// replaces the yearly one. A date that cannot be converted fails with error 13.
QString FeiertagPruefen(const QVariant& datum);

// The holidays from the first to the last date (both included): the days that the
// holiday file names and for which FeiertagPruefen gives a text, in date order.
QList<QDate> FeiertageZwischen(const QDate& von, const QDate& bis);

// The calendar week 1 to 53 (weeks from Monday to Sunday); 0 for anything that is
// no date. A leap year that begins on a Thursday ends in week 1, and the next year
// begins in week 52.
int Kalenderwoche(const QVariant& datum);

// 365 or 366; years below 100 mean 1900 plus the year.
int TageImJahr(int jahr);
// 28 to 31. A date that cannot be converted fails with error 13.
int TageImMonat(const QVariant& datum);
// Days since 1 January of the date's year (0 to 365).
int TagImJahr(const QVariant& datum);

// The days from the earlier to the later date, both included, that the mode counts:
// 0 every day, 10 Monday to Friday, 11 the same without holidays, 20 Saturday and
// Sunday, 21 the same and every holiday; any other mode counts none; -1 when either
// argument is no date. When the second date lies before the first, the caller's two
// variables are exchanged.
double TageZwischen(QVariant& erstes, QVariant& zweites, int modus);
double TageZwischen(const QVariant& erstes, const QVariant& zweites, int modus);

// The date of a date value or date text; nothing when it is no date.
std::optional<QDate> datumAusWert(const QVariant& wert);

}  // namespace library
