#pragma once
// The random line of the day: one line of a file of sayings (ZufallsTermineFile,
// default Dorvex.Daz), never one of the ten last picks (ZufallsTermineZuletzt),
// wrapped at blanks after 65 characters, under the file's heading.

#include <QString>

namespace dorvex {

// The block to append to the output text (a line break, the heading, the wrapped
// pick, each line ending in CR LF) and the pick recorded in ZufallsTermineZuletzt;
// "" when ZufallsTermine is off, and after the message about a missing or too short
// file. Failing steps are skipped silently.
QString ZufallsTermineText();

// The file of the setting: a bare name in the current folder, else the data folder,
// else the program folder; a name with a folder as it stands. "" when none exists.
QString ZufallsTermineDatei(const QString& name);

// Replaces the first blank after at least 65 characters since the last wrap by "~".
QString ZufallsZeileUmbrechen(const QString& zeile);

}  // namespace dorvex
