/*
 * The main window of the appointment output. It lays out the toolbar buttons, the sun and moon
 * pictures, the text area, the status bar, the timers and the menus, and Form_Load runs the
 * start-up checks and settings before starting both timers. On its first pass, the one-second
 * Zeit_Timer writes the whole output: moon phase, messages, random line, end mark, auto-print and
 * the /p printout. Later passes keep the moon and the status current and end the program at
 * AutoEndeZeit. Save and print requests made while the output runs are parked in m_danach and
 * carried out after it.
 */
#include "output/gui/Main.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/Konfiguration.h"
#include "library/Laendereinstellung.h"
#include "library/NurLesen.h"
#include "library/Statistik.h"
#include "library/Text.h"
#include "library/TimerWache.h"
#include "library/Ton.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/Begleitmenue.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/Symbole.h"
#include "library/gui/TextDruck.h"
#include "output/AutoDruck.h"
#include "output/Export.h"
#include "output/Mondphase.h"
#include "output/Sonnenzeiten.h"
#include "output/Tagesstart.h"
#include "output/TermineFortschreiben.h"
#include "output/Zeiten.h"
#include "output/Zufallstermine.h"
#include "output/gui/Bild.h"
#include "output/gui/MondBild.h"
#include "output/gui/Sonnenuhr.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "store/DatenPfade.h"

#include <QAction>
#include <QCloseEvent>
#include <QScopeGuard>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <optional>
#include <utility>

namespace dorvex {

namespace {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::twips;

// The text of the Fehlerfalle that MondphaseBerechnen runs its steps under.
const QString kMondFehler = QStringLiteral("Es ist ein Fehler bei der Berechnung der Mondphase aufgetreten.");

}  // namespace

Main::Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Dorvex - Terminausgabe"));
    // 66 slots, so each index used by symbolKnopf, the largest being 65, is a valid place. Slots
    // without a button stay null.
    befSymbol.assign(66, nullptr);
    steuerelementeAnlegen();
    menueAnlegen();
    resize(twips(9600), twips(7200));
}

void Main::steuerelementeAnlegen()
{
    m_flaeche = Benannt<QWidget>(this, QStringLiteral("Flaeche"));
    setCentralWidget(m_flaeche);

    int x = 4;
    // The index chooses both the button's icon in SymbolBild and its action in befSymbol_Click.
    // Buttons sit 30 pixels apart, starting at 4.
    for (const auto& [index, tipp] : {std::pair{0, "Programm beenden"}, std::pair{2, "Meldungen speichern"},
                                      std::pair{54, "Kalvomir (Termin-Eingabe)"}, std::pair{55, "Meldungen drucken"},
                                      std::pair{65, "Telefonnummer per Modem wählen"}}) {
        symbolKnopf(index, QString::fromUtf8(tipp), x);
        x += 30;
    }

    // Five buttons leave x at 154, so the moon picture starts at 174.
    sonneUndMondAnlegen(x + 20);

    Text = Benannt<QPlainTextEdit>(m_flaeche, QStringLiteral("Text"));
    Text->setGeometry(twips(120), twips(1725), twips(9200), twips(4000));
    QFont textSchrift(QStringLiteral("Courier New"));
    textSchrift.setStyleHint(QFont::Monospace);
    textSchrift.setPointSizeF(12);
    Text->setFont(textSchrift);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setPlainText(QStringLiteral("Bitte einen Moment Geduld..."));
    // Events of the text area's viewport pass through this window's eventFilter first.
    Text->viewport()->installEventFilter(this);

    StatusBar = platform::gui::statusLeisteAnlegen(
        this, {{"Status", "Allgemeiner Hinweis"}, {"Datum", "Aktuelles Datum"}, {"Zeit", "Aktuelle Uhrzeit"}});

    // Zeit drives the output run, the moon and the auto end. ZeitUhr refreshes the date and time
    // panels. Form_Load starts both only at its very end.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 1000, &Main::Zeit_Timer);
    ZeitUhr = library::gui::Zeitgeber(this, QStringLiteral("ZeitUhr"), 20000, &Main::ZeitUhr_Timer);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape goes through Form_KeyPress with code 27, which ends the program.
    connect(esc, &QShortcut::activated, this, [this] { Form_KeyPress(27); });
    // F1 anywhere in the window opens the program's help file at its contents.
    auto* hilfe = Benannt<QShortcut>(this, QStringLiteral("Hilfe"), QKeySequence(Qt::Key_F1));
    connect(hilfe, &QShortcut::activated, this, [this] {
        Fehlerfalle::still([this] { PulAnleitung_Click(); });
    });
}

