/*
 * Keeps the process-wide read-only flag with its reason and runs the network reservation of the
 * main program in an ini file of the program folder. NurLesenPruefen clears the flag and then sets
 * it from three sources: the "readonly" switch, write protection of the first "*.dat" file, and a
 * READONLY.TXT marker. The first reason given is the one that stays. NetzReservierung returns at
 * once when the flag is set, so a read-only start decided earlier means no reservation and no
 * prompt. Mode 1 reads the holder and writes its own entry under a file lock, and remembers what
 * it wrote in g_gemacht. Mode 0 later clears only that entry, and only while it still names this
 * user and the same time.
 */
#include "library/NurLesen.h"

#include "library/Benutzer.h"
#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/Ini.h"
#include "library/TageText.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <atomic>
#include <cmath>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace library {

namespace {

// The flag is read without the mutex; the reason beside it is changed only under g_grundMutex,
// together with the flag, in NurLesenSetzen.
std::atomic<bool> g_nurLesen{false};
QMutex g_grundMutex;
QString g_grund;
// Empty unless a test sets it; when set, it runs while the file lock is held.
std::function<void()> g_reservierungsSchritt;
// The reservation that this run made: its section and the time it wrote. Only that one
// is given up at the end.
struct Reservierung {
    QString abschnitt;
    QString seit;
};
// Set only when mode 1 writes an entry. Mode 0 takes it out with std::exchange, so a second
// release finds nothing and does nothing.
std::optional<Reservierung> g_gemacht;

// The "Seit" text written with this format is compared as a string at release, so release needs
// the exact text that was written, not an equal time.
const QString kZeitFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");

// The write protection of a file, as the attribute it stands for: the write permission
// of the class (owner, group, others) that the current user belongs to, so that it
// holds for an administrator too.
bool schreibgeschuetzt(const QString& pfad)
{
    // A file that cannot be stat'ed counts as not protected. For the owner, only the owner bit
    // decides; group and others bits are ignored.
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return false;
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) == 0;
    bool inGruppe = st.st_gid == ::getegid();
    if (!inGruppe) {
        gid_t gruppen[256];
        // getgroups returns -1 when it fails, for example with more than 256 groups; the loop is
        // then skipped and the others bit decides.
        const int anzahl = ::getgroups(256, gruppen);
        for (int i = 0; i < anzahl && !inGruppe; ++i)
            inGruppe = gruppen[i] == st.st_gid;
    }
    return (st.st_mode & (inGruppe ? S_IWGRP : S_IWOTH)) == 0;
}

// The number of minute boundaries from a to b.
qint64 minutenGrenzen(const QDateTime& a, const QDateTime& b)
{
    // Seconds are dropped, so 10:59:59 to 11:00:01 gives 1 and 11:00:00 to 11:00:59 gives 0; the
    // result is negative when b is before a.
    const auto minuteDesTages = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
    return a.date().daysTo(b.date()) * 1440 + minuteDesTages(b.time()) - minuteDesTages(a.time());
}

qint64 sekundenZwischen(const QDateTime& a, const QDateTime& b)
{
    // secsTo may be negative: day 1 at 23:00:00 to day 2 at 01:00:00 gives 86400 − 79200 = 7200.
    return a.date().daysTo(b.date()) * 86400 + a.time().secsTo(b.time());
}

QString lormaskDatei()
{
    return ProgrammOrdner() + QStringLiteral("/Lormask.ini");
}

}  // namespace

bool NurLesen()
{
    return g_nurLesen.load();
}

void NurLesenSetzen(bool wert, const QString& grund)
{
    // Flag and reason change under one lock, so NurLesenGrund never sees a new flag with an old
    // reason. Example: setting true with "A" and then with "B" keeps "A" until a false clears it.
    const QMutexLocker sperre(&g_grundMutex);
    if (!wert)
        g_grund.clear();
    else if (g_grund.isEmpty())
        g_grund = grund;
    g_nurLesen.store(wert);
}

QString NurLesenGrund()
{
    const QMutexLocker sperre(&g_grundMutex);
    return g_nurLesen.load() ? g_grund : QString();
}

