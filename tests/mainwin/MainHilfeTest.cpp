/*
 * Checks the main window's Weiteres and Hilfe menus: the menu bar's order, the modal about box,
 * the companion program entries and what they start, and the web, advertising and manual pages.
 * Opened URLs and started programs are read from the fixture's geoeffnet and starts lists, and
 * message boxes from dialoge->gezeigt.
 */
#include "tests/mainwin/MainFixture.h"

#include "library/forms/Info.h"

#include <QMenu>
#include <QMenuBar>

using namespace kalvomir;

// Each test starts with one record in the file.
class MainHilfeTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        termineSchreiben({satz("15.12.2026", "a")});
    }
};

TEST_F(MainHilfeTest, MenuBarInItsOrder)
{
    auto& w = starten();
    QStringList titel;
    // Only visible menus are collected, so a hidden one is left out even though it has an action.
    for (QAction* a : w.menuBar()->actions()) {
        if (a->isVisible())
            titel << a->text();
    }
    // Without a find window the menu "&Suchen" has nothing to show.
    EXPECT_EQ(titel, QStringList({"&Datei", "&Bearbeiten", "&Weiteres", "&Hilfe"}));
    EXPECT_TRUE(w.mnuWeiteres->actions().contains(w.mnuProgramme->menuAction()));
    EXPECT_EQ(w.mnuHlpWeb->actions(), QList<QAction*>({w.mnuURLHomePage, w.mnuURLUpdate}));
}

TEST_F(MainHilfeTest, TheAboutBoxShowsModallyAndIsUnloadedAfterwards)
{
    auto& w = starten();
    const int vorher = dialoge->gezeigt.size();
    QString titel, zeilen;
    // The callback reads the about box's title and info text, then closes it with Escape.
    imNaechstenDialog<library::Info>([&](library::Info* info) {
        titel = info->windowTitle();
        zeilen = info->SysInfo->toPlainText();
        QTest::keyClick(info, Qt::Key_Escape);
    });
    w.PulInfo->trigger();
    EXPECT_EQ(titel, "Infos über Dorvex · Version 99.09.0388");
    EXPECT_TRUE(zeilen.startsWith("Benutzername / Rechnerstation: Zentrale\nDaten-Ordner: ")) << zeilen.toStdString();
    // After closing, no Info window is left among the top-level widgets, and no message box was
    // shown.
    for (QWidget* fenster : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<library::Info*>(fenster), nullptr);
    EXPECT_EQ(dialoge->gezeigt.size(), vorher);
}

TEST_F(MainHilfeTest, CompanionProgramsWithoutItself)
{
    // Kalvomir's own folder is recorded in section Dorvex; Quelbor is installed, Wessanik is not.
    schreibeDatei(appDir() + "/kalvomir", {"x"});
    // Dir points to the program folder, where the kalvomir executable is written.
    setze("Dir", appDir());
    const QString quelbor = root() + "/Quelbor";
    schreibeDatei(quelbor + "/quelbor", {"x"});
    library::IniSchreiben("", "Quelbor", "dir", quelbor);
    auto& w = starten();

    // Emitting aboutToShow makes the menu decide which program entries are visible, as opening it
    // would.
    emit w.mnuWeiteres->aboutToShow();
    // Entry 2 is the one hidden; entries 0, 1 and 3 stay visible, and the status is untouched.
    EXPECT_FALSE(w.mnuPrg[2]->isVisible());
    EXPECT_TRUE(w.mnuPrg[0]->isVisible() && w.mnuPrg[1]->isVisible() && w.mnuPrg[3]->isVisible());
    EXPECT_EQ(w.panel("Status"), "Bereit");

    const int vorher = dialoge->gezeigt.size();
    // Quelbor is started from its recorded folder, with that folder as its working directory.
    w.mnuPrg[0]->trigger();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, quelbor + "/quelbor");
    EXPECT_EQ(starts[0].ordner, quelbor);
    // Wessanik has no installation, so it starts nothing and shows one box instead.
    w.mnuPrg[1]->trigger();
    EXPECT_EQ(starts.size(), 1);
    ASSERT_EQ(dialoge->gezeigt.size(), vorher + 1);
    EXPECT_EQ(dialoge->gezeigt.last().titel, "Wessanik nicht installiert.");
}

TEST_F(MainHilfeTest, WebPagesAndTheAdvertisingPage)
{
    kopiereDatenDatei("werbung.htm");
    auto& w = starten();
    const int vorher = dialoge->gezeigt.size();
    // The next box is answered with OK; only the home page asks before opening.
    dialoge->knopf(platform::vbOK);
    w.mnuURLHomePage->trigger();
    ASSERT_EQ(dialoge->gezeigt.size(), vorher + 1);
    EXPECT_EQ(dialoge->gezeigt.last().titel, "Internet-Seite aufrufen");
    w.mnuURLUpdate->trigger();
    w.PulWerbung->trigger();
    // The advertising page opens as a file URL from the program folder, where it was copied.
    EXPECT_EQ(geoeffnet, QStringList({"http://www.dorvex.example/index.htm", "http://www.dorvex.example/dorvex.htm#a3",
                                      "file://" + appDir() + "/werbung.htm"}));
    EXPECT_EQ(dialoge->gezeigt.size(), vorher + 1);
}

TEST_F(MainHilfeTest, TheManualAndF1OpenTheHelpPageOrNameTheMissingOne)
{
    auto& w = starten();
    const int vorher = dialoge->gezeigt.size();
    w.PulAnleitung->trigger();
    ASSERT_EQ(dialoge->gezeigt.size(), vorher + 1);
    // Without Dorvex.htm in the program folder, the manual entry names the missing path.
    EXPECT_EQ(dialoge->gezeigt.last().text, "Kann die Hilfe »" + appDir() + "/Dorvex.htm« nicht finden.");

    kopiereDatenDatei("Dorvex.htm");
    w.PulAnleitung->trigger();
    // F1 in the list opens the same page as the menu entry, with no further box.
    QTest::keyClick(w.ListeAnzeige, Qt::Key_F1);
    EXPECT_EQ(geoeffnet, QStringList({"file://" + appDir() + "/Dorvex.htm", "file://" + appDir() + "/Dorvex.htm"}));
    EXPECT_EQ(dialoge->gezeigt.size(), vorher + 1);
}
