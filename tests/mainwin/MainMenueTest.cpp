// Every visible menu entry and tool button of the main window does something: runs its
// command or opens its window.

#include "tests/mainwin/MainFixture.h"

#include "platform/gui/Drucker.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace kalvomir;

// Checks that the main window's visible menu entries and tool buttons each have an effect, and
// that entries for windows not built, or changes in a read-only run, are hidden or greyed. SetUp
// replaces each window hook of the fenster() table with a lambda that only records the hook's
// name, installs the print log and writes three records. zustand() takes a snapshot of counters,
// the list, the current record, the message and the file bytes. wirkt() compares the snapshots
// before and after one command and also counts modal windows that a timer closes in between.
class MainMenueTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        Fenster& f = kalvomir::fenster();
        // For one name this builds a hook that takes the window and appends only that name, so
        // opening a window shows up as a larger geoeffneteFenster.size() in zustand().
        const auto aufruf = [this](const char* name) {
            return [this, name](Main&) { geoeffneteFenster << QString::fromLatin1(name); };
        };
        f.Drucken = aufruf("Drucken");
        f.DruckenBlatt = aufruf("DruckenBlatt");
        f.TageZaehlen = aufruf("TageZaehlen");
        f.Setup = aufruf("Setup");
        f.Altes = aufruf("Altes");
        f.Freizeit = aufruf("Freizeit");
        f.Notizen = aufruf("Notizen");
        f.Sonderzeichen = aufruf("Sonderzeichen");
        f.ZoomText = aufruf("ZoomText");
        f.FormelAssistent = aufruf("FormelAssistent");
        f.ImpGeb = aufruf("ImpGeb");
        f.WizardGeb = aufruf("WizardGeb");
        f.Suchen = aufruf("Suchen");
        // Keeps the address of the list that the print log fills, so that zustand() can count the
        // print jobs a command sends.
        auftraege = &platform::gui::druckProtokollInstallieren();
        // The dates rise while the messages run b, a, c, so sorting by message changes the order
        // and a later sort by date changes it again; both sorts then alter ListeTermine().
        termineSchreiben({satz("15.12.2026", "b Zahnarzt"), satz("16.12.2026", "a Markt"), satz("17.12.2026", "c Chor")});
    }

    // The world the commands act on, before and after one of them.
    struct Zustand {
        // Counts rather than contents: one more dialog, start, window or print job is already
        // enough to make two snapshots differ.
        qsizetype meldungen, starts, geoeffnet, fenster, auftraege;
        QStringList termine;
        int index;
        QString meldung;
        QByteArray datei;
        // The defaulted comparison checks every member, so a change in any single one makes
        // wirkt() report an effect.
        bool operator==(const Zustand&) const = default;
    };
    Zustand zustand()
    {
        return {dialoge->gezeigt.size(), starts.size(), geoeffnet.size(), geoeffneteFenster.size(),
                auftraege->size(), f().ListeTermine(), f().AktuellerIndex(), f().STMeldung->toPlainText(),
                leseBytes(datei())};
    }
    // Runs the command; modal windows that it opens are closed and counted.
    bool wirkt(const std::function<void()>& ausloesen)
    {
        // Modal dialogs run their own event loop, so the timer also fires while ausloesen() is
        // blocked in one, and it closes that dialog so the command can return.
        int modal = 0;
        QTimer wache;
        wache.setInterval(20);
        QObject::connect(&wache, &QTimer::timeout, [&modal] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++modal;
                w->close();
            }
        });
        wache.start();
        const Zustand vorher = zustand();
        ausloesen();
        // Lets queued events of the command run before the second snapshot; otherwise an effect
        // that is only posted would be missed.
        QCoreApplication::processEvents();
        return modal > 0 || !(zustand() == vorher);
    }

    QStringList geoeffneteFenster;
    QList<platform::gui::DruckAuftrag>* auftraege = nullptr;
};

