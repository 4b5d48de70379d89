/*
 * Loads Tessubar's copy of the appointment file and builds one day's list of timed appointments
 * from it. OnlineTermineLaden either takes a version that AnderswoGespeichert's look has already
 * read or reads the file itself, passes it through the version gate, records its stand in m_wache
 * and rolls the records forward. TagesTermineSuchen then filters ListeTermine for bezDatum into
 * ListeHeute. The load and the look share m_leerGemeldet, so an empty file is told once until a
 * load reads a version again; m_datentraegerGemeldet does the same for a missing disk within the
 * load.
 */
#include "companions/tessubar/Terminsuche.h"

#include "library/DatumText.h"
#include "library/FehlerMelden.h"
#include "library/Fehlerfalle.h"
#include "library/Ton.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dateiort.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/Sortierung.h"
#include "store/DatenPfade.h"
#include "store/DatumIntervall.h"
#include "store/Fortschreiben.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <cmath>
#include <optional>
#include <utility>

namespace tessubar {

namespace {

const QString kLadeFehler = QStringLiteral("Es ist ein Fehler beim Laden der Termine aufgetreten.");
const QString kNichtGeladen = QStringLiteral("Die Termine wurden nicht geladen.");

// The version gate reads the four characters from column 12 of the header, times 100:
// "99.0" gives 9900, "3.61" 361.
double versionsWert(const QString& kopf)
{
    const double v = platform::Val(platform::Mid(kopf, 12, 4)) * 100;
    return std::round(v * 1e6) / 1e6;  // 3.61 * 100 is 361, not a hair below
}

// The date reached from the date by the interval, as DatumPlusIntervall computes it.
QDate plusIntervall(QString intervall, const QString& datumText)
{
    // Copies are handed on, so the caller's texts stay as they are whatever DatumPlusIntervall
    // does with its arguments; only the date part of the result is kept.
    QString datum = datumText;
    return platform::CDate(store::DatumPlusIntervall(intervall, datum)).date();
}

}  // namespace

QString UhrzeitCode(const QString& text)
{
    QString ziffern;
    // Only the first five characters count. "09:30 Zahnarzt" yields the digits "0930"; a time
    // later in the message is never seen.
    for (const QChar c : QStringView(text).left(5)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ziffern.append(c);
    }
    // A text whose first five characters hold no digit at all is untimed.
    if (ziffern.isEmpty())
        return QStringLiteral("----");
    // Four characters, the missing ones filled with zeros behind: "930" becomes "9300".
    const QString vier = (ziffern.left(4) + QStringLiteral("0000")).left(4);
    const int stunden = vier.left(2).toInt();
    const int minuten = vier.mid(2, 2).toInt();
    // Minutes become hundredths of an hour: 09:30 gives 900 + 30*100/60 = 950, and 14:20 gives
    // 1400 + 33.33, rounded to 1433. Digits such as "930" read as hour 93 and fail the range check
    // below.
    const long code = std::lround(stunden * 100 + minuten * 100.0 / 60.0);
    // Compared as a number: a five-digit code (hour 99) is no time either.
    if (code < 0 || code >= 2400)
        return QStringLiteral("----");
    // Zero-padded to four digits, so that sorting the items as text sorts them by time: 950
    // becomes "0950".
    return QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'));
}

void Terminsuche::OnlineTermineLaden(const store::TerminDateiBefund* andere)
{
    // Held in an optional so the hourglass can be dropped before any dialog is shown, and
    // otherwise lasts to the end of the load.
    std::optional<platform::SanduhrWache> sanduhr;
    sanduhr.emplace();
    library::Fehlerfalle falle(kLadeFehler);
    falle.schritt([this] {
        if (statusAnzeigen)
            statusAnzeigen(QStringLiteral("Lese Termine..."));
    });
    // The due list starts anew with every load, including one that ends early below.
    Liste.clear();

    // Where the data folder's disk may not be there, what lies in the folder is not the
    // appointments, and a file missing there is no fault of the program.
    if (const std::optional<platform::Abweisung> fehlt = store::DatentraegerAbweisung()) {
        ListeTermine.clear();
        // The file that comes back with the disk counts as a new one: the next look loads it.
        m_wache.setzen({});
        // The same text as last time is not told again; the list stays empty silently on every
        // tick until the folder is found.
        if (fehlt->text() == m_datentraegerGemeldet)
            return;
        m_datentraegerGemeldet = fehlt->text();
        sanduhr.reset();
        library::AbweisungZeigen(kNichtGeladen, *fehlt, QStringLiteral("Termine laden"),
                                 QStringLiteral("Tessubar erinnert an keine Termine, bis der Datenträger wieder da "
                                                "ist; dann liest es sie von selbst."));
        return;
    }
    // Found again: a later loss of the disk is told once more.
    m_datentraegerGemeldet.clear();
    store::TerminDateiInhalt inhalt;
    store::TerminDateiStand stand;
    // The version a look read is used as it is, with no second read of the file.
    if (andere) {
        inhalt = andere->inhalt;
        stand = andere->stand;
    } else if (!falle.schritt([&] { inhalt = store::TerminDateiLesen(store::TerminDatei(), &stand); },
                              kNichtGeladen)) {
        // A failed read leaves no records, and the watch still takes whatever stand the read
        // reached.
        ListeTermine.clear();
        m_wache.setzen(stand);
        return;
    }
    m_wache.setzen(stand);
    if (inhalt.leer) {
        // No version: the records read before stay.
        sanduhr.reset();
        leereDateiMelden();
    } else {
        m_leerGemeldet = false;
        // E.g. "3.61" gives 361 and is stopped as the old layout, "4.00" gives 400 and loads,
        // "3.80" gives 380 and loads nothing; a header with no number there gives 0 and loads.
        const double v = versionsWert(inhalt.kopf);
        if (v >= 100 && v <= 361) {
            sanduhr.reset();
            library::TonAusgeben(QStringLiteral("#SystemExclamation"));
            platform::MsgBox(QStringLiteral("Die Termine stammen von einer älteren Version. "
                                            "Bitte zuerst das Programm Kalvomir starten."),
                             platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Alte Termine"));
            platform::End(0);
        }
        // Versions between those of the old layout and the current one load nothing.
        ListeTermine.clear();
        if (v >= 400 || v < 1)
            ListeTermine = std::move(inhalt.saetze);
    }

    // Runs also after an empty file, so the kept records are rolled forward too.
    falle.schritt([this] { OnlineZyklenFortschreiben(); });
}

void Terminsuche::leereDateiMelden()
{
    // Returns the old flag while setting it: only the first call after a load that read a version
    // shows the notice.
    if (std::exchange(m_leerGemeldet, true))
        return;
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    platform::Hinweis(QStringLiteral("Die Termindatei »") + platform::vorhandeneDatei(store::TerminDatei())
                          + QStringLiteral("« ist leer: ein anderes Programm hat ihren Inhalt gelöscht. Tessubar ")
                          + (ListeTermine.isEmpty() ? QStringLiteral("erinnert an keine Termine, bis wieder Termine "
                                                                     "in der Datei stehen.")
                                                    : QStringLiteral("erinnert weiter an die Termine, die es zuletzt "
                                                                     "gelesen hat, bis wieder Termine in der Datei "
                                                                     "stehen.")),
                      platform::vbExclamation, QStringLiteral("Termine laden"));
}

store::TerminDateiBefund Terminsuche::AnderswoGespeichert()
{
    using Art = store::TerminDateiBefund::Art;
    // Returns the finding unchanged; the caller decides whether to load from it.
    store::TerminDateiBefund befund = m_wache.blicken(store::TerminDatei());
    if (befund.art == Art::Leer) {
        leereDateiMelden();
    } else if (befund.art == Art::NichtLesbar) {
        library::TonAusgeben(QStringLiteral("#SystemExclamation"));
        platform::Hinweis(QStringLiteral("Tessubar kann die Termindatei jetzt nicht lesen: ")
                              + (befund.grund ? befund.grund->text() : QString())
                              + QStringLiteral("\r\n\r\nTessubar erinnert weiter an die Termine, die es zuletzt "
                                               "gelesen hat."),
                          platform::vbExclamation, QStringLiteral("Termine laden"));
    }
    return befund;
}

void Terminsuche::OnlineZyklenFortschreiben()
{
    const platform::SanduhrWache sanduhr;
    // Nothing to roll; the hourglass still shows briefly.
    if (ListeTermine.isEmpty())
        return;
    store::ZyklenFortschreiben(ListeTermine, store::Fortschreibung::Erinnerung());
}

void Terminsuche::TagesTermineSuchen()
{
    const QString text = bezDatum;
    const auto tagZeit = platform::datumLesen(text);
    // An unreadable scan day leaves ListeHeute as it was.
    if (!tagZeit) {
        library::TonAusgeben(QStringLiteral("#SystemExclamation"));
        platform::MsgBox(QStringLiteral("»") + text + QStringLiteral("« ist kein gültiges Datum."),
                         platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Terminsuche"));
        return;
    }
    const QDate tag = tagZeit->date();
    const platform::SanduhrWache sanduhr;
    ListeHeute.clear();

    const QDate heute = platform::heute();
    QStringList gefunden;
    for (const QString& satz : std::as_const(ListeTermine)) {
        const QString meldung = platform::Trim(store::SatzMeldung(satz));
        const QString code = UhrzeitCode(meldung);
        // Skipped: messages without a time code, those starting with '@' and those containing
        // seven dashes.
        if (code == QLatin1String("----") || meldung.startsWith(QLatin1Char('@'))
            || meldung.contains(QLatin1String("-------")))
            continue;
        // A record without a valid date is never due.
        const auto datum = store::SatzDatum(satz);
        if (!datum)
            continue;
        const QString datumText = platform::Format(*datum, QStringLiteral("dd.mm.yyyy"));
        QDate von = *datum, bis = *datum;
        if (!nurAmTermin) {
            try {
                // Without the one-day setting, the window reaches back by the four characters from
                // column 9 and forward by the four from column 13 of the record.
                von = plusIntervall(QStringLiteral("-") + platform::Trim(platform::Mid(satz, 9, 4)), datumText);
                bis = plusIntervall(platform::Trim(platform::Mid(satz, 13, 4)), datumText);
            } catch (const platform::LaufzeitFehler&) {
                continue;  // a window beyond the calendar's years covers no day
            }
        }
        if (tag < von || tag > bis)
            continue;
        // The four-digit time code leads each item, so the alphabetic sort below orders by time,
        // then by date text. The marker is '*' when the appointment's own date is today, otherwise
        // ':'.
        gefunden.append(code + QLatin1Char(' ') + datumText + QStringLiteral(" (")
                        + library::TagMonatName(platform::Weekday(*datum), QStringLiteral("WT2")) + QLatin1Char(')')
                        + (*datum == heute ? QLatin1Char('*') : QLatin1Char(':')) + QLatin1Char(' ') + meldung);
    }
    ListeHeute = platform::alphabetischSortiert(gefunden);
}

}  // namespace tessubar
