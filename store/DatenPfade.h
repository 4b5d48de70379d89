#pragma once
// The data folder and the names of the data files, shared by Kalvomir, Dorvex and
// Tessubar. DatenPfadeSetzen finds the folder at start (and again after the settings
// dialog moved it), tells the user when it is missing, and moves files found under
// their old names to the current names.

#include <QString>

namespace store {

void DatenPfadeSetzen();

// Empty until the first DatenPfadeSetzen.
QString DatenOrdner();
QString TerminDatei();   // Dorvex.DzD
QString ArchivDatei();   // Dorvex.Old
QString NotizDatei();    // Dorvex.Txt

}  // namespace store