void setReservierungsSchritt(std::function<void()> schritt)
{
    g_reservierungsSchritt = std::move(schritt);
}

void NurLesenPruefen()
{
    // Clearing first lets a repeated check start fresh, so the reason of this check is the one
    // kept.
    NurLesenSetzen(false);
    Fehlerfalle::still([] {
        if (platform::schalterGesetzt(QStringLiteral("readonly")))
            NurLesenSetzen(true, QStringLiteral("Das Programm wurde mit »readonly« schreibgeschützt gestartet."));
    });
    Fehlerfalle::still([] {
        // Only the first file by name is looked at.
        const QStringList dateien = QDir(ProgrammOrdner())
                                        .entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
        if (dateien.isEmpty())
            return;
        const QString erste = ProgrammOrdner() + QLatin1Char('/') + dateien.first();
        if (DateiExistiert(erste) && schreibgeschuetzt(erste))
            NurLesenSetzen(true, QStringLiteral("Die Datei »") + erste
                                     + QStringLiteral("« im Programmordner ist schreibgeschützt; das schaltet das "
                                                      "Speichern ab."));
    });

    QString marke;
    Fehlerfalle::still([&] {
        const QString eltern = platform::vorhandeneDatei(QStringLiteral("../READONLY.TXT"));
        if (DateiExistiert(eltern))
            marke = eltern;
        // The marker in the current folder is checked second and overrides the parent's, so its
        // text is the one shown when both exist.
        const QString hier = platform::vorhandeneDatei(QStringLiteral("READONLY.TXT"));
        if (DateiExistiert(hier))
            marke = hier;
    });
    // Without a marker nothing is shown; a flag set by the earlier checks stays.
    if (marke.isEmpty())
        return;
    NurLesenSetzen(true, QStringLiteral("Die Datei »") + QFileInfo(marke).absoluteFilePath()
                             + QStringLiteral("« schaltet das Speichern ab."));

    QString text;
    Fehlerfalle::still([&] {
        // Lines are joined with CR, "~" becomes CR LF, and trailing CRs are cut. A marker holding
        // only empty lines therefore sets the flag but shows no message.
        for (const QString& zeile : platform::dateiZeilenLesen(marke))
            text += zeile + QLatin1Char('\r');
    });
    text = TextErsetzen(text, QStringLiteral("~"), QStringLiteral("\r\n"));
    while (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.isEmpty())
        return;
    Fehlerfalle::still([] { TonAusgeben(QStringLiteral("#SystemExclamation")); });
    // Longer texts are cut to 600 characters plus "...".
    if (text.size() > 600)
        text = text.left(600) + QStringLiteral("...");
    platform::MsgBox(text, platform::vbInformation | platform::vbOKOnly, QStringLiteral("Dorvex, nur Leserechte"));
}

