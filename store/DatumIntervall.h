#pragma once
// Date keys "yyyymmdd", display dates "dd.mm.yyyy" and the interval notation
// (3T, 2W, 1M, 1Q, 1J, "-"). All three take their texts by reference and write into
// them, as the record code relies on; callers that need the text afterwards pass a copy.

#include <QDate>
#include <QString>

namespace store {

// Cuts the text to its first 10 characters and returns yyyymmdd from them.
QString DatumZuSchluessel(QString& datum);
// Cuts the text to its first 8 characters and returns dd.mm.yyyy from them.
QString SchluesselZuDatum(QString& schluessel);
// Adds the interval to the date. The date variable receives the normalised date,
// the interval variable its lower-cased last non-blank character. Throws
// platform::LaufzeitFehler (13) when the date is no date, leaving both unchanged,
// and (5) when the result leaves the years 100 to 9999.
QString DatumPlusIntervall(QString& intervall, QString& datum);
// The same on a date value, for callers that test many dates.
QDate IntervallAnwenden(const QString& intervall, const QDate& datum);

}  // namespace store
