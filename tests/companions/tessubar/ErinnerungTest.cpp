#include "companions/tessubar/Erinnerung.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "store/DatenPfade.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

using namespace tessubar;

namespace {

QString satz(const QString& datum, const QString& meldung, const QString& bis = "-")
{
    return store::TerminSatzBilden({datum, "-", bis, "-", "-", "Alle", meldung});
}

QDateTime um(int tag, int monat, int jahr, int stunde, int minute, int sekunde = 0)
{
    return QDateTime(QDate(jahr, monat, tag), QTime(stunde, minute, sekunde));
}

}  // namespace

class ErinnerungTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        schreibeTermine({});
        store::DatenPfadeSetzen();
        e.alarmStarten = [this] { ++alarme; };
    }
    void schreibeTermine(const QStringList& saetze)
    {
        schreibeDatei(dataDir() + "/Dorvex.DzD", QStringList{"..Kalvomir 99.090388"} + saetze);
    }
    void tickUm(const QDateTime& zeit)
    {
        platform::setUhrFest(zeit);
        e.ZeitTick();
    }
    QString olneu() const { return platform::profilLesen(iniPfad(), "Dorvex", "OLneu", "fehlt"); }

    Erinnerung e;
    int alarme = 0;
};

TEST_F(ErinnerungTest, WarningWindowMovesDueItemsAtTheirTime)
{
    schreibeTermine({satz("14.12.2026", "09:00 Arzt")});
    tickUm(um(14, 12, 2026, 8, 50));
    EXPECT_TRUE(e.Liste.isEmpty());
    EXPECT_EQ(e.titel, "Dorvex Online - keine Meldungen");
    EXPECT_EQ(e.panelStatus, "Noch 1 Termin.");
    EXPECT_EQ(alarme, 0);

    tickUm(um(14, 12, 2026, 8, 55));
    EXPECT_EQ(e.Liste, QStringList({"14.12.2026 (Mo)* 09:00 Arzt"}));
    EXPECT_TRUE(e.ListeHeute.isEmpty());
    EXPECT_EQ(e.titel, "Dorvex Online 08:55, 1 Meldung");
    EXPECT_EQ(e.panelStatus, "Keine Termine mehr.");
    EXPECT_EQ(alarme, 1);

    // Moved once only: later ticks add nothing.
    tickUm(um(14, 12, 2026, 9, 0));
    EXPECT_EQ(e.Liste.size(), 1);
    EXPECT_EQ(alarme, 1);
}

TEST_F(ErinnerungTest, BoundsOfTheWarningWindow)
{
    // 14:20 has the code 1433; 9 minutes before and 2 after.
    struct Fall {
        QTime start;
        bool gelistet;
    } const faelle[] = {
        {QTime(14, 10), false}, {QTime(14, 11), true}, {QTime(14, 22), true}, {QTime(14, 23), false},
    };
    schreibeTermine({satz("14.12.2026", "14:20 Zahnarzt"), satz("14.12.2026", "14:20 Zweiter")});
    for (const auto& fall : faelle) {
        Erinnerung frisch;
        platform::setUhrFest(QDateTime(QDate(2026, 12, 14), fall.start));
        frisch.ZeitTick();
        EXPECT_EQ(frisch.Liste.size(), fall.gelistet ? 2 : 0) << fall.start.toString().toStdString();
        if (fall.gelistet)
            EXPECT_EQ(frisch.titel, "Dorvex Online " + fall.start.toString("hh:mm") + ", 2 Meldungen");
        else
            EXPECT_EQ(frisch.panelStatus, "Noch 2 Termine.");
    }
}

TEST_F(ErinnerungTest, WarningWindowNeverWrapsAroundMidnight)
{
    EXPECT_EQ(Warngrenze(um(14, 12, 2026, 23, 55), 9), "2398");
    EXPECT_EQ(Warngrenze(um(15, 12, 2026, 0, 1), -2), "0000");
    EXPECT_EQ(Warngrenze(um(15, 12, 2026, 0, 1, 59), -1), "0000");
    EXPECT_EQ(Warngrenze(um(14, 12, 2026, 12, 0), 0), "1200");

    schreibeTermine({satz("14.12.2026", "23:58 Spät"), satz("15.12.2026", "00:00 Mitternacht"),
                     satz("15.12.2026", "00:30 Später")});
    tickUm(um(14, 12, 2026, 23, 55));
    EXPECT_EQ(e.Liste, QStringList({"14.12.2026 (Mo)* 23:58 Spät"}));

    // The first tick of the new day loads and scans the new day.
    tickUm(um(15, 12, 2026, 0, 1));
    EXPECT_EQ(e.bezDatum, "15.12.2026");
    EXPECT_EQ(e.Liste, QStringList({"15.12.2026 (Di)* 00:00 Mitternacht"}));
    EXPECT_EQ(e.ListeHeute, QStringList({"0050 15.12.2026 (Di)* 00:30 Später"}));
    EXPECT_EQ(alarme, 2);
}

