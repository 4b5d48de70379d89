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
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/AltesFormat.h"
#include "store/DatenPfade.h"
#include "store/TerminAbgleich.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <QApplication>
#include <QListView>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace kalvomir {

namespace {

const QString kTermineLaden = QStringLiteral("Termine laden");
const QString kTermineSpeichern = QStringLiteral("Termine speichern");
const QString kNichtGeladen = QStringLiteral("Die Termine wurden nicht geladen.");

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

// The save wrote nothing for a reason outside the program: one box that says why.
void abgewiesenMelden(const platform::Abweisung& warum)
{
    library::AbweisungZeigen(QStringLiteral("Die Termine wurden nicht gespeichert:"), warum, kTermineSpeichern,
                             QStringLiteral("Ihre Änderungen bleiben in diesem Fenster."));
}

// A record in a message: its display line, cut to a readable length.
QString satzGenannt(const QString& satz)
{
    const QString zeile = store::AnzeigeZeile(satz);
    return QStringLiteral("»") + (zeile.size() > 70 ? zeile.left(69) + QStringLiteral("…") : zeile)
           + QStringLiteral("«");
}

// One line for the status bar: what another station's version brought into the list.
QString abgleichZeile(const store::AbgleichErgebnis& abgleich)
{
    QStringList teile;
    if (abgleich.neu)
        teile << QString::number(abgleich.neu) + QStringLiteral(" neu");
    if (abgleich.geaendert)
        teile << QString::number(abgleich.geaendert) + QStringLiteral(" geändert");
    if (abgleich.geloescht)
        teile << QString::number(abgleich.geloescht) + QStringLiteral(" gelöscht");
    if (teile.isEmpty())
        return QStringLiteral("Gespeichert über die Fassung einer anderen Station; von dort kam kein Termin hinzu.");
    return QStringLiteral("Gespeichert mit den Terminen einer anderen Station: ") + teile.join(QStringLiteral(", "))
           + QLatin1Char('.');
}

// Records changed here and at another station at once: both stay, and the user is told which.
void konflikteMelden(const std::vector<store::AbgleichKonflikt>& konflikte)
{
    if (konflikte.empty())
        return;
    QString text = QStringLiteral("Diese Termine wurden in diesem Fenster und zugleich an einer anderen Station "
                                  "geändert. Keine der Änderungen ist verloren:\r\n");
    constexpr size_t kGenannt = 10;
    for (size_t i = 0; i < konflikte.size() && i < kGenannt; ++i) {
        const store::AbgleichKonflikt& k = konflikte[i];
        text += QStringLiteral("\r\n") + satzGenannt(k.vorher) + QStringLiteral(": ");
        // A version that has expired goes into the archive with this save, not into the list.
        const auto imArchiv = [](bool abgelaufen) {
            return abgelaufen ? QStringLiteral(" (abgelaufen, geht ins Archiv)") : QString();
        };
        switch (k.art) {
        case store::AbgleichKonflikt::Art::BeideGeaendert:
            text += QStringLiteral("beide Fassungen sind gespeichert, ") + satzGenannt(k.hier)
                    + imArchiv(k.hierAbgelaufen) + QStringLiteral(" von hier und ") + satzGenannt(k.dort)
                    + imArchiv(k.dortAbgelaufen) + QStringLiteral(" von dort.");
            break;
        case store::AbgleichKonflikt::Art::HierGeloescht:
            text += QStringLiteral("hier gelöscht, dort geändert; die Fassung von dort ")
                    + (k.dortAbgelaufen ? QStringLiteral("ist abgelaufen und geht ins Archiv: ")
                                        : QStringLiteral("bleibt: "))
                    + satzGenannt(k.dort) + QLatin1Char('.');
            break;
        case store::AbgleichKonflikt::Art::DortGeloescht:
            text += QStringLiteral("dort gelöscht, hier geändert; Ihre Fassung ")
                    + (k.hierAbgelaufen ? QStringLiteral("ist abgelaufen und geht ins Archiv: ")
                                        : QStringLiteral("bleibt: "))
                    + satzGenannt(k.hier) + QLatin1Char('.');
            break;
        }
    }
    if (konflikte.size() > kGenannt)
        text += QStringLiteral("\r\n\r\nund ") + QString::number(konflikte.size() - kGenannt)
                + QStringLiteral(" weitere.");
    library::TonAusgeben(QStringLiteral("#SystemAsterisk"));
    platform::MsgBox(text, platform::vbInformation | platform::vbOKOnly, QStringLiteral("Termine speichern"));
}

// The appointment file holds nothing, and there is no backup to load in its place.
void leereDateiMelden()
{
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    ladenMelden(QStringLiteral("Die Termindatei »") + platform::vorhandeneDatei(store::TerminDatei())
                    + QStringLiteral("« ist leer: sie enthält nichts als Leerzeichen und Zeilenumbrüche, also keine "
                                     "Termine, und eine Sicherungskopie mit Terminen gibt es nicht.\r\n\r\nDie Terminliste beginnt "
                                     "mit dem Beispieltermin; das erste Speichern schreibt die Termine dieses Fensters "
                                     "in die Datei."),
                platform::vbExclamation, kTermineLaden);
}

// What a look found that is no version to load: told once, in a notice that nobody waits
// for, and the list stays as it is.
void keineFassungMelden(const store::TerminDateiBefund& befund)
{
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    QString text;
    if (befund.art == store::TerminDateiBefund::Art::Leer) {
        const QString sicherung = library::SicherungsDatei(datei);
        text = QStringLiteral("Die Termindatei »") + datei
               + QStringLiteral("« ist leer: ein anderes Programm hat ihren Inhalt gelöscht. Dieses Fenster behält "
                                "seine Termine; speichern Sie (Strg+S), dann stehen sie wieder in der Datei.")
               + (QFileInfo(sicherung).isFile() ? QStringLiteral(" Die Sicherungskopie »") + sicherung
                                                      + QStringLiteral("« bleibt dabei, wie sie ist.")
                                                : QString());
    } else {
        text = QStringLiteral("Kalvomir kann die Termindatei jetzt nicht lesen: ")
               + (befund.grund ? befund.grund->text() : QString())
               + QStringLiteral("\r\n\r\nDieses Fenster behält seine Termine.");
    }
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    platform::Hinweis(text, platform::vbExclamation, kTermineLaden);
}

// Why this run is read-only, in words.
QString nurLesenGrund()
{
    const QString grund = library::NurLesenGrund();
    return grund.isEmpty() ? QStringLiteral("Kalvomir wurde schreibgeschützt geöffnet.") : grund;
}

// A read-only run writes nothing at a save, and says why each time it is asked to.
void nurLesenMelden()
{
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    const QString grund = nurLesenGrund();
    // Of a file that is not there (its disk is not mounted) nothing is said to stay.
    const QString bleibt = QFileInfo(datei).isFile()
                               ? QStringLiteral("Die Termindatei »") + datei + QStringLiteral("« bleibt, wie sie ist.")
                               : QString();
    library::AbweisungZeigen(
        QStringLiteral("Die Termine werden nicht gespeichert: Kalvomir arbeitet nur mit Leserechten."),
        platform::Abweisung(platform::Abweisung::Ursache::NurLesen, grund), kTermineSpeichern, bleibt);
}

}  // namespace

