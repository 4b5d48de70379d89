/*
 * Builds Tessubar's window and drives the reminder core m_erinnerung. The constructor creates the
 * two tabs, the status panels, the two timers and the menus, and wires the core's callbacks to the
 * status panel and the alarm timer. Form_Load reads the settings, starts the five-second timer and
 * ticks once. Each tick copies the warning minutes and the window setting into the core, runs
 * ZeitTick and then shows the result through anzeigen. The alarm repeats every 45 seconds until
 * the due list is cleared; closing by the user always goes through mnuEnde_Click, which saves the
 * settings before ending.
 */
#include "companions/tessubar/gui/Main.h"

#include "library/Begleitprogramme.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/Instanz.h"
#include "library/Laendereinstellung.h"
#include "library/TimerWache.h"
#include "library/Ton.h"
#include "library/forms/Info.h"
#include "library/gui/Begleitmenue.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "platform/gui/OhneTastatur.h"
#include "store/DatenPfade.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tessubar {

namespace {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::inTwips;
using platform::gui::twips;

// A setting as the whole number a control takes; a value outside the control's range
// fails as an invalid property value.
int wertImBereich(const QString& text, int von, int bis)
{
    // Val reads the leading number of the text; a value outside von..bis raises the property-value
    // error, which the caller's trap catches.
    const int wert = platform::CInt(platform::Val(text));
    if (wert < von || wert > bis)
        platform::fehler(platform::ErrEigenschaftswert);
    return wert;
}

}  // namespace

Main::Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Dorvex Online"));
    setProperty("HelpContextID", library::hilfe::Tessubar);
    steuerelementeAnlegen();
    menueAnlegen();
    resize(twips(5400), twips(3600));

    // The repaint makes the status text visible at once, before a long load returns to the event
    // loop.
    m_erinnerung.statusAnzeigen = [this](const QString& text) {
        panelSetzen(QStringLiteral("Status"), text);
        StatusBar->repaint();
    };
    m_erinnerung.alarmStarten = [this] {
        // A running alarm keeps its rhythm.
        if (!ZeitAlarm->isActive())
            ZeitAlarm->start();
    };
#ifndef QT_NO_SESSIONMANAGER
    // Set when the session ends, so closeEvent treats the coming close as not the user's and lets
    // it through without saving.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { m_sitzungEndet = true; });
#endif
}

void Main::steuerelementeAnlegen()
{
    SSTab1 = Benannt<QTabWidget>(this, QStringLiteral("SSTab1"));
    setCentralWidget(SSTab1);

    SSTab1->addTab(aktuellSeiteAnlegen(), QStringLiteral("Aktuell"));
    SSTab1->addTab(eigenschaftenSeiteAnlegen(), QStringLiteral("Eigenschaften"));
    // The bars' valueChanged is connected only after their design values were set, so the labels
    // get their first text here; this must come after the settings tab filled laufWarn and
    // bezWarn.
    laufWarn_Change(0);
    laufWarn_Change(1);

    StatusBar = platform::gui::statusLeisteAnlegen(
        this, {{"Status", "Allgemeiner Hinweis"}, {"Datum", "Aktuelles Datum"}, {"Zeit", "Aktuelle Uhrzeit"}});

    // What the scan finds between the user's own steps (an old or unreadable file) comes
    // up by itself: its questions leave the keyboard where the user types.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 5000, [this] {
        const platform::gui::OhneTastatur ohneTastatur(true);
        Zeit_Timer();
    });
    // The alarm interval is 45 seconds; nothing here starts it, and the core's alarmStarten starts
    // it when an item becomes due.
    ZeitAlarm = library::gui::Zeitgeber(this, QStringLiteral("ZeitAlarm"), 45000, &Main::ZeitAlarm_Timer);

    connect(strgNoBereich, &QCheckBox::clicked, this, &Main::strgNoBereich_Click);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &Main::Liste_DblClick);
}

QWidget* Main::aktuellSeiteAnlegen()
{
    auto* aktuell = new QWidget(SSTab1);
    auto* aktuellLayout = new QVBoxLayout(aktuell);
    Liste = Benannt<QListWidget>(aktuell, QStringLiteral("Liste"));
    // Right-click on the list opens the "Weiteres" menu (connected in menueAnlegen, which must
    // therefore run after Liste exists).
    Liste->setContextMenuPolicy(Qt::CustomContextMenu);
    aktuellLayout->addWidget(Liste);
    return aktuell;
}

