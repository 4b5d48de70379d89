/*
 * Computes sunrise, sunset and culmination from the user's settings. PositionInGrad turns stored
 * positions into decimal degrees. SonnenzeitenBerechnen reads the switches and the place, each
 * read guarded so that a failing one keeps its default. It then runs the closed-form formulas and
 * builds the three-line text.
 */
#include "output/Sonnenzeiten.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "output/Zeiten.h"
#include "platform/Runtime.h"

#include <cmath>

namespace dorvex {

namespace {

constexpr double kPi = 3.141592654;
constexpr double kRad = kPi / 180;

}  // namespace

double PositionInGrad(const QString& text)
{
    const double v = platform::Val(text);
    // Rounded to nine decimals, so that 53.48 x 100 cannot come out as 5347.999...
    const double a = platform::Round(v * 100, 9);
    const double sekunden = (a - platform::Int(a)) / 36;
    const double b = platform::Int(a) / 100;
    const double minuten = (b - platform::Int(b)) / 0.6;
    return platform::Int(v) + minuten + sekunden;
}

std::optional<Sonnenzeiten> SonnenzeitenBerechnen(const QDateTime& jetzt)
{
    using library::Fehlerfalle;
    bool an = true;
    Fehlerfalle::still([&] { an = platform::Val(library::IniLesen(library::ini::Sonnenzeit)) != 0; });
    if (!an)
        return std::nullopt;

    Sonnenzeiten z;
    const int tag = jetzt.date().day();
    const int monat = jetzt.date().month();
    // The zone meridian is 15 degrees, or 30 in summer time, which is one hour later; with MESZ
    // switched off it stays 15.
    double zonenMeridian = 15;
    Fehlerfalle::still([&] {
        if (platform::Val(library::IniLesen(library::ini::MESZ)) == 0) {
            z.zone.clear();
        } else if (!IstSommerzeit(jetzt)) {
            z.zone = QStringLiteral("MEZ");
        } else {
            zonenMeridian = 30;
            z.zone = QStringLiteral("MESZ");
        }
    });
    double u = 0;
    // u is the UT setting minus 1 and is taken off every time, so a UT of 1 shifts nothing.
    Fehlerfalle::still([&] { u = platform::Val(library::IniLesen(library::ini::UT)) - 1; });
    double breite = 0;
    double laenge = 0;
    Fehlerfalle::still([&] { breite = PositionInGrad(library::IniLesen(library::ini::NordBreite)); });
    Fehlerfalle::still([&] { laenge = PositionInGrad(library::IniLesen(library::ini::Ostlaenge)); });
    // The meridian difference in degrees; divided by 15 it becomes hours of clock shift.
    const double dL = zonenMeridian - laenge;

    // A day angle in degrees from a 30.3-day month, feeding declination and equation of time.
    const double T = ((monat - 1) * 30.3 + tag - 1) * 0.9863 + 10;
    const double delta = 23.5 * std::cos(T * kRad);
    const double E = 0.123 * std::cos((T + 77) * kRad) - std::sin(2 * T * kRad) / 6;
    double x = std::sin(breite * kRad) * (std::sin(delta * kRad) / std::cos(breite * kRad)) / std::cos(delta * kRad);
    // Beyond the polar circles the sun stays below (x >= 1) or above (x <= -1) the
    // horizon all day: the hour angle takes its limit, 0 or 180 degrees.
    if (!(x > -1))
        x = -1;
    if (!(x < 1))
        x = 1;
    // This is the arc cosine of x written with atan; at x = 1 or -1 the division by zero gives an
    // infinite argument, so H becomes 0 or 180.
    const double H = (kPi / 2 - std::atan(x / std::sqrt(1 - x * x))) / kRad;
    const double aufgang = (180 - H + dL) / 15 - E - 0.08;
    const double untergang = (180 + H + dL) / 15 - E + 0.08;

    z.aufgang = float(aufgang - u);
    z.untergang = float(untergang - u);
    // Culmination is the midpoint between rise and set.
    z.kulmination = float((z.untergang - z.aufgang) / 2 + z.aufgang);
    z.text = StundenAlsUhrzeit(z.aufgang, 20) + QStringLiteral(" Sonnenaufgang\r\n") + StundenAlsUhrzeit(z.untergang, 20)
             + QStringLiteral(" Sonnenuntergang\r\n") + StundenAlsUhrzeit(z.kulmination, 20)
             + QStringLiteral(" Kulmination");
    if (!z.zone.isEmpty())
        z.text += QStringLiteral(" (") + z.zone + QLatin1Char(')');
    return z;
}

}  // namespace dorvex
