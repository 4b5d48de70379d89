// Start-up and end of the main window.

#include "mainwin/Main.h"

#include "library/Benutzer.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/Instanz.h"
#include "library/Konfiguration.h"
#include "library/Laendereinstellung.h"
#include "library/NurLesen.h"
#include "library/Statistik.h"
#include "library/Text.h"
#include "library/forms/Tips.h"
#include "mainwin/Feldtexte.h"
#include "mainwin/Termine.h"
#include "platform/Befehlszeile.h"
#include "platform/Dialogs.h"
#include "platform/Bildschirm.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "store/DatenPfade.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QShowEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace kalvomir {

using library::Fehlerfalle;

void Main::Form_Load()
{
    Fehlerfalle::still([] { library::LaenderEinstellungPruefen(1); });
    Fehlerfalle::still([] { library::KonfigurationAnpassen(); });
    // The automatic printout prints even beside a copy that the user has open; the file
    // and its reservation stay that copy's, the run only reads.
    bool nebenOffenerKopie = false;
    if (platform::automatischerDruckLauf())
        Fehlerfalle::still([&] { nebenOffenerKopie = library::AutoDruckInstanzPruefen(); });
    else
        Fehlerfalle::still([] { library::InstanzPruefen(); });
    std::optional<platform::SanduhrWache> sanduhr(std::in_place);
    Fehlerfalle::still([] {
        const QString fehlt = store::DatenPfadeSetzen();
        if (!fehlt.isEmpty())
            platform::MsgBox(fehlt, platform::vbExclamation | platform::vbOKOnly, store::KeinDatenOrdnerTitel);
    });
    Fehlerfalle::still([] { library::NurLesenPruefen(); });
    // A station that may not write the data folder writes nothing there and asks nothing.
    if (nebenOffenerKopie)
        library::NurLesenSetzen(true, QStringLiteral("Kalvomir ist an dieser Station schon geöffnet; der automatische "
                                                     "Ausdruck liest die Termine nur."));
    Fehlerfalle::still([this] { m_wartetAufDatentraeger = datentraegerFehltFragen(); });
    if (const QString schutz = store::DatenSchreibschutz(); !schutz.isEmpty())
        library::NurLesenSetzen(true, schutz);
    Fehlerfalle::still([] { library::NetzReservierung(1, QString()); });
    Fehlerfalle::still([] { library::StartStatistik(); });
    Fehlerfalle::still([this] { HilfeDatei = library::ProgrammOrdner() + QLatin1Char('/') + library::hilfe::Datei; });
    const bool nurLesen = library::NurLesen();
    if (nurLesen)
        nurLesenZeigen(true);
    Fehlerfalle::still([this] { GeheZuText = GeheZuTextAus(platform::befehlsArgumente()); });
    EinstellungenAnwenden();
    auswahlListenLesen();
    Liste->setAktuellerIndex(-1);
    Fehlerfalle::still([this] { TermineLaden(); });
    // A file that is no appointment file turns the run read-only.
    if (library::NurLesen() && !nurLesen)
        nurLesenZeigen(true);
    Fehlerfalle::still([this] { ListeAnzeige_Click(); });
    Abgleich->start();
}

void Main::nurLesenZeigen(bool nurLesen)
{
    static const QString kNurLesen = QStringLiteral(" - nur Leserechte");
    Fehlerfalle::still([this, nurLesen] {
        QString titel = windowTitle();
        if (titel.endsWith(kNurLesen))
            titel.chop(kNurLesen.size());
        setWindowTitle(nurLesen ? titel + kNurLesen : titel);
    });
    // The save stays: it says why nothing is written.
    Fehlerfalle::still([this, nurLesen] {
        PulBeendenUndSpeichern->setEnabled(!nurLesen);
        PulSetup->setEnabled(!nurLesen);
    });
    // A hidden menu keeps no keys either, those of its submenus included.
    Fehlerfalle::still([this, nurLesen] {
        PulTermin->menuAction()->setVisible(!nurLesen);
        for (QAction* a : PulTermin->findChildren<QAction*>())
            a->setEnabled(!nurLesen);
    });
    Fehlerfalle::still([this, nurLesen] {
        befSymbol[0]->setToolTip(nurLesen ? QStringLiteral("Beendet das Programm")
                                          : QStringLiteral("Speichern und Programm beenden"));
        for (const int i : {38, 39, 41, 44})
            befSymbol[size_t(i)]->setEnabled(!nurLesen);
    });
    // The zoomed editor would change the message that the field does not let change.
    Fehlerfalle::still([this, nurLesen] {
        STMeldung->setReadOnly(nurLesen);
        bezZoomMeldung->setEnabled(!nurLesen);
    });
}