bool Main::verschwundeneFragen(bool gespeichert)
{
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    const QString seit = gespeichert ? QStringLiteral("seit dem letzten Speichern") : QStringLiteral("seit dem Laden");
    QString name = QStringLiteral("Die Termindatei »") + datei + QStringLiteral("«");
    if (const QFileInfo info(datei); info.isSymLink())
        name += QStringLiteral(" (eine Verknüpfung auf »") + info.symLinkTarget() + QStringLiteral("«)");
    // Moved aside (a year's file put away), renamed or deleted: a save would start a new
    // file there, apart from the one that holds the appointments so far.
    const QString text =
        name + QStringLiteral(" gibt es ") + seit
        + QStringLiteral(" nicht mehr: sie wurde verschoben, umbenannt oder gelöscht.\r\n\r\nMit »Ja« wird an ihrer "
                         "Stelle eine neue Termindatei mit den Terminen dieses Fensters geschrieben. Die bisherige Datei "
                         "bleibt, wo sie jetzt liegt, unverändert; was dort hinzukommt, fehlt in der neuen Datei.\r\n"
                         "\r\nMit »Nein« wird nichts gespeichert und an ihrer Stelle keine Datei angelegt; Ihre "
                         "Änderungen bleiben in diesem Fenster.\r\n\r\nSoll eine neue Termindatei geschrieben werden?");
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    return platform::MsgBox(text, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                            QStringLiteral("Termine speichern"))
           == platform::vbYes;
}

