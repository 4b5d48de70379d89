#pragma once
// One page of the calendar sheet on the program's printer: the month's title, the
// weekday heads, a week label per row, a grid of six weeks by seven days whose cells
// hold the date, a day counter, the texts of the calendar-day files in their colours
// and the day's appointments, and at the bottom the footer with the recipient line.
// Positions are centimetres of the printer's scale, whose origin the caller has put
// at the page's margins.

#include <QColor>
#include <QDate>
#include <QFont>
#include <QString>

#include <functional>

namespace printing {

class TagesTexte;

// What the sheet's dialog chose, taken at the start of the job.
struct BlattEinstellungen {
    int datumGroesse = 9;      // points of the dates and week labels
    int textGroesse = 7;       // points of the counters, day texts and appointments
    bool schwarzWeiss = false; // every text black, the day texts in italics
    bool grenzMonate = true;   // the days of the neighbouring months are printed
    bool keineTermine = false; // no day texts, appointments or recipient line
    int zaehlerArt = 0;        // TageszaehlerArt
    QString empfaenger;        // as the dialog shows it
    QFont listenSchrift;       // name and size of the main window's list font

    // The colour of a text: black in black-and-white mode.
    QColor farbe(const QColor& farbe) const { return schwarzWeiss ? QColor(Qt::black) : farbe; }
};

// The first day that the month's sheet (any day of it) shows: the Monday on or before
// the first of the month.
QDate ErsteZelle(const QDate& monat);

// Prints the month (any day of it) on the current document, without ending it. The
// step runs at the start of each of the 42 day cells.
void KalenderblattSeiteDrucken(const QDate& monat, const BlattEinstellungen& einstellungen,
                               const TagesTexte& texte, const std::function<void()>& schritt);

// The frame of a cell as dashes of half the step, the step in centimetres; a
// negative step draws nothing, and one too small for gaps draws the frame solid.
void PunktRahmenZeichnen(double x0, double y0, double c, double h, double schritt);

// The step of the dotted frame from [DruckerPositionierung] DotLineLength
// (ten-thousandths of a centimetre, default 1000), written back as a whole number so
// that the key is present.
double PunktSchritt();

}  // namespace printing
