#pragma once
// The texts that the main window computes without a window: the choice lists of the
// entry fields, the interval of a picked reminder day, the start search text, the
// clock panels, the distance label, the message preview and the page of the printout
// of one appointment.

#include "store/TerminSatz.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kalvomir {

// The choice lists of the entry fields, entries separated by "|".
inline const QString VorgabeDefVonBis = QStringLiteral("-|1T|2T|3T|4T|5T|6T|1W|2W|3W|1M|2M|3M|6M|1J|2J");
inline const QString VorgabeDefZyklen = QStringLiteral("-|1T|2T|3T|1W|2W|3W|4W|1M|1J");
inline const QString VorgabeDefFilter = QStringLiteral(
    "-|Mo|Di|Mi|Do|Fr|Sa,So|!Sa;!So|10%|50%|Dyn%|KW|Jan|Feb|Mär|Apr|Mai|Jun|Jul|Aug|Sep|Okt|Nov|Dez|1-7");

// A day count of 0 or more as the interval of at most four characters that the
// record holds: days up to 999, then weeks, months, years, at most "999J".
QString TageZuIntervall(qint64 tage);

// The search text handed over after "gehezu:" (any case) in one of the arguments:
// the 15 characters behind it, trimmed; "" when none is given.
QString GeheZuTextAus(const QStringList& argumente);

// Status panel "Datum": " Montag, 14. Dezember 2026, 51. Woche ".
QString DatumsPanelText(const QDate& tag);
// Status panel "Zeit": " 09:30 ".
QString ZeitPanelText(const QDateTime& zeit);

// The distance of the appointment from today ("heute", "in 3 Tagen", "vor 1 Tag"),
// a line break and the calendar week of the appointment.
QString AbstandText(const QDate& datum, const QDate& heute);

// The preview of a message: expanded relative to today and, where that differs,
// relative to the appointment's date; "~" and line breaks as CR LF.
QString VorschauText(const QString& meldung, const QString& datum, const QDate& heute);

// The page of the printout of one appointment, lines ending in CR LF: the date with
// its weekday and week, the message expanded relative to today, the reminder window
// (the dates shown beside its intervals) with its length, recipient, filter and cycle.
// Fails with error 13 when one of the three dates is no date.
QString EinTerminDruckText(const store::TerminFelder& felder, const QString& meldenVom, const QString& meldenBis,
                           const QDate& heute);

}  // namespace kalvomir
