// The record commands of the main window: save, new, delete, undo and preview.

#include "mainwin/Main.h"

#include "library/Fehlerfalle.h"
#include "library/FehlerMelden.h"
#include "library/IniSchluessel.h"
#include "library/NurLesen.h"
#include "library/Ton.h"
#include "mainwin/Feldtexte.h"
#include "mainwin/Termine.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/Archiv.h"
#include "store/DatenPfade.h"
#include "store/MeldungFormeln.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>

#include <optional>

namespace kalvomir {

namespace {

// Shown by PulEingeben_Click once the list holds more than store::MaxTermine records; the new
// record is then not created.
const QString kGrenzeErreicht = QStringLiteral(
    "Die maximale Anzahl der möglichen Termine ist leider erreicht. Versuchen Sie nicht mehr benötigte Termine "
    "zu löschen.");

}  // namespace

bool Main::PulSpeichern_Click(store::SpeicherAnlass anlass)
{
    // A date typed into the date field reaches the record when the field is left;
    // saving leaves it first.
    if (STDatum->hasFocus())
        STDatum_LostFocus();
    // A window that waited for its disk saves into the file that came back with it; with
    // nothing of its own to save, it loads that file.
    if (datentraegerZurueck() && !Liste->Ungeschrieben()) {
        TermineLaden();
        Zeit_Timer();
        return true;
    }
    // Zeit_Timer runs after the save whether or not it worked, so the " * " unsaved mark and the
    // date panels show the state the save left.
    const bool gespeichert = TermineSpeichern(anlass);
    Zeit_Timer();
    return gespeichert;
}

// Undo is offered only while the current record differs from UndoSatz, its text when it was
// selected; with no current record (index -1 or past the end) the entry keeps its state.
void Main::PulTermin_Click()
{
    const int i = Liste->AktuellerIndex();
    if (i >= 0 && i < ListeTermine().size())
        mnuUndo->setEnabled(ListeTermine()[i] != UndoSatz);
}

void Main::PulEingeben_Click()
{
    using library::IniLesen;
    if (ListeTermine().size() > store::MaxTermine) {
        platform::MsgBox(kGrenzeErreicht, platform::vbExclamation | platform::vbOKOnly);
        return;
    }
    // A plain new record starts at today with the ini defaults for its period, filter, cycle,
    // address and message.
    store::TerminFelder f;
    f.datum = platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy"));
    f.von = IniLesen(library::ini::Tagefrueher);
    f.bis = IniLesen(library::ini::Tagespaeter);
    f.filter = IniLesen(library::ini::NewDefFil);
    f.zyklus = IniLesen(library::ini::NewDefZyk);
    f.adresse = IniLesen(library::ini::NewDefAdr);
    f.meldung = IniLesen(library::ini::NewDefMsg);
    // NeuVorgabe is copied because it is cleared below. Its first ten characters are the date and,
    // after one separator character, the rest is the message: in "dd.mm.yyyy|Text", mid(11) yields
    // "Text".
    const QString vorgabe = NeuVorgabe;
    if (!vorgabe.isEmpty()) {
        // A preset date that is no date would give the record no date at all.
        const auto datum = platform::datumLesen(vorgabe.left(10));
        if (datum)
            f.datum = platform::Format(datum->date(), QStringLiteral("dd.mm.yyyy"));
        f.meldung = vorgabe.mid(11);
    }
    felderSetzen(f);
    STMeldung->selectAll();

    // The record is built from felder() after felderSetzen, so it holds exactly what the fields
    // show, line breaks as CR LF.
    Liste->felderAnfuegenUndWaehlen(felder());
    STDatum->setFocus(Qt::OtherFocusReason);

    // The month sheet opens at once only for a plain new record with Neu2MonBlatt set to "1",
    // never for one with a preset.
    if (vorgabe.isEmpty() && IniLesen(library::ini::Neu2MonBlatt) == QLatin1String("1"))
        STDatum_DblClick();
    // With a preset the user goes straight to its message, selected for overtyping. Clearing
    // NeuVorgabe makes the next new record a plain one again.
    if (!vorgabe.isEmpty()) {
        STMeldung->setFocus(Qt::OtherFocusReason);
        STMeldung->selectAll();
        NeuVorgabe.clear();
    }
}

void Main::PulAusschneiden_Click()
{
    using library::IniLesen;
    const int index = Liste->AktuellerIndex();
    if (index < 0 || index >= ListeTermine().size())
        return;
    // Any non-zero BestaetigeLoeschen asks first. The question shows the message with its formulas
    // worked out for today and the field's date. Any answer but Yes keeps the record.
    if (platform::Val(IniLesen(library::ini::BestaetigeLoeschen)) != 0) {
        library::TonAusgeben(QStringLiteral("#SystemQuestion"));
        const QString meldung = store::MeldungFormelnAuswerten(felder().meldung, platform::heute(), STDatum->text());
        const QString& umbruch = platform::Zeilenumbruch;
        const int antwort = platform::MsgBox(QStringLiteral("Sind Sie sicher, dass der Termin") + umbruch + umbruch
                                                 + QStringLiteral("»") + meldung + QStringLiteral("«") + umbruch
                                                 + umbruch + QStringLiteral("gelöscht werden soll?"),
                                             platform::vbYesNo | platform::vbQuestion,
                                             QStringLiteral("Termin löschen?"));
        if (antwort != platform::vbYes)
            return;
    }
    // Archiving is skipped only when SpeicherAlleGeloeschten is "0" or the run is read-only.
    if (IniLesen(library::ini::SpeicherAlleGeloeschten) != QLatin1String("0") && !library::NurLesen()) {
        // The record leaves the list only once its archive line stands in the archive.
        const QString archiv = store::ArchivDatei();
        try {
            store::ArchivZeilenAnhaengen(archiv, {store::ArchivZeile(ListeTermine()[index])});
        } catch (const std::exception& e) {
            const int nummer = library::fehlerNummerVon(e);
            library::TonAusgeben(QStringLiteral("#SystemExclamation"));
            platform::MsgBox(QStringLiteral("Der Termin konnte nicht ins Archiv »") + archiv
                                 + QStringLiteral("« geschrieben werden und wird deshalb nicht gelöscht.\r\n\r\n")
                                 + library::FehlerStandardText(nummer) + QStringLiteral(" (Fehler ")
                                 + QString::number(nummer) + QStringLiteral(")"),
                             platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Termin löschen"));
            return;
        }
    }
    Liste->satzEntfernen(index);
    int neu = index + 1;
    if (neu <= ListeTermine().size())
        neu -= 1;
    if (neu < 0)
        neu = 0;
    Liste->setAktuellerIndex(neu);
    // After the removal the lists are checked, then the fields and the list view's selection
    // follow the index just set.
    Liste->ListenPruefen();
    TerminAnzeigen();
    Liste->anzeigeAuswahlSetzen(Liste->AktuellerIndex());
}

// Undo swaps the current entry with the one saved at selection, and the replaced entry becomes the
// new undo state, so a second Undo restores the edit. It does nothing without a saved record or
// when either list does not reach the index.
void Main::mnuUndo_Click()
{
    const int i = Liste->AktuellerIndex();
    if (i < 0 || i >= ListeTermine().size() || i >= Liste->ListeAnzeige().size() || UndoSatz.isEmpty())
        return;
    const QString zeile = Liste->ListeAnzeige()[i];
    const QString satz = ListeTermine()[i];
    Liste->eintragSetzen(i, UndoSatz, UndoZeile);
    TerminAnzeigen();
    UndoZeile = zeile;
    UndoSatz = satz;
}

void Main::mnuTerminVorschauen_Click()
{
    // The hourglass lives in an optional so it can end before the message box, which then waits
    // for the user with the normal cursor.
    std::optional<platform::SanduhrWache> sanduhr(std::in_place);
    const QString datum = STDatum->text();
    const QString text = VorschauText(felder().meldung, datum, platform::heute());
    sanduhr.reset();
    platform::MsgBox(text, platform::vbInformation | platform::vbOKOnly,
                     QStringLiteral("Dorvex-Terminvorschau ") + datum);
}

}  // namespace kalvomir
