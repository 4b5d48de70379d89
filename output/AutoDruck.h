#pragma once
// The automatic printout: on the days of TerminAutoPrint2 (days of the month and
// pieces of weekday names, joined by ","), once a day, Kalvomir is started with
// "/autoprint" and prints its favourite printout.

#include <QDate>
#include <QString>

#include <functional>

namespace dorvex {

// "05 Montag": the day of the month in two digits and the full weekday name.
QString AutoDruckTagText(const QDate& tag);

// True when an entry of the list matches the day: a number above 0 as a day of the
// month in two digits, any other text as a piece of the day text (letter case ignored).
bool AutoDruckTag(const QString& liste, const QDate& tag);

// On a print day on which AutoPrintZuletzt is not yet today, and no printout was
// refused today (AutoPrintGescheitert): shows "Auto-Print
// läuft..." through `status` and starts kalvomir "/autoprint" from the program folder,
// whose printout writes today into AutoPrintZuletzt once it has printed. True when it
// came to the start (whether or not the start succeeded), so that the caller gives it
// its time. Failing steps are skipped silently.
bool AutoDruckPruefen(const std::function<void(const QString&)>& status = {});

}  // namespace dorvex
