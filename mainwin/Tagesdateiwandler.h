#pragma once
// The main window's converter of a plain list of dated events into the one-time
// section of a calendar-day file.

#include <QString>

namespace kalvomir {

// The list: one event per line, columns 1-2 the day (a one-digit day right-aligned),
// 4-6 the month "Jan" ... "Dez" (March as "Mär", or as "M„r" in a list from DOS),
// 8-11 the year, from column 12 the text; empty lines are passed over. Each event
// goes into the section Einmalig of the day file under the key "dd.mm.yyyy", its
// value growing by ", " and the text. An event that the value holds already is not
// added again, so that a second run changes nothing. Returns the number of events
// added; fails as reading the list or writing the day file does.
int TagesdateiUmwandeln(const QString& liste, const QString& tagesdatei);

// The fixed names: the list in the user's home folder, the day file in the program
// folder.
QString OstrimListe();
QString OstrimTagesdatei();

}  // namespace kalvomir
