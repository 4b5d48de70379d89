#pragma once
// The help call: a help file is shown as the HTML page of its base name, at a topic.

#include <QString>

namespace library {

// The help file found in the current, program, Windows or system folder (a full path
// is taken as it stands), else its HTML page found there; "" when there is neither.
QString HilfeDateiSuchen(const QString& name);

// The page that stands for the help file where it belongs: beside a help file given
// with its folder, else in the program folder.
QString HilfeSeiteErwartet(const QString& name);

// Opens the help file at the topic in the desktop's browser; tells the user which page
// is missing, or that the desktop could not show it. An empty name stands for the
// programs' own help file.
void HilfeAnzeigen(const QString& datei, int kontext);
// The same at a section of the page that has a named anchor rather than a topic number.
void HilfeAnzeigen(const QString& datei, QLatin1String anker);

}  // namespace library