void Main::sonneUndMondAnlegen(int links)
{
    BildMond = Benannt<Bild>(m_flaeche, QStringLiteral("BildMond"));
    BildMond->setGeometry(links, 4, twips(480), twips(480));
    BildMond->setToolTip(QStringLiteral("Mondinfos"));
    connect(BildMond, &Bild::geklickt, this, &Main::BildMond_Click);
    BildMond->setBild(VollmondBild());

    BildSonne = Benannt<Bild>(m_flaeche, QStringLiteral("BildSonne"));
    // The sun picture and its label both start at x 0. Form_Resize moves the picture to the right
    // edge and the label to the picture's left.
    BildSonne->setGeometry(0, 4, twips(1575), twips(1575));
    QFont dialSchrift = BildSonne->font();
    dialSchrift.setFamily(QStringLiteral("MS Sans Serif"));
    dialSchrift.setStyleHint(QFont::SansSerif);
    dialSchrift.setPointSizeF(8.25);
    BildSonne->setFont(dialSchrift);
    connect(BildSonne, &Bild::doppelGeklickt, this, &Main::BildSonne_DblClick);

    BezSonne = Benannt<QLabel>(m_flaeche, QStringLiteral("BezSonne"), QStringLiteral("Sonne Auf/Unter"));
    BezSonne->setGeometry(0, 4, twips(2700), twips(1575));
    BezSonne->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QToolButton* Main::symbolKnopf(int index, const QString& tipp, int x)
{
    auto* knopf = Benannt<QToolButton>(m_flaeche, QStringLiteral("befSymbol_%1").arg(index));
    knopf->setToolTip(tipp);
    knopf->setAutoRaise(true);
    knopf->setGeometry(x, 4, 28, 28);
    knopf->setIconSize(QSize(20, 20));
    knopf->setIcon(library::gui::SymbolBild(index, style(), palette()));
    connect(knopf, &QToolButton::clicked, this, [this, index] { befSymbol_Click(index); });
    // Stored by index so Form_Load can disable buttons 2 and 54 in a read-only start.
    befSymbol[size_t(index)] = knopf;
    return knopf;
}

void Main::menueAnlegen()
{
    using library::gui::MenueAnlegen;
    using library::gui::MenueEintrag;

    PulMeldungen = MenueAnlegen(menuBar(), "PulMeldungen", "&Meldungen");
    PulSpeichern = MenueEintrag(PulMeldungen, "PulSpeichern", "&Speichern...", QKeySequence(Qt::CTRL | Qt::Key_S),
                                this, &Main::PulSpeichern_Click);
    PulDrucken = MenueEintrag(PulMeldungen, "PulDrucken", "&Drucken", QKeySequence(Qt::CTRL | Qt::Key_P), this,
                              &Main::PulDrucken_Click);
    PulMeldungen->addSeparator();
    PulEnde = MenueEintrag(PulMeldungen, "PulEnde", "Be&enden", QKeySequence(Qt::Key_F12), this, &Main::PulEnde_Click);

    mnuWeiteres = MenueAnlegen(menuBar(), "mnuWeiteres", "&Weiteres");
    mnuTeleWaehlen = MenueEintrag(mnuWeiteres, "mnuTeleWählen", "Telefonnummer per Modem &wählen...",
                                  QKeySequence(Qt::CTRL | Qt::Key_W), this, &Main::mnuTeleWaehlen_Click);
    mnuPrgKalvomir = MenueEintrag(mnuWeiteres, "mnuPrgKalvomir", "&Termineingabe starten....",
                                  QKeySequence(Qt::CTRL | Qt::Key_E), this, &Main::mnuPrgKalvomir_Click);
    mnuWeiteres->addSeparator();
    mnuAusgabeHeuteNichtMehr =
        library::gui::MenueSchalter(mnuWeiteres, "mnuAusgabeHeuteNichtMehr", "Heute &keine Termin-Ausgabe mehr");
    connect(mnuAusgabeHeuteNichtMehr, &QAction::triggered, this, &Main::mnuAusgabeHeuteNichtMehr_Click);
    mnuWeiteres->addSeparator();
    mnuProgramme = MenueAnlegen(mnuWeiteres, "mnuProgramme", "&Zusätzliche Programme");
    mnuPrg = library::gui::BegleitMenueAnlegen(mnuProgramme, this, &Main::mnuPrg_Click);
    connect(mnuWeiteres, &QMenu::aboutToShow, this, &Main::mnuWeiteres_Click);

    PulHilfe = MenueAnlegen(menuBar(), "PulHilfe", "&Hilfe");
    PulAnleitung = MenueEintrag(PulHilfe, "PulAnleitung", "&Anleitung...", {}, this, &Main::PulAnleitung_Click);
    mnuTips = MenueEintrag(PulHilfe, "mnuTips", "&Tipps...", {}, this, &Main::mnuTips_Click);
    PulHilfe->addSeparator();
    PulInfo = MenueEintrag(PulHilfe, "PulInfo", "&Info / Nutzungs-Vertrag...", {}, this, &Main::PulInfo_Click);
    PulWerbung = MenueEintrag(PulHilfe, "PulWerbung", "&Werbung...", {}, this, &Main::PulWerbung_Click);
    mnuHlpWeb = MenueAnlegen(PulHilfe, "mnuHlpWeb", "Inter&net");
    mnuURLHomePage = MenueEintrag(mnuHlpWeb, "mnuURLHomePage", "&Homepage", {}, this, &Main::mnuURLHomePage_Click);
    mnuURLUpdate = MenueEintrag(mnuHlpWeb, "mnuURLUpdate", "&Update (Infos und Download)", {}, this,
                                &Main::mnuURLUpdate_Click);
}

QString Main::panel(const QString& schluessel) const
{
    return platform::gui::panelText(StatusBar, schluessel);
}

void Main::panelSetzen(const QString& schluessel, const QString& text, Qt::TextElideMode auslassung)
{
    platform::gui::panelTextSetzen(StatusBar, schluessel, text, auslassung);
}

QString Main::BezSonneText() const
{
    QString t = BezSonne->text();
    // The label holds LF breaks, and callers get CR LF like the rest of the output text.
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Each step runs in its own still, so one failing step does not skip those after it. The order
// counts: the data paths are set before data is read, Befehlszeile is read before
// EinmalAmTagPruefen uses it, NurLesenPruefen runs before NurLesen is asked, and the timers start
// last so their first tick finds everything set up.
void Main::Form_Load()
{
    using library::IniLesen;
    Fehlerfalle::still([] { library::LaenderEinstellungPruefen(1); });
    Fehlerfalle::still([] { library::KonfigurationAnpassen(); });
    Fehlerfalle::still([this] {
        panelSetzen(QStringLiteral("Status"), QStringLiteral("Bitte einen Moment Geduld"));
        // Repainted at once, because no events are processed between these load steps.
        StatusBar->repaint();
    });
    Fehlerfalle::still([] { SystemDatumPruefen(); });
    Fehlerfalle::still([] {
        const QString fehlt = store::DatenPfadeSetzen();
        if (!fehlt.isEmpty())
            platform::MsgBox(fehlt, platform::vbExclamation | platform::vbOKOnly, store::KeinDatenOrdnerTitel);
    });
    Fehlerfalle::still([this] { Befehlszeile = dorvex::Befehlszeile(); });
    Fehlerfalle::still([] { library::NurLesenPruefen(); });
    Fehlerfalle::still([this] {
        // A read-only start neither writes files nor starts the entry program, which
        // would write the appointments.
        if (library::NurLesen()) {
            // Buttons 2 and 54 are the save and entry-program buttons of befSymbol_Click, matching
            // the two menu actions.
            for (QAction* a : {PulSpeichern, mnuPrgKalvomir})
                a->setEnabled(false);
            for (int i : {2, 54})
                befSymbol[size_t(i)]->setEnabled(false);
        }
    });
    Fehlerfalle::still([] { library::StartStatistik(); });
    Fehlerfalle::still([this] { HilfeDatei = library::ProgrammOrdner() + QLatin1Char('/') + library::hilfe::Datei; });
    // This step alone runs outside still.
    EinmalAmTagPruefen();
    Fehlerfalle::still([] {
        library::IniSchreiben(library::ini::LetzteAusgabe,
                              platform::Format(platform::jetzt(), QStringLiteral("dd.mm.yyyy hh:nn:ss")));
    });
    // Zeit_Timer compares this time with the clock on every tick.
    Fehlerfalle::still([this] { AutoEndeZeit = AutoEndeZeitBerechnen(platform::jetzt()); });
    Fehlerfalle::still([] { platform::zufallStarten(); });
    Fehlerfalle::still([this] { SpeicherDateiName = SpeicherDateiNameFuer(platform::heute()); });
    // Clears the placeholder "Sonne Auf/Unter" until SonnenzeitenBerechnen fills in the label.
    Fehlerfalle::still([this] { BezSonne->setText(QString()); });
    Fehlerfalle::still([this] { FensterEinrichten(); });
    // Called directly so the date and time show at once rather than after the first 20-second
    // interval.
    Fehlerfalle::still([this] { ZeitUhr_Timer(); });
    Zeit->start();
    ZeitUhr->start();
}

void Main::EinmalAmTagPruefen()
{
    dorvex::EinmalAmTagPruefen(Befehlszeile);
}

void Main::FensterEinrichten()
{
    // The key "Dorvex" is the same one FensterPositionSpeichern writes under.
    Fehlerfalle::still([this] { library::FensterPositionSetzen(this, QStringLiteral("Dorvex")); });
    QPalette farben = Text->palette();
    // Each colour is read on its own. A missing or unreadable setting leaves that palette role as
    // it was.
    const auto farbeLesen = [&farben](const library::IniSchluessel& schluessel, QPalette::ColorRole rolle) {
        Fehlerfalle::still([&] {
            if (const auto f = library::farbeAusText(library::IniLesen(schluessel, "")))
                farben.setColor(rolle, f->second);
        });
    };
    farbeLesen(library::ini::SchriftVordergrundFarbe, QPalette::Text);
    farbeLesen(library::ini::SchriftHintergrundFarbe, QPalette::Base);
    Text->setFont(library::SchriftAusEinstellungen(Text->font()));
    Text->setPalette(farben);
}

void Main::FensterPositionSpeichern()
{
    if (!library::NurLesen())
        library::FensterPositionSpeichern(this, QStringLiteral("Dorvex"));
}

void Main::Form_Resize()
{
    Fehlerfalle::still([this] {
        const int innenBreite = m_flaeche->width();
        // Below this width the controls keep their places. Above it, the text keeps equal margins
        // on both sides and the sun and its label stay against the right edge.
        if (width() > twips(385)) {
            Text->resize(innenBreite - 2 * Text->x(), Text->height());
            BildSonne->move(innenBreite - BildSonne->width() - twips(120), BildSonne->y());
            BezSonne->move(BildSonne->x() - BezSonne->width(), BezSonne->y());
        }
    });
    Fehlerfalle::still([this] {
        const int aussenHoehe = frameGeometry().height();
        if (aussenHoehe > twips(2373)) {
            // Never below the bottom of the inner area, whatever the frame adds.
            const int hoehe = qMin(aussenHoehe - Text->y() - twips(1100), m_flaeche->height() - Text->y());
            if (hoehe > 0)
                Text->resize(Text->width(), hoehe);
        }
    });
}

void Main::Form_Paint()
{
    // Only raises the flag. The next MondphaseBerechnen, at the latest on the next second's tick,
    // redraws the moon.
    MondNeuZeichnen = 1;
}

void Main::Form_QueryUnload(bool& abbrechen)
{
    // Set before PulEnde_Click and never cleared, so closeEvent always leaves the close event
    // ignored and the program ends through platform::End.
    abbrechen = true;
    PulEnde_Click();
}

void Main::mnuAusgabeHeuteNichtMehr_Click()
{
    // Stores today's date under AusgabeHeuteNichtMehr and ticks the menu item.
    library::IniSchreiben(library::ini::AusgabeHeuteNichtMehr,
                          platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy")));
    mnuAusgabeHeuteNichtMehr->setChecked(true);
}

void Main::PulEnde_Click()
{
    FensterPositionSpeichern();
    Fehlerfalle::still([] {
        // A non-zero Sound setting plays TonAusgeben with an empty name before the end.
        if (platform::Val(library::IniLesen(library::ini::Sound)) != 0)
            library::TonAusgeben(QString());
    });
    // The help pages open in the desktop's browser, which stays the user's to close.
    Fehlerfalle::still([] { library::LaufzeitStatistik(); });
    platform::End(0);
}

void Main::befSymbol_Click(int index)
{
    switch (index) {
    case 0: PulEnde_Click(); break;
    case 2: PulSpeichern_Click(); break;
    case 54: mnuPrgKalvomir_Click(); break;
    case 55: PulDrucken_Click(); break;
    case 65: mnuTeleWaehlen_Click(); break;
    default: break;
    }
}

void Main::Form_KeyPress(int taste)
{
    // 27 is the code the Escape shortcut sends.
    if (taste == 27)
        PulEnde_Click();
}

void Main::ZeitUhr_Timer()
{
    Fehlerfalle::still([this] { panelSetzen(QStringLiteral("Datum"), DatumPanelText(platform::heute())); });
    Fehlerfalle::still([this] { panelSetzen(QStringLiteral("Zeit"), ZeitPanelText(platform::jetzt())); });
}

void Main::Zeit_Timer()
{
    // A tick that comes while the output run waits or asks is dropped.
    const library::TimerWache wache(m_imTick);
    // A tick that arrives while an earlier one is still inside this method, through the event
    // processing of its waits, returns at once.
    if (!wache.frei())
        return;

    if (!AusgabeErledigt) {
        // The output is printed and saved whole: asked for while the run still writes it
        // (it waits and lets events run between its parts), that comes after its end.
        m_ausgabeLaeuft = true;
        Fehlerfalle::still([this] { MondphaseBerechnen(); });
        Fehlerfalle::still([this] {
            panelSetzen(QStringLiteral("Status"), QStringLiteral("Terminausgabe läuft..."));
            StatusBar->repaint();
        });
        Fehlerfalle::still([this] { MeldungenAusgeben(); });
        Fehlerfalle::still([this] { ZufallsTermineAusgeben(); });
        Fehlerfalle::still([this] { textAnhaengen(QStringLiteral("\r\n*** Ende ***\r\n")); });
        // Set before printing, so the run is written only once, on the first tick.
        AusgabeErledigt = true;
        Fehlerfalle::still([this] { AutoDruckPruefen(); });
        // The run's own printout; one that the user asked for meanwhile is his.
        Fehlerfalle::still([this] {
            // The /p switch prints unless the user has already asked. That request is served
            // further down, by PulDrucken_Click.
            if (SchalterGesetzt(Befehlszeile, QStringLiteral("/p")) && !m_danach.drucken)
                AusgabeDrucken();
        });
        // The run's own work is done: what the user opens from here on, and what he asked
        // for meanwhile, comes as by hand, with the keyboard. The save goes first, so that
        // the printout's notice, which stays, keeps the keyboard at the end.
        m_ohneTastatur.reset();
        m_ausgabeLaeuft = false;
        Fehlerfalle::still([this] {
            // std::exchange clears each flag as it reads it, so every parked request is carried
            // out once.
            if (std::exchange(m_danach.speichern, false))
                PulSpeichern_Click();
        });
        Fehlerfalle::still([this] {
            if (std::exchange(m_danach.drucken, false))
                PulDrucken_Click();
        });
    }
    Fehlerfalle::still([this] { MondphaseBerechnen(); });
    Fehlerfalle::still([this] {
        // Both times are cut to whole seconds. With AutoEndeZeit at 18:00:00.700, 18:00:00.200
        // gives 0 and waits, while any time in 18:00:01 gives -1 and ends the program.
        const auto sekunde = [](const QDateTime& t) { return t.addMSecs(-t.time().msec()); };
        if (sekunde(platform::jetzt()).secsTo(sekunde(AutoEndeZeit)) < 0)
            PulEnde_Click();
    });
    Fehlerfalle::still([this] {
        // The note of a save stays: it names where the file went.
        const QString status = panel(QStringLiteral("Status"));
        if (status != QLatin1String("Bereit") && status != m_speicherHinweis)
            panelSetzen(QStringLiteral("Status"), QStringLiteral("Bereit"));
    });
}

void Main::MondphaseBerechnen()
{
    Fehlerfalle falle(kMondFehler, Fehlerfalle::Immer);
    // Only a flag raised by Form_Paint causes a drawing.
    if (MondNeuZeichnen == 0)
        return;
    // Cleared before drawing, so a failing step is not retried every second, only after the next
    // paint.
    MondNeuZeichnen = 0;
    bool aus = false;
    falle.schritt([&] { aus = library::IniLesen(library::ini::Mondphase) == QLatin1String("0"); });
    // Stops when the Mondphase setting is "0" or when the trap reports abgebrochen after that
    // read.
    if (aus || falle.abgebrochen())
        return;
    const QDateTime jetzt = platform::jetzt();
    Mondphase phase;
    // Each drawing starts from the whole disc, so the shadow follows the phase.
    QImage bild = VollmondBild();
    QColor himmel;
    falle.schritt([&] { BildMond->show(); });
    falle.schritt([&] { phase = MondphaseAm(jetzt); });
    // The sky colour is the one the shadow is painted in.
    falle.schritt([&] { himmel = MondHimmelsfarbe(bild, palette().color(backgroundRole())); });
    falle.schritt([&] {
        MondSchattenZeichnen(bild, phase.x, himmel);
        BildMond->setBild(bild);
    });
    // Set first with the phase alone, so it still holds the phase if MondTageszeilen fails.
    falle.schritt([&] { BildMond->setProperty("Tag", phase.text); });
    QString zeilen;
    falle.schritt([&] { zeilen = MondTageszeilen(jetzt); });
    falle.schritt([&] { BildMond->setProperty("Tag", phase.text + QStringLiteral("\r\n") + zeilen); });
}

void Main::SonnenzeitenBerechnen()
{
    std::optional<Sonnenzeiten> zeiten;
    Fehlerfalle::still([&] { zeiten = dorvex::SonnenzeitenBerechnen(platform::jetzt()); });
    // An empty optional, from a failing calculation, leaves the label and the dial as they were.
    if (!zeiten)
        return;
    Fehlerfalle::still([&] { BezSonne->setText(QString(zeiten->text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); });
    Fehlerfalle::still([&] { SonnenuhrZeichnen(zeiten->aufgang, zeiten->untergang, BildSonne); });
}

void Main::SonnenuhrZeichnen(float& aufgang, float& untergang, Bild* bild)
{
    Fehlerfalle::still([&] {
        // The sun picture stays hidden while m_sonneVersteckt holds. Any other picture passed in
        // is shown.
        if (bild != BildSonne || !m_sonneVersteckt)
            bild->show();
        dorvex::SonnenuhrZeichnen(aufgang, untergang, bild->bild(), bild->font(),
                                  bild->palette().color(bild->backgroundRole()));
        bild->update();
    });
    // Runs after the drawing, so the sun picture and its label are placed again.
    Form_Resize();
}

void Main::TermineFortschreiben()
{
    dorvex::TermineFortschreiben(ListeTermine);
}

bool Main::TerminAusgabe_Export()
{
    return dorvex::TerminAusgabe_Export(AusgabeTeile);
}

void Main::MeldungenAusgeben()
{
    AusgabeFenster fenster;
    // The callbacks let dorvex::MeldungenAusgeben work on this window's controls without knowing
    // them.
    fenster.mondUndSonne = [this] {
        MondphaseBerechnen();
        SonnenzeitenBerechnen();
    };
    fenster.sonnenText = [this] { return BezSonneText(); };
    fenster.textZeigen = [this](const QString& text) {
        // The output text uses CR LF, while the edit uses LF. The cursor goes back to the start so
        // the top of the text shows.
        Text->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        Text->moveCursor(QTextCursor::Start);
    };
    fenster.zeigen = [this] {
        library::Warten(2);
        // In front, but the keyboard stays with the window the user is typing in.
        platform::gui::nachVorneOhneFokus(this);
    };
    dorvex::MeldungenAusgeben(Ausgabe, fenster);
}

void Main::ZufallsTermineAusgeben()
{
    // An empty block, meaning off or an error already reported, adds nothing.
    const QString block = ZufallsTermineText();
    if (!block.isEmpty())
        textAnhaengen(block);
}

void Main::AutoDruckPruefen()
{
    const bool gestartet = dorvex::AutoDruckPruefen([this](const QString& text) {
        panelSetzen(QStringLiteral("Status"), text);
        StatusBar->repaint();
    });
    // Only when an auto-print has started does the hourglass show during the wait. It ends when
    // sanduhr leaves scope.
    if (gestartet) {
        platform::SanduhrWache sanduhr;
        library::Warten(4);
    }
}

void Main::PulDrucken_Click()
{
    // While the output run writes, the request is parked and Zeit_Timer prints after the run.
    if (m_ausgabeLaeuft) {
        m_danach.drucken = true;
        return;
    }
    AusgabeDrucken();
}

void Main::AusgabeDrucken()
{
    Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Drucken aufgetreten."));
    library::DruckLauf lauf(falle, this, QStringLiteral("Dorvex_Ausgabe"));
    // The option to print the selection is offered only when more than three characters are
    // selected.
    if (!library::DruckOptionenErfragen(lauf, windowTitle(),
                                        {.markierung = Text->textCursor().selectedText().size() > 3}))
        return;
    const QFont schrift = library::DruckSchrift(Text->font(), true);
    // The text is taken anew for each copy, either the selection or the whole text, as chosen in
    // the dialog.
    lauf.kopienDrucken([&](int) {
        library::TextKopieDrucken(falle, schrift, [&] {
            return lauf.optionen().nurMarkierung ? auswahlText() : ganzerText();
        });
    });
    lauf.beenden();
}

void Main::textAnhaengen(const QString& text)
{
    // Appends at the end, then returns the cursor to the start so the view stays on the top of the
    // output.
    Text->moveCursor(QTextCursor::End);
    Text->insertPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text->moveCursor(QTextCursor::Start);
}

void Main::closeEvent(QCloseEvent* ereignis)
{
    bool abbrechen = false;
    // Ignored first, and accepted only if Form_QueryUnload leaves abbrechen false.
    ereignis->ignore();
    Form_QueryUnload(abbrechen);
    if (!abbrechen)
        ereignis->accept();
}

void Main::resizeEvent(QResizeEvent* ereignis)
{
    QMainWindow::resizeEvent(ereignis);
    // The base class handles the resize first. Form_Resize then lays out the controls within the
    // new size.
    Form_Resize();
}

void Main::paintEvent(QPaintEvent* ereignis)
{
    QMainWindow::paintEvent(ereignis);
    // Every paint of the window marks the moon for redrawing.
    Form_Paint();
}

}  // namespace dorvex
