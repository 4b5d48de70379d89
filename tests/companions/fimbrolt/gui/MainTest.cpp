/*
 * Drives the memo's main window against recorded program starts and dialogs. Loading places the
 * window and reads the MemoStartAsSym, MemoNextAbs and MemoNextRel settings; the first paint may
 * minimise; each timer call checks the schedule with the texts in the two boxes; the menu starts
 * programs directly; ending writes the settings back.
 */
#include "companions/fimbrolt/gui/Main.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/gui/OhneTastatur.h"
#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

using fimbrolt::Main;

class FimbroltMainTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName("Fimbrolt");
    }
    static void ereignisseAbarbeiten()
    {
        // Five rounds let events posted while handling others, such as the paint after show(), be
        // handled too.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    static void tippe(QWidget* ziel, int taste, const QString& text = {})
    {
        // sendEvent delivers the press straight to the widget, whether or not it has focus.
        QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier, text);
        QApplication::sendEvent(ziel, &druck);
    }
    // "fehlt" as default tells a missing key apart from a written one.
    QString ini(const QString& schluessel) const { return platform::profilLesen(iniPfad(), "Dorvex", schluessel, "fehlt"); }
};

TEST_F(FimbroltMainTest, LoadPlacesTheWindowAndReadsTheSettings)
{
    Main standard;
    standard.Form_Load();
    EXPECT_TRUE(standard.mnuStartAsSym->isChecked());
    EXPECT_EQ(standard.txtOutAbs->text(), "01:00:00");
    EXPECT_EQ(standard.txtOutRel->text(), "12");
    const QSize flaeche = standard.screen()->size();
    // The window sits 5 pixels from the right and bottom edges of its screen.
    EXPECT_EQ(standard.x(), flaeche.width() - standard.width() - 5);
    EXPECT_EQ(standard.y(), flaeche.height() - standard.height() - 5);

    library::IniSchreiben("", "Dorvex", "MemoStartAsSym", "0");
    library::IniSchreiben("", "Dorvex", "MemoNextAbs", "07:15");
    library::IniSchreiben("", "Dorvex", "MemoNextRel", "3.5");
    // A second window after writing the keys shows that Form_Load reads them.
    Main fenster;
    fenster.Form_Load();
    EXPECT_FALSE(fenster.mnuStartAsSym->isChecked());
    EXPECT_EQ(fenster.txtOutAbs->text(), "07:15");
    EXPECT_EQ(fenster.txtOutRel->text(), "3.5");
}

TEST_F(FimbroltMainTest, FirstPaintMinimisesWhenStartingAsSymbolAndChecks)
{
    for (const bool symbol : {true, false}) {
        library::IniSchreiben("", "Dorvex", "MemoStartAsSym", symbol ? "1" : "0");
        Main fenster;
        fenster.Form_Load();
        fenster.show();
        ereignisseAbarbeiten();
        EXPECT_EQ(fenster.isMinimized(), symbol);
        EXPECT_EQ(fenster.windowTitle(), "Dorvex Memo, 9:30");
        // No letzte_Ausgabe is written, so the age shows "?" and no check starts the output.
        EXPECT_EQ(fenster.bezLastTime->text(), "?");
    }
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(FimbroltMainTest, TypingInTheTwoBoxes)
{
    Main fenster;
    fenster.Form_Load();
    fenster.txtOutRel->clear();
    tippe(fenster.txtOutRel, Qt::Key_1, "1");
    tippe(fenster.txtOutRel, Qt::Key_Comma, ",");
    tippe(fenster.txtOutRel, Qt::Key_5, "5");
    // A typed comma arrives as a point: "1,5" reads "1.5".
    EXPECT_EQ(fenster.txtOutRel->text(), "1.5");

    fenster.show();
    fenster.activateWindow();
    ereignisseAbarbeiten();
    fenster.txtOutAbs->setFocus();
    // Return moves on to the second box and leaves the text of the first unchanged.
    tippe(fenster.txtOutAbs, Qt::Key_Return);
    EXPECT_EQ(fenster.focusWidget(), fenster.txtOutRel);
    EXPECT_EQ(fenster.txtOutAbs->text(), "01:00:00");
    tippe(fenster.txtOutRel, Qt::Key_Enter);
    EXPECT_NE(fenster.focusWidget(), fenster.txtOutRel);
}

TEST_F(FimbroltMainTest, ScheduleCheckAndMenuStarts)
{
    library::IniSchreiben("", "Dorvex", "Dir", "/opt/dorvex");
    library::IniSchreiben("", "Dorvex", "letzte_Ausgabe", "13.12.2026 20:30:00");
    Main fenster;
    fenster.Form_Load();
    // The last output at 20:30 lies 13 hours before 9:30, past the 12 hours, so this check starts
    // the output once.
    fenster.Zeit_Timer();
    EXPECT_EQ(fenster.windowTitle(), "Dorvex Memo, 9:30");
    EXPECT_EQ(fenster.bezLastTime->text(), "vor 13,0 Stunden.");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, "/opt/dorvex/dorvex");
    EXPECT_EQ(starts[0].argumente, QStringList({"/n"}));

    // Typed text counts at the next check: off now.
    fenster.txtOutRel->setText("0");
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    // With 0 hours in the box the 10:00 check starts nothing but still updates the title.
    fenster.Zeit_Timer();
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(fenster.windowTitle(), "Dorvex Memo, 10:00");

    // Both menu entries start regardless of the schedule, from the folder that Dir names.
    fenster.mnuDorvex->trigger();
    fenster.mnuKalvomir->trigger();
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[1].programm, "/opt/dorvex/dorvex");
    EXPECT_EQ(starts[2].programm, "/opt/dorvex/kalvomir");
    EXPECT_TRUE(starts[2].argumente.isEmpty());
}

// The schedule starts the output by itself: the message of a start that failed leaves
// the keyboard where the user types.
TEST_F(FimbroltMainTest, AFailedScheduledStartSaysSoWithoutTakingTheKeyboard)
{
    library::IniSchreiben("", "Dorvex", "Dir", "/opt/dorvex");
    library::IniSchreiben("", "Dorvex", "letzte_Ausgabe", "13.12.2026 20:30:00");
    platform::setStarter([](const platform::ProgrammStart&) { return false; });
    Main fenster;
    fenster.Form_Load();
    QList<bool> ohneTastatur;
    // Runs while each report is shown and records whether OhneTastatur holds at that moment.
    dialoge->waehrendDessen = [&](const platform::DialogAnfrage&) {
        ohneTastatur.append(platform::gui::OhneTastatur::gilt());
    };
    fenster.Zeit_Timer();
    ASSERT_FALSE(ohneTastatur.isEmpty()) << "the failed start was not reported";
    EXPECT_FALSE(ohneTastatur.contains(false));
}

TEST_F(FimbroltMainTest, EndSavesTheSettings)
{
    Main fenster;
    fenster.Form_Load();
    // Blanks around the texts are not saved.
    fenster.txtOutAbs->setText("  06:00 ");
    fenster.txtOutRel->setText(" 2 ");
    fenster.mnuStartAsSym->trigger();
    EXPECT_FALSE(fenster.mnuStartAsSym->isChecked());
    // Ending stores the checked state as "0" and the trimmed box texts.
    EXPECT_PROGRAMM_ENDE(fenster.mnuEnde_Click());
    EXPECT_EQ(ini("MemoStartAsSym"), "0");
    EXPECT_EQ(ini("MemoNextAbs"), "06:00");
    EXPECT_EQ(ini("MemoNextRel"), "2");
}