void NetzReservierung(int modus, const QString& name)
{
    if (NurLesen())
        return;
    QString zusatz = name;
    // GrossKleinSchreibung2 raises the first letter of each word without lowering the rest, so
    // "lager" and "Lager" give the same section.
    if (!zusatz.isEmpty())
        Fehlerfalle::still([&] { zusatz = GrossKleinSchreibung2(zusatz); });
    const QString abschnitt = QStringLiteral("UserJetzt_") + zusatz;
    const QString datei = lormaskDatei();

    bool aus = false;
    Fehlerfalle::still([&] {
        // The value is written back, so the key exists afterwards (as "0" when it was missing);
        // any value whose Val is not 0 turns the reservation off.
        const QString wert = IniLesen(datei, "Allgemein", "NoLormask", "0");
        IniSchreiben(datei, "Allgemein", "NoLormask", wert);
        aus = platform::Val(wert) != 0;
    });
    if (aus)
        return;

    if (modus == 0) {
        // The reservation is forgotten even when the section differs, so it is released at most
        // once.
        const std::optional<Reservierung> gemacht = std::exchange(g_gemacht, std::nullopt);
        if (!gemacht || gemacht->abschnitt != abschnitt)
            return;
        Fehlerfalle::still([&] {
            // Taken under the same lock as the reserve step, so the check and the clearing happen
            // without another station writing in between.
            platform::DateiSperre sperre(QFileInfo(platform::vorhandeneDatei(datei)).absoluteFilePath());
            // Taken over meanwhile (by another user once it had grown old), it is theirs.
            if (IniLesen(datei, abschnitt, "User", "") == BenutzerNameErmitteln()
                && IniLesen(datei, abschnitt, "Seit", "") == gemacht->seit)
                IniSchreiben(datei, abschnitt, "User", "");
        });
        return;
    }
    // Modes other than 0 and 1 do nothing.
    if (modus != 1)
        return;
    // The automatic print run saves nothing: it asks where another user holds the
    // program, but makes no reservation, which it would give up under a copy that the
    // user has open on another station.
    const bool reservieren = !platform::automatischerDruckLauf();

    // Asked before the lock is taken: the name may need the user's answer.
    const QString ich = BenutzerNameErmitteln();
    const QDateTime jetzt = platform::jetzt();
    QString inhaber;
    QDateTime seit;
    Fehlerfalle::still([&] {
        // Reading and taking the reservation is one step for all PCs sharing the file.
        platform::DateiSperre sperre(QFileInfo(platform::vorhandeneDatei(datei)).absoluteFilePath());
        inhaber = IniLesen(datei, abschnitt, "User", "");
        // A missing or unreadable time becomes 1970 and so counts as void. Example: "Seit" 08:00
        // and now 13:00 is 300/60 = 5, not more than 5, so it is still held; at 13:01 it is 301
        // minutes and void.
        seit = platform::datumLesen(IniLesen(datei, abschnitt, "Seit", ""))
                   .value_or(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
        // A reservation older than 5 hours, or dated more than 5 hours ahead, is void.
        if (std::abs(static_cast<double>(minutenGrenzen(seit, jetzt))) / 60 > 5)
            inhaber.clear();
        // An entry in the user's own name counts as free, so the user takes it again and "Seit" is
        // refreshed.
        if (inhaber == ich)
            inhaber.clear();
        if (g_reservierungsSchritt)
            g_reservierungsSchritt();
        // In the print run nothing is written and g_gemacht stays empty, so mode 0 later releases
        // nothing.
        if (inhaber.isEmpty() && reservieren) {
            const QString zeit = platform::Format(jetzt, kZeitFormat);
            IniSchreiben(datei, abschnitt, "User", ich);
            IniSchreiben(datei, abschnitt, "Seit", zeit);
            g_gemacht = Reservierung{abschnitt, zeit};
        }
    });
    // The program is free (or the user's own), so the run starts with no prompt.
    if (inhaber.isEmpty())
        return;

    QString meldung = QStringLiteral("Dorvex");
    if (!zusatz.isEmpty())
        meldung += QStringLiteral(" (") + zusatz + QStringLiteral(")");
    // The time held is counted in seconds from "Seit" to now, which is the unit SekundenAlsText
    // expects.
    meldung += QStringLiteral(" wird seit ") + SekundenAlsText(static_cast<double>(sekundenZwischen(seit, jetzt)))
               + QStringLiteral(" von ") + inhaber + QStringLiteral(" genutzt.")
               + QStringLiteral("~~Wählen Sie bitte ...")
               + QStringLiteral("~~OK, um das Programm schreibgeschützt zu öffnen.")
               + QStringLiteral("~~Abbrechen, um das Programm nicht zu starten.~");
    Fehlerfalle::still([] { TonAusgeben(QStringLiteral("#SystemHand")); });
    const int antwort = platform::MsgBox(
        TextErsetzen(meldung, QStringLiteral("~"), QStringLiteral("\r\n")),
        platform::vbOKCancel | platform::vbCritical | platform::vbMsgBoxHelpButton,
        QStringLiteral("Dorvex Datei-Reservierung"), HilfeDateiSuchen(hilfe::Datei), hilfe::DateiReservierung);
    // Set whatever the answer is. On Cancel the program ends right after, and on OK it goes on
    // read-only.
    NurLesenSetzen(true, QStringLiteral("Dorvex wird von ") + inhaber
                             + QStringLiteral(" genutzt; das Programm wurde deshalb schreibgeschützt geöffnet."));
    if (antwort == platform::vbCancel)
        platform::End(0);
}

}  // namespace library
