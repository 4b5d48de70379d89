// The menu and toolbar commands of the main window that open other windows, copy,
// sort, search, exchange files and start the output program.

#include "mainwin/Main.h"

#include "library/Dateien.h"
#include "library/Editor.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/NurLesen.h"
#include "library/Ton.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/Symbole.h"
#include "library/gui/TextEinfuegen.h"
#include "mainwin/Fenster.h"
#include "mainwin/Tagesdateiwandler.h"
#include "mainwin/Termine.h"
#include "platform/Bildschirm.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "store/Austauschdatei.h"
#include "store/DatenPfade.h"
#include "store/TerminSatz.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace kalvomir {

// A function-local static, so every caller shares one Fenster table, built on the first call. Its
// openers may be empty: fensterBefehleZeigen hides the commands whose opener is empty, and oeffnen
// skips them.
Fenster& fenster()
{
    static Fenster tabelle;
    return tabelle;
}

namespace {

using library::gui::Benannt;
using platform::gui::twips;

// Two choices: exchange files by their extension, or all files. The load and the save of exchange
// files both use it.
const QString kAustauschFilter = QStringLiteral("Terminsaustausch (*.pe$);;Alles (*)");

// Where the exchange-file choosers open: at the file last used, in the data folder
// while that name has no folder.
QString austauschVorgabe()
{
    // The exchange file last loaded or saved, as the two exchange commands write it back to the
    // ini after each success.
    const QString letzte = library::IniLesen(library::ini::ExchangeFile);
    QString ordner = library::PfadTeil(letzte, -1);
    if (ordner.isEmpty())
        ordner = store::DatenOrdner();
    // The chosen folder is joined with the name part of the last file by '/', so the chooser
    // starts on that file's name.
    return ordner + QLatin1Char('/') + library::PfadTeil(letzte, 3);
}

}  // namespace

// Each button is looked up by the name "befSymbol_<index>" under m_flaeche. It gets its tooltip,
// icon, position and click handler from one row of the table below. It is then stored in befSymbol
// at that same index.
void Main::symbolleisteAnlegen()
{
    // index picks the button's name, its icon and its slot in befSymbol. links is the left edge in
    // twips. Every button has the same top of 120 twips and a square size of 375 twips.
    const struct {
        int index;
        int links;
        const char* tipp;
        void (Main::*befehl)();
    } knoepfe[] = {
        {0, 120, "Speichern und Programm beenden", nullptr},
        {2, 600, "Termine speichern", nullptr},
        {55, 960, "", nullptr},
        {61, 1440, "Chronologisch ordnen", &Main::PulOrdneDatum_Click},
        {63, 1800, "Alphabetisch ordnen", &Main::PulOrdneMeldung_Click},
        {64, 2160, "Termin suchen", &Main::PulSuchen_Click},
        {27, 2520, "Termine/Freizeit suchen", &Main::mnuFreizeit_Click},
        {44, 2880, "Notiz einfügen oder bearbeiten", &Main::PulNotizEinfg_Click},
        {38, 3360, "Neuen Termin anlegen", &Main::PulEingeben_Click},
        {41, 3720, "Gewählten Termin kopieren", &Main::PulKopieren_Click},
        {39, 4080, "Gewählten Termin löschen", &Main::PulAusschneiden_Click},
    };
    // 66 slots hold every index of the table, the highest being 64. Slots with no button stay
    // nullptr, so only the indices in the table may be dereferenced.
    befSymbol.assign(66, nullptr);
    for (const auto& k : knoepfe) {
        auto* knopf = Benannt<QToolButton>(m_flaeche, QStringLiteral("befSymbol_%1").arg(k.index));
        knopf->setToolTip(QString::fromUtf8(k.tipp));
        knopf->setAutoRaise(true);
        // Twips are converted by twips. For example, the button with index 61 starts at
        // twips(1440) and is twips(375) wide and high.
        knopf->setGeometry(twips(k.links), twips(120), twips(375), twips(375));
        // The icon is 6 pixels smaller than the button on each axis.
        knopf->setIconSize(QSize(twips(375) - 6, twips(375) - 6));
        knopf->setIcon(library::gui::SymbolBild(k.index, style(), palette()));
        const int index = k.index;
        // The index is captured by value, so each button passes its own index to befSymbol_Click,
        // which picks the command.
        connect(knopf, &QToolButton::clicked, this, [this, index] { befSymbol_Click(index); });
        befSymbol[size_t(index)] = knopf;
    }
}

