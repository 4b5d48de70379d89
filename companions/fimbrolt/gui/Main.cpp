/*
 * Builds the Fimbrolt window from a group with the age label, a grid of two input rows and a menu,
 * and starts a five-second timer in the constructor, so checks begin before Form_Load fills the
 * fields. The timer and every queued paint lead to Zeit_Timer. Zeit_Timer puts the clock into the
 * title, hands the raw texts of both fields to the Zeitplan, and shows the age text it returns.
 * Form_Load checks the country setting and loads the settings. Closing the window and the menu
 * entry Ende share one path, which saves the three settings and ends the program.
 */
#include "companions/fimbrolt/gui/Main.h"

#include "library/Begleitprogramme.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/Laendereinstellung.h"
#include "library/TimerWache.h"
#include "library/forms/Info.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "platform/gui/OhneTastatur.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace fimbrolt {

namespace {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::twips;

}  // namespace

Main::Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Dorvex Memo"));
    setProperty("HelpContextID", library::hilfe::Fimbrolt);
    steuerelementeAnlegen();
    menueAnlegen();
    resize(twips(3600), twips(2400));
}

void Main::steuerelementeAnlegen()
{
    auto* flaeche = Benannt<QWidget>(this, QStringLiteral("Flaeche"));
    setCentralWidget(flaeche);
    auto* layout = new QVBoxLayout(flaeche);

    Rahmen2 = Benannt<QGroupBox>(flaeche, QStringLiteral("Rahmen2"), QStringLiteral("Letzte Terminausgabe"));
    auto* oben = new QVBoxLayout(Rahmen2);
    bezLastTime = Benannt<QLabel>(Rahmen2, QStringLiteral("bezLastTime"));
    oben->addWidget(bezLastTime);
    layout->addWidget(Rahmen2);

    Rahmen1 = Benannt<QGroupBox>(flaeche, QStringLiteral("Rahmen1"), QStringLiteral("Nächste Terminausgabe"));
    auto* raster = new QGridLayout(Rahmen1);
    // Builds one grid row of label, field and label. Each field gets this window as event filter,
    // so Return and the comma are handled in eventFilter.
    const auto zeile = [&](int reihe, QLabel*& vor, const QString& vorText, QLineEdit*& feld, const QString& feldName,
                           QLabel*& nach, const QString& nachText, const QString& vorName, const QString& nachName) {
        vor = Benannt<QLabel>(Rahmen1, vorName, vorText);
        feld = Benannt<QLineEdit>(Rahmen1, feldName);
        feld->installEventFilter(this);
        nach = Benannt<QLabel>(Rahmen1, nachName, nachText);
        raster->addWidget(vor, reihe, 0);
        raster->addWidget(feld, reihe, 1);
        raster->addWidget(nach, reihe, 2);
    };
    zeile(0, Bezeichnung1, QStringLiteral("um"), txtOutAbs, QStringLiteral("txtOutAbs"), Bezeichnung4,
          QStringLiteral("Uhr oder"), QStringLiteral("Bezeichnung1"), QStringLiteral("Bezeichnung4"));
    zeile(1, Bezeichnung2, QStringLiteral("alle"), txtOutRel, QStringLiteral("txtOutRel"), Bezeichnung3,
          QStringLiteral("Stunden"), QStringLiteral("Bezeichnung2"), QStringLiteral("Bezeichnung3"));
    layout->addWidget(Rahmen1);

    // Every 5000 ms Zeit_Timer runs. It is also called from each paint, so this is only the
    // slowest rate of checks.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 5000, &Main::Zeit_Timer);
    Zeit->start();
}

void Main::menueAnlegen()
{
    using library::gui::MenueAnlegen;
    using library::gui::MenueEintrag;

    mnuDatei = MenueAnlegen(menuBar(), "mnuDatei", "&Datei");
    mnuDorvex = MenueEintrag(mnuDatei, "mnuDorvex", "Termin&ausgabe...", {}, this, &Main::mnuDorvex_Click);
    mnuKalvomir = MenueEintrag(mnuDatei, "mnuKalvomir", "Termin&eingabe...", {}, this, &Main::mnuKalvomir_Click);
    mnuDatei->addSeparator();
    mnuEnde = MenueEintrag(mnuDatei, "mnuEnde", "&Ende", QKeySequence(Qt::Key_F12), this, &Main::mnuEnde_Click);

    mnuEinstellungen = MenueAnlegen(menuBar(), "mnuEinstellungen", "&Einstellungen");
    mnuStartAsSym = library::gui::MenueSchalter(mnuEinstellungen, "mnuStartAsSym", "Starten als &Symbol");

    mnuHilfe = MenueAnlegen(menuBar(), "mnuHilfe", "&Hilfe");
    mnuAnleitung = MenueEintrag(mnuHilfe, "mnuAnleitung", "&Anleitung...", QKeySequence(Qt::Key_F1), this,
                                &Main::mnuAnleitung_Click);
    mnuInfo = MenueEintrag(mnuHilfe, "mnuInfo", "&Info / Nutzungs-Vertrag...", {}, this, &Main::mnuInfo_Click);
    mnuWerbung = MenueEintrag(mnuHilfe, "mnuWerbung", "&Werbung...", {}, this, &Main::mnuWerbung_Click);
}

void Main::Form_Load()
{
    Fehlerfalle::still([] { library::LaenderEinstellungPruefen(1); });
    Fehlerfalle::still([this] { MemoEinstellungenLaden(); });
}

