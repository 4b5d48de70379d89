#pragma once
// Day counts, durations and numbers as short German texts.

#include <QString>

namespace library {

// "1 Tag", "21 Tagen", "3,1 Wochen", ... (thresholds of section Skalierung).
QString TageAlsText(double tage);
// A text holding a number; fails with error 13 when it holds none.
QString TageAlsText(const QString& tage);
// "gestern", "in 3 Tagen", "vor 14,4 Monaten", ... relative to today.
QString TageRelativText(double tage);
// "1 Sekunde", "1,5 Minuten", "36,0 Stunden", ...
QString SekundenAlsText(double sekunden);
// The number with a decimal prefix letter, always ending in a blank and the letter
// or nothing ("1,5 k", "50 ").
QString ZahlKurz(double wert);

}  // namespace library
