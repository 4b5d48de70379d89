#pragma once
// The start rules of the output program: the command line, the once-a-day rule, the
// automatic end time and the texts of the clock panels.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dorvex {

// The program's arguments, each trimmed and lower-cased.
QStringList Befehlszeile();
// True when one argument is the switch ("/n", "/p"), in any letter case.
bool SchalterGesetzt(const QStringList& befehlszeile, const QString& schalter);

// Ends the program at once when the user switched off today's output
// (AusgabeHeuteNichtMehr, also with "/n"), or when the output runs once a day
// (AusgabeNurEinmal) and letzte_Ausgabe is of today, unless "/n" is given.
void EinmalAmTagPruefen(const QStringList& befehlszeile);

// The start time plus DorvexAutoEnde hours (fractions allowed).
QDateTime AutoEndeZeitBerechnen(const QDateTime& start);

// The proposed file name of a saved output: "Dorvex-yyyymmdd.txt".
QString SpeicherDateiNameFuer(const QDate& tag);

// " Montag, 5. Februar 2024, 6. Woche " and " 09:05 ".
QString DatumPanelText(const QDate& tag);
QString ZeitPanelText(const QDateTime& zeit);

}  // namespace dorvex
