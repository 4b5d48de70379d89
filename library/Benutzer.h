#pragma once
// The user name of this PC and the ask-again schedule of questions.

#include <QString>

#include <functional>

namespace library {

// The user name: the stored key "User" of section "Allgemein", else the logon name,
// else the environment or Win.ini, else asked for; never empty, at most 99 characters.
// The first found name is stored.
QString BenutzerNameErmitteln();

// The logon name from the Linux user database, or "".
QString WindowsBenutzer();
// Test seam: supplies the logon name; an empty function restores the user database.
void setAnmeldeNamenQuelle(std::function<QString()> quelle);

// True when the question of the key (section "Fragen") is due after `tage` days, and
// then marks it as asked now; a negative number marks it as asked that many days ago.
bool FragenFaellig(const QString& schluessel, int tage);

}  // namespace library
