/*
 * Checks the memo window's help menu: its three entries, the about box with its title and folder
 * line, the advertising entry with and without its page, and the manual opened by menu and by F1.
 */
#include "companions/fimbrolt/gui/Main.h"
#include "library/Ini.h"
#include "library/forms/Info.h"
#include "platform/Folders.h"
#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using fimbrolt::Main;

class FimbroltHilfeTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName("Fimbrolt");
    }
};

TEST_F(FimbroltHilfeTest, TheHelpMenuShowsTheAboutBoxAndTheAdvertisingPage)
{
    Main f;
    QStringList hilfe;
    for (QAction* a : f.mnuHilfe->actions())
        hilfe << a->text();
    EXPECT_EQ(hilfe, QStringList({"&Anleitung...", "&Info / Nutzungs-Vertrag...", "&Werbung..."}));

    QString titel, ordner;
    // trigger() blocks while the about box is modal, so this timer reads the box from inside its
    // event loop and closes it with the cancel button.
    QTimer::singleShot(0, [&] {
        if (auto* info = qobject_cast<library::Info*>(QApplication::activeModalWidget())) {
            titel = info->windowTitle();
            // The second line of the system text holds the folder.
            ordner = info->SysInfo->toPlainText().section('\n', 1, 1);
            info->befAbbrechen->click();
        }
    });
    f.mnuInfo->trigger();
    EXPECT_EQ(titel, "Infos über Dorvex Memo · Version 99.09.0388");
    // The memo program never sets a data folder.
    EXPECT_EQ(ordner.toLower(), ("Ordner: " + appDir()).toLower());

    f.mnuWerbung->trigger();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Kann leider keine Werbung finden!");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex Memo");
    // With werbung.htm in the program folder the entry opens the page instead of a message.
    kopiereDatenDatei("werbung.htm");
    f.mnuWerbung->trigger();
    EXPECT_EQ(geoeffnet, QStringList{"file://" + appDir() + "/werbung.htm"});
}

TEST_F(FimbroltHilfeTest, TheManualAndF1OpenTheWindowsTopic)
{
    kopiereDatenDatei("Dorvex.htm");
    library::IniSchreiben("", "Dorvex", "MemoStartAsSym", "0");
    Main f;
    f.Form_Load();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Dialogs of loading and showing are cleared, so only the manual and F1 count.
    dialoge->leeren();
    f.mnuAnleitung->trigger();
    QTest::keyClick(f.txtOutAbs, Qt::Key_F1);
    EXPECT_EQ(geoeffnet, QStringList({"file://" + appDir() + "/Dorvex.htm#300", "file://" + appDir() + "/Dorvex.htm#300"}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}