QWidget* Main::eigenschaftenSeiteAnlegen()
{
    auto* eigenschaften = new QWidget(SSTab1);
    auto* layout = new QVBoxLayout(eigenschaften);
    strgNoBereich = Benannt<QCheckBox>(eigenschaften, QStringLiteral("strgNoBereich"),
                                       QStringLiteral("Ausgabe nur am Tag des Termins (kein Meldebereich)"));
    strgNoBereich->setChecked(true);
    layout->addWidget(strgNoBereich);
    bez2 = Benannt<QLabel>(eigenschaften, QStringLiteral("bez2"), QStringLiteral("Ausgabezeitraum:"));
    layout->addWidget(bez2);
    const int entwurf[] = {9, 2};
    for (int i = 0; i < 2; ++i) {
        auto* zeile = new QHBoxLayout;
        auto* lauf = Benannt<QScrollBar>(eigenschaften, QStringLiteral("laufWarn_%1").arg(i), Qt::Horizontal);
        // Range 1 to 300 minutes, matching the bounds that OnlineEinstellungenLaden accepts; the
        // design values 9 and 2 equal the core's defaults.
        lauf->setRange(1, 300);
        lauf->setSingleStep(1);
        lauf->setPageStep(15);
        lauf->setValue(entwurf[i]);
        auto* bez = Benannt<QLabel>(eigenschaften, QStringLiteral("bezWarn_%1").arg(i));
        bez->setMinimumWidth(twips(1400));
        zeile->addWidget(lauf, 1);
        zeile->addWidget(bez);
        layout->addLayout(zeile);
        laufWarn.push_back(lauf);
        bezWarn.push_back(bez);
        connect(lauf, &QScrollBar::valueChanged, this, [this, i] { laufWarn_Change(i); });
    }
    layout->addStretch(1);
    return eigenschaften;
}

void Main::menueAnlegen()
{
    using library::gui::MenueAnlegen;
    using library::gui::MenueEintrag;

    mnuDatei = MenueAnlegen(menuBar(), "mnuDatei", "&Datei");
    mnuEnde = MenueEintrag(mnuDatei, "mnuEnde", "&Ende", QKeySequence(Qt::Key_F12), this, &Main::mnuEnde_Click);

    mnuWeiteres = MenueAnlegen(menuBar(), "mnuWeiteres", "&Weiteres");
    mnuListeClear = MenueEintrag(mnuWeiteres, "mnuListeClear", "Fällige Termine in Liste &löschen",
                                 QKeySequence(Qt::CTRL | Qt::Key_Y), this, &Main::mnuListeClear_Click);
    mnuReset = MenueEintrag(mnuWeiteres, "mnuReset", "Termine &neu einlesen", {}, this, &Main::mnuReset_Click);
    mnuWeiteres->addSeparator();
    mnuProgramme = MenueAnlegen(mnuWeiteres, "mnuProgramme", "&Zusätzliche Programme");
    mnuPrg = library::gui::BegleitMenueAnlegen(mnuProgramme, this, &Main::mnuPrg_Click);
    // Runs also when the same menu pops up from the list, so the companion entries are refreshed
    // either way.
    connect(mnuWeiteres, &QMenu::aboutToShow, this, &Main::mnuWeiteres_Click);
    connect(Liste, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& punkt) { mnuWeiteres->popup(Liste->viewport()->mapToGlobal(punkt)); });

    mnuHilfe = MenueAnlegen(menuBar(), "mnuHilfe", "&Hilfe");
    mnuAnleitung = MenueEintrag(mnuHilfe, "mnuAnleitung", "&Anleitung...", {}, this, &Main::mnuAnleitung_Click);
    mnuInfo = MenueEintrag(mnuHilfe, "mnuInfo", "&Info / Nutzungs-Vertrag...", {}, this, &Main::mnuInfo_Click);
    mnuWerbung = MenueEintrag(mnuHilfe, "mnuWerbung", "&Werbung...", {}, this, &Main::mnuWerbung_Click);

    // F1 anywhere in the window opens its help topic, as the manual entry does.
    auto* hilfe = Benannt<QShortcut>(this, QStringLiteral("Hilfe"), QKeySequence(Qt::Key_F1));
    connect(hilfe, &QShortcut::activated, this, &Main::mnuAnleitung_Click);
}

