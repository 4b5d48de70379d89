#include "companions/fimbrolt/Zeitplan.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "tests/support/DorvexTest.h"

using namespace fimbrolt;

namespace {

QDateTime um(int stunde, int minute, int sekunde = 0)
{
    return QDateTime(QDate(2026, 12, 14), QTime(stunde, minute, sekunde));
}

}  // namespace

class ZeitplanTest : public DorvexTest {
protected:
    void setzeLetzteAusgabe(const QString& text) { library::IniSchreiben("", "Dorvex", "letzte_Ausgabe", text); }
};

TEST_F(ZeitplanTest, StartDecision)
{
    struct Fall {
        const char* name;
        QString um, alle, letzte;
        QDateTime eigenerStart, jetzt;
        bool starten;
        QString bezeichnung;
    } const faelle[] = {
        {"no last output", "09:30", "12", "???", {}, um(9, 30), false, "?"},
        {"no last output, hours passed", "01:00:00", "0.001", "", {}, um(9, 30), false, "?"},
        {"time of day", "01:00:00", "12", "14.12.2026 20:00:00", {}, um(1, 0, 3).addDays(1), true, "vor 5,0 Stunden."},
        {"time of day, just output", "01:00:00", "12", "15.12.2026 01:00:05", {}, um(1, 0, 10).addDays(1), false,
         "vor 5 Sekunden."},
        {"time of day, other minute", "01:00:00", "12", "14.12.2026 20:00:00", {}, um(1, 1).addDays(1), false,
         "vor 5,0 Stunden."},
        {"hours off", "09:30", "0", "01.12.2026 09:00:00", {}, um(9, 30), false, "vor 13,0 Tagen."},
        {"hours negative", "09:30", "-1", "01.12.2026 09:00:00", {}, um(9, 30), false, "vor 13,0 Tagen."},
        {"hours not a number", "09:30", "oft", "01.12.2026 09:00:00", {}, um(9, 30), false, "vor 13,0 Tagen."},
        {"12 hours and a second", "01:00", "12", "13.12.2026 21:29:59", {}, um(9, 30), true, "vor 12,0 Stunden."},
        {"exactly 12 hours", "01:00", "12", "13.12.2026 21:30:00", {}, um(9, 30), false, "vor 12,0 Stunden."},
        {"decimal point", "01:00", "1.5", "14.12.2026 07:59:59", {}, um(9, 30), true, "vor 1,5 Stunden."},
        {"decimal comma", "01:00", "0,5", "14.12.2026 08:59:00", {}, um(9, 30), true, "vor 31,0 Minuten."},
        {"decimal comma, not yet", "01:00", "1,5", "14.12.2026 08:18:00", {}, um(9, 30), false, "vor 1,2 Stunden."},
        {"no leading zero", "9:30", "12", "14.12.2026 07:00:00", {}, um(9, 30), false, "vor 2,5 Stunden."},
        {"declined: own start 30 s ago", "01:00", "12", "13.12.2026 20:00:00", um(9, 29, 30), um(9, 30), false,
         "vor 13,5 Stunden."},
        {"declined: own start at the time of day", "09:30", "12", "13.12.2026 20:00:00", um(9, 30, 0), um(9, 30, 55),
         false, "vor 13,5 Stunden."},
        {"declined: own start 12 hours ago", "01:00", "12", "12.12.2026 20:00:00", um(9, 29, 59).addDays(-1),
         um(9, 30), true, "vor 1,6 Tagen."},
        {"own start older than the output", "01:00", "12", "13.12.2026 21:00:00", um(20, 0).addDays(-1), um(9, 30),
         true, "vor 12,5 Stunden."},
    };
    for (const auto& f : faelle) {
        const Entscheidung e = ZeitplanPruefen(f.um, f.alle, f.letzte, f.eigenerStart, f.jetzt);
        EXPECT_EQ(e.starten, f.starten) << f.name;
        EXPECT_EQ(e.bezLastTime, f.bezeichnung) << f.name;
    }
}

