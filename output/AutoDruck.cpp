#include "output/AutoDruck.h"

#include "library/DatumText.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Runtime.h"

#include <QCoreApplication>

namespace dorvex {

namespace {

using library::Fehlerfalle;

QString datumText(const QDate& d)
{
    return platform::Format(d, QStringLiteral("dd.mm.yyyy"));
}

}  // namespace

QString AutoDruckTagText(const QDate& tag)
{
    return platform::Format(tag, QStringLiteral("dd")) + QLatin1Char(' ')
           + library::TagMonatName(platform::Weekday(tag), QStringLiteral("wt"));
}

bool AutoDruckTag(const QString& liste, const QDate& tag)
{
    const QString tagText = AutoDruckTagText(tag).toLower();
    QString rest = liste + QLatin1Char(',');
    bool treffer = false;
    for (qsizetype komma = rest.indexOf(QLatin1Char(',')); komma >= 0; komma = rest.indexOf(QLatin1Char(','))) {
        QString eintrag = platform::Trim(rest.left(komma));
        rest = rest.mid(komma + 1);
        const double zahl = platform::Val(eintrag);
        if (zahl > 0)
            eintrag = platform::Format(zahl, QStringLiteral("00"));
        if (!eintrag.isEmpty() && tagText.contains(eintrag.toLower()))
            treffer = true;
    }
    return treffer;
}

bool AutoDruckPruefen(const std::function<void(const QString&)>& status)
{
    platform::SanduhrWache sanduhr;
    const QDate heute = platform::heute();
    bool druckTag = false;
    Fehlerfalle::still([&] {
        druckTag = AutoDruckTag(library::IniLesen(library::ini::TerminAutoPrint2), heute);
    });
    if (!druckTag)
        return false;

    QString zuletzt = datumText(heute);
    Fehlerfalle::still([&] {
        zuletzt = library::IniLesen(library::ini::AutoPrintZuletzt);
        // A value that is no date stands for today: no print on this start.
        if (!platform::IsDate(zuletzt))
            zuletzt = datumText(heute);
    });
    if (zuletzt == datumText(heute))
        return false;
    // A printout refused today (no place for its PDF, no printer) is not tried again today.
    bool gescheitert = false;
    Fehlerfalle::still([&] {
        gescheitert = library::IniLesen(library::ini::AutoPrintGescheitert) == datumText(heute);
    });
    if (gescheitert)
        return false;

    Fehlerfalle::still([&] {
        if (status)
            status(QStringLiteral("Auto-Print läuft..."));
    });
    // The day is noted by the printout once it has printed, never before.
    Fehlerfalle::still([] { QCoreApplication::processEvents(); });
    // Started by itself: the printout's windows leave the keyboard with the user.
    Fehlerfalle::still([] {
        platform::familienProgrammStarten(QStringLiteral("Kalvomir"), {QStringLiteral("/autoprint")}, {}, true);
    });
    return true;
}

}  // namespace dorvex
