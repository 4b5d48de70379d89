#pragma once
// What the family's programs say about themselves: each program's title and the
// rights notice of the about box and the splash screen.

#include <QString>

namespace library {

// The title of a program of the family as its title bars and statistics show it:
// "Dorvex" for Kalvomir, "Dorvex, Terminausgabe" for Dorvex, "Dorvex Memo" for
// Tessubar and Fimbrolt; the name itself for any other.
QString ProgrammTitel(const QString& appName);
// The title of the running program: the application title set at start, else the
// program's title from the table above (the platform's one table of titles).
QString ProgrammTitel();

// The system's rights notice, as one line.
inline const QString Urheberhinweis = QStringLiteral("Copyright © 2026, Mulvars Software, Alle Rechte vorbehalten");

// Completes a rights notice that begins with "Copyright © " with the first year of
// the family ("Copyright © 2026, ..." gives "Copyright © 1996-2026, ..."); any other
// text, and one that already names the first year, comes back unchanged.
QString CopyrightText(const QString& text);

}  // namespace library