QString Main::panel(const QString& schluessel) const
{
    return platform::gui::panelText(StatusBar, schluessel);
}

void Main::panelSetzen(const QString& schluessel, const QString& text)
{
    platform::gui::panelTextSetzen(StatusBar, schluessel, text);
}

void Main::Form_Load()
{
    // Each start-up step is wrapped on its own, in this order: regional settings, single instance,
    // data folder, saved settings, window on screen.
    Fehlerfalle::still([] { library::LaenderEinstellungPruefen(1); });
    Fehlerfalle::still([] { library::InstanzPruefen(); });
    Fehlerfalle::still([] {
        const QString fehlt = store::DatenPfadeSetzen();
        if (!fehlt.isEmpty())
            platform::MsgBox(fehlt, platform::vbExclamation | platform::vbOKOnly, store::KeinDatenOrdnerTitel);
    });
    Fehlerfalle::still([this] { OnlineEinstellungenLaden(); });
    Fehlerfalle::still([this] { library::FensterGanzSichtbar(this); });
    // The timer starts after the settings are read, and a direct tick follows, so the first load
    // and scan come without a five-second wait.
    Zeit->start();
    Zeit_Timer();
}

void Main::OnlineEinstellungenLaden()
{
    using library::IniLesen;
    // The first value the controls cannot take ends the loading; the rest keep their design values.
    Fehlerfalle::still([this] {
        // The saved position defaults to the current one, given in twips; x and y are moved
        // separately.
        move(twips(platform::CLng(platform::Val(IniLesen(library::ini::OLleft, inTwips(x()))))), y());
        move(x(), twips(platform::CLng(platform::Val(IniLesen(library::ini::OLTop, inTwips(y()))))));
        // Setting a value also updates its label via valueChanged. If OL0 is out of range, OL1 and
        // the checkbox keep their design values.
        laufWarn[0]->setValue(wertImBereich(IniLesen(library::ini::OL0), 1, 300));
        laufWarn[1]->setValue(wertImBereich(IniLesen(library::ini::OL1), 1, 300));
        // Only a stored 1 means checked; a missing or other value clears the box.
        strgNoBereich->setChecked(platform::Val(IniLesen(library::ini::OLnoBereich)) == 1);
    });
}

void Main::OnlineEinstellungenSpeichern()
{
    using library::IniSchreiben;
    using platform::Str;
    // A minimised window's position is not written, so the last stored normal position stays.
    if (!isMinimized()) {
        IniSchreiben(library::ini::OLleft, Str(inTwips(x())));
        IniSchreiben(library::ini::OLTop, Str(inTwips(y())));
    }
    IniSchreiben(library::ini::OL0, Str(laufWarn[0]->value()));
    IniSchreiben(library::ini::OL1, Str(laufWarn[1]->value()));
    IniSchreiben(library::ini::OLnoBereich, Str(strgNoBereich->isChecked() ? 1 : 0));
}

void Main::Form_QueryUnload(bool& abbrechen, bool durchBenutzer)
{
    if (!durchBenutzer)
        return;
    // The user's close is cancelled and replaced by Ende, which saves and ends the program itself.
    abbrechen = true;
    mnuEnde_Click();
}

void Main::closeEvent(QCloseEvent* ereignis)
{
    bool abbrechen = false;
    // Ignored first and accepted only when Form_QueryUnload did not cancel, so a session close
    // goes through.
    ereignis->ignore();
    Form_QueryUnload(abbrechen, !m_sitzungEndet);
    if (!abbrechen)
        ereignis->accept();
}

