// The main window's load and save of the appointment file: the record list's steps
// in order, under the hourglass, and what the user is told between them.

#include "mainwin/Main.h"

#include "library/Dateien.h"
#include "library/FehlerMelden.h"
#include "library/NurLesen.h"
#include "library/Ton.h"
#include "mainwin/Termine.h"
#include "platform/Befehlszeile.h"
#include "platform/Bildschirm.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/AltesFormat.h"
#include "store/DatenPfade.h"
#include "store/TerminDatei.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

namespace kalvomir {

namespace {

const QString kTermineLaden = QStringLiteral("Termine laden");

// At most this many invalid records are named in the report after the load.
constexpr int kUngueltigGenannt = 10;

// The title of the messages about the file's version.
QString versionsTitel(double version)
{
    return QStringLiteral("Dorvex ") + platform::Format(version / 100, QStringLiteral("0.00"));
}

// A message of the load. The automatic printout, which nobody may be there to answer,
// shows it without waiting and prints on.
void ladenMelden(const QString& text, int stil, const QString& titel)
{
    if (platform::automatischerDruckLauf())
        platform::Hinweis(text, stil, titel);
    else
        platform::MsgBox(text, stil | platform::vbOKOnly, titel);
}

void fremdeDateiMelden(const QString& kopie)
{
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    library::TonAusgeben(QStringLiteral("#SystemHand"));
    ladenMelden(store::FremdeDateiText(datei) + QStringLiteral("\r\n\r\n")
                    + (kopie.isEmpty() ? QStringLiteral("Eine Kopie konnte nicht angelegt werden.")
                                       : QStringLiteral("Eine Kopie liegt unter »") + kopie + QStringLiteral("«."))
                    + QStringLiteral("\r\n\r\nKalvomir arbeitet jetzt nur mit Leserechten, damit nichts die Datei "
                                     "ersetzt."),
                platform::vbCritical, kTermineLaden);
}

// "No" ends the program. The automatic printout, which saves nothing, asks nothing and
// goes on as with "Yes": the next start by hand asks.
void dosVersionFragen(double version)
{
    if (platform::automatischerDruckLauf())
        return;
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    const int antwort = platform::MsgBox(
        QStringLiteral("Oh, die Termine stammen aus einer ziemlich alten DOS-Version. Wenden Sie sich bitte an "
                       "den Programmautor, wenn die alten Termine konvertiert werden sollen. Soll eine neue "
                       "(leere) Terminliste erstellt werden?"),
        platform::vbYesNo | platform::vbExclamation, versionsTitel(version));
    if (antwort == platform::vbNo)
        platform::End();
}

void abgewiesenMelden(const QString& zeile, double version)
{
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    ladenMelden(QStringLiteral("Der Termin »") + store::AltesFormatDatum(zeile) + QLatin1Char(' ')
                    + store::AltesFormatMeldungsText(zeile)
                    + QStringLiteral("« enthält ein ungültiges Datum und wird nicht übernommen!"),
                platform::vbExclamation, versionsTitel(version));
}

void ungueltigeMelden(const QStringList& ungueltig)
{
    if (ungueltig.isEmpty())
        return;
    QString text = QStringLiteral("Diese Termine haben kein gültiges Datum. Sie bleiben unverändert in der Liste, "
                                  "werden aber weder fortgeschrieben noch archiviert:\r\n");
    for (qsizetype i = 0; i < ungueltig.size() && i < kUngueltigGenannt; ++i) {
        const QString& satz = ungueltig[i];
        text += QStringLiteral("\r\n»") + (satz.isEmpty() ? QStringLiteral("(leere Zeile)") : satz.left(70))
                + QStringLiteral("«");
    }
    if (ungueltig.size() > kUngueltigGenannt)
        text += QStringLiteral("\r\nund ") + QString::number(ungueltig.size() - kUngueltigGenannt)
                + QStringLiteral(" weitere.");
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    ladenMelden(text, platform::vbExclamation, kTermineLaden);
}

// `bei` is the file the save failed on (the appointment file, its backup, its lock),
// or a sentence that says why.
void speicherFehlerMelden(int fehler, const QString& bei)
{
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    QString grund = QStringLiteral(". ");
    if (platform::zusatzInWorten(bei))
        grund = QStringLiteral(": ") + bei + QLatin1Char(' ');
    else if (fehler == platform::ErrZugriffVerweigert)
        grund = QStringLiteral(": Für ")
                + (bei.isEmpty() || bei == datei ? QStringLiteral("die Termindatei")
                                                  : QStringLiteral("die Datei »") + bei + QStringLiteral("«"))
                + QStringLiteral(" oder ihren Ordner fehlen die Schreibrechte. ");
    else if (fehler == platform::ErrDatentraegerVoll)
        grund = QStringLiteral(". Der Datenträger ist voll. ");
    platform::MsgBox(QStringLiteral("Die Termine wurden nicht gespeichert") + grund + QStringLiteral("Die Termindatei »")
                         + datei + QStringLiteral("« ist unverändert geblieben."),
                     platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Termine speichern"));
}

// A save where the data folder's disk or share may not be there writes nothing, whatever
// lies in the folder now.
void datentraegerFehltMelden(const QString& fehlt)
{
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    platform::MsgBox(QStringLiteral("Die Termine wurden nicht gespeichert: ") + fehlt
                         + QStringLiteral("\r\n\r\nIhre Änderungen bleiben in diesem Fenster; speichern Sie noch "
                                          "einmal, sobald der Datenträger wieder da ist."),
                     platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Termine speichern"));
}

// A read-only run writes nothing at a save, and says why each time it is asked to.
void nurLesenMelden()
{
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    QString grund = library::NurLesenGrund();
    if (grund.isEmpty())
        grund = QStringLiteral("Kalvomir wurde schreibgeschützt geöffnet.");
    platform::MsgBox(QStringLiteral("Die Termine werden nicht gespeichert: Kalvomir arbeitet nur mit "
                                    "Leserechten.\r\n\r\n")
                         + grund + QStringLiteral("\r\n\r\nDie Termindatei »") + datei
                         + QStringLiteral("« bleibt, wie sie ist."),
                     platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Termine speichern"));
}

}  // namespace

bool Main::fremdeFassungFragen(const store::TerminDateiStand& bekannt, const store::TerminDateiStand& jetzt,
                               bool gespeichert)
{
    if (const QString fehlt = store::DatentraegerFehlt(); !fehlt.isEmpty()) {
        datentraegerFehltMelden(fehlt);
        return false;
    }
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    const QString sicherung = library::SicherungsDatei(datei);
    const QString seit = gespeichert ? QStringLiteral("seit dem letzten Speichern") : QStringLiteral("seit dem Laden");
    // A load that could not read the file knows no version of it to compare with.
    const bool nichtGelesen = !gespeichert && bekannt.vorhanden && bekannt.knoten == 0;
    const bool verschwunden = bekannt.vorhanden && !jetzt.vorhanden;
    const bool selbeDatei = bekannt.knoten != 0 && bekannt.geraet == jetzt.geraet && bekannt.knoten == jetzt.knoten;
    QString name = QStringLiteral("Die Termindatei »") + datei + QStringLiteral("«");
    if (const QFileInfo info(datei); info.isSymLink())
        name += QStringLiteral(" (eine Verknüpfung auf »") + info.symLinkTarget() + QStringLiteral("«)");
    QString text;
    if (verschwunden) {
        // Moved aside (a year's file put away), renamed or deleted: a save would start a
        // new file there, apart from the one that holds the appointments so far.
        text = name + QStringLiteral(" gibt es ") + seit
               + QStringLiteral(" nicht mehr: sie wurde verschoben, umbenannt oder gelöscht.\r\n\r\nMit »Ja« wird "
                                "an ihrer Stelle eine neue Termindatei mit den Terminen dieses Fensters geschrieben. "
                                "Die bisherige Datei bleibt, wo sie jetzt liegt, unverändert; was dort hinzukommt, "
                                "fehlt in der neuen Datei.\r\n\r\nMit »Nein« wird nichts gespeichert und an ihrer "
                                "Stelle keine Datei angelegt; Ihre Änderungen bleiben in diesem Fenster.\r\n\r\n"
                                "Soll eine neue Termindatei geschrieben werden?");
    } else {
        if (nichtGelesen)
            text = name + QStringLiteral(" konnte beim Laden nicht gelesen werden; ihre Termine fehlen in diesem "
                                         "Fenster");
        else if (!bekannt.vorhanden)
            text = name + QStringLiteral(" wurde ") + seit
                   + QStringLiteral(" von einem anderen Programm oder an einer anderen Station angelegt");
        else if (selbeDatei)
            text = name + QStringLiteral(" wurde ") + seit
                   + QStringLiteral(" von einem anderen Programm oder an einer anderen Station geändert");
        else
            text = name + QStringLiteral(" ist ") + seit
                   + QStringLiteral(" eine andere Datei: ein anderes Programm oder eine andere Station hat sie neu "
                                    "gespeichert, oder sie wurde durch eine andere Datei ersetzt");
        if (jetzt.geaendert.isValid() && !nichtGelesen)
            text += QStringLiteral(" (zuletzt am ") + jetzt.geaendert.toString(QStringLiteral("dd.MM.yyyy"))
                    + QStringLiteral(" um ") + jetzt.geaendert.toString(QStringLiteral("HH:mm"))
                    + QStringLiteral(" Uhr)");
        text += nichtGelesen ? QStringLiteral(".\r\n\r\nMit »Ja« ersetzen die Termine dieses Fensters die Datei; "
                                              "ihre Termine fehlen dann darin. Die Datei bleibt in »")
                             : QStringLiteral(".\r\n\r\nMit »Ja« ersetzen die Termine dieses Fensters die andere "
                                              "Fassung; was dort geändert wurde, fehlt dann in der Termindatei. Die "
                                              "andere Fassung bleibt in »");
        text += sicherung
                + QStringLiteral("« erhalten.\r\n\r\nMit »Nein« wird nichts gespeichert; Ihre Änderungen bleiben "
                                 "in diesem Fenster.\r\n\r\nSollen die Termine trotzdem gespeichert werden?");
    }
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    return platform::MsgBox(text, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                            QStringLiteral("Termine speichern"))
           == platform::vbYes;
}

bool Main::sicherungLadenFragen(const QString& sicherung, const QString& kopie)
{
    // The automatic printout saves nothing, so the backup is safe without an answer, and
    // nobody may be there to give one: the next start by hand asks.
    if (platform::automatischerDruckLauf())
        return false;
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    const QDateTime stand = QFileInfo(sicherung).lastModified();
    const QString text =
        QStringLiteral("Die Termindatei »") + datei + QStringLiteral("« fehlt, aber ihre Sicherungskopie »") + sicherung
        + QStringLiteral("« vom ") + stand.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" um ")
        + stand.toString(QStringLiteral("HH:mm"))
        + QStringLiteral(" Uhr ist da.\r\n\r\nSollen die Termine aus der Sicherungskopie geladen werden?\r\n\r\nMit "
                         "»Nein« beginnt die Terminliste mit dem Beispieltermin")
        + (kopie.isEmpty() ? QStringLiteral("; solange Kalvomir läuft, ersetzt kein Speichern die Sicherungskopie.")
                           : QStringLiteral("; die Termine der Sicherungskopie bleiben in »") + kopie
                                 + QStringLiteral("« erhalten."));
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    return platform::MsgBox(text, platform::vbYesNo | platform::vbQuestion, kTermineLaden) == platform::vbYes;
}

void Main::datentraegerFehltFragen()
{
    const QString fehlt = store::DatentraegerFehlt();
    if (fehlt.isEmpty())
        return;
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    // Nobody may be there to answer the automatic printout; a run that is read-only
    // already, a station that may not write the folder and a folder that is not there
    // take no new start.
    const QString ordner = store::DatenOrdner();
    if (platform::automatischerDruckLauf() || library::NurLesen() || !QFileInfo(ordner).isDir()
        || !store::SchreibschutzText(ordner, {}).isEmpty()) {
        ladenMelden(fehlt
                        + QStringLiteral("\r\n\r\nKalvomir schreibt nichts in den Daten-Ordner und arbeitet nur mit "
                                         "Leserechten; starten Sie Kalvomir neu, sobald der Datenträger da ist."),
                    platform::vbExclamation, kTermineLaden);
    } else if (platform::MsgBox(
                   fehlt
                       + QStringLiteral("\r\n\r\nMit »Nein« schreibt Kalvomir nichts in den Daten-Ordner und arbeitet "
                                        "nur mit Leserechten; starten Sie Kalvomir neu, sobald der Datenträger da "
                                        "ist.\r\n\r\nMit »Ja« beginnt dort eine neue Terminliste mit dem "
                                        "Beispieltermin. Das ist nur richtig, wenn die Termindatei und ihre "
                                        "Sicherungskopie mit Absicht entfernt wurden: ist der Datenträger bloß nicht "
                                        "eingehängt, lägen die Termine danach an zwei Stellen.\r\n\r\nSoll dort "
                                        "eine neue Terminliste beginnen?"),
                   platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2, kTermineLaden)
               == platform::vbYes) {
        store::TerminDateiFundortVergessen();
        return;
    }
    library::NurLesenSetzen(true, fehlt);
}

void Main::TermineLaden()
{
    std::optional<platform::SanduhrWache> sanduhr(std::in_place);
    const store::LeseErgebnis gelesen = Liste->TermineLesen();
    if (gelesen.fremd) {
        sanduhr.reset();
        fremdeDateiMelden(gelesen.kopie);
    }
    if (gelesen.dosVersion) {
        sanduhr.reset();
        dosVersionFragen(gelesen.version);
    }
    for (const QString& zeile : gelesen.abgewiesen)
        abgewiesenMelden(zeile, gelesen.version);
    if (gelesen.weiter && Liste->LadenAbschliessen())
        ungueltigeMelden(Liste->ungueltigeTermine());
}

bool Main::TermineSpeichern(store::SpeicherAnlass anlass)
{
    const platform::SanduhrWache sanduhr;
    // A refusal of the write is told once, below, with what was not saved.
    library::AbweisungenSammeln abweisungen;
    const store::SpeicherErgebnis ergebnis = Liste->TermineSpeichern(anlass);
    if (ergebnis.schreibFehler) {
        abweisungen.nehmen(ergebnis.schreibFehlerBei);
        speicherFehlerMelden(ergebnis.schreibFehler, ergebnis.schreibFehlerBei);
    }
    if (ergebnis.nurLesen && anlass == store::SpeicherAnlass::Befehl)
        nurLesenMelden();
    return ergebnis.gespeichert;
}

void Main::listenUngleichMelden(qsizetype anzeige, qsizetype termine)
{
    const int antwort = platform::MsgBox(QStringLiteral("Schweres Verwaltungsproblem aufgetreten - ")
                                             + QString::number(anzeige) + QStringLiteral(" : ")
                                             + QString::number(termine),
                                         platform::vbCritical | platform::vbOKCancel,
                                         QStringLiteral("Kalvomir TerminTest"));
    if (antwort == platform::vbCancel)
        platform::End();
}

}  // namespace kalvomir
