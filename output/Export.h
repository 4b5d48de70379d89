#pragma once
// The HTML export of the day's output: the folder Ausgabe below the program folder
// holds the settings Ausgabe.ini, the template (Vorlage.htm) and the page written
// (Ausgabe.htm; the name may hold text variables).

#include "output/AusgabeTeile.h"

#include <QString>

namespace dorvex {

// The folder of the export: the program folder followed by "/Ausgabe".
QString AusgabeOrdner();

// When the export is switched on (Aktiviert), fills the template with the sections,
// expands the text variables, converts what the sections brought for HTML (special
// characters escaped, line breaks and blanks replaced by the CR and Space values) and
// writes the page; opens it when ZeigeExport asks for it. The sections stay converted. False when ZeigeDorvex is 0 (the program is to end),
// true otherwise. Sets no trap: a missing template or a page that cannot be written
// fails with the runtime's error, as does an output name that leaves the folder.
bool TerminAusgabe_Export(Ausgabeabschnitte& teile);

}  // namespace dorvex
