/*
 * Drives Tessubar's Main window through Form_Load, its two timers, its menus, the check box, the
 * list and the unload. The clock stands at 14.12.2026 09:30 unless a test sets it, as the first
 * test's panels show. The tests check that ini settings are read, limited and written back, and
 * that due items fill Liste and keep ZeitAlarm running until the user clears them. They also check
 * that the alarm rings and restores the window without taking the keyboard, and that boxes raised
 * by the timer's scan leave the keyboard alone.
 */
#include "companions/tessubar/gui/Main.h"
#include "library/Ini.h"
#include "library/Instanz.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/gui/Gui.h"
#include "platform/gui/OhneTastatur.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using tessubar::Main;

namespace {

// von defaults to "-"; TheCheckBoxRescansInItsNewMode passes "1T".
QString satz(const QString& datum, const QString& meldung, const QString& von = "-")
{
    return store::TerminSatzBilden({datum, von, "-", "-", "-", "Alle", meldung});
}

// Returns the texts of the list rows, top to bottom.
QStringList eintraege(const QListWidget* liste)
{
    QStringList texte;
    for (int i = 0; i < liste->count(); ++i)
        texte.append(liste->item(i)->text());
    return texte;
}

}  // namespace

class TessubarMainTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // The test machine's regional settings are not the German ones.
        library::IniSchreiben("", "Allgemein", "LänderHinweis", "0");
        schreibeTermine({});
    }
    void TearDown() override
    {
        library::InstanzFreigeben();
        DorvexTest::TearDown();
    }
    void schreibeTermine(const QStringList& saetze, const QString& kopf = "..Kalvomir 99.090388")
    {
        schreibeDatei(dataDir() + "/Dorvex.DzD", QStringList{kopf} + saetze);
    }
    // Reads a key of the Dorvex section, giving "fehlt" when the key is absent.
    QString ini(const QString& schluessel) const { return platform::profilLesen(iniPfad(), "Dorvex", schluessel, "fehlt"); }
    // The line as it stands in the file, with the blank before a number.
    bool zeile(const QString& text) const { return leseDatei(iniPfad()).contains(text); }
    // Five rounds of processEvents let the show, minimise and activation events queued by earlier
    // calls be handled before the checks.
    static void ereignisseAbarbeiten()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

TEST_F(TessubarMainTest, LoadReadsTheSettingsAndKeepsTheWindowOnTheScreen)
{
    // OLleft lies far to the right and OLTop above the screen. Form_Load pulls the window back so
    // it ends at the right edge and at y 0.
    library::IniSchreiben("", "", "OLleft", " 150000");
    library::IniSchreiben("", "", "OLTop", " -300");
    library::IniSchreiben("", "", "OL0", " 5");
    library::IniSchreiben("", "", "OL1", " 3");
    // The stored " 0" unchecks strgNoBereich.
    library::IniSchreiben("", "", "OLnoBereich", " 0");
    Main fenster;
    fenster.Form_Load();
    EXPECT_EQ(fenster.x(), fenster.screen()->size().width() - fenster.width());
    EXPECT_EQ(fenster.y(), 0);
    EXPECT_EQ(fenster.laufWarn[0]->value(), 5);
    EXPECT_EQ(fenster.laufWarn[1]->value(), 3);
    EXPECT_EQ(fenster.bezWarn[0]->text(), "  5 Min früher");
    EXPECT_EQ(fenster.bezWarn[1]->text(), "  3 Min später");
    EXPECT_FALSE(fenster.strgNoBereich->isChecked());
    // Zeit runs after the load; ZeitAlarm starts only once something is due.
    EXPECT_TRUE(fenster.Zeit->isActive());
    EXPECT_FALSE(fenster.ZeitAlarm->isActive());
    EXPECT_EQ(fenster.suche().bezDatum, "14.12.2026");
    EXPECT_EQ(fenster.windowTitle(), "Dorvex Online - keine Meldungen");
    EXPECT_EQ(fenster.panel("Datum"), " Montag, 14. Dezember 2026, 51. Woche ");
    EXPECT_EQ(fenster.panel("Zeit"), " 09:30 ");
    EXPECT_EQ(fenster.panel("Status"), "Keine Termine mehr.");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TessubarMainTest, ASettingTheScrollBarCannotTakeStopsTheLoading)
{
    // 500 is more than laufWarn[0] takes, so reading stops there. OL0 shows 9, OL1 keeps 2
    // although " 4" is stored, and strgNoBereich stays checked although " 0" is stored.
    library::IniSchreiben("", "", "OL0", "500");
    library::IniSchreiben("", "", "OL1", " 4");
    library::IniSchreiben("", "", "OLnoBereich", " 0");
    Main fenster;
    fenster.Form_Load();
    EXPECT_EQ(fenster.laufWarn[0]->value(), 9);
    EXPECT_EQ(fenster.laufWarn[1]->value(), 2);
    EXPECT_TRUE(fenster.strgNoBereich->isChecked());
    EXPECT_EQ(fenster.bezWarn[0]->text(), "  9 Min früher");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TessubarMainTest, EndSavesTheSettingsAndOnlyTheUserClosesWithThem)
{
    Main fenster;
    fenster.Form_Load();
    fenster.move(300, 150);
    fenster.laufWarn[0]->setValue(15);
    fenster.laufWarn[1]->setValue(3);
    fenster.strgNoBereich->setChecked(false);

    bool abbrechen = false;
    // Called with false, the unload neither cancels nor writes a setting.
    fenster.Form_QueryUnload(abbrechen, false);
    EXPECT_FALSE(abbrechen);
    EXPECT_EQ(ini("OL0"), "fehlt");

    // Called with true, it writes the settings, sets abbrechen and ends the program. Positions are
    // stored times 15 (300 gives 4500, 150 gives 2250), with a leading blank before each number.
    EXPECT_PROGRAMM_ENDE(fenster.Form_QueryUnload(abbrechen, true));
    EXPECT_TRUE(abbrechen);
    EXPECT_TRUE(zeile("OLleft= 4500"));
    EXPECT_TRUE(zeile("OLTop= 2250"));
    EXPECT_TRUE(zeile("OL0= 15"));
    EXPECT_TRUE(zeile("OL1= 3"));
    EXPECT_TRUE(zeile("OLnoBereich= 0"));

    // A minimised window keeps the stored position.
    fenster.show();
    fenster.showMinimized();
    ereignisseAbarbeiten();
    ASSERT_TRUE(fenster.isMinimized());
    // A move made while minimised is not stored, so OLleft stays 4500.
    fenster.move(600, 300);
    EXPECT_PROGRAMM_ENDE(fenster.mnuEnde_Click());
    EXPECT_TRUE(zeile("OLleft= 4500"));
}

