#pragma once
// The older fixed layout of appointment files of versions 3.49 to 3.99, converted
// line by line into the field texts of the current record.

#include "store/TerminSatz.h"

#include <QString>

namespace store {

// Columns 1-10 of an old line: the appointment date "dd.mm.yyyy".
QString AltesFormatDatum(const QString& zeile);
// Columns 70-129: the old message, with the DOS umlauts repaired.
QString AltesFormatMeldungsText(const QString& zeile);

// The old filter in the current notation: "%n" becomes "n0%", then the first ","
// becomes ";", or else the first ";" becomes ",".
QString AltesFormatFilter(const QString& filter);
// The old message: "???" before a leading "@" or "#"; the first date code of the
// order ..XX ..XY ..TA ..WO ..MO ..JA becomes "{Diff:dd.mm.yyyy}".
QString AltesFormatMeldung(const QString& meldung);

// The field texts of an old line whose date (columns 1-10) is valid; fails with
// error 13 otherwise. Reminder dates that are no dates stand for the date.
TerminFelder AltesFormatFelder(const QString& zeile);

}  // namespace store
