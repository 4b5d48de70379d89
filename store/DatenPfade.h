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

// A file named without a folder: looked for in the current folder, then the data
// folder, then the program folder, in any letter case; empty when none holds it.
QString DateiImSuchpfad(const QString& name);

}  // namespace store
