#pragma once
// Messages that start a program: "@command" starts it at once, "@question@command"
// asks first, "@@command" asks the standard question. The command is split into the
// program and its arguments and started without a shell.

#include <QString>

namespace dorvex {

// For a message beginning with "@": starts its command and returns "", or the line
// " !!! Fehler beim Starten von »command«, description." when the start failed. A
// declined question, or Shift held or Caps Lock on, starts nothing and gives "".
// Any other message comes back unchanged.
QString ProgrammAusMeldungStarten(const QString& meldung);

// Makes the folder the current folder (a trailing "/" is taken off unless the text is
// shorter than 4 characters); nothing for an empty text. Fails with error 76 when the
// folder cannot be made current.
void OrdnerWechseln(const QString& ordner);

}  // namespace dorvex