TEST_F(TessubarMainTest, DueItemsAlarmUntilTheListIsCleared)
{
    // At 09:30 only 09:35 lies in the warning window; 09:40 enters it at 09:31.
    schreibeTermine({satz("14.12.2026", "09:35 Erster"), satz("14.12.2026", "09:40 Zweiter")});
    library::IniSchreiben("", "", "OLneu", "0");
    Main fenster;
    fenster.Form_Load();
    EXPECT_EQ(eintraege(fenster.Liste), QStringList({"14.12.2026 (Mo)* 09:35 Erster"}));
    EXPECT_EQ(fenster.windowTitle(), "Dorvex Online 09:30, 1 Meldung");
    EXPECT_EQ(fenster.panel("Status"), "Noch 1 Termin.");
    ASSERT_TRUE(fenster.ZeitAlarm->isActive());
    // The timer id lets later checks see that ZeitAlarm was not restarted.
    const int alarm = fenster.ZeitAlarm->timerId();

    // A further due item leaves the running alarm as it is.
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
    fenster.Zeit_Timer();
    EXPECT_EQ(fenster.Liste->count(), 2);
    EXPECT_EQ(fenster.ZeitAlarm->timerId(), alarm);
    EXPECT_EQ(fenster.windowTitle(), "Dorvex Online 09:31, 2 Meldungen");

    // "Termine neu einlesen": the reload empties the due list, the items in the window come back.
    fenster.Liste->setCurrentRow(1);
    // mnuReset writes OLneu back to 0 and refills Liste with both items still in their window,
    // without restarting the alarm.
    fenster.mnuReset->trigger();
    EXPECT_EQ(ini("OLneu"), "0");
    EXPECT_EQ(eintraege(fenster.Liste), QStringList({"14.12.2026 (Mo)* 09:35 Erster", "14.12.2026 (Mo)* 09:40 Zweiter"}));
    EXPECT_EQ(fenster.ZeitAlarm->timerId(), alarm);

    // Clearing the list stops ZeitAlarm. The next Zeit tick finds both items already moved, so it
    // starts nothing again.
    fenster.mnuListeClear->trigger();
    EXPECT_EQ(fenster.Liste->count(), 0);
    EXPECT_FALSE(fenster.ZeitAlarm->isActive());
    fenster.Zeit_Timer();
    EXPECT_EQ(fenster.windowTitle(), "Dorvex Online - keine Meldungen");
    EXPECT_FALSE(fenster.ZeitAlarm->isActive());
}

