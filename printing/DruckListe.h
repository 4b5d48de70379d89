#pragma once
// The lines of the appointment-list printout and of its preview: day by day over a
// period, the appointments of the records on their stored date, each line under the
// header of its day, with note lines and empty days where asked for; and the pages of
// one copy of the list on the program's printer.

#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

namespace library {
class Fehlerfalle;
}

namespace printing {

// No printed line is longer.
inline constexpr int DruckZeilenBreite = 99;

// "dd.mm.yyyy (Wt) ", always 16 characters.
QString TagesKopf(const QDate& tag);

// The print lines of the records from `von` to `bis` (both included; the first day
// always, even when it lies after `bis`): each appointment whose message is not
// empty, no separator line and no "#" or "@" entry, its formulas expanded for its day
// and its stored line breaks giving further lines; `leerzeilen` pairs of a blank and
// a writing line per day and a line for a day without appointments, both only with
// `alleTage`; a blank line after each day that has lines. The list ends after the day
// on which it passed 201 lines. Every line is cut to 99 characters, and a line whose
// first 15 characters repeat those of the line before begins with blanks instead.
QStringList DruckListeBilden(const QStringList& termine, const QDate& von, const QDate& bis, bool alleTage,
                             int leerzeilen);

// What the list's dialog chose, taken at the start of each copy.
struct ListenEinstellungen {
    QString von;               // the first and the last day as the dialog shows them
    QString bis;
    int hoechstensSeiten = 1;  // pages of a copy
    QFont schrift;             // name, size, bold and italic of the main window's list font
};

// "Termine vom ... bis ..., Seite n".
QString ListenKopfZeile(const ListenEinstellungen& einstellungen, int seite);

// Prints the lines as one copy of the list, every page a job of its own: its header
// and two empty lines, the lines, the footer. A page ends with the line that reaches
// the room kept for the footer, the copy with its last line or its last allowed page.
// No line is cut: where the lines or the headers do not fit the printable width
// beside the left margin, the copy takes the largest size of the font at which they
// do, down to the printer's smallest size; a line still too wide goes on below,
// indented to where its message begins, and its further printed lines count for the
// page as any. A note line's rule is cut at the printable width instead. Each line is
// laid out when it comes to be printed. Positions count from the scale origin that the
// caller has put at the margins.
// `seiteBeginnt` runs before the first line of each page with its number. Every step
// goes through the trap; an abandoned copy stops with its page open.
void DruckListeKopieDrucken(library::Fehlerfalle& falle, const QStringList& zeilen,
                            const ListenEinstellungen& einstellungen,
                            const std::function<void(int seite)>& seiteBeginnt);

}  // namespace printing