TEST_F(ErinnerungTest, ReloadAfterTheSaveSignal)
{
    library::IniSchreiben("", "", "OLneu", "0");
    schreibeTermine({satz("14.12.2026", "09:35 Alt"), satz("14.12.2026", "11:00 Später")});
    tickUm(um(14, 12, 2026, 9, 30));
    EXPECT_EQ(e.Liste, QStringList({"14.12.2026 (Mo)* 09:35 Alt"}));

    // A new file is not read before the signal, nor before the next look at the file.
    schreibeTermine({satz("14.12.2026", "09:36 Neu"), satz("13.12.2026", "Gestern erledigt"),
                     satz("14.12.2026", "12:00 Mittag")});
    tickUm(um(14, 12, 2026, 9, 30, 20));
    EXPECT_EQ(e.ListeTermine.size(), 2);
    EXPECT_EQ(olneu(), "0");

    library::IniSchreiben("", "", "OLneu", "1");
    tickUm(um(14, 12, 2026, 9, 30, 25));
    EXPECT_EQ(olneu(), "0");
    EXPECT_EQ(e.ListeTermine, QStringList({satz("14.12.2026", "09:36 Neu"), satz("14.12.2026", "12:00 Mittag")}));
    // The reload emptied the due list; what lies in the warning window came back.
    EXPECT_EQ(e.Liste, QStringList({"14.12.2026 (Mo)* 09:36 Neu"}));
    EXPECT_EQ(e.ListeHeute, QStringList({"1200 14.12.2026 (Mo)* 12:00 Mittag"}));
    EXPECT_EQ(leseDatei(dataDir() + "/Dorvex.Old"), QStringList({"13.12.2026 Gestern erledigt"}));
}

// A colleague at another station saves an appointment for today: the resident reminder
// shows it within a minute and rings at its time, without a signal of this station's.
TEST_F(ErinnerungTest, AnotherStationsSaveShowsWithinAMinute)
{
    library::IniSchreiben("", "", "OLneu", "0");
    schreibeTermine({satz("14.12.2026", "11:00 Später")});
    tickUm(um(14, 12, 2026, 10, 0, 10));
    EXPECT_EQ(e.ListeHeute.size(), 1);
    const auto blick = [&](int minute, int sekunde) {
        tickUm(um(14, 12, 2026, 10, minute, sekunde));
        return e.ListeHeute.size() + e.Liste.size();
    };
    // Ticks with nothing new read nothing but the file's identity.
    EXPECT_EQ(blick(0, 45), 1);
    EXPECT_EQ(blick(1, 20), 1);

    schreibeTermine({satz("14.12.2026", "10:03 Von der Kollegin"), satz("14.12.2026", "11:00 Später")});
    EXPECT_EQ(blick(1, 30), 1);
    EXPECT_EQ(blick(1, 55), 2);
    EXPECT_EQ(e.Liste, QStringList({"14.12.2026 (Mo)* 10:03 Von der Kollegin"}));
    EXPECT_EQ(alarme, 1);
    EXPECT_EQ(olneu(), "0");
    // Nothing changed since: no more loads, no second alarm.
    EXPECT_EQ(blick(2, 10), 2);
    EXPECT_EQ(blick(3, 0), 2);
    EXPECT_EQ(alarme, 1);
}

TEST_F(ErinnerungTest, DateAndTimePanels)
{
    tickUm(um(6, 5, 2024, 14, 5));
    EXPECT_EQ(e.panelDatum, " Montag, 6. Mai 2024, 19. Woche ");
    EXPECT_EQ(e.panelZeit, " 14:05 ");
    tickUm(um(14, 12, 2026, 9, 30));
    EXPECT_EQ(e.panelDatum, " Montag, 14. Dezember 2026, 51. Woche ");
    EXPECT_EQ(e.panelStatus, "Keine Termine mehr.");
}

