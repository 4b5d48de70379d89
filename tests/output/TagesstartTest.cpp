/*
 * Tests the start-of-day checks. They cover how command-line arguments are normalised and how
 * whole-argument switches are found, and the once-a-day rule driven by three INI keys and the `/n`
 * switch. They also cover the automatic end time, the name of the saved file and the date and time
 * panel texts. TearDown clears the injected arguments, so no test leaks switches to the next.
 */
#include "output/Tagesstart.h"

#include "library/Ini.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Profile.h"

#include "tests/support/DorvexTest.h"

using namespace dorvex;

class TagesstartTest : public DorvexTest {
protected:
    void TearDown() override
    {
        platform::setBefehlsArgumente(QStringList());
        DorvexTest::TearDown();
    }
    static void setze(const char* schluessel, const QString& wert) { library::IniSchreiben("", "", schluessel, wert); }
};

TEST_F(TagesstartTest, CommandLineSwitchesAreWholeArguments)
{
    // Arguments are trimmed and lower-cased. "x/nx" contains "/n" but is not that switch, because
    // only whole arguments match.
    platform::setBefehlsArgumente(QStringList({" /N ", "/p", "readonly", "x/nx"}));
    const QStringList b = Befehlszeile();
    EXPECT_EQ(b, QStringList({"/n", "/p", "readonly", "x/nx"}));
    EXPECT_TRUE(SchalterGesetzt(b, "/n"));
    // The wanted switch is compared without regard to case.
    EXPECT_TRUE(SchalterGesetzt(b, "/P"));
    EXPECT_FALSE(SchalterGesetzt({"x/nx"}, "/n"));
}

TEST_F(TagesstartTest, OnceADayRule)
{
    const QString heute = "14.12.2026";
    // The run ends when "AusgabeNurEinmal" is "1", the last output was today and `/n` is absent,
    // or when "AusgabeHeuteNichtMehr" names today even with `/n`. A last output of yesterday, a
    // missing key, "0", or a "HeuteNichtMehr" date of another day lets it go on.
    const struct {
        QString heuteNichtMehr;
        QString nurEinmal;
        QString letzte;
        QStringList befehl;
        bool endet;
    } faelle[] = {
        {"", "1", heute + " 08:00:00", {}, true},
        {"", "1", heute + " 08:00:00", {"/n"}, false},
        {"", "1", heute + " 08:00:00", {"/N"}, false},
        {"", "1", "13.12.2026 23:59:59", {}, false},
        {"", "1", "", {}, false},            // key missing: "xxx"
        {"", "0", heute + " 08:00:00", {}, false},
        {heute, "0", "", {}, true},
        {heute, "1", "", {"/n"}, true},
        {"13.12.2026", "1", "13.12.2026 10:00:00", {}, false},
    };
    for (const auto& f : faelle) {
        library::IniSchreiben("", "", "AusgabeHeuteNichtMehr", f.heuteNichtMehr);
        library::IniSchreiben("", "", "AusgabeNurEinmal", f.nurEinmal);
        // An empty expected value means the key is deleted, not written empty.
        if (f.letzte.isEmpty())
            platform::profilSchluesselLoeschen(iniPfad(), "Dorvex", "letzte_Ausgabe");
        else
            library::IniSchreiben("", "", "letzte_Ausgabe", f.letzte);
        if (f.endet)
            EXPECT_PROGRAMM_ENDE(EinmalAmTagPruefen(f.befehl)) << f.letzte.toStdString();
        else
            EXPECT_NO_THROW(EinmalAmTagPruefen(f.befehl)) << f.letzte.toStdString();
    }
}

TEST_F(TagesstartTest, EndTimeFileNameAndPanels)
{
    const QDateTime start(QDate(2026, 12, 14), QTime(9, 30));
    // The default is one hour. "0.5" gives 1800 seconds, and "0" gives the start time itself.
    EXPECT_EQ(AutoEndeZeitBerechnen(start), start.addSecs(3600));
    setze("DorvexAutoEnde", "0.5");
    EXPECT_EQ(AutoEndeZeitBerechnen(start), start.addSecs(1800));
    setze("DorvexAutoEnde", "0");
    EXPECT_EQ(AutoEndeZeitBerechnen(start), start);

    // The file name carries the date as year, month and day without separators.
    EXPECT_EQ(SpeicherDateiNameFuer(QDate(2026, 12, 14)), "Dorvex-20261214.txt");
    EXPECT_EQ(DatumPanelText(QDate(2024, 2, 5)), " Montag, 5. Februar 2024, 6. Woche ");
    // The last day of this year falls in week 53.
    EXPECT_EQ(DatumPanelText(QDate(2026, 12, 31)), " Donnerstag, 31. Dezember 2026, 53. Woche ");
    // The seconds are dropped, not rounded: 9:05:59 shows as 09:05.
    EXPECT_EQ(ZeitPanelText(QDateTime(QDate(2024, 2, 5), QTime(9, 5, 59))), " 09:05 ");
}
