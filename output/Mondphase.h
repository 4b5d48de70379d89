#pragma once
// The moon's phase from one reference new moon and the mean synodic month, and the
// moon text shown by a click on the moon picture.

#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QString>

namespace dorvex {

// The new moon that every phase is counted from: 17.04.1996 23:49 clock time.
QDateTime ReferenzNeumond();
inline constexpr double SynodischerMonat = 29.530587962963;

struct Mondphase {
    double alter = 0;  // days since the last new moon
    int x = 0;         // the phase in hundredths of a cycle: 0 and 100 new, 50 full moon
    // "Mondalter: 24,63 Tage~abnehmend~" ("~" a line break of the display).
    QString text;
};

// The phase at the clock time (whole minutes; a time before the reference counts the
// distance backwards).
Mondphase MondphaseAm(const QDateTime& zeitpunkt);

// The lines of the moon day file Astro_Mond-Infos.dci for the date: rise, set and
// libration, each "hh:mm Mondaufgang" ... followed by CR LF; "" when it lists none.
QString MondTageszeilen(const QDateTime& zeitpunkt);

// The horizontal lines that paint over the unlit part of a disc with centre and
// radius (width / 2.05, height / 2.05) and width / 2.05, for phase x; lines of no
// length are left out.
QList<QLineF> MondSchattenLinien(int x, double breite, double hoehe);

}  // namespace dorvex