// Another station saves something unrelated while reminders are due: what was already
// shown stays in the list, also once its warning window has passed, and nothing rings a
// second time for it, also after the user cleared the list.
TEST_F(ErinnerungTest, AnotherStationsSaveNeitherDropsNorRingsAgainWhatWasShown)
{
    library::IniSchreiben("", "", "OLneu", "0");
    const QString frueh = satz("14.12.2026", "10:00 Telefonat"), bald = satz("14.12.2026", "10:20 Besprechung");
    schreibeTermine({frueh, bald});
    tickUm(um(14, 12, 2026, 10, 1));
    tickUm(um(14, 12, 2026, 10, 11));
    const QStringList gezeigt = e.Liste;
    ASSERT_EQ(gezeigt.size(), 2);
    ASSERT_EQ(alarme, 2);

    struct Fall {
        const char* name;
        bool geleert;
        QStringList bleibt;
    } const faelle[] = {
        {"the list as shown", false, gezeigt},
        {"the list cleared by the user", true, {}},
    };
    int minute = 12;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.geleert)
            e.Liste.clear();
        const int vorher = alarme;
        schreibeTermine({frueh, bald, satz("20.12.2026", QStringLiteral("Von der Kollegin %1").arg(minute))});
        // Within a minute the file is looked at and loaded again.
        for (int sekunde = 0; sekunde < 60; sekunde += 5)
            tickUm(um(14, 12, 2026, 10, minute, sekunde));
        EXPECT_EQ(e.ListeTermine.size(), 3);
        EXPECT_EQ(e.Liste, f.bleibt);
        EXPECT_EQ(alarme, vorher);
        ++minute;
    }
}

// An editor empties the file under the resident reminder (0 bytes, one line break), or
// another program leaves something there that is no appointment file: Tessubar keeps what
// it read, says so once in a notice, and still rings at the time. A colleague's save after
// it is loaded as ever.
TEST_F(ErinnerungTest, AFileThatIsNoVersionChangesNothingAndIsToldOnce)
{
    library::IniSchreiben("", "", "OLneu", "0");
    const QString arzt = satz("14.12.2026", "10:30 Arzt"), bank = satz("14.12.2026", "11:30 Bank");
    struct Fall {
        const char* name;
        QByteArray bytes;
        const char* gesagt;
    } const faelle[] = {
        {"0 bytes", "", "ist leer"},
        {"one line break", "\r\n", "ist leer"},
        {"another program's text", "Einkaufsliste\r\nMilch\r\nBrot\r\n", "keine Termindatei"},
    };
    int stunde = 9;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        e = Erinnerung();
        e.alarmStarten = [this] { ++alarme; };
        dialoge->leeren();
        schreibeTermine({arzt, bank});
        tickUm(um(14, 12, 2026, stunde, 0));
        ASSERT_EQ(e.ListeHeute.size(), 2);
        schreibeBytes(dataDir() + "/Dorvex.DzD", f.bytes);
        for (int sekunde = 5; sekunde < 120; sekunde += 5)
            tickUm(um(14, 12, 2026, stunde, sekunde / 60, sekunde % 60));
        EXPECT_EQ(e.ListeTermine, (QStringList{arzt, bank}));
        EXPECT_EQ(e.ListeHeute.size(), 2);
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].art, platform::DialogAnfrage::Hinweis);
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains(f.gesagt)) << dialoge->gezeigt[0].text.toStdString();

        const QString neu = satz("14.12.2026", "11:00 Von der Kollegin");
        schreibeTermine({arzt, bank, neu});
        for (int sekunde = 120; sekunde < 180; sekunde += 5)
            tickUm(um(14, 12, 2026, stunde, sekunde / 60, sekunde % 60));
        EXPECT_EQ(e.ListeTermine.size(), 3);
        EXPECT_EQ(dialoge->gezeigt.size(), 1);
        ++stunde;
    }
    // The reminder of an emptied file still rings at its time.
    schreibeBytes(dataDir() + "/Dorvex.DzD", "");
    const int vorher = alarme;
    tickUm(um(14, 12, 2026, 11, 25));
    EXPECT_EQ(alarme, vorher + 1);
}