TEST_F(ZeitplanTest, StartsTheOutputProgramFromTheFamilyFolder)
{
    setzeLetzteAusgabe("13.12.2026 09:00:00");
    library::IniSchreiben("", "Dorvex", "Dir", "/opt/dorvex");
    Zeitplan plan;
    platform::setUhrFest(um(9, 30));
    EXPECT_EQ(plan.pruefen("01:00:00", "12"), "vor 24,5 Stunden.");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, "/opt/dorvex/dorvex");
    EXPECT_EQ(starts[0].argumente, QStringList({"/n"}));
    EXPECT_EQ(starts[0].ordner, appDir());
    // The schedule's start is one by itself: the output must not take the keyboard.
    EXPECT_TRUE(starts[0].vonSelbst);

    // The output program declines (letzte_Ausgabe stays): no further start for 12 hours.
    platform::setUhrFest(um(9, 30, 5));
    plan.pruefen("01:00:00", "12");
    platform::setUhrFest(um(21, 30));
    plan.pruefen("01:00:00", "12");
    EXPECT_EQ(starts.size(), 1);
    platform::setUhrFest(um(21, 30, 1));
    plan.pruefen("01:00:00", "12");
    EXPECT_EQ(starts.size(), 2);

    // The menu's start is the user's.
    EXPECT_TRUE(plan.DorvexStarten());
    EXPECT_EQ(starts.last().argumente, QStringList({"/n"}));
    EXPECT_FALSE(starts.last().vonSelbst);

    // Without Dir the program folder holds the programs.
    library::IniSchreiben("", "Dorvex", "Dir", "");
    EXPECT_TRUE(Zeitplan::KalvomirStarten());
    EXPECT_EQ(starts.last().programm, appDir() + "/kalvomir");
    EXPECT_TRUE(starts.last().argumente.isEmpty());
    EXPECT_FALSE(starts.last().vonSelbst);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// A failed start says where the program was looked for, and why there: in the folder
// that `Dir` names, or in the program folder where `Dir` names none. It is tried again at
// a check a minute later, not at once: the memo checks at every repaint, and the closing
// of the report repaints it.
TEST_F(ZeitplanTest, AFailedStartSaysWhereItLookedAndIsTriedAgainAtALaterCheck)
{
    setzeLetzteAusgabe("13.12.2026 09:00:00");
    platform::setStarter([](const platform::ProgrammStart&) { return false; });
    const QString schluessel = "»" + iniPfad() + "« im Abschnitt »Dorvex« unter »Dir«";
    const struct {
        const char* name;
        QString dir;
        QString gesagt;
    } faelle[] = {
        {"Dir set", root() + "/fehlt/",
         "»" + root() + "/fehlt/dorvex« lässt sich nicht starten. Der Ordner steht in " + schluessel + "."},
        {"Dir not set", "",
         "»" + appDir() + "/dorvex« lässt sich nicht starten. Es wurde im Programmordner gesucht, da in " + schluessel
             + " kein Ordner steht."},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        library::IniSchreiben("", "Dorvex", "Dir", fall.dir);
        dialoge->gezeigt.clear();
        platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        Zeitplan plan;
        dialoge->knopf(platform::vbNo);
        plan.pruefen("01:00", "12");
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler aufgetreten."));
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains(fall.gesagt)) << dialoge->gezeigt[0].text.toStdString();
        EXPECT_FALSE(plan.eigenerStart.isValid());

        plan.pruefen("01:00", "12");
        EXPECT_EQ(dialoge->gezeigt.size(), 1);
        platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
        dialoge->knopf(platform::vbCancel);
        plan.pruefen("01:00", "12");
        EXPECT_EQ(dialoge->gezeigt.size(), 2);
    }
}

// The report of a failed start comes without the keyboard, so it is often answered long
// after it appeared: the next try comes a minute after the answer, however late that came,
// and never earlier.
TEST_F(ZeitplanTest, AFailedStartIsTriedAgainAMinuteAfterTheAnswer)
{
    setzeLetzteAusgabe("13.12.2026 09:00:00");
    library::IniSchreiben("", "Dorvex", "Dir", root() + "/fehlt");
    platform::setStarter([](const platform::ProgrammStart&) { return false; });
    const QDateTime erschienen = um(9, 30);
    for (const int spaeter : {0, 1, 53, 59, 60, 61, 90, 600}) {
        SCOPED_TRACE(spaeter);
        dialoge->leeren();
        const QDateTime beantwortet = erschienen.addSecs(spaeter);
        // The user answers the report `spaeter` seconds after it appeared.
        dialoge->waehrendDessen = [&](const platform::DialogAnfrage&) { platform::setUhrFest(beantwortet); };
        platform::setUhrFest(erschienen);
        Zeitplan plan;
        plan.pruefen("01:00", "12");
        ASSERT_EQ(dialoge->gezeigt.size(), 1);

        // The checks of the next minute, the first one at the answer's repaint, try nothing.
        for (const int nach : {0, 1, 5, 30, 55, 59}) {
            platform::setUhrFest(beantwortet.addSecs(nach));
            plan.pruefen("01:00", "12");
            EXPECT_EQ(dialoge->gezeigt.size(), 1) << "tried again " << nach << " s after the answer";
        }
        platform::setUhrFest(beantwortet.addSecs(60));
        plan.pruefen("01:00", "12");
        EXPECT_EQ(dialoge->gezeigt.size(), 2) << "not tried again a minute after the answer";
    }
    dialoge->waehrendDessen = {};
}
