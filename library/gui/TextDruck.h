#pragma once
// Word-wrapped printing of a long text and the footer line of a page, on the
// program's printer (platform::gui::Printer) in its current scale.

#include <QFont>
#include <QString>

#include <functional>

namespace library {

class Fehlerfalle;

// Prints the text word by word into the rectangle from (x, y) to (rechts, unten) and
// returns what did not fit, so that a call on the next page goes on exactly there;
// "" when all of it was printed. A word ends after a blank, "-" or CR; line feeds are
// dropped; a word wider than the column starts a line of its own and is broken at the
// right edge, its rest going on on the next lines. A rule of underscores goes on to
// the right edge and is cut there, never wrapped: it ends where the last word of a
// paragraph may end, at the right edge itself. A negative x or y keeps the print
// position; a right edge or bottom below 0 or not beyond x or y becomes its default
// (scale width - 1; scale height - 2 heights of "Ay"), handed back for the next page.
// Failures are reported ("Fehler bei der Textformatierung."); when the user abandons,
// the result is "".
QString TextDrucken(QString text, double x, double y, double& rechts, double& unten);

// Prints one line of the text from (x, y), up to `rechts`, and returns what it left:
// word by word while a word ends at `rechts` at the latest, the blank or line end behind
// it not counted; the line ends at a line end of the text. A word that would not fit
// even a line of its own, or that follows nothing but marks such as the "*" of a list,
// is broken at `rechts` rather than left out. Leaves the print position at x on the
// next line.
QString ZeileDrucken(QString text, double x, double y, double rechts);

// The footer "Dorvex 99 · Ausdruck vom dd.mm.yyyy" in Arial 6 italic, its left end at
// x, two and a half of its heights above the bottom of the printable area; empty
// while the key Fusszeile is "0". Leaves the printer at Arial 6, not italic.
void DruckFusszeile(double x);
// The top of the footer line in the printer's current scale.
double FusszeileOben();

// The whole text from (x, y) on in the font, page after page, its lines ending 1 cm
// inside the printable area's right edge: each page gets the footer at x, and what
// does not fit goes on at (x, y) of a new page of the same document. A printout never
// drops text.
void TextSeitenweiseDrucken(const QString& text, double x, double y, const QFont& schrift);

// One copy of a text printout: the text from the scale's origin on, page after page as
// TextSeitenweiseDrucken prints it, at the font's own size, each step in the trap (a
// text that fails prints as an empty page with its footer when the user goes on).
void TextKopieDrucken(Fehlerfalle& falle, const QFont& schrift, const std::function<QString()>& text);

}  // namespace library
