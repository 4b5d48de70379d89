#pragma once
// The help call: a help file is shown as the HTML page of its base name, at a topic.

#include <QString>

namespace library {

// The help file found in the current, program, Windows or system folder, else its
// HTML page found there; "" when there is neither.
QString HilfeDateiSuchen(const QString& name);

// Opens the help file at the topic; tells the user when it cannot be found.
void HilfeAnzeigen(const QString& datei, int kontext);

}  // namespace library
