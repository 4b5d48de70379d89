#pragma once
// Text variables: placeholders in braces ({datum}, {kw}, {hh:mm}, {counter3},
// {variable:NAME}, {$PATTERN}, ...) replaced by values of the moment. The HTML export
// expands them in its output file name and in the finished page.

#include <QString>
#include <QVariant>

namespace dorvex {

// The text with its variables replaced, in a fixed order; a text without "{" comes
// back unchanged. Unknown placeholders stay; "{{" and "}}" become "{" and "}" first.
// Failing steps are skipped.
QString VariablenErsetzen(const QString& text);

// Replaces every occurrence of `suche` (any letter case) in the text by `ersatz`,
// also those that a replacement builds with the text around it; a replacement that
// holds the search text is not searched again.
void VarioErsetzen(QString& text, const QString& suche, const QString& ersatz);

// The calendar week 1 to 53 of the date (the library's rule); 0 after a message when
// the argument is no date.
int VarioKalenderwoche(const QVariant& datum);

// Today as a version-like text: 1 the year, 2 the month, 3 "0000", 10 year.month.day,
// any other year.month; the year in four digits after 1999, else two.
QString DatumVersionText(int n);

// Adds the step to the INI counter (a whole number in text form) and returns the new
// value. Failures are skipped.
double ZaehlerErhoehen(const QString& datei, const QString& abschnitt, const QString& schluessel, double schritt);

}  // namespace dorvex