// A command whose opener in the Fenster table is empty is both hidden and disabled, so its
// shortcut cannot trigger it either.
void Main::fensterBefehleZeigen()
{
    const Fenster& f = fenster();
    const std::pair<QAction*, bool> eintraege[] = {
        {mnuDruckenBlatt, bool(f.DruckenBlatt)},
        {PulDruckenListe, bool(f.Drucken)},
        {mnuFormelAssistent, bool(f.FormelAssistent)},
        {mnuWizardGeb, bool(f.WizardGeb)},
        {PulNotizEinfg, bool(f.Notizen)},
        {PulSonderzeichenEinfg, bool(f.Sonderzeichen)},
        {mnuImpGeb, bool(f.ImpGeb)},
        {PulSuchen, bool(f.Suchen)},
        {PulSuchenWdhg, bool(f.Suchen)},
        {mnuFreizeit, bool(f.Freizeit)},
        {PulSetup, bool(f.Setup)},
        {PulAbgelaufeneZeigen, bool(f.Altes)},
        {mnuTageZaehlen, bool(f.TageZaehlen)},
    };
    for (const auto& [aktion, da] : eintraege) {
        aktion->setVisible(da);
        aktion->setEnabled(da);
    }
    // A submenu without a shown entry is not shown either.
    for (QMenu* menue : {mnuWizard, mnuImport, PulSuchenUndBearbeiten}) {
        bool leer = true;
        // Separators count as not shown, so a submenu that holds only separators and hidden
        // entries is hidden too.
        for (const QAction* a : menue->actions())
            leer = leer && (!a->isVisible() || a->isSeparator());
        menue->menuAction()->setVisible(!leer);
    }
    // A Lieblingsausdruck of 0 makes the print button follow the list print; any other value makes
    // it follow the sheet print. befSymbol_Click case 55 uses the same test, and both must stay in
    // step.
    const bool lieblingsDruck = platform::Val(library::IniLesen(library::ini::Lieblingsausdruck)) == 0
                                    ? bool(f.Drucken)
                                    : bool(f.DruckenBlatt);
    // This needs symbolleisteAnlegen to have run first: before that, these slots are nullptr.
    befSymbol[55]->setVisible(lieblingsDruck);
    befSymbol[64]->setVisible(bool(f.Suchen));
    befSymbol[27]->setVisible(bool(f.Freizeit));
    befSymbol[44]->setVisible(bool(f.Notizen));
    bezZoomMeldung->setVisible(bool(f.ZoomText));
}

void Main::befSymbol_Click(int index)
{
    // The focus leaves the button first, as a Tab would move it on.
    focusNextChild();
    // Lets the events of the focus change be handled before the command runs.
    QCoreApplication::processEvents();
    switch (index) {
    case 0:
        Form_QueryUnload();
        break;
    case 2:
        PulSpeichern_Click();
        break;
    // The print button runs the print that Lieblingsausdruck names, the same choice that decides
    // whether the button is shown.
    case 55:
        if (platform::Val(library::IniLesen(library::ini::Lieblingsausdruck)) == 0)
            PulDruckenListe_Click();
        else
            mnuDruckenBlatt_Click();
        break;
    case 61: PulOrdneDatum_Click(); break;
    case 63: PulOrdneMeldung_Click(); break;
    case 64: PulSuchen_Click(); break;
    case 27: mnuFreizeit_Click(); break;
    case 44: PulNotizEinfg_Click(); break;
    case 38: PulEingeben_Click(); break;
    case 41: PulKopieren_Click(); break;
    case 39: PulAusschneiden_Click(); break;
    default: break;
    }
}

namespace {

// An empty opener makes the command do nothing, since a window that is not there is not opened.
void oeffnen(const Fenster::Oeffner& fenster, Main& haupt)
{
    if (fenster)
        fenster(haupt);
}

}  // namespace

void Main::bezZoomMeldung_Click() { oeffnen(fenster().ZoomText, *this); }
void Main::mnuDruckenBlatt_Click() { oeffnen(fenster().DruckenBlatt, *this); }
void Main::PulDruckenListe_Click() { oeffnen(fenster().Drucken, *this); }
void Main::mnuFormelAssistent_Click() { oeffnen(fenster().FormelAssistent, *this); }
void Main::mnuWizardGeb_Click() { oeffnen(fenster().WizardGeb, *this); }
void Main::PulNotizEinfg_Click() { oeffnen(fenster().Notizen, *this); }
void Main::PulSonderzeichenEinfg_Click() { oeffnen(fenster().Sonderzeichen, *this); }
void Main::mnuImpGeb_Click() { oeffnen(fenster().ImpGeb, *this); }
void Main::mnuFreizeit_Click() { oeffnen(fenster().Freizeit, *this); }
void Main::PulAbgelaufeneZeigen_Click() { oeffnen(fenster().Altes, *this); }
void Main::mnuTageZaehlen_Click() { oeffnen(fenster().TageZaehlen, *this); }
void Main::PulSuchen_Click() { oeffnen(fenster().Suchen, *this); }