bool Main::datentraegerZurueck()
{
    if (!m_wartetAufDatentraeger || !store::DatentraegerFehlt().isEmpty())
        return false;
    m_wartetAufDatentraeger = false;
    // Whatever else keeps this station from writing holds as at the start.
    Fehlerfalle::still([] { library::NurLesenPruefen(); });
    if (const QString schutz = store::DatenSchreibschutz(); !schutz.isEmpty())
        library::NurLesenSetzen(true, schutz);
    if (library::NurLesen())
        return false;
    nurLesenZeigen(false);
    return true;
}

void Main::auswahlListenLesen()
{
    using library::IniLesen;
    using library::IniSchreiben;
    const auto fuellen = [](const library::IniSchluessel& schluessel, const QString& vorgabe,
                            std::initializer_list<QComboBox*> ziele) {
        Fehlerfalle::still([&] {
            QString wert = IniLesen(schluessel, vorgabe);
            wert = IniSchreiben(schluessel, wert);
            const int n = library::ListeZerlegen(wert, QStringLiteral("|"));
            QStringList woerter;
            for (int i = 1; i <= n; ++i)
                woerter.append(library::WortListe[size_t(i)]);
            for (QComboBox* kombi : ziele) {
                kombi->clear();
                for (const QString& w : woerter)
                    kombi->addItem(w);
            }
        });
    };
    fuellen(library::ini::DefVonBis, VorgabeDefVonBis, {SKVon, SKBis});
    fuellen(library::ini::DefZyklen, VorgabeDefZyklen, {SKZyklus});
    fuellen(library::ini::DefFilter, VorgabeDefFilter, {SKFilter});
    QString adressen;
    Fehlerfalle::still([&] { adressen = QStringLiteral("Alle|") + library::BenutzerNameErmitteln(); });
    fuellen(library::ini::DefAdress, adressen, {SKAdresse});
}

void Main::showEvent(QShowEvent* ereignis)
{
    QMainWindow::showEvent(ereignis);
    // What the window does when it is painted runs once it is on the screen.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Paint();
    });
}

void Main::Form_Paint()
{
    Zeit_Timer();
    if (!GeheZuText.isEmpty())
        ErsterPaint = true;
    if (platform::automatischerDruckLauf())
        ErsterPaint = true;
    if (!ErsterPaint) {
        ErsterPaint = true;
        if (platform::Val(library::IniLesen(library::ini::AutoTip)) != 0)
            mnuTips_Click();
    }
    // The search text of the command line is searched once, as a repeated search.
    if (!GeheZuText.isEmpty()) {
        LetzterSuchtext = GeheZuText;
        GeheZuText.clear();
        // The output program hands over the text of a message: "[", "*", "?" and "#"
        // in it are characters, not a pattern.
        SucheWoertlich = true;
        PulSuchenWdhg_Click();
        SucheWoertlich = false;
    }
}

void Main::mnuTips_Click()
{
    library::Tips::TippsZeigen(this);
}

void Main::closeEvent(QCloseEvent* ereignis)
{
    // The program ends from inside the handler; a window that is still here stays open.
    ereignis->ignore();
    Form_QueryUnload();
}

void Main::Form_QueryUnload()
{
    datentraegerZurueck();
    if (!library::NurLesen()) {
        PulBeendenUndSpeichern_Click();
        return;
    }
    // What was typed in a read-only run is in no file: it goes only where the user says so.
    TerminUebernehmen();
    if (Liste->EigeneAenderungen() && !ungespeichertVerwerfenFragen())
        return;
    PulBeenden_Click();
}

void Main::PulBeendenUndSpeichern_Click()
{
    // After a failed save the window stays open with the changes.
    if (!PulSpeichern_Click(store::SpeicherAnlass::Schliessen))
        return;
    PulBeenden_Click();
}

void Main::PulBeenden_Click()
{
    beendenVorbereiten();
    platform::End(0);
}

void Main::beendenVorbereiten()
{
    EinstellungenSpeichern();
    // The help pages open in the desktop's browser, which stays the user's to close.
    Fehlerfalle::still([] { library::NetzReservierung(0, QString()); });
    Fehlerfalle::still([] { library::LaufzeitStatistik(); });
}

}  // namespace kalvomir
