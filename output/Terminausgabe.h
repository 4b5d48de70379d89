#pragma once
// The output run of Dorvex: reads the appointment file, rolls the records forward in
// memory, selects what is due today for this station through the reminder window,
// the recipient and the filter, expands the formulas and composes the sections of
// the output and the screen text. Window-free: the window supplies its moon and sun
// step, shows the text and comes to the front.

#include "output/AusgabeTeile.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace dorvex {

// What one program run keeps of its output.
struct Terminausgabe {
    Ausgabeabschnitte AusgabeTeile;
    QStringList ListeTermine;  // the records of the run, rolled forward, in file order
    int AnzahlMeldungen = 0;   // message and calendar-day lines shown
    int Startberichte = 0;     // report lines of failed program starts shown
    bool TonGespielt = false;
    QString Text;              // the screen text, lines ending in CR LF
};

// The window's part of the run; each may be left empty.
struct AusgabeFenster {
    std::function<void()> mondUndSonne;               // moon and sun times of the moment
    std::function<QString()> sonnenText;              // the sun text it left (CR LF)
    std::function<void(const QString&)> textZeigen;   // shows the screen text
    std::function<void()> zeigen;                     // the closing wait and the activation
};

// The whole run; ends the program for a missing or old appointment file, when nothing
// is shown and DorvexAusBeiNix is on, and when the export says so. Failures are
// reported ("Es ist ein Fehler bei der Terminausgabe aufgetreten.") and the answer
// decides whether the run goes on.
void MeldungenAusgeben(Terminausgabe& ausgabe, const AusgabeFenster& fenster = {});

// The user name, lower-cased, cut to 7 characters and trimmed.
QString StationsSchluessel();

// Section 0: the heading lines of MsgHeader1 and the date line of the day.
QString KopfText(const QDate& heute);

// "*14.12.2026 (Mo): message" with a line break; a blank in place of "*" on other days.
QString MeldungsZeile(const QDate& datum, const QString& meldung, const QDate& heute);

// The section of a date: 1 before today, 2 today, 3 after today.
int AbschnittFuer(const QDate& datum, const QDate& heute);

}  // namespace dorvex