void Main::changeEvent(QEvent* ereignis)
{
    QMainWindow::changeEvent(ereignis);
    // The window has no maximised state: it goes back to its normal size.
    if (ereignis->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

void Main::Zeit_Timer()
{
    // The guard skips a tick while another is still running, for instance while a dialog from a
    // load is open.
    const library::TimerWache wache(m_imTick, Zeit);
    if (!wache.frei())
        return;
    // The settings are copied on every tick, so a moved bar or a changed checkbox takes effect on
    // the next tick.
    m_erinnerung.warnFrueher = laufWarn[0]->value();
    m_erinnerung.warnSpaeter = laufWarn[1]->value();
    m_erinnerung.nurAmTermin = strgNoBereich->isChecked();
    m_erinnerung.ZeitTick();
    Fehlerfalle::still([this] { anzeigen(); });
}

void Main::anzeigen()
{
    // An empty caption from the core leaves the current one.
    if (!m_erinnerung.titel.isEmpty() && windowTitle() != m_erinnerung.titel)
        setWindowTitle(m_erinnerung.titel);
    panelSetzen(QStringLiteral("Datum"), m_erinnerung.panelDatum);
    panelSetzen(QStringLiteral("Zeit"), m_erinnerung.panelZeit);
    panelSetzen(QStringLiteral("Status"), m_erinnerung.panelStatus);

    const QStringList& soll = m_erinnerung.Liste;
    QStringList ist;
    for (int i = 0; i < Liste->count(); ++i)
        ist.append(Liste->item(i)->text());
    if (ist == soll)
        return;
    // Items that stay keep the selection; only a reload or a clear starts the list anew.
    if (soll.mid(0, ist.size()) != ist) {
        Liste->clear();
        ist.clear();
    }
    Liste->addItems(soll.mid(ist.size()));
}

void Main::ZeitAlarm_Timer()
{
    Fehlerfalle::still([] { library::TonAusgeben(library::ProgrammOrdner() + QStringLiteral("/Tessubar.wav")); });
    // One second's pause between the sound and bringing the window forward.
    library::Warten(1);
    // The alarm shows the window and leaves the keyboard where the user types.
    Fehlerfalle::still([this] {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        platform::gui::nachVorneOhneFokus(this);
    });
}

void Main::laufWarn_Change(int index)
{
    // E.g. index 0 at 9 shows "  9 Min früher".
    bezWarn[size_t(index)]->setText(QStringLiteral("  ") + QString::number(laufWarn[size_t(index)]->value())
                                    + QStringLiteral(" Min ") + (index == 0 ? QStringLiteral("früher") : QStringLiteral("später")));
}

void Main::Liste_DblClick()
{
    const QListWidgetItem* eintrag = Liste->currentItem();
    // Works only on a selected current item; a double-click with nothing selected does nothing.
    if (!eintrag || !eintrag->isSelected())
        return;
    QString text = eintrag->text();
    // The message box shows the item's first sixteen characters on one line and the text after
    // them on the next.
    if (text.size() >= 17)
        text = text.left(16) + QStringLiteral("\r\n") + text.mid(17);
    platform::MsgBox(text, platform::vbInformation | platform::vbOKOnly, QStringLiteral("Dorvex, Onlineausgabe"));
}

void Main::mnuEnde_Click()
{
    Fehlerfalle::still([this] { OnlineEinstellungenSpeichern(); });
    // The help pages open in the desktop's browser, which stays the user's to close.
    platform::End(0);
}

void Main::mnuListeClear_Click()
{
    // Both lists are cleared: with only the widget cleared, anzeigen would bring the items back
    // from the core on the next tick. Stopping the timer ends the repeated alarm.
    m_erinnerung.Liste.clear();
    Liste->clear();
    ZeitAlarm->stop();
}

void Main::mnuReset_Click()
{
    // Writes the OLneu signal, then ticks now so the reload and the new scan happen at once
    // instead of at the next tick.
    Fehlerfalle::still([] { library::IniSchreiben(library::ini::OLneu, "1"); });
    Zeit_Timer();
}

void Main::strgNoBereich_Click()
{
    // A new window setting needs a new scan, done through the same reload.
    mnuReset_Click();
}

void Main::mnuAnleitung_Click()
{
    library::HilfeAnzeigen(library::hilfe::Datei, library::hilfe::Tessubar);
}

void Main::mnuWeiteres_Click()
{
    library::gui::BegleitProgrammMenueAktualisieren(this, mnuPrg);
}

void Main::mnuPrg_Click(int index)
{
    library::BegleitProgrammStarten(index);
}

void Main::mnuInfo_Click()
{
    library::Info::InfoZeigen();
}

void Main::mnuWerbung_Click()
{
    library::WerbungZeigen();
}

}  // namespace tessubar
