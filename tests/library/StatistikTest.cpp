/*
 * Covers the start and run-time statistics kept in the ini file. StartStatistik counts a start and
 * stamps the first and last start. LaufzeitStatistik adds the minutes since the stored last start.
 * StatistikAnzeigen turns the counters into text. The helper wert reads one key straight from the
 * file. The helper uhr pins the platform clock to a fixed day, so every stamp and duration is
 * predictable. Run time is measured from the last start, so the tests call StartStatistik before
 * LaufzeitStatistik.
 */
#include "library/Ini.h"
#include "library/Statistik.h"
#include "library/Version.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "tests/support/DorvexTest.h"

using namespace library;

class StatistikTest : public DorvexTest {
protected:
    // Passes "<fehlt>" as the fallback, so an absent key fails the equality checks visibly instead
    // of matching an empty expected value.
    QString wert(const char* schluessel) const { return platform::profilLesen(iniPfad(), "Dorvex", schluessel, "<fehlt>"); }
    // Without a call to uhr, the fixture's clock reads 09:30 on the same day, as the first test's
    // expected last start shows.
    void uhr(int stunde, int minute)
    {
        platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(stunde, minute)));
    }
};

TEST_F(StatistikTest, FirstStartOnAFreshPc)
{
    // The version is cleared so the check further down proves that StartStatistik fills it in
    // again.
    ProgrammVersion.clear();
    // Before any start there is no first-start value, so the display has nothing to report.
    EXPECT_EQ(StatistikAnzeigen(0), "Sorry, aber keine Datengrundlage vorhanden.");
    StartStatistik();
    EXPECT_EQ(wert("Stat_Starts"), "1");
    EXPECT_EQ(wert("Stat_StartFirst"), "14.12.2026");
    EXPECT_EQ(wert("Stat_StartLast"), "14.12.2026 09:30:00");
    EXPECT_EQ(ProgrammVersion, "99.090388");
    // On the day of the first start the per-day figures are zero.
    EXPECT_EQ(StatistikAnzeigen(0), "Seit dem 14.12.2026 wurde das Programm auf diesem Rechner 1 mal gestartet und "
                                    "lief dabei 0 Sekunden.\r\n\r\n"
                                    "Das entspricht durchschnittlich 0,000 Starts pro Tag und 0 Sekunden pro Tag.");
}

TEST_F(StatistikTest, BothProgramsShareTheCountersAndTheRunTime)
{
    IniSchreiben("", "", "Stat_Starts", "10");
    IniSchreiben("", "", "Stat_RunMinutes", "100");
    IniSchreiben("", "", "Stat_StartFirst", "01.12.2026");
    uhr(8, 0);
    StartStatistik();  // the main program
    // The second program writes to the same keys, so its start and run time add to the main
    // program's counters.
    platform::setAppName("Dorvex");
    uhr(9, 0);
    StartStatistik();  // the output program
    uhr(9, 5);
    // 09:05 minus the last start at 09:00 adds 5 minutes.
    LaufzeitStatistik();
    platform::setAppName("Kalvomir");
    uhr(10, 0);
    // LaufzeitStatistik does not move the last start, so this call again counts from 09:00 and
    // adds 60 minutes: 100 + 5 + 60 = 165.
    LaufzeitStatistik();
    EXPECT_EQ(wert("Stat_Starts"), "12");
    EXPECT_EQ(wert("Stat_RunMinutes"), "165");
    // An existing first start survives later starts.
    EXPECT_EQ(wert("Stat_StartFirst"), "01.12.2026");
    EXPECT_EQ(wert("Stat_StartLast"), "14.12.2026 09:00:00");
    EXPECT_EQ(wert("Dir"), appDir());  // the folder keeps its case
    EXPECT_EQ(wert("Ver"), "99.090388");
    EXPECT_EQ(wert("VerBit"), "3299.090388");
}

// Counts whole-minute boundaries crossed between the last start and 09:30, not elapsed seconds.
// From 23:59 the day before: 1 + 9·60 + 30 = 571. A later last start gives a negative amount, and
// an unreadable one adds nothing.
TEST_F(StatistikTest, RunTimeCountsMinuteBoundaries)
{
    struct Fall {
        const char* letzter;
        int erwartet;
    } const faelle[] = {
        {"14.12.2026 09:29:59", 1},   // one boundary passed within a second
        {"14.12.2026 09:30:00", 0},
        {"13.12.2026 23:59:00", 571},
        {"14.12.2026 10:00:00", -30},  // a last start in the future
        {"kein Datum", 0},
    };
    for (const Fall& f : faelle) {
        // Reset on each round so every case shows only its own minutes.
        IniSchreiben("", "", "Stat_RunMinutes", "0");
        IniSchreiben("", "", "Stat_StartLast", f.letzter);
        LaufzeitStatistik();
        EXPECT_EQ(wert("Stat_RunMinutes"), QString::number(f.erwartet)) << f.letzter;
    }
}

TEST_F(StatistikTest, ABrokenFirstStartIsReplacedAtTheNextStart)
{
    // An unreadable first start is shown as it stands until the next StartStatistik overwrites it
    // with today.
    IniSchreiben("", "", "Stat_StartFirst", "irgendwann");
    IniSchreiben("", "", "Stat_Starts", "4");
    EXPECT_TRUE(StatistikAnzeigen(0).startsWith("Seit dem irgendwann wurde das Programm auf diesem Rechner 4 mal"));
    StartStatistik();
    EXPECT_EQ(wert("Stat_StartFirst"), "14.12.2026");
}

TEST_F(StatistikTest, TheThreeTexts)
{
    // Trace: 1234 starts over 30 days is 41.13 per day, shown as "41". 600 minutes is 10,0 hours,
    // and 600 / 30 gives 20,0 minutes per day. Mode 1 gives the totals, mode 2 the daily rates,
    // and 0 or any other value such as 7 the full text.
    IniSchreiben("", "", "Stat_StartFirst", "14.11.2026");  // 30 days ago
    IniSchreiben("", "", "Stat_Starts", "1234");
    IniSchreiben("", "", "Stat_RunMinutes", "600");
    EXPECT_EQ(StatistikAnzeigen(1), "1.234 Ausrufe und 10,0 Stunden Laufzeit.");
    EXPECT_EQ(StatistikAnzeigen(2), "41 Starts pro Tag und 20,0 Minuten pro Tag.");
    const QString voll = "Seit dem 14.11.2026 wurde das Programm auf diesem Rechner 1.234 mal gestartet und lief "
                         "dabei 10,0 Stunden.\r\n\r\nDas entspricht durchschnittlich 41 Starts pro Tag und "
                         "20,0 Minuten pro Tag.";
    EXPECT_EQ(StatistikAnzeigen(0), voll);
    EXPECT_EQ(StatistikAnzeigen(7), voll);
}

TEST_F(StatistikTest, TheMemoProgramHasNoStatisticsOfItsOwn)
{
    // The value goes to the Dorvex section. Under the name Fimbrolt the display finds no data,
    // while under Tessubar it does.
    IniSchreiben("", "Dorvex", "Stat_StartFirst", "14.11.2026");
    platform::setAppName("Fimbrolt");
    EXPECT_EQ(StatistikAnzeigen(0), "Sorry, aber keine Datengrundlage vorhanden.");
    platform::setAppName("Tessubar");
    EXPECT_TRUE(StatistikAnzeigen(0).startsWith("Seit dem 14.11.2026"));
}
