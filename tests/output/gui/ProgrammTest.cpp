// The program itself, started offscreen as a user would start it.

#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QFile>
#include <QPrinterInfo>

class ProgrammTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        amSelbenTag();
    }
    int starten(const QStringList& argumente) { return programmAusfuehren("dorvex", argumente); }
};

TEST_F(ProgrammTest, RunsUntilItsEndTimeAndOnlyOnceADay)
{
    ASSERT_TRUE(QFile::exists(DORVEX_PROGRAM_DIR "/dorvex"));
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    // About one second.
    schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "DorvexAutoEnde=0.0003"});

    EXPECT_EQ(starten({}), 0);
    const QStringList ini = leseDatei(iniPfad());
    const QString letzte = ini.filter("letzte_Ausgabe=").value(0);
    EXPECT_FALSE(letzte.isEmpty());
    // The orderly end saved the window and the run time.
    EXPECT_FALSE(ini.filter("DorvexForm_Weite=").isEmpty());
    EXPECT_FALSE(ini.filter("Stat_RunMinutes=").isEmpty());

    // A second start on the same day ends at once and leaves the key alone.
    EXPECT_EQ(starten({}), 0);
    EXPECT_EQ(leseDatei(iniPfad()).filter("letzte_Ausgabe=").value(0), letzte);
}

TEST_F(ProgrammTest, TheStartWithPPrintsTheOutputAndGoesOn)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the printout would go to paper";
    // The program runs on the real clock: an appointment today, and one tomorrow for a
    // run that passes midnight.
    const QDate heute = QDate::currentDate();
    QStringList termine{"..Kalvomir 99.090388"};
    for (const QDate& tag : {heute, heute.addDays(1)})
        termine << store::TerminSatzBilden({platform::Format(tag, "dd.mm.yyyy"), "-", "-", "-", "-", "Alle", "Zahnarzt"});
    schreibeDatei(dataDir() + "/Dorvex.DzD", termine);
    schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "DorvexAutoEnde=0.0003", "[Allgemein]",
                              "LänderHinweis=0"});
    // The print options confirm themselves.
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Ausgabe]", "Automatisch=1"});

    EXPECT_EQ(starten({"/p"}), 0);
    const QString pdf = dataDir() + "/Dorvex_Ausgabe.pdf";
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList zeilen = pdf::zeilen(pdf);
    EXPECT_TRUE(pdf::text(pdf).contains("Zahnarzt"));
    EXPECT_TRUE(zeilen.contains("*** Ende ***"));
    EXPECT_TRUE(zeilen.last().startsWith("Dorvex 99 · Ausdruck vom "));
    // It went on to its orderly end.
    EXPECT_FALSE(leseDatei(iniPfad()).filter("Stat_RunMinutes=").isEmpty());
}