TEST_F(MainMenueTest, EveryVisibleEntryAndButtonActs)
{
    auto& w = starten();
    // Entries that end the program are tested by themselves.
    const QStringList beenden{"PulBeenden", "PulBeendenUndSpeichern"};
    // A changed record for undo, one more record for the sorts and the save.
    const std::map<QString, std::function<void()>> vorbereitung{
        {"mnuUndo", [&] {
             w.STMeldung->setPlainText("geändert");
             w.TerminAuswaehlen(0);
             w.PulTermin_Click();
         }},
        {"PulOrdneDatum", [&] { w.PulOrdneMeldung_Click(); }},
        {"PulSpeichern", [&] { w.PulEingeben_Click(); }},
    };
    QStringList gelaufen;
    // Emitting aboutToShow first runs whatever the menu does when it opens, so entries reach the
    // state they would have when the user opens the menu.
    std::function<void(QMenu*)> durchgehen = [&](QMenu* menue) {
        for (QAction* a : menue->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            if (a->menu()) {
                emit a->menu()->aboutToShow();
                durchgehen(a->menu());
                continue;
            }
            if (beenden.contains(a->objectName()))
                continue;
            // The preparation runs just before its own entry, so what earlier entries did to the
            // list still leaves the state that entry needs.
            if (auto v = vorbereitung.find(a->objectName()); v != vorbereitung.end())
                v->second();
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
            EXPECT_TRUE(wirkt([a] { a->trigger(); })) << a->objectName().toStdString();
            // Collects the names of the entries that ran, so the fixed list below can check that
            // they were reached.
            gelaufen << a->objectName();
        }
    };
    for (QAction* a : w.menuBar()->actions()) {
        if (a->isVisible() && a->menu()) {
            emit a->menu()->aboutToShow();
            durchgehen(a->menu());
        }
    }
    // Every window of the table has its entry, and the day-file converter none.
    for (const char* name : {"mnuDruckenBlatt", "PulDruckenListe", "mnuTageZaehlen", "PulSetup", "PulAbgelaufeneZeigen",
                             "mnuFreizeit", "PulNotizEinfg", "PulSonderzeichenEinfg", "mnuFormelAssistent", "mnuImpGeb",
                             "mnuWizardGeb", "PulSuchen", "PulSuchenWdhg", "PulKopieren", "mnuTaustauschLoad",
                             "PulOrdneMeldung", "PulGoDorvex", "PulAnleitung"})
        EXPECT_TRUE(gelaufen.contains(name)) << name;
    EXPECT_FALSE(gelaufen.contains("mnuOstrim"));

    int knoepfe = 0;
    for (QToolButton* k : w.findChildren<QToolButton*>(QRegularExpression("^befSymbol_"))) {
        // Takes the text after the ten-character prefix "befSymbol_", so "befSymbol_61" gives 61;
        // button 0 is skipped because it ends the program.
        const int index = k->objectName().mid(10).toInt();
        if (index == 0 || !k->isVisible())
            continue;
        ++knoepfe;
        // Buttons 61 and 2 get the same preparations as the menu entries PulOrdneDatum and
        // PulSpeichern.
        if (index == 61)
            w.PulOrdneMeldung_Click();
        if (index == 2)
            w.PulEingeben_Click();
        EXPECT_TRUE(wirkt([k] { k->click(); })) << k->objectName().toStdString();
    }
    // Ten visible buttons besides button 0, and each of them has to act.
    EXPECT_EQ(knoepfe, 10);
    EXPECT_TRUE(w.bezZoomMeldung->isVisible());
    EXPECT_TRUE(wirkt([&] { w.bezZoomMeldung->click(); }));
}

TEST_F(MainMenueTest, WindowsNotBuiltHaveNoEntry)
{
    // An empty table leaves every window hook unset before the window is built.
    kalvomir::fenster() = {};
    auto& w = starten();
    for (QAction* a : {w.mnuDruckenBlatt, w.PulDruckenListe, w.mnuTageZaehlen, w.PulSetup, w.PulAbgelaufeneZeigen,
                       w.mnuFreizeit, w.PulNotizEinfg, w.PulSonderzeichenEinfg, w.mnuFormelAssistent, w.mnuImpGeb,
                       w.mnuWizardGeb, w.PulSuchen, w.PulSuchenWdhg})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    // These buttons stay hidden when their windows are missing from the table.
    for (const int i : {55, 64, 27, 44})
        EXPECT_FALSE(w.befSymbol[size_t(i)]->isVisible()) << i;
    EXPECT_FALSE(w.bezZoomMeldung->isVisible());
    EXPECT_FALSE(w.PulSuchenUndBearbeiten->menuAction()->isVisible());
    EXPECT_FALSE(w.mnuImport->menuAction()->isVisible());
}

TEST_F(MainMenueTest, ReadOnlyGreysTheButtonsThatChange)
{
    auto& w = starten({"readonly"});
    EXPECT_EQ(w.befSymbol[0]->toolTip(), "Beendet das Programm");
    for (const int i : {38, 39, 41, 44})
        EXPECT_FALSE(w.befSymbol[size_t(i)]->isEnabled()) << i;
    // The save says why it writes nothing.
    for (const int i : {2, 61, 63, 64, 27})
        EXPECT_TRUE(w.befSymbol[size_t(i)]->isEnabled()) << i;
    EXPECT_FALSE(w.bezZoomMeldung->isEnabled());
    // The keys of the hidden menu's submenus are gone too.
    EXPECT_FALSE(w.mnuFormelAssistent->isEnabled());
    EXPECT_FALSE(w.PulNotizEinfg->isEnabled());
    // Button 0 still ends a read-only run, and the end writes no OLneu; ini() returns "<fehlt>"
    // for a key that is not there.
    EXPECT_PROGRAMM_ENDE(w.befSymbol_Click(0));
    EXPECT_EQ(ini("OLneu"), "<fehlt>");
}
