/*
 * Helpers for the start of the program. They read the command line lowercased, end the program
 * when the output has already been shown today, compute the automatic end time, and build the
 * day's file name and status panel texts.
 */
#include "output/Tagesstart.h"

#include "library/DatumText.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Kalendertage.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Runtime.h"

namespace dorvex {

QStringList Befehlszeile()
{
    QStringList argumente;
    for (const QString& a : platform::befehlsArgumente()) {
        // Blank arguments are dropped; the rest are trimmed and lowercased.
        const QString t = a.trimmed().toLower();
        if (!t.isEmpty())
            argumente.append(t);
    }
    return argumente;
}

bool SchalterGesetzt(const QStringList& befehlszeile, const QString& schalter)
{
    for (const QString& a : befehlszeile)
        if (a.compare(schalter, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void EinmalAmTagPruefen(const QStringList& befehlszeile)
{
    // Today's date in the same form as the stored date keys it is compared with.
    const QString heute = platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy"));
    bool beenden = false;
    library::Fehlerfalle::still([&] {
        if (library::IniLesen(library::ini::AusgabeHeuteNichtMehr) == heute)
            beenden = true;
    });
    // The first check ends the program whatever the command line holds; "/n" only skips the
    // once-a-day check below.
    if (beenden)
        platform::End(0);
    library::Fehlerfalle::still([&] {
        // Only the first 10 characters of LetzteAusgabe, its date part, are compared.
        if (platform::Val(library::IniLesen(library::ini::AusgabeNurEinmal)) != 0
            && !SchalterGesetzt(befehlszeile, QStringLiteral("/n"))
            && library::IniLesen(library::ini::LetzteAusgabe).left(10) == heute)
            beenden = true;
    });
    if (beenden)
        platform::End(0);
}

QDateTime AutoEndeZeitBerechnen(const QDateTime& start)
{
    // One hour stays when the key cannot be read; 1.5 hours give 5,400,000 milliseconds after
    // start.
    double stunden = 1;
    library::Fehlerfalle::still(
        [&] { stunden = platform::Val(library::IniLesen(library::ini::DorvexAutoEnde)); });
    return start.addMSecs(qint64(stunden * 3600 * 1000));
}

QString SpeicherDateiNameFuer(const QDate& tag)
{
    return QStringLiteral("Dorvex-") + platform::Format(tag, QStringLiteral("yyyymmdd")) + QStringLiteral(".txt");
}

QString DatumPanelText(const QDate& tag)
{
    return library::DatumFormatDeutsch(QStringLiteral(" dddd, d. mmmm yyyy"),
                                       platform::Format(tag, QStringLiteral("dd.mm.yyyy")))
           + QStringLiteral(", ") + QString::number(library::Kalenderwoche(tag)) + QStringLiteral(". Woche ");
}

QString ZeitPanelText(const QDateTime& zeit)
{
    return QLatin1Char(' ') + platform::Format(zeit, QStringLiteral("hh:nn")) + QLatin1Char(' ');
}

}  // namespace dorvex