TEST_F(TessubarMainTest, TheCheckBoxRescansInItsNewMode)
{
    // The record is dated tomorrow with von "1T", so it is listed only while strgNoBereich is
    // unchecked.
    schreibeTermine({satz("15.12.2026", "09:35 Morgen", "1T")});
    Main fenster;
    fenster.Form_Load();
    EXPECT_EQ(fenster.Liste->count(), 0);
    // The click rescans at once in the new mode without a load signal, so OLneu stays 0.
    fenster.strgNoBereich->click();
    EXPECT_FALSE(fenster.strgNoBereich->isChecked());
    EXPECT_EQ(eintraege(fenster.Liste), QStringList({"15.12.2026 (Di): 09:35 Morgen"}));
    EXPECT_EQ(ini("OLneu"), "0");
}

TEST_F(TessubarMainTest, AlarmTickPlaysTheWaveAndBringsTheWindowBackWithoutTakingTheKeyboard)
{
    // The wave file is copied in so the alarm has a sound to play.
    kopiereDatenDatei("Tessubar.wav");
    Main fenster;
    fenster.Form_Load();
    fenster.show();
    // The window does not stay maximised.
    fenster.showMaximized();
    ereignisseAbarbeiten();
    EXPECT_FALSE(fenster.isMaximized());
    // The user types in another program's window meanwhile.
    QWidget eingabe;
    eingabe.show();
    eingabe.activateWindow();
    // From a minimised window and from a normal one, the alarm tick plays Tessubar.wav and shows
    // the window normally. eingabe stays the active window.
    for (const bool minimiert : {true, false}) {
        if (minimiert)
            fenster.showMinimized();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&eingabe));
        ASSERT_EQ(fenster.isMinimized(), minimiert);
        klaenge->clear();
        fenster.ZeitAlarm_Timer();
        ereignisseAbarbeiten();
        EXPECT_TRUE(klaenge->contains("wave:" + appDir() + "/Tessubar.wav")) << klaenge->join(" ").toStdString();
        EXPECT_FALSE(fenster.isMinimized());
        EXPECT_TRUE(fenster.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &eingabe) << minimiert;
    }
}

TEST_F(TessubarMainTest, DoubleClickShowsTheDueItemOnTwoLines)
{
    platform::setUhrFest(QDateTime(QDate(2024, 5, 6), QTime(14, 15)));
    schreibeTermine({satz("06.05.2024", "14:20 Zahnarzt")});
    Main fenster;
    fenster.Form_Load();
    ASSERT_EQ(fenster.Liste->count(), 1);
    // With no current row, the double click shows nothing.
    fenster.Liste_DblClick();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    fenster.Liste->setCurrentRow(0);
    fenster.Liste_DblClick();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    // The row is split after the "*" into its date part and its text, on two lines joined by CRLF.
    EXPECT_EQ(dialoge->gezeigt[0].text, "06.05.2024 (Mo)*\r\n14:20 Zahnarzt");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, Onlineausgabe");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation);
}

TEST_F(TessubarMainTest, AnAppointmentFileOfAnOldVersionEndsTheStart)
{
    // A 3.49 header makes Form_Load end the program after one message.
    schreibeTermine({satz("14.12.2026", "09:35 Alt")}, "..Kalvomir 3.49.0000");
    Main fenster;
    EXPECT_PROGRAMM_ENDE(fenster.Form_Load());
    EXPECT_EQ(dialoge->meldungen().size(), 1);
}

// A message that the timer's scan brings up (the file turned unreadable) comes up by
// itself: it leaves the keyboard where the user types. One that the user's own step
// brings up takes it.
TEST_F(TessubarMainTest, AMessageOfTheTimersScanLeavesTheKeyboardAlone)
{
    Main fenster;
    fenster.Form_Load();
    QFile::remove(dataDir() + "/Dorvex.DzD");
    // A directory in the file's place makes the next load fail and show a box.
    ASSERT_TRUE(QDir().mkpath(dataDir() + "/Dorvex.DzD"));
    QList<bool> ohneTastatur;
    // For each box shown, this records whether OhneTastatur is in force.
    dialoge->waehrendDessen = [&](const platform::DialogAnfrage&) {
        ohneTastatur.append(platform::gui::OhneTastatur::gilt());
    };
    library::IniSchreiben("", "", "OLneu", "1");
    // Emitting Zeit's timeout runs the timer's scan, which OLneu 1 turns into a reload.
    QMetaObject::invokeMethod(fenster.Zeit, "timeout");
    ASSERT_FALSE(ohneTastatur.isEmpty()) << "the scan showed nothing";
    const qsizetype vomZeitgeber = ohneTastatur.size();
    // OLneu is set again so that the menu's own reload also raises boxes.
    library::IniSchreiben("", "", "OLneu", "1");
    fenster.mnuReset->trigger();
    ASSERT_GT(ohneTastatur.size(), vomZeitgeber);
    // Every box raised by the timer came under OhneTastatur; every box raised by the menu came
    // without it.
    EXPECT_EQ(ohneTastatur, QList<bool>(vomZeitgeber, true) + QList<bool>(ohneTastatur.size() - vomZeitgeber, false));
}
