/*
 * Checks the menus and help commands of Tessubar's Main window. It covers the texts of the
 * Weiteres, Hilfe and program menus and the Info dialog. It also covers starting a companion
 * program that is found in appDir, the advertisement page, and the manual topic opened by the menu
 * and by F1. Starts, opened links and boxes are read back from the DorvexTest recorders.
 */
#include "companions/tessubar/gui/Main.h"
#include "library/Ini.h"
#include "library/Instanz.h"
#include "library/forms/Info.h"
#include "platform/Folders.h"
#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using tessubar::Main;

class TessubarHilfeTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName("Tessubar");
        // LänderHinweis is switched off, since the test machine's regional settings are not the
        // German ones.
        library::IniSchreiben("", "Allgemein", "LänderHinweis", "0");
        // A header-only appointment file lets Form_Load load without any appointment.
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    }
    void TearDown() override
    {
        library::InstanzFreigeben();
        DorvexTest::TearDown();
    }
};

TEST_F(TessubarHilfeTest, MenuEntries)
{
    Main f;
    QStringList weiteres, hilfe;
    for (QAction* a : f.mnuWeiteres->actions())
        weiteres << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : f.mnuHilfe->actions())
        hilfe << a->text();
    EXPECT_EQ(weiteres, QStringList({"Fällige Termine in Liste &löschen", "Termine &neu einlesen", "-",
                                     "&Zusätzliche Programme"}));
    EXPECT_EQ(hilfe, QStringList({"&Anleitung...", "&Info / Nutzungs-Vertrag...", "&Werbung..."}));
    QStringList programme;
    for (QAction* a : f.mnuProgramme->actions())
        programme << a->text();
    EXPECT_EQ(programme, QStringList({"&Quelbor...", "&Wessanik...", "&Dorvex...", "&Orbelune..."}));
}

TEST_F(TessubarHilfeTest, TheCommandsWork)
{
    Main f;
    f.Form_Load();
    dialoge->leeren();

    QString titel;
    // The Info dialog is modal, so a zero-delay timer queued before the trigger reads its title
    // and presses Abbrechen once the dialog is up.
    QTimer::singleShot(0, [&] {
        if (auto* info = qobject_cast<library::Info*>(QApplication::activeModalWidget())) {
            titel = info->windowTitle();
            info->befAbbrechen->click();
        }
    });
    f.mnuInfo->trigger();
    EXPECT_EQ(titel, "Infos über Dorvex Memo · Version 99.09.0388");

    // The menu also pops up on the due list: either way it looks for the programs.
    schreibeDatei(appDir() + "/kalvomir", {"x"});
    // The kalvomir file in appDir makes mnuPrg[2] visible once aboutToShow has looked for the
    // programs; triggering it records one start of that file.
    emit f.mnuWeiteres->aboutToShow();
    EXPECT_TRUE(f.mnuPrg[2]->isVisible());
    EXPECT_EQ(f.panel("Status"), "Bereit");
    f.mnuPrg[2]->trigger();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, appDir() + "/kalvomir");

    // Once werbung.htm is copied, mnuWerbung opens it as a file URL and shows no box.
    kopiereDatenDatei("werbung.htm");
    f.mnuWerbung->trigger();
    EXPECT_EQ(geoeffnet, QStringList{"file://" + appDir() + "/werbung.htm"});
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TessubarHilfeTest, TheManualAndF1OpenTheWindowsTopic)
{
    kopiereDatenDatei("Dorvex.htm");
    Main f;
    f.Form_Load();
    f.show();
    f.activateWindow();
    // The window must be active for the F1 key press on the list to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    dialoge->leeren();
    f.mnuAnleitung->trigger();
    QTest::keyClick(f.Liste, Qt::Key_F1);
    // The menu and F1 both open anchor #400 of Dorvex.htm.
    EXPECT_EQ(geoeffnet, QStringList({"file://" + appDir() + "/Dorvex.htm#400", "file://" + appDir() + "/Dorvex.htm#400"}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}
