#pragma once
// The city list Orte.Lst of the program folder: one place a line, four fields
// separated by ";" (name, north latitude and east longitude in degrees as the keys
// NordBreite and Ostlänge hold them, hours from universal time). The settings dialog
// offers the places and fills its four fields from the chosen one.

#include <QList>
#include <QString>

namespace dialogs {

struct Ort {
    QString name;
    QString breite;
    QString laenge;
    QString ut;
};

// The places of the file in file order; a missing or unreadable file gives none.
// A line with fewer than four fields (empty fields do not count) is skipped, and so
// is one whose latitude or longitude is no number (with a decimal point or comma),
// whose offset does not begin with one, or whose values are out of range, since its
// times would be wrong; fields after the fourth are ignored.
QList<Ort> OrteLesen(const QString& pfad);

// The entry of the city combo: the name, 50 blanks that push the numbers out of
// sight, then ";" and the three numbers separated by ";".
QString OrtEintrag(const Ort& ort);
// The four fields of an entry: name and numbers trimmed, the offset read as a number
// and written back with "." as decimal point ("+1" and "1,5" give "1").
Ort OrtAusEintrag(const QString& eintrag);

// Degrees as the settings store them: a decimal comma stands for the point, which
// the output program reads.
QString GradMitPunkt(QString text);

// True when the text is a number as the output program reads these keys: an
// optional sign, digits, optionally "." and more digits, blanks around it allowed.
bool IstGradZahl(const QString& text);

// The largest amounts that the settings dialog takes for latitude, longitude and
// time zone (hours from universal time).
inline constexpr double GrenzeBreite = 90;
inline constexpr double GrenzeLaenge = 180;
inline constexpr double GrenzeZeitzone = 14;

// True when the place's numbers lie within those bounds, so that choosing it never
// fills the settings dialog with a value that it refuses.
bool OrtImBereich(const Ort& ort);

}  // namespace dialogs
