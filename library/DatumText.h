#pragma once
// German weekday and month names and date texts, whatever the system's language.

#include <QString>

namespace library {

// The name of weekday (Sunday = 1) or month `nummer`; kind "wt", "wt2", "mo" or "mo3"
// (any case); any other kind gives "".
QString TagMonatName(int nummer, const QString& art);

// The format (tokens dddd ddd d. mmmm mmm mm yyyy yy, literal text lower-cased) filled
// from the date text; a text that is no date fails with error 13.
QString DatumFormatDeutsch(const QString& format, const QString& datumText);

}  // namespace library