bool Main::sicherungLadenFragen(const QString& sicherung, const QString& kopie, bool leer)
{
    // The automatic printout saves nothing, so the backup is safe without an answer, and
    // nobody may be there to give one: the next start by hand asks.
    if (platform::automatischerDruckLauf())
        return false;
    const QString datei = platform::vorhandeneDatei(store::TerminDatei());
    const QDateTime stand = QFileInfo(sicherung).lastModified();
    const QString text =
        QStringLiteral("Die Termindatei »") + datei
        + (leer ? QStringLiteral("« ist leer: sie enthält nichts als Leerzeichen und Zeilenumbrüche, also keine Termine; "
                                 "ein anderes Programm hat sie geleert. Ihre Sicherungskopie »")
                : QStringLiteral("« fehlt, aber ihre Sicherungskopie »"))
        + sicherung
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

bool Main::datentraegerFehltFragen()
{
    const std::optional<platform::Abweisung> abweisung = store::DatentraegerAbweisung();
    if (!abweisung)
        return false;
    const QString fehlt = abweisung->text();
    // The automatic printout ends after its print; a window waits for the disk.
    const bool wartet = !platform::automatischerDruckLauf();
    const QString bisDahin =
        wartet ? QStringLiteral(" nichts in den Daten-Ordner und arbeitet nur mit Leserechten, bis der Datenträger "
                                "wieder da ist; dann lädt es die Termine von selbst.")
               : QStringLiteral(" nichts in den Daten-Ordner und arbeitet nur mit Leserechten; starten Sie Kalvomir "
                                "neu, sobald der Datenträger da ist.");
    // Nobody may be there to answer the automatic printout; a run that is read-only
    // already, a station that may not write the folder, a folder that is not there and a
    // mount point with nothing mounted take no new start.
    const QString ordner = store::DatenOrdner();
    if (!wartet || library::NurLesen() || !QFileInfo(ordner).isDir() || store::DatentraegerNichtEingehaengt()
        || !store::SchreibschutzText(ordner, {}).isEmpty()) {
        library::AbweisungZeigen(kNichtGeladen, *abweisung, kTermineLaden,
                                 QStringLiteral("Kalvomir schreibt") + bisDahin);
    } else {
        library::TonAusgeben(QStringLiteral("#SystemExclamation"));
        if (platform::MsgBox(fehlt + QStringLiteral("\r\n\r\nMit »Nein« schreibt Kalvomir") + bisDahin
                                 + QStringLiteral("\r\n\r\nMit »Ja« beginnt dort eine neue Terminliste mit dem "
                                                  "Beispieltermin. Das ist nur richtig, wenn die Termindatei und ihre "
                                                  "Sicherungskopie mit Absicht entfernt wurden: ist der Datenträger "
                                                  "bloß nicht eingehängt, lägen die Termine danach an zwei "
                                                  "Stellen.\r\n\r\nSoll dort eine neue Terminliste beginnen?"),
                             platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2, kTermineLaden)
            == platform::vbYes) {
            store::TerminDateiFundortVergessen();
            return false;
        }
    }
    library::NurLesenSetzen(true, fehlt);
    return wartet;
}

bool Main::ungespeichertVerwerfenFragen()
{
    const QString grund = nurLesenGrund();
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    return platform::MsgBox(QStringLiteral("Ihre Änderungen in diesem Fenster stehen in keiner Datei: Kalvomir arbeitet "
                                           "nur mit Leserechten.\r\n\r\n")
                                + grund
                                + QStringLiteral("\r\n\r\nMit »Ja« endet Kalvomir, und die Änderungen sind verloren. "
                                                 "Mit »Nein« bleibt das Fenster offen.\r\n\r\nSoll Kalvomir "
                                                 "trotzdem beendet werden?"),
                            platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                            QStringLiteral("Kalvomir beenden"))
           == platform::vbYes;
}

void Main::TermineLaden(bool vonSelbst, const store::TerminDateiBefund* andere)
{
    std::optional<platform::SanduhrWache> sanduhr(std::in_place);
    const store::LeseErgebnis gelesen = Liste->TermineLesen(andere);
    if (gelesen.leer) {
        sanduhr.reset();
        leereDateiMelden();
    }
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
    if (gelesen.weiter && Liste->LadenAbschliessen()) {
        // A load by itself tells only records without a date that were not told before.
        QStringList ungueltig = Liste->ungueltigeTermine();
        if (vonSelbst)
            ungueltig.removeIf([this](const QString& satz) { return m_ungueltigGemeldet.contains(satz); });
        ungueltigeMelden(ungueltig);
        for (const QString& satz : std::as_const(ungueltig))
            m_ungueltigGemeldet.insert(satz);
    }
}

bool Main::TermineSpeichern(store::SpeicherAnlass anlass)
{
    const platform::SanduhrWache sanduhr;
    // A refusal of the write is told once, below, with what was not saved.
    library::AbweisungenSammeln abweisungen;
    const store::SpeicherErgebnis ergebnis = Liste->TermineSpeichern(anlass);
    if (ergebnis.schreibFehler)
        speicherFehlerMelden(ergebnis.schreibFehler, ergebnis.schreibFehlerBei);
    if (ergebnis.nurLesen && anlass == store::SpeicherAnlass::Befehl)
        nurLesenMelden();
    if (ergebnis.abgewiesen) {
        abweisungen.nehmen(*ergebnis.abgewiesen);
        abgewiesenMelden(*ergebnis.abgewiesen);
    }
    if (ergebnis.abgleich) {
        panelSetzen(QStringLiteral("Status"), abgleichZeile(*ergebnis.abgleich));
        konflikteMelden(ergebnis.abgleich->konflikte);
    }
    return ergebnis.gespeichert;
}

void Main::anderswoGespeichertZeigen()
{
    // Nothing of the user's own may be lost or disturbed: no change that is not saved,
    // nothing typed into the fields, no dialog or menu open, no save under way.
    const int i = AktuellerIndex();
    const bool zeigt = i >= 0 && i < ListeTermine().size();
    const bool getippt = zeigt ? store::TerminSatzBilden(felder()) != ListeTermine()[i]
                               : m_felderOhneTermin && felder() != *m_felderOhneTermin;
    const bool eigenes = Liste->EigeneAenderungen() || getippt;
    if (platform::automatischerDruckLauf() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    if (datentraegerZurueck()) {
        // What was typed meanwhile goes into the file with the next save, which merges it.
        if (!eigenes)
            TermineLaden();
        panelSetzen(QStringLiteral("Status"),
                    QStringLiteral("Um ") + platform::Format(platform::jetzt(), QStringLiteral("hh:mm"))
                        + (eigenes ? QStringLiteral(" Uhr: Der Datenträger ist wieder da; Speichern nimmt Ihre "
                                                    "Änderungen zu den Terminen der Datei.")
                                   : QStringLiteral(" Uhr: Der Datenträger ist wieder da; die Termine sind geladen.")));
        return;
    }
    if (eigenes)
        return;
    using Art = store::TerminDateiBefund::Art;
    const store::TerminDateiBefund befund = Liste->AnderswoGespeichert();
    if (befund.art == Art::Andere)
        anderenStandLaden(befund);
    else if (befund.art == Art::Leer || befund.art == Art::NichtLesbar)
        keineFassungMelden(befund);
}

void Main::anderenStandLaden(const store::TerminDateiBefund& andere)
{
    const int i = AktuellerIndex();
    const std::optional<QString> gezeigt = i >= 0 && i < ListeTermine().size() ? std::optional(ListeTermine()[i])
                                                                                : std::nullopt;
    const QStringList vorher = ListeTermine();
    TermineLaden(true, &andere);
    const qsizetype wieder = gezeigt ? nachLadenWiederfinden(*gezeigt, vorher, ListeTermine()) : -1;
    if (wieder >= 0) {
        Liste->setAktuellerIndex(int(wieder));
        Liste->anzeigeAuswahlSetzen(int(wieder));
    } else {
        keinenTerminZeigen();
    }
    const QString um =
        QStringLiteral("Um ") + platform::Format(platform::jetzt(), QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
    // Gone without a version that can only be its own: it was archived, where it has expired,
    // else changed beyond recognition or deleted, which nobody can tell apart.
    QString text = QStringLiteral(" neu geladen: Eine andere Station hat die Termine gespeichert.");
    if (gezeigt && wieder < 0)
        text = store::Abgelaufen(*gezeigt, platform::heute())
                   ? QStringLiteral(" neu geladen: Der angezeigte Termin ist abgelaufen; eine andere Station hat ihn "
                                    "ins Archiv übernommen.")
                   : QStringLiteral(" neu geladen: Der angezeigte Termin wurde an einer anderen Station geändert oder "
                                    "gelöscht.");
    panelSetzen(QStringLiteral("Status"), um + text);
}

qsizetype Main::nachLadenWiederfinden(const QString& satz, const QStringList& vorher, const QStringList& jetzt)
{
    if (const qsizetype i = jetzt.indexOf(satz); i >= 0)
        return i;
    const QDate heute = platform::heute();
    if (const qsizetype i = jetzt.indexOf(store::AufHeuteGebracht({satz}, heute).value(0)); i >= 0)
        return i;
    // The records gone and those new since, paired where one is the other's only version.
    QHash<QString, int> anzahl;
    for (const QString& s : jetzt)
        ++anzahl[s];
    QStringList weg;
    for (const QString& s : vorher) {
        if (int& n = anzahl[s]; n > 0)
            --n;
        else
            weg.append(s);
    }
    QStringList neu;
    std::vector<qsizetype> neuBei;
    for (qsizetype i = 0; i < jetzt.size(); ++i) {
        if (int& n = anzahl[jetzt[i]]; n > 0) {
            --n;
            neu.append(jetzt[i]);
            neuBei.push_back(i);
        }
    }
    const qsizetype w = weg.indexOf(satz);
    if (w < 0)
        return -1;
    const qsizetype paar = store::VersionenPaaren(weg, neu, heute)[size_t(w)];
    return paar >= 0 ? neuBei[size_t(paar)] : -1;
}

void Main::keinenTerminZeigen()
{
    Liste->setAktuellerIndex(-1);
    Liste->anzeigeAuswahlSetzen(-1);
    // Set, though to none: the view then makes no row current by itself when it gets the focus.
    ++m_auswahlSperre;
    ListeAnzeige->setCurrentIndex(QModelIndex());
    --m_auswahlSperre;
    felderSetzen({});
    m_felderOhneTermin = felder();
    panelSetzen(QStringLiteral("Position"), QStringLiteral(" Kein Termin gewählt "));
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
