/*
 * Converts decimal hours into clock texts, decides whether a date falls in summer time by a
 * last-Sunday rule, and checks at start-up that the clock's current date text reads back as a
 * date. The summer-time test finds its two boundary Sundays with a local helper that walks back
 * day by day. The argument-free date check formats the clock with the same mask the program writes
 * dates in and hands the text to the checking form, which warns with a sound and a message box.
 * Both checks run inside Fehlerfalle::still, so nothing they do stops the start.
 */
#include "output/Zeiten.h"

#include "library/Fehlerfalle.h"
#include "library/Kalendertage.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"

#include <cmath>

namespace dorvex {

namespace {

// Steps back one day at a time until platform::Weekday gives 1, the Sunday the summer-time rule
// needs. A date that already is that day comes back unchanged, and it takes at most six steps.
// Started from the last day of a month, it yields that month's last Sunday.
QDate letzterSonntagVor(QDate d)
{
    while (platform::Weekday(d) != 1)
        d = d.addDays(-1);
    return d;
}

}  // namespace

QString StundenAlsUhrzeit(double stunden, int modus)
{
    // Modes outside 0 to 20 count as 1, but 5 to 19 stay as they are and reach the default, which
    // gives "".
    if (modus < 0 || modus > 20)
        modus = 1;
    // Hours are split into whole hours, whole minutes and the seconds left over. For example, 6.75
    // gives h 6, m 45 and s 0.
    double h = platform::Int(stunden);
    double m = platform::Int((stunden - h) * 60);
    const double s = (stunden - h - m / 60) * 3600;
    // Carries a minute value of 60 into the hour. Mode 20 produces it by rounding: 7.99 hours
    // gives m 59, which rounds to 60 and shows as "08:00".
    const auto stundeMinute = [&](const QString& stundenMaske) {
        if (m >= 60) {
            m = 0;
            h += 1;
        }
        return platform::Format(h, stundenMaske) + QLatin1Char(':') + platform::Format(m, QStringLiteral("00"));
    };
    switch (modus) {
    case 0:
        return platform::Format(stunden, QStringLiteral("0.0"));
    case 1:
        return stundeMinute(QStringLiteral("0"));
    case 2:
        return stundeMinute(QStringLiteral("00"));
    case 20:
        // Rounds the minutes to tens before formatting, for example 37 to 40. The lambda captures
        // m by reference, so it sees the rounded value.
        m = platform::Round(m / 10) * 10;
        return stundeMinute(QStringLiteral("00"));
    case 3:
        return platform::Format(h, QStringLiteral("0")) + QLatin1Char(':') + platform::Format(m, QStringLiteral("00"))
               + QLatin1Char(':') + platform::Format(s, QStringLiteral("00"));
    case 4:
        // Total minutes: 6.5 hours gives 6 * 60 + 30 = 390.
        return platform::Format(h * 60 + m, QStringLiteral("#0")) + QLatin1Char(':')
               + platform::Format(s, QStringLiteral("00"));
    default:
        return {};
    }
}

bool IstSommerzeit(const QVariant& datum)
{
    // Anything that datumAusWert cannot turn into a date ends the test with false.
    const auto d = library::datumAusWert(datum);
    if (!d)
        return false;
    const int jahr = d->year();
    QDate beginn = letzterSonntagVor(QDate(jahr, 3, 31));
    // Before 1996 the end is the last Sunday of September.
    QDate ende = letzterSonntagVor(jahr < 1996 ? QDate(jahr, 9, 30) : QDate(jahr, 10, 31));
    // Before 1980 both bounds are set to the same date, so the range below is empty and every date
    // of such a year gives false.
    if (jahr < 1980)
        beginn = ende = QDate(1990, 1, 1);
    // The start day is inside the range and the end day is outside it. Only whole dates are
    // compared, with no time of day.
    return beginn <= *d && *d < ende;
}

void SystemDatumPruefen()
{
    // Dates are written and read in the German form whatever the system's locale is, so
    // what is tested here is the clock: it must give a date and time that read back.
    QString text;
    // The mask is the same one Form_Load uses to write LetzteAusgabe, so this tests exactly the
    // text the program stores.
    library::Fehlerfalle::still([&] { text = platform::Format(platform::jetzt(), QStringLiteral("dd.mm.yyyy hh:nn:ss")); });
    SystemDatumPruefen(text);
}

void SystemDatumPruefen(const QString& datumZeitText)
{
    // The whole check runs inside still, so a failing sound or dialog cannot stop the start.
    library::Fehlerfalle::still([&] {
        if (platform::IsDate(datumZeitText))
            return;
        library::TonAusgeben(QStringLiteral("#SystemExclamation"));
        const QString text = QStringLiteral("Als aktuelles Datum / Uhrzeit wird~ ") + datumZeitText
                             + QStringLiteral(
                                 "~vom System gemeldet.~~Das ist aber laut Windows kein gültiges Format und unter "
                                 "Umständen wird die Software nicht fehlerfrei arbeiten.~~Überprüfen Sie bitte Ihre "
                                 "Einstellungen in der~Systemsteuerung / Ländereinstellungen / Datum und Zeit.~Ein "
                                 "typischer Fehler ist z. B. eine deutsche Ländereinstellung mit zusätzlicher am/pm "
                                 "Ausgabe.");
        // The "~" marks in the message become CR LF before it is shown.
        platform::MsgBox(library::TextErsetzen(text, QStringLiteral("~"), QStringLiteral("\r\n")),
                         platform::vbOKOnly | platform::vbExclamation,
                         QStringLiteral("Aktuelles Datum / Uhrzeit ist ungültig"));
    });
}

}  // namespace dorvex