// The flag is set before the search window opens, so its opener sees a repeated search. It is not
// reset here.
void Main::PulSuchenWdhg_Click()
{
    SucheWiederholen = 1;
    PulSuchen_Click();
}

// Without a Setup opener nothing happens. Otherwise, once that window returns, the settings are
// saved, applied, and the layout is redone through Form_Resize.
void Main::PulSetup_Click()
{
    if (!fenster().Setup)
        return;
    fenster().Setup(*this);
    EinstellungenSpeichern();
    EinstellungenAnwenden();
    Form_Resize();
}

void Main::PulKopieren_Click()
{
    // The list counts as full only above MaxTermine, so it holds at most MaxTermine + 1 records.
    // The exchange-file load uses the same bound.
    if (ListeTermine().size() > store::MaxTermine) {
        platform::MsgBox(QStringLiteral("Die maximale Anzahl der möglichen Termine ist leider erreicht. Versuchen Sie "
                                        "nicht mehr benötigte Termine zu löschen."),
                         platform::vbExclamation | platform::vbOKOnly);
        return;
    }
    // With no current row, or with an index outside the list, nothing is copied.
    const int i = Liste->AktuellerIndex();
    if (i < 0 || i >= ListeTermine().size())
        return;
    // The copy is appended and made the current record. With Neu2MonBlatt set to "1", the date
    // field's double-click action then runs on it.
    Liste->anfuegenUndWaehlen({ListeTermine()[i]});
    STDatum->setFocus();
    if (library::IniLesen(library::ini::Neu2MonBlatt) == QLatin1String("1"))
        STDatum_DblClick();
}

void Main::PulPrgStartEinfg_Click()
{
    // Programs have no extension here: the first choice lists the executable files.
    const QString vorher = QDir::currentPath();
    // The file dialog may change the working directory; it is saved before the dialog and restored
    // below, whether a file was chosen or not.
    const auto datei = platform::dateiOeffnenDialog(
        QStringLiteral("Welches Programm soll ausgeführt werden?"), QString(),
        QStringLiteral("Programme (*);;Alles (*);;Daten (*.xls *.dat *.mdb);;Text (*.doc *.txt);;"
                       "Multi-Media (*.wav *.bmp *.jpg *.gif)"));
    if (datei) {
        STMeldung->setPlainText(QLatin1Char('@') + *datei);
        STMeldung->setFocus();
        TerminAuswaehlen(0);
    }
    QDir::setCurrent(vorher);
}

void Main::PulOrdneDatum_Click()
{
    // The hourglass lasts only as long as the guard, which means for the sort.
    const platform::SanduhrWache sanduhr;
    Liste->NachDatumOrdnen();
}

void Main::PulOrdneMeldung_Click()
{
    const platform::SanduhrWache sanduhr;
    Liste->NachMeldungOrdnen();
}

// A failed save stops here, so the program "Dorvex" is started with "/n" only after the
// appointments are saved.
void Main::PulGoDorvex_Click()
{
    // The output uses up the day: it runs only on the appointments as saved.
    if (!TermineSpeichern())
        return;
    const platform::SanduhrWache sanduhr;
    if (!platform::familienProgrammStarten(QStringLiteral("Dorvex"), {QStringLiteral("/n")})) {
        platform::MsgBox(QStringLiteral("Die Terminausgabe konnte nicht gestartet werden."),
                         platform::vbExclamation | platform::vbOKOnly);
    }
}

void Main::PulAnleitung_Click()
{
    library::HilfeAnzeigen(HilfeDatei, library::hilfe::Inhalt);
}

