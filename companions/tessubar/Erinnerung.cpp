/*
 * Does the reminder's minute work. ZeitTick first reads the signal key, then looks at most every
 * 30 seconds for another station's save. It then builds the date and time texts and reloads
 * today's appointments on a new day or after such a save. Finally it moves due appointments into
 * the shown list and sets title and status. bezDatum holds the loaded day, and empty forces a full
 * load. ListeHeute holds what is still to come, each entry a four-character time code, one
 * separator and the text. Liste holds what was shown, and m_gemeldet holds the moved entries
 * whole.
 */
#include "companions/tessubar/Erinnerung.h"

#include "library/DatumText.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Kalendertage.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"

#include <algorithm>

namespace tessubar {

using library::Fehlerfalle;

namespace {

// How often the file is looked at for another station's save.
constexpr int kBlickSekunden = 30;

}  // namespace

QString Warngrenze(const QDateTime& jetzt, int minuten)
{
    const QTime zeit = jetzt.time();
    // The shifted minute of the day is clamped, so the window never wraps past midnight: at 23:50
    // with 15 minutes, 1445 becomes 1439, "23:59"; at 00:05 with −10, −5 becomes 0, "00:00".
    const int minute = std::clamp(zeit.hour() * 60 + zeit.minute() + minuten, 0, 23 * 60 + 59);
    return UhrzeitCode(QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0')));
}

void Erinnerung::ZeitTick()
{
    signalPruefen();
    const store::TerminDateiBefund befund = blickWennFaellig(platform::jetzt());
    const QDate heute = platform::heute();
    const QString heuteText = platform::Format(heute, QStringLiteral("dd.mm.yyyy"));
    Fehlerfalle::still([&] {
        panelDatum = library::DatumFormatDeutsch(QStringLiteral(" dddd, d. mmmm yyyy"), heuteText) + QStringLiteral(", ")
                     + QString::number(library::Kalenderwoche(heute)) + QStringLiteral(". Woche ");
    });
    Fehlerfalle::still([this] { panelZeit = platform::Format(platform::jetzt(), QStringLiteral(" hh:mm ")); });
    termineAuffrischen(heuteText, befund);
    // The time is read again after loading, which may have taken a while.
    const QDateTime jetzt = platform::jetzt();
    faelligeMelden(jetzt);
    anzeigeSetzen(jetzt);
}

void Erinnerung::signalPruefen()
{
    Fehlerfalle::still([this] {
        if (platform::Val(library::IniLesen(library::ini::OLneu)) == 0)
            return;
        // The key is reset and bezDatum emptied, so the same tick reloads fully as on a new day
        // and clears m_gemeldet.
        library::IniSchreiben(library::ini::OLneu, "0");
        bezDatum.clear();
    });
}

store::TerminDateiBefund Erinnerung::blickWennFaellig(const QDateTime& jetzt)
{
    // The file as another station saved it shows within a minute.
    store::TerminDateiBefund befund;
    // There is no look while a full load is pending or within 30 seconds of the last one: looked
    // at 10:00:00, skipped at 10:00:29, looked again at 10:00:30. A last look in the future, with
    // the clock set back, does not block.
    if (bezDatum.isEmpty()
        || (m_letzterBlick.isValid() && m_letzterBlick <= jetzt && m_letzterBlick.secsTo(jetzt) < kBlickSekunden))
        return befund;
    // Set before the look, so a failing look also waits 30 seconds.
    m_letzterBlick = jetzt;
    Fehlerfalle::still([&] { befund = AnderswoGespeichert(); });
    return befund;
}

void Erinnerung::termineAuffrischen(const QString& heuteText, const store::TerminDateiBefund& befund)
{
    const bool andere = befund.art == store::TerminDateiBefund::Art::Andere;
    Fehlerfalle::still([&] {
        if (heuteText != bezDatum) {
            bezDatum = heuteText;
            m_gemeldet.clear();
            OnlineTermineLaden();
            TagesTermineSuchen();
        } else if (andere) {
            // Another station's save changes what is still to come today; what was shown
            // stays in the list, and nothing rings twice.
            const QStringList gezeigt = Liste;
            OnlineTermineLaden(&befund);
            TagesTermineSuchen();
            Liste = gezeigt;
            // Only identical entries are dropped, since m_gemeldet keeps them with their code: an
            // appointment moved to another time rings again.
            ListeHeute.removeIf([this](const QString& eintrag) { return m_gemeldet.contains(eintrag); });
        }
    });
}

void Erinnerung::faelligeMelden(const QDateTime& jetzt)
{
    Fehlerfalle::still([&] {
        const QString hi = Warngrenze(jetzt, warnFrueher);
        const QString lo = Warngrenze(jetzt, -warnSpaeter);
        bool neu = false;
        for (qsizetype i = 0; i < ListeHeute.size();) {
            const QString code = ListeHeute[i].left(4);
            // The four-character codes are compared as text against both limits, inclusively.
            if (lo <= code && code <= hi) {
                // mid(5) drops the code and its separator.
                Liste.append(ListeHeute[i].mid(5));
                m_gemeldet.insert(ListeHeute.takeAt(i));
                neu = true;
            } else {
                // The index advances only when nothing was taken, since takeAt shifts the rest
                // down.
                ++i;
            }
        }
        // However many are due, the alarm starts at most once per tick, and only where one is set.
        if (neu && alarmStarten)
            alarmStarten();
    });
}

void Erinnerung::anzeigeSetzen(const QDateTime& jetzt)
{
    Fehlerfalle::still([&] {
        const qsizetype n = Liste.size();
        titel = n > 0 ? QStringLiteral("Dorvex Online ") + platform::Format(jetzt, QStringLiteral("hh:mm"))
                            + QStringLiteral(", ") + QString::number(n) + QStringLiteral(" Meldung")
                            + (n > 1 ? QStringLiteral("en") : QString())
                      : QStringLiteral("Dorvex Online - keine Meldungen");
    });
    Fehlerfalle::still([this] {
        const qsizetype m = ListeHeute.size();
        panelStatus = m == 0   ? QStringLiteral("Keine Termine mehr.")
                      : m == 1 ? QStringLiteral("Noch 1 Termin.")
                               : QStringLiteral("Noch ") + QString::number(m) + QStringLiteral(" Termine.");
    });
}

}  // namespace tessubar
