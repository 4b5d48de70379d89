#pragma once
// Sunrise, sunset and culmination of the day for the user's place, by a short
// closed-form approximation (day angle, declination, equation of time, hour angle of
// the horizon), widened by 0.08 hours at either end.

#include <QDateTime>
#include <QString>

#include <optional>

namespace dorvex {

// A position "degrees.minutes[seconds]" ("53.48" is 53 degrees 48 minutes) in degrees.
double PositionInGrad(const QString& text);

struct Sonnenzeiten {
    float aufgang = 0;     // clock hours
    float untergang = 0;
    float kulmination = 0;
    QString zone;          // "MEZ", "MESZ" or "" (summer time switched off)
    // Three lines joined by CR LF: "08:40 Sonnenaufgang", "16:00 Sonnenuntergang",
    // "12:20 Kulmination (MEZ)"; the times rounded to ten minutes.
    QString text;
};

// The sun times of the day from the keys Sonnenzeit, MESZ, NordBreite, OstLänge
// (section Dorvex) and UT (section Allgemein); nothing when Sonnenzeit is 0.
// Steps that fail are skipped silently.
std::optional<Sonnenzeiten> SonnenzeitenBerechnen(const QDateTime& jetzt);

}  // namespace dorvex
