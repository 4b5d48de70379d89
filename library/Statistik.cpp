/*
 * Keeps start statistics in ini keys. StartStatistik, at start, raises the start counter, writes
 * the first start date while none is stored, and writes the last start time. LaufzeitStatistik
 * adds the minutes from that stored last start to now, so it counts the run only when
 * StartStatistik wrote the time in the same run; it also writes the folder and the version.
 * StatistikAnzeigen reads the same keys back and turns the totals and the per-day averages into
 * text.
 */
#include "library/Statistik.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/TageText.h"
#include "library/Text.h"
#include "library/Version.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"

namespace library {

namespace {

// Used both to write StatStartLast and, through datumLesen, to read it back in LaufzeitStatistik.
const QString kZeitFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
const QString kKeineDaten = QStringLiteral("Sorry, aber keine Datengrundlage vorhanden.");

// The number of minute boundaries from a to b.
qint64 minutenGrenzen(const QDateTime& a, const QDateTime& b)
{
    const auto minuteDesTages = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
    // Seconds are dropped: 08:00:30 to 08:59:10 counts 59 minutes, and 08:00:59 to 08:01:00 counts
    // 1.
    return a.date().daysTo(b.date()) * 1440 + minuteDesTages(b.time()) - minuteDesTages(a.time());
}

}  // namespace

void StartStatistik()
{
    using library::Fehlerfalle;
    const QDateTime jetzt = platform::jetzt();
    // The counter is read, raised by one and written back.
    Fehlerfalle::still([] { IniSchreiben(ini::StatStarts, platform::Val(IniLesen(ini::StatStarts)) + 1); });
    Fehlerfalle::still([&] {
        // Written only while the stored value is not a date, so once set the first start date
        // stays.
        if (!platform::IsDate(IniLesen(ini::StatStartFirst)))
            IniSchreiben(ini::StatStartFirst, platform::Format(jetzt, QStringLiteral("dd.mm.yyyy")));
    });
    Fehlerfalle::still([&] { IniSchreiben(ini::StatStartLast, platform::Format(jetzt, kZeitFormat)); });
    // The result is not used here.
    Fehlerfalle::still([] { VersionText(); });
}

void LaufzeitStatistik()
{
    const QDateTime jetzt = platform::jetzt();
    // A missing key reads as the current time because of the default given to IniLesen, and an
    // unreadable one falls back to it too; either way the run adds 0 minutes.
    QDateTime letzter = jetzt;
    Fehlerfalle::still([&] {
        letzter = platform::datumLesen(IniLesen(ini::StatStartLast, platform::Format(jetzt, kZeitFormat)))
                      .value_or(jetzt);
    });
    const qint64 minuten = minutenGrenzen(letzter, jetzt);
    Fehlerfalle::still([&] {
        // Run time is stored in minutes; StatistikAnzeigen multiplies it by 60 for
        // SekundenAlsText.
        IniSchreiben(ini::StatRunMinutes, platform::Val(IniLesen(ini::StatRunMinutes)) + static_cast<double>(minuten));
    });
    // The folder keeps its case: the family starts its programs from it.
    Fehlerfalle::still([] { IniSchreiben(ini::Dir, ProgrammOrdner()); });
    Fehlerfalle::still([] {
        const QString version = ProgrammVersion.isEmpty() ? VersionText() : ProgrammVersion;
        IniSchreiben(ini::Ver, version);
        // The second key holds the same version with "32" in front.
        IniSchreiben(ini::VerBit, QStringLiteral("32") + version);
    });
}

QString StatistikAnzeigen(int modus)
{
    QString ergebnis;
    Fehlerfalle::still([&] {
        const QString erster = IniLesen(ini::StatStartFirst);
        // With no first start date, the result stays empty and the caller gets kKeineDaten.
        if (erster.isEmpty())
            return;
        const double starts = platform::Val(IniLesen(ini::StatStarts));
        const double sekunden = platform::Val(IniLesen(ini::StatRunMinutes)) * 60;
        qint64 tage = 0;
        if (const auto datum = platform::datumLesen(erster))
            tage = datum->date().daysTo(platform::heute());
        // On the day of the first start the per-day figures are formed from 0.
        const double startsProTag = tage != 0 ? starts / static_cast<double>(tage) : 0;
        const double sekundenProTag = tage != 0 ? sekunden / static_cast<double>(tage) : 0;
        const QString anzahl = platform::Format(starts, QStringLiteral("#,##0"));
        switch (modus) {
        case 1:
            ergebnis = anzahl + QStringLiteral(" Ausrufe und ") + SekundenAlsText(sekunden) + QStringLiteral(" Laufzeit.");
            break;
        case 2:
            ergebnis = ZahlKurz(startsProTag) + QStringLiteral("Starts pro Tag und ") + SekundenAlsText(sekundenProTag)
                       + QStringLiteral(" pro Tag.");
            break;
        default:
            ergebnis = QStringLiteral("Seit dem ") + erster + QStringLiteral(" wurde das Programm auf diesem Rechner ")
                       + anzahl + QStringLiteral(" mal gestartet und ") + QStringLiteral("lief dabei ")
                       + SekundenAlsText(sekunden) + QStringLiteral(".") + QStringLiteral("\r\n")
                       + QStringLiteral("~Das entspricht durchschnittlich ") + ZahlKurz(startsProTag)
                       + QStringLiteral("Starts pro Tag und ") + SekundenAlsText(sekundenProTag)
                       + QStringLiteral(" pro Tag.");
            break;
        }
        ergebnis = TextErsetzen(ergebnis, QStringLiteral("~"), QStringLiteral("\r\n"));
    });
    return ergebnis.isEmpty() ? kKeineDaten : ergebnis;
}

}  // namespace library