void Main::MemoEinstellungenLaden()
{
    using library::IniLesen;
    Fehlerfalle::still([this] {
        // A window not yet on a screen falls back to the primary screen; with neither, it stays
        // where it is.
        const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!bildschirm)
            return;
        const QSize flaeche = bildschirm->size();
        // Bottom right with a 5-pixel margin: on a 1920×1080 screen a 240×160 window goes to
        // (1675, 915), and FensterGanzSichtbar then adjusts that.
        move(flaeche.width() - width() - 5, flaeche.height() - height() - 5);
        library::FensterGanzSichtbar(this);
    });
    // Any nonzero number in the key ticks the entry, and saving writes "1" or "0" back.
    mnuStartAsSym->setChecked(platform::Val(IniLesen(library::ini::MemoStartAsSym)) != 0);
    txtOutAbs->setText(IniLesen(library::ini::MemoNextAbs));
    txtOutRel->setText(IniLesen(library::ini::MemoNextRel));
}

void Main::MemoEinstellungenSpeichern()
{
    using library::IniSchreiben;
    IniSchreiben(library::ini::MemoStartAsSym, mnuStartAsSym->isChecked() ? "1" : "0");
    // The saved texts are trimmed, but each check gets the fields' texts as they stand.
    IniSchreiben(library::ini::MemoNextAbs, platform::Trim(txtOutAbs->text()));
    IniSchreiben(library::ini::MemoNextRel, platform::Trim(txtOutRel->text()));
}

void Main::Form_Paint()
{
    // The window state is decided once, at the first paint. Later paints only run the check.
    if (!m_ersterPaint) {
        m_ersterPaint = true;
        // Both branches drop the maximised flag. Only minimised is added, and other state flags
        // are kept.
        if (mnuStartAsSym->isChecked())
            setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        else
            setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    Zeit_Timer();
}

void Main::zeichnenVormerken()
{
    // Several paints in a row make one check, after the painting.
    if (m_paintVorgemerkt)
        return;
    m_paintVorgemerkt = true;
    // The zero-delay shot runs after the pending events. The flag is cleared before Form_Paint, so
    // a paint requested during it queues a new one instead of being lost.
    QTimer::singleShot(0, this, [this] {
        m_paintVorgemerkt = false;
        Form_Paint();
    });
}

void Main::showEvent(QShowEvent* ereignis)
{
    QMainWindow::showEvent(ereignis);
    // The native window exists only once shown. It is watched once, for its Expose events.
    if (!m_fensterBeobachtet && windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_fensterBeobachtet = true;
    }
    zeichnenVormerken();
}

bool Main::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Only an expose that leaves the window visible asks for a paint, not one that hides it.
    if (objekt == windowHandle() && ereignis->type() == QEvent::Expose && windowHandle()->isExposed())
        zeichnenVormerken();
    if ((objekt == txtOutAbs || objekt == txtOutRel) && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        // Return or Enter moves to the next control and is swallowed, so the field never receives
        // it.
        if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // A comma typed into the hours field arrives as a point. Pasted text passes unchanged, and
        // the schedule turns commas into points itself.
        if (objekt == txtOutRel && taste->text() == QLatin1String(",")) {
            txtOutRel->insert(QStringLiteral("."));
            return true;
        }
    }
    // Every other event goes on as usual.
    return QMainWindow::eventFilter(objekt, ereignis);
}

void Main::Zeit_Timer()
{
    // A check waits for the one before it, which may be reporting a failed start.
    const library::TimerWache wache(m_imTick);
    // A tick already in progress makes this one return at once. A failure report opened inside a
    // tick can bring a paint or the timer back here while that tick still runs.
    if (!wache.frei())
        return;
    // The schedule starts the output by itself: what it has to say about a start that
    // failed leaves the keyboard where the user types.
    const platform::gui::OhneTastatur ohneTastatur(true);
    Fehlerfalle::still([this] {
        // The title changes only when the minute text differs, not on every five-second tick.
        const QString titel = QStringLiteral("Dorvex Memo, ") + platform::Format(platform::jetzt(), QStringLiteral("h:nn"));
        if (windowTitle() != titel)
            setWindowTitle(titel);
    });
    Fehlerfalle::still([this] { bezLastTime->setText(m_zeitplan.pruefen(txtOutAbs->text(), txtOutRel->text())); });
}

void Main::mnuDorvex_Click()
{
    // A start from the menu counts as one by the user. When it succeeds it still sets
    // eigenerStart, so the schedule waits at least a minute before its own start.
    m_zeitplan.DorvexStarten();
}

void Main::mnuKalvomir_Click()
{
    Zeitplan::KalvomirStarten();
}

void Main::mnuEnde_Click()
{
    // The settings are written before End(0), whatever the path to the end.
    Fehlerfalle::still([this] { MemoEinstellungenSpeichern(); });
    platform::End(0);
}

void Main::mnuAnleitung_Click()
{
    library::HilfeAnzeigen(library::hilfe::Datei, library::hilfe::Fimbrolt);
}

void Main::mnuInfo_Click()
{
    library::Info::InfoZeigen();
}

void Main::mnuWerbung_Click()
{
    library::WerbungZeigen();
}

void Main::closeEvent(QCloseEvent* ereignis)
{
    // The close is refused here, and the program ends only through mnuEnde_Click, so the settings
    // are saved in every case.
    ereignis->ignore();
    mnuEnde_Click();
}

}  // namespace fimbrolt
