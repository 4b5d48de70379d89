#pragma once
// The filter of an appointment (record columns 17-26): on which days of its
// reminder window its message is shown. One item, or two joined by "," (either) or
// ";" (both; ";" decides when both occur, and only the first separator splits); "!"
// negates an item. Items: a weekday by its first two letters, a month by its first
// three, a day range "1-7", "KW12", a chance "10%", a growing chance "Dyn%", and "-".

#include <QString>
#include <QVariant>

namespace dorvex {

// 1 when the appointment passes the filter on the date (a date and time or a date
// text), 0 otherwise and for anything that is no date. The appointment date and the
// first day of its reminder window ("dd.mm.yyyy") serve the growing chance.
int FilterPruefen(const QString& filter, const QVariant& datum, const QString& terminDatum,
                  const QString& vorlaufBeginn);

}  // namespace dorvex