void Main::mnuTaustauschLoad_Click()
{
    const auto gewaehlt =
        platform::dateiOeffnenDialog(QStringLiteral("Wähle gespeicherte Termine"), austauschVorgabe(), kAustauschFilter);
    if (!gewaehlt)
        return;
    const QString name = *gewaehlt;
    if (!library::DateiExistiert(name)) {
        library::TonAusgeben(QStringLiteral("#SystemHand"));
        platform::MsgBox(QStringLiteral("Kann die Datei »") + name + QStringLiteral("« nicht finden!"),
                         platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Fehler beim Terminaustausch"));
        return;
    }
    // The content is declared outside the try, so it is still available after the hourglass guard
    // inside has ended.
    store::AustauschInhalt inhalt;
    try {
        // A large file takes a while: the hourglass, and how far it is in the status bar.
        const platform::SanduhrWache sanduhr;
        // The callback reports through Liste->haken. Each report writes the percentage into the
        // "Status" panel.
        const auto fortschritt = [this](int prozent) {
            Liste->haken.panelSetzen(QStringLiteral("Status"), QStringLiteral("Termine laden... %1 %").arg(prozent));
        };
        // Only the free room is asked for, MaxTermine + 1 minus the records already present. For
        // example, a list 5 short of that bound takes 5 records, and the rest are counted in
        // ohnePlatz.
        inhalt = store::AustauschDateiLesen(name, store::MaxTermine + 1 - ListeTermine().size(), fortschritt);
        panelSetzen(QStringLiteral("Status"), QStringLiteral("Bereit"));
    } catch (const platform::LaufzeitFehler& f) {
        // The status is reset on failure as well as on success, so the progress text never stays
        // behind.
        panelSetzen(QStringLiteral("Status"), QStringLiteral("Bereit"));
        platform::MsgBox(QStringLiteral("Die Datei »") + name + QStringLiteral("« konnte nicht gelesen werden: ")
                             + f.text(),
                         platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Fehler beim Terminaustausch"));
        return;
    }
    // Whatever was read is added, even when lines were rejected or room ran out. Those cases add a
    // message, listing the rejected lines and the missing room separately.
    Liste->anfuegenUndWaehlen(inhalt.saetze);
    if (inhalt.abgewiesen > 0 || inhalt.ohnePlatz > 0) {
        QString text = QStringLiteral("Aus der Datei »") + name + QStringLiteral("« wurden ")
                       + QString::number(inhalt.saetze.size()) + QStringLiteral(" Termine übernommen.");
        if (inhalt.abgewiesen > 0)
            text += QStringLiteral("\r\n") + QString::number(inhalt.abgewiesen)
                    + QStringLiteral(" Zeilen sind keine Termine und wurden nicht übernommen.");
        if (inhalt.ohnePlatz > 0)
            text += QStringLiteral("\r\n") + QString::number(inhalt.ohnePlatz)
                    + QStringLiteral(" Termine hatten keinen Platz mehr: Die Liste hält höchstens ")
                    + QString::number(store::MaxTermine + 1) + QStringLiteral(" Termine.");
        platform::MsgBox(text, platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Terminaustausch"));
    }
    // The file is remembered only after a successful read, so a failed load leaves the choosers
    // where they were.
    library::IniSchreiben(library::ini::ExchangeFile, name);
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
}

void Main::mnuTaustauschSave_Click()
{
    // The record is appended to a file that exists: there is nothing to ask.
    const auto gewaehlt = platform::dateiSpeichernDialog(QStringLiteral("Termin speichern unter"), austauschVorgabe(),
                                                         kAustauschFilter, false);
    if (!gewaehlt)
        return;
    // The record saved is the current one. With no valid current row nothing is written and the
    // file is not remembered.
    const int i = Liste->AktuellerIndex();
    if (i < 0 || i >= ListeTermine().size())
        return;
    try {
        store::AustauschSatzSpeichern(*gewaehlt, ListeTermine()[i]);
    } catch (const platform::LaufzeitFehler& f) {
        platform::MsgBox(QStringLiteral("Der Termin konnte nicht in »") + *gewaehlt
                             + QStringLiteral("« gespeichert werden: ") + f.text(),
                         platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Fehler beim Terminaustausch"));
        return;
    }
    // Reached only after the record was written, so a failed save keeps the previous exchange file
    // as the chooser's start.
    library::IniSchreiben(library::ini::ExchangeFile, *gewaehlt);
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
}

void Main::mnuOstrim_Click()
{
    // The day file is named before the conversion, so the same file that was written is the one
    // opened below.
    const QString tagesdatei = OstrimTagesdatei();
    try {
        // On a failure the error's text is shown and the editor is not opened. On success the
        // converted day file is opened for editing.
        TagesdateiUmwandeln(OstrimListe(), tagesdatei);
    } catch (const platform::LaufzeitFehler& f) {
        platform::MsgBox(f.text(), platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Ostrim"));
        return;
    }
    library::TextDateiBearbeiten(tagesdatei);
}

}  // namespace kalvomir
