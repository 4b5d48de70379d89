#pragma once
// Start statistics shared by Kalvomir and Dorvex in their default section of
// Revuviv.ini: starts, first and last start, run time, folder and version.

#include <QString>

namespace library {

// Counts the start, notes the first and the last start, sets ProgrammVersion.
void StartStatistik();
// Adds the minutes since the last start, writes the folder and the version.
void LaufzeitStatistik();
// The statistics as text: 1 the totals, 2 the per-day figures, any other mode the full
// text; "Sorry, aber keine Datengrundlage vorhanden." while nothing was counted.
QString StatistikAnzeigen(int modus);

}  // namespace library
