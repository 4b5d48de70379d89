/*
 * Checks the help and extras menus of the output window: their order and texts, the about box and
 * the moon redraw after it, the companion-program entries, the web pages and the manual. Each test
 * starts from a loaded window and a data file that holds only its header line.
 */
#include "output/gui/Main.h"

#include "library/Ini.h"
#include "library/NurLesen.h"
#include "library/forms/Info.h"
#include "output/gui/Bild.h"
#include "platform/Befehlszeile.h"
#include "platform/Folders.h"

#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace dorvex;

class MainHilfeTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
        library::NurLesenSetzen(false);
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
        // /n lets Form_Load run although an output may already be recorded for today.
        platform::setBefehlsArgumente(QStringList{"/n"});
        fenster = std::make_unique<Main>();
        fenster->Form_Load();
        // Stops the one-second tick so that no output pass runs while a test inspects the window.
        fenster->Zeit->stop();
        // Forgets the boxes shown during loading, so that gezeigt counts only those of the test
        // itself.
        dialoge->leeren();
    }
    void TearDown() override
    {
        // The window is destroyed before the arguments are reset and before the base teardown
        // runs.
        fenster.reset();
        platform::setBefehlsArgumente(QStringList());
        DorvexTest::TearDown();
    }
    std::unique_ptr<Main> fenster;
};

TEST_F(MainHilfeTest, MenusOfTheOutputWindow)
{
    Main& f = *fenster;
    QStringList titel;
    for (QAction* a : f.menuBar()->actions())
        titel << a->text();
    // Only the last two menu titles are fixed; the menus before them are not checked.
    EXPECT_EQ(titel.mid(titel.size() - 2), QStringList({"&Weiteres", "&Hilfe"}));
    EXPECT_EQ(f.mnuWeiteres->actions().last(), f.mnuProgramme->menuAction());
    EXPECT_EQ(f.mnuProgramme->title(), "&Zusätzliche Programme");
    const QList<QAction*> hilfe = f.PulHilfe->actions();
    // Six entries: manual, tips, a separator, info, advertising and the Internet submenu.
    ASSERT_EQ(hilfe.size(), 6);
    EXPECT_EQ(hilfe.mid(0, 2), QList<QAction*>({f.PulAnleitung, f.mnuTips}));
    EXPECT_TRUE(hilfe[2]->isSeparator());
    EXPECT_EQ(hilfe.mid(3), QList<QAction*>({f.PulInfo, f.PulWerbung, f.mnuHlpWeb->menuAction()}));
    EXPECT_EQ(f.PulAnleitung->text(), "&Anleitung...");
    EXPECT_EQ(f.mnuTips->text(), "&Tipps...");
    EXPECT_EQ(f.PulInfo->text(), "&Info / Nutzungs-Vertrag...");
    EXPECT_EQ(f.PulWerbung->text(), "&Werbung...");
    EXPECT_EQ(f.mnuHlpWeb->title(), "Inter&net");
    EXPECT_EQ(f.mnuURLHomePage->text(), "&Homepage");
    EXPECT_EQ(f.mnuURLUpdate->text(), "&Update (Infos und Download)");
    // Four companion-program entries; the third one carries the main program's name.
    ASSERT_EQ(f.mnuPrg.size(), 4u);
    EXPECT_EQ(f.mnuPrg[2]->text(), "&Dorvex...");
}

TEST_F(MainHilfeTest, AfterTheAboutBoxTheMoonIsDrawnAtOnce)
{
    Main& f = *fenster;
    QImage weiss(f.BildMond->bild().size(), QImage::Format_RGB32);
    weiss.fill(Qt::white);
    f.BildMond->setBild(weiss);
    // The window's repaint while the box covered it asks for the moon.
    f.MondNeuZeichnen = 1;
    QString titel;
    // The about box is modal, so trigger blocks until it closes; the zero timer fires inside the
    // box's event loop, reads the title and cancels the box.
    QTimer::singleShot(0, [&] {
        if (auto* info = qobject_cast<library::Info*>(QApplication::activeModalWidget())) {
            titel = info->windowTitle();
            info->befAbbrechen->click();
        }
    });
    f.PulInfo->trigger();
    EXPECT_EQ(titel, "Infos über Dorvex, Terminausgabe · Version 99.09.0388");
    // The pending redraw is done as soon as the box closes: the flag is back to 0 and the white
    // image is overwritten at pixel (15,15).
    EXPECT_EQ(f.MondNeuZeichnen, 0);
    EXPECT_NE(f.BildMond->bild().pixelColor(15, 15), QColor(Qt::white));
    EXPECT_FALSE(f.BildMond->property("Tag").toString().isEmpty());
}

TEST_F(MainHilfeTest, TheMainProgramIsACompanionEvenInAFolderNamedDorvex)
{
    Main& f = *fenster;
    // A folder named dorvex that holds a kalvomir file, set as Dir, must still be taken as the
    // place of the companion programs.
    const QString ordner = root() + "/dorvex";
    schreibeDatei(ordner + "/kalvomir", {"x"});
    library::IniSchreiben("", "", "Dir", ordner);
    // Emitting aboutToShow runs the check that shows or hides each program entry.
    emit f.mnuWeiteres->aboutToShow();
    for (QAction* a : f.mnuPrg)
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    // No error was reported while the entries were checked.
    EXPECT_EQ(f.panel("Status"), "Bereit");
    f.mnuPrg[2]->trigger();
    ASSERT_EQ(starts.size(), 1);
    // The start is recorded with the program from the configured folder and the application folder
    // as its working folder.
    EXPECT_EQ(starts[0].programm, ordner + "/kalvomir");
    EXPECT_EQ(starts[0].ordner, appDir());
}

TEST_F(MainHilfeTest, WebPagesAndTheAdvertisingPage)
{
    Main& f = *fenster;
    // Each confirmation box is answered with OK, so that the pages are opened.
    dialoge->knopf(platform::vbOK);
    f.mnuURLUpdate->trigger();
    f.mnuURLHomePage->trigger();
    // The two pages produce only one box between them, and it is the confirmation.
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Internet-Seite aufrufen");
    f.PulWerbung->trigger();
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_EQ(dialoge->gezeigt[1].text, "Kann leider keine Werbung finden!");
    EXPECT_EQ(dialoge->gezeigt[1].titel, "Dorvex, Terminausgabe");
    // Both pages were opened, update page first, in the order they were triggered.
    EXPECT_EQ(geoeffnet, QStringList({"http://www.dorvex.example/dorvex.htm#a3", "http://www.dorvex.example/index.htm"}));
}

TEST_F(MainHilfeTest, TheManualAndF1OpenTheHelpPageOrNameTheMissingOne)
{
    Main& f = *fenster;
    f.show();
    f.activateWindow();
    // F1 reaches the focused text field only when the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.PulAnleitung->trigger();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Kann die Hilfe »" + appDir() + "/Dorvex.htm« nicht finden.");

    kopiereDatenDatei("Dorvex.htm");
    f.PulAnleitung->trigger();
    // F1 in the text field opens the same page as the menu entry.
    QTest::keyClick(f.Text, Qt::Key_F1);
    EXPECT_EQ(geoeffnet, QStringList({"file://" + appDir() + "/Dorvex.htm", "file://" + appDir() + "/Dorvex.htm"}));
    // Still one box: the second and the third request both found the file.
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
}
