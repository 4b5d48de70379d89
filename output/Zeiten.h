#pragma once
// Times of day from decimal hours, the daylight-saving rule of the sun times and the
// start-up warning about a system date that does not read back as a date.

#include <QString>
#include <QVariant>

namespace dorvex {

// The hours as a time of day: mode 0 "6,5", 1 "6:30", 2 "06:30", 20 as 2 with the
// minutes rounded to ten, 3 "6:30:00", 4 total minutes "390:00"; 5 to 19 give "";
// other modes count as 1. Hours are not wrapped at 24.
QString StundenAlsUhrzeit(double stunden, int modus);

// Summer time from the last Sunday of March (included) to the last Sunday of
// October (September before 1996; excluded), whole days; none before 1980. False
// for anything that is no date.
bool IstSommerzeit(const QVariant& datum);

// Warns when the clock's current date and time, written as the programs write dates,
// does not read back as a date. The start goes on either way.
void SystemDatumPruefen();
// The same for a given date and time text.
void SystemDatumPruefen(const QString& datumZeitText);

}  // namespace dorvex
