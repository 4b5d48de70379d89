/*
 * Turns day counts, seconds and numbers into short German texts. The thresholds for weeks, months
 * and years are read from the ini file at every call, so a changed value applies at once. In each
 * function the unit tests run from small to large, and each one that applies replaces the text, so
 * the largest unit reached wins.
 */
#include "library/TageText.h"

#include "library/FehlerMelden.h"
#include "library/IniSchluessel.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"

#include <QRegularExpression>

#include <cmath>

namespace library {

namespace {

// A threshold of section Skalierung, read at every call.
double schwelle(const IniSchluessel& schluessel, const char* vorgabe)
{
    return platform::Val(IniLesen(schluessel, vorgabe));
}

QString zehntel(double wert, const char* einheit)
{
    return platform::Format(wert, QStringLiteral("#.0")) + QLatin1String(einheit);
}

}  // namespace

QString TageAlsText(double tage)
{
    // The sign is dropped: −30 and 30 give the same text.
    const double a = std::fabs(tage);
    QString text;
    if (a == 0)
        text = QStringLiteral("0 Tagen");
    if (a == 1)
        text = QStringLiteral("1 Tag");
    if (a > 1)
        text = platform::CStr(a) + QStringLiteral(" Tagen");
    // Example with the default 22: 30 days gives 30/7 ≈ 4.29, shown with one decimal in weeks.
    if (a >= schwelle(ini::TageInWochen, "22"))
        text = zehntel(a / 7, " Wochen");
    if (a >= schwelle(ini::TageInMonaten, "183"))
        text = zehntel(a / 30.4375, " Monaten");
    if (a >= schwelle(ini::TageInJahren, "556"))
        text = zehntel(a / 365.2425, " Jahren");
    return text;
}

QString TageAlsText(const QString& tage)
{
    // A number in the German notation of the regional settings, or with a point.
    static const QRegularExpression zahl(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    if (!zahl.match(tage).hasMatch())
        platform::fehler(platform::ErrTypenUnvertraeglich);
    QString t = tage.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return TageAlsText(t.toDouble());
}

QString TageRelativText(double tage)
{
    // Rounded to whole days; the sign picks "in" or "vor", and −2 to 2 give a word with no prefix.
    const qint32 m = platform::CLng(tage);
    QString vorsatz = m > 0 ? QStringLiteral("in ") : QStringLiteral("vor ");
    QString text;
    static const char* const nah[] = {"vorgestern", "gestern", "heute", "morgen", "\u00FCbermorgen"};
    if (m >= -2 && m <= 2) {
        text = QString::fromUtf8(nah[m + 2]);
        vorsatz.clear();
    }
    const double betrag = std::fabs(static_cast<double>(m));
    if (betrag > 2)
        text = platform::Format(betrag, QStringLiteral("0")) + QStringLiteral(" Tagen");
    // The comparisons here are strict and the defaults (31, 170, 438) differ from TageAlsText, so
    // the same count can get a different unit.
    if (betrag > schwelle(ini::TageInWochen, "31"))
        text = zehntel(betrag / 7, " Wochen");
    if (betrag > schwelle(ini::TageInMonaten, "170"))
        text = zehntel(betrag / 30.436875, " Monaten");
    if (betrag > schwelle(ini::TageInJahren, "438"))
        text = zehntel(betrag / 365.2425, " Jahren");
    return vorsatz + text;
}

QString SekundenAlsText(double sekunden)
{
    // Rounded first. Example: 90 gives 1.5 minutes, while 60 stays "60 Sekunden" because minutes
    // begin at 61. Hours run up to 129600 seconds (36 hours), and years begin at 31557600 seconds
    // (365.25 days).
    const double s = platform::Round(std::fabs(sekunden));
    QString text = s == 1 ? QStringLiteral("1 Sekunde")
                          : platform::Format(s, QStringLiteral("0")) + QStringLiteral(" Sekunden");
    if (s >= 61)
        text = zehntel(s / 60, " Minuten");
    if (s >= 3600)
        text = zehntel(s / 3600, " Stunden");
    if (s >= 129600)
        text = zehntel(s / 86400, " Tagen");
    if (s >= 31557600)
        text = zehntel(s / 31557600, " Jahren");
    return text;
}

QString ZahlKurz(double wert)
{
    QString text;
    try {
        const double x = std::fabs(wert);
        if (x < 1000) {
            // Fewer digits after the point as the value grows: 0.05 uses "0.000", and 50 uses "0".
            const char* maske = x < 0.1 ? "0.000" : x < 1 ? "0.00" : x < 10 ? "0.0" : "0";
            text = platform::Format(x, QString::fromLatin1(maske)) + QLatin1Char(' ');
        }
        static const char vorsaetze[] = {'k', 'M', 'G', 'T', 'P', 'E'};
        for (int i = 0; i < 6; ++i) {
            // Each prefix that x reaches replaces the text: 1500 gives 1.5 with k, and 2500000
            // gives 2.5 with M.
            const double teiler = std::pow(10.0, 3 * (i + 1));
            if (x >= teiler)
                text = platform::Format(x / teiler, QStringLiteral("0.0")) + QLatin1Char(' ')
                       + QLatin1Char(vorsaetze[i]);
        }
    } catch (const std::exception&) {
        // What was built before the failure stands; a developer's run sees the failure.
        if (InIDE())
            throw;
    }
    return text;
}

}  // namespace library
