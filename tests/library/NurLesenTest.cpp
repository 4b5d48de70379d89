/*
 * Checks the read-only state of a run and the network reservation in Lormask.ini that stops two
 * users from both saving. NurLesenPruefen sets the flag from the command line, from the first .dat
 * file of the program folder, or from a readonly.txt marker whose text it shows.
 * NetzReservierung(1, name) reserves the run, or offers a read-only start when another user holds
 * a reservation. NetzReservierung(0, name) gives the reservation up at the end. NurLesen and
 * NurLesenGrund report the flag and its first reason.
 */
#include "library/Ini.h"
#include "library/NurLesen.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Profile.h"
#include "tests/support/DorvexTest.h"

#include <QFile>

#include <functional>
#include <optional>
#include <thread>

using namespace library;

class NurLesenTest : public DorvexTest {
protected:
    // Each test starts writable with an empty argument list, so the test runner's own command line
    // cannot switch read-only on.
    void SetUp() override
    {
        DorvexTest::SetUp();
        NurLesenSetzen(false);
        platform::setBefehlsArgumente(QStringList{});
    }
    void TearDown() override
    {
        // nullopt removes the argument override again, and the flag is cleared so no later test
        // inherits it.
        platform::setBefehlsArgumente(std::nullopt);
        NurLesenSetzen(false);
        DorvexTest::TearDown();
    }
};

TEST_F(NurLesenTest, TheCommandLineSwitchCountsAsAWholeArgumentInAnyCase)
{
    // readonly counts only as a whole argument, in any case. Inside a longer argument, even after
    // a colon, it does not count.
    struct Fall {
        QStringList argumente;
        bool nurLesen;
    } const faelle[] = {
        {{"readonly"}, true},  {{"/n", "READONLY"}, true}, {{"ReadOnly"}, true},
        {{"xreadonlyx"}, false}, {{"gehezu:readonly"}, false}, {{}, false},
    };
    for (const Fall& f : faelle) {
        platform::setBefehlsArgumente(f.argumente);
        // The flag starts opposite to the expected result, so a check that left it untouched would
        // fail.
        NurLesenSetzen(!f.nurLesen);  // the check starts from false
        NurLesenPruefen();
        EXPECT_EQ(NurLesen(), f.nurLesen) << f.argumente.join(' ').toStdString();
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(NurLesenTest, TheFirstDatFileOfTheProgramFolderDecides)
{
    // The hidden dotted file and Zweite.dat are write-protected, but Adressen.dat decides and is
    // still writable, so the run stays writable.
    schreibeDatei(appDir() + "/.versteckt.dat", {"x"});
    schreibeDatei(appDir() + "/Adressen.dat", {"x"});
    schreibeDatei(appDir() + "/Zweite.dat", {"x"});
    QFile::setPermissions(appDir() + "/.versteckt.dat", QFile::ReadOwner);
    QFile::setPermissions(appDir() + "/Zweite.dat", QFile::ReadOwner);
    NurLesenPruefen();
    EXPECT_FALSE(NurLesen());

    // Once Adressen.dat loses its write permission, the run becomes read-only.
    QFile::setPermissions(appDir() + "/Adressen.dat", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    NurLesenPruefen();
    EXPECT_TRUE(NurLesen());
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(NurLesenTest, TheMarkerFileOfTheCurrentFolderWinsAndItsTextIsShown)
{
    // A marker in root() is found while the current folder has none, and its text is shown.
    schreibeDatei(root() + "/READONLY.TXT", {"Eltern"});
    NurLesenPruefen();
    EXPECT_TRUE(NurLesen());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Eltern");

    dialoge->leeren();
    klaenge->clear();
    // A marker in curDir() takes over and is found in lower case too. Its lines are joined with
    // "\r", "~" becomes "\r\n", and trailing empty lines are dropped.
    schreibeDatei(curDir() + "/readonly.txt", {"Nur lesen bitte,", "heute~wird umgezogen.", "", ""});
    NurLesenPruefen();
    EXPECT_TRUE(NurLesen());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    const auto& box = dialoge->gezeigt[0];
    EXPECT_EQ(box.text, "Nur lesen bitte,\rheute\r\nwird umgezogen.");
    EXPECT_EQ(box.titel, "Dorvex, nur Leserechte");
    EXPECT_EQ(box.stil, platform::vbInformation | platform::vbOKOnly);
    // The fake sound list records the beep and the stop that go with the box.
    EXPECT_EQ(*klaenge, QStringList({"piep:48", "stop"}));
}

TEST_F(NurLesenTest, AnEmptyMarkerIsSilentAndALongOneIsCut)
{
    // An empty marker still makes the run read-only, but it shows nothing and plays no sound.
    schreibeDatei(curDir() + "/READONLY.TXT", {});
    NurLesenPruefen();
    EXPECT_TRUE(NurLesen());
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_TRUE(klaenge->isEmpty());

    // A text over 600 characters is cut to 600 and followed by "...".
    schreibeDatei(curDir() + "/READONLY.TXT", {QString(1000, 'a')});
    NurLesenPruefen();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, QString(600, 'a') + "...");
}

class NetzReservierungTest : public NurLesenTest {
protected:
    QString lormask() const { return appDir() + "/Lormask.ini"; }
    // Reads a value from the reservation file, with "<fehlt>" marking a missing key.
    QString wert(const char* abschnitt, const char* schluessel) const
    {
        return platform::profilLesen(lormask(), abschnitt, schluessel, "<fehlt>");
    }
    // Stores the current user name in the program's own ini, which is where the reservation reads
    // it.
    void benutzer(const QString& name) { IniSchreiben("", "Allgemein", "User", name); }
    // Fixes the clock at the given time on a December 2026 day. The tests expect the fixture's
    // clock to stand at 14.12.2026 09:30:00 otherwise.
    void uhr(int stunde, int minute, int tag = 14)
    {
        platform::setUhrFest(QDateTime(QDate(2026, 12, tag), QTime(stunde, minute)));
    }
    // Builds the expected conflict text, where a reservation name appears in parentheses after the
    // program name.
    static QString konflikt(const QString& dauer, const QString& inhaber, const QString& name = {})
    {
        return "Dorvex" + (name.isEmpty() ? QString() : " (" + name + ")") + " wird seit " + dauer + " von "
               + inhaber
               + " genutzt.\r\n\r\nWählen Sie bitte ...\r\n\r\nOK, um das Programm schreibgeschützt zu "
                 "öffnen.\r\n\r\nAbbrechen, um das Programm nicht zu starten.\r\n";
    }
};

TEST_F(NetzReservierungTest, ReserveAndReleaseInAnOrderlyRun)
{
    benutzer("anna");
    // The user name is stored with a capital first letter, and Seit takes the current clock time.
    NetzReservierung(1, "");
    EXPECT_EQ(wert("Allgemein", "NoLormask"), "0");
    EXPECT_EQ(wert("UserJetzt_", "User"), "Anna");
    EXPECT_EQ(wert("UserJetzt_", "Seit"), "14.12.2026 09:30:00");
    EXPECT_FALSE(NurLesen());
    uhr(17, 0);
    // Release empties User but keeps Seit.
    NetzReservierung(0, "");
    EXPECT_EQ(wert("UserJetzt_", "User"), "");
    EXPECT_EQ(wert("UserJetzt_", "Seit"), "14.12.2026 09:30:00");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(NetzReservierungTest, ASecondUserIsOfferedAReadOnlyStart)
{
    schreibeDatei(appDir() + "/Dorvex.html", {"<html></html>"});
    benutzer("Anna");
    NetzReservierung(1, "");
    // Two hours later another user starts, and the duration is shown with one decimal as 2,0
    // Stunden.
    uhr(11, 30);
    benutzer("Bernd");
    // OK opens the run read-only and leaves the first user's reservation as it was.
    dialoge->knopf(platform::vbOK);
    NetzReservierung(1, "");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    const auto& box = dialoge->gezeigt[0];
    EXPECT_EQ(box.text, konflikt("2,0 Stunden", "Anna"));
    EXPECT_EQ(box.titel, "Dorvex Datei-Reservierung");
    EXPECT_EQ(box.stil, platform::vbOKCancel | platform::vbCritical | platform::vbMsgBoxHelpButton);
    // The box carries the program folder's html file as its help file, together with a help
    // context.
    EXPECT_EQ(box.hilfeDatei, appDir() + "/Dorvex.html");
    EXPECT_EQ(box.hilfeKontext, 3004);
    EXPECT_TRUE(klaenge->contains("piep:16"));
    EXPECT_TRUE(NurLesen());
    EXPECT_EQ(wert("UserJetzt_", "User"), "Anna");
    EXPECT_EQ(wert("UserJetzt_", "Seit"), "14.12.2026 09:30:00");
    // The read-only run never frees the other user's reservation.
    NetzReservierung(0, "");
    EXPECT_EQ(wert("UserJetzt_", "User"), "Anna");
}

TEST_F(NetzReservierungTest, CancelEndsTheProgram)
{
    benutzer("Anna");
    NetzReservierung(1, "");
    benutzer("Bernd");
    dialoge->knopf(platform::vbCancel);
    // Cancel ends the program, and the run is already read-only by then.
    EXPECT_PROGRAMM_ENDE(NetzReservierung(1, ""));
    EXPECT_TRUE(NurLesen());
    EXPECT_EQ(wert("UserJetzt_", "User"), "Anna");
}

TEST_F(NetzReservierungTest, OldOwnAndBrokenReservationsAreTakenOver)
{
    // The clock stands at 14.12.2026 09:30, and a reservation blocks only within 5 hours either
    // way. 04:30 is exactly 5 hours old and still blocks, while 04:29 is older and is taken over.
    // 14:31 lies more than 5 hours ahead and is taken over too. An unreadable time, one's own user
    // or an empty user is taken over at once. Each takeover writes the current time.
    struct Fall {
        const char* inhaber;
        const char* seit;
        bool konflikt;
    } const faelle[] = {
        {"Anna", "14.12.2026 04:31:00", true},   // 4 hours 59 minutes
        {"Anna", "14.12.2026 04:30:00", true},   // exactly 5 hours
        {"Anna", "14.12.2026 04:29:00", false},  // 5 hours 1 minute
        {"Anna", "14.12.2026 14:31:00", false},  // more than 5 hours ahead
        {"Anna", "14.12.2026 14:29:00", true},
        {"Anna", "kaputt", false},
        {"Bernd", "14.12.2026 09:00:00", false},  // one's own reservation
        {"", "14.12.2026 09:00:00", false},
    };
    benutzer("Bernd");
    for (const Fall& f : faelle) {
        dialoge->leeren();
        NurLesenSetzen(false);
        platform::profilSchreiben(lormask(), "UserJetzt_", "User", f.inhaber);
        platform::profilSchreiben(lormask(), "UserJetzt_", "Seit", f.seit);
        NetzReservierung(1, "");
        EXPECT_EQ(dialoge->gezeigt.size(), f.konflikt ? 1 : 0) << f.seit;
        EXPECT_EQ(NurLesen(), f.konflikt) << f.seit;
        EXPECT_EQ(wert("UserJetzt_", "User"), f.konflikt ? f.inhaber : "Bernd") << f.seit;
        EXPECT_EQ(wert("UserJetzt_", "Seit"), f.konflikt ? f.seit : "14.12.2026 09:30:00") << f.seit;
    }
}

// The end of a run gives up only the reservation it made: not one that another
// station wrote anew meanwhile or another user took over.
TEST_F(NetzReservierungTest, ARunGivesUpOnlyTheReservationItMade)
{
    struct Fall {
        const char* name;
        const char* userDanach;
        const char* seitDanach;
        const char* bleibt;
    } const faelle[] = {
        {"unchanged", nullptr, nullptr, ""},
        {"written anew by another station", "Anna", "14.12.2026 10:00:00", "Anna"},
        {"taken over by another user", "Bernd", "14.12.2026 15:00:00", "Bernd"},
    };
    benutzer("Anna");
    for (const Fall& f : faelle) {
        // Each case starts from a free reservation.
        platform::profilSchreiben(lormask(), "UserJetzt_", "User", "");
        NetzReservierung(1, "");
        ASSERT_EQ(wert("UserJetzt_", "User"), "Anna") << f.name;
        if (f.userDanach) {
            platform::profilSchreiben(lormask(), "UserJetzt_", "User", f.userDanach);
            platform::profilSchreiben(lormask(), "UserJetzt_", "Seit", f.seitDanach);
        }
        // Release leaves the entry alone once it no longer holds what this run wrote. In both
        // changed cases, Seit differs from the time that was written.
        NetzReservierung(0, "");
        EXPECT_EQ(wert("UserJetzt_", "User"), f.bleibt) << f.name;
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// The automatic print run saves nothing: it makes no reservation and so gives up none,
// also not one of its own user that a copy on another station holds; another user's
// reservation is asked about as in every run.
TEST_F(NetzReservierungTest, TheAutomaticRunOnlyAsks)
{
    // /autoprint marks the automatic print run.
    platform::setBefehlsArgumente(QStringList{"/autoprint"});
    benutzer("Anna");
    // This run neither writes nor releases a free reservation or one of the same user, and it asks
    // nothing.
    for (const char* inhaber : {"", "Anna"}) {
        platform::profilSchreiben(lormask(), "UserJetzt_", "User", inhaber);
        platform::profilSchreiben(lormask(), "UserJetzt_", "Seit", "14.12.2026 09:00:00");
        NetzReservierung(1, "");
        EXPECT_FALSE(NurLesen()) << inhaber;
        EXPECT_EQ(wert("UserJetzt_", "User"), inhaber);
        NetzReservierung(0, "");
        EXPECT_EQ(wert("UserJetzt_", "User"), inhaber);
        EXPECT_EQ(wert("UserJetzt_", "Seit"), "14.12.2026 09:00:00");
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    // Another user's reservation is still asked about. The Seit of 09:00 left by the loop lies
    // within 5 hours, so OK makes the run read-only.
    platform::profilSchreiben(lormask(), "UserJetzt_", "User", "Bernd");
    dialoge->knopf(platform::vbOK);
    NetzReservierung(1, "");
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(NurLesen());
    EXPECT_EQ(wert("UserJetzt_", "User"), "Bernd");
}

TEST_F(NetzReservierungTest, NoLormaskSwitchesTheReservationOff)
{
    // NoLormask=1 switches the reservation off. There is no question and no read-only start, and
    // the other user's entry stays.
    platform::profilSchreiben(lormask(), "Allgemein", "NoLormask", "1");
    platform::profilSchreiben(lormask(), "UserJetzt_", "User", "Anna");
    platform::profilSchreiben(lormask(), "UserJetzt_", "Seit", "14.12.2026 09:00:00");
    benutzer("Bernd");
    NetzReservierung(1, "");
    NetzReservierung(0, "");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_FALSE(NurLesen());
    EXPECT_EQ(wert("UserJetzt_", "User"), "Anna");
}

TEST_F(NetzReservierungTest, AReadOnlyStartNeitherReservesNorReleases)
{
    // A read-only run does not even create the reservation file.
    NurLesenSetzen(true);
    NetzReservierung(1, "");
    NetzReservierung(0, "");
    EXPECT_FALSE(QFile::exists(lormask()));
}

TEST_F(NetzReservierungTest, ANameGivesASectionOfItsOwn)
{
    benutzer("Anna");
    // The name is written with capitalized words and gets its own section, UserJetzt_ followed by
    // that name.
    NetzReservierung(1, "profil zwei");
    EXPECT_EQ(wert("UserJetzt_Profil Zwei", "User"), "Anna");
    benutzer("Bernd");
    NetzReservierung(1, "profil zwei");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    // The same name conflicts with the first user. No time has passed on the fixed clock, so the
    // duration reads 0 Sekunden.
    EXPECT_EQ(dialoge->gezeigt[0].text, konflikt("0 Sekunden", "Anna", "Profil Zwei"));
}

TEST_F(NetzReservierungTest, TwoStartsAtOnceCannotBothReserve)
{
    benutzer("Bernd");
    std::optional<bool> gesperrt;
    std::thread anderePc;
    // Between reading and writing, the lock that every PC takes for its reserve step
    // is held; another PC that starts its step now waits for it.
    setReservierungsSchritt([&] {
        gesperrt = sperreGehalten(lormask());
        anderePc = std::thread([&] {
            platform::DateiSperre sperre(lormask());
            if (platform::profilLesen(lormask(), "UserJetzt_", "User", "").isEmpty())
                platform::profilSchreiben(lormask(), "UserJetzt_", "User", "Carla");
        });
    });
    NetzReservierung(1, "");
    // The hook is removed before the join, so later reservations run without it.
    setReservierungsSchritt({});
    // The other thread gets the lock only after this run released it. It then finds Bernd and
    // writes nothing.
    anderePc.join();
    // The optional is compared with true, so a hook that never ran also fails.
    EXPECT_EQ(gesperrt, true);
    EXPECT_FALSE(sperreGehalten(lormask()));
    EXPECT_EQ(wert("UserJetzt_", "User"), "Bernd");
    EXPECT_FALSE(NurLesen());

    // The other PC now finds the reservation held.
    benutzer("Carla");
    dialoge->knopf(platform::vbOK);
    NetzReservierung(1, "");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, konflikt("0 Sekunden", "Bernd"));
}

// Every way a run becomes read-only keeps its reason, which a save that writes nothing
// tells; the first one counts, and clearing the flag clears it.
TEST_F(NetzReservierungTest, EachReadOnlyStartKeepsItsReason)
{
    struct Fall {
        const char* name;
        std::function<void()> anlegen;
        QString grund;
    } const faelle[] = {
        {"the switch", [] { platform::setBefehlsArgumente(QStringList{"/n", "READONLY"}); },
         "Das Programm wurde mit »readonly« schreibgeschützt gestartet."},
        {"a write-protected file of the program folder",
         [this] {
             schreibeDatei(appDir() + "/Adressen.dat", {"x"});
             QFile::setPermissions(appDir() + "/Adressen.dat", QFile::ReadOwner | QFile::ReadGroup);
         },
         "Die Datei »APP/Adressen.dat« im Programmordner ist schreibgeschützt; das schaltet das Speichern ab."},
        {"the marker file", [this] { schreibeDatei(curDir() + "/readonly.txt", {}); },
         "Die Datei »CUR/readonly.txt« schaltet das Speichern ab."},
        {"another user's reservation",
         [this] {
             platform::profilSchreiben(lormask(), "UserJetzt_", "User", "Anna");
             platform::profilSchreiben(lormask(), "UserJetzt_", "Seit", "14.12.2026 09:00:00");
             benutzer("Bernd");
             dialoge->knopf(platform::vbOK);
         },
         "Dorvex wird von Anna genutzt; das Programm wurde deshalb schreibgeschützt geöffnet."},
    };
    // Each case first clears all four sources, so only the one it sets up can make the run
    // read-only.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        platform::setBefehlsArgumente(QStringList{});
        QFile::remove(appDir() + "/Adressen.dat");
        QFile::remove(curDir() + "/readonly.txt");
        QFile::remove(lormask());
        NurLesenPruefen();
        ASSERT_FALSE(NurLesen());
        EXPECT_EQ(NurLesenGrund(), "");
        f.anlegen();
        NurLesenPruefen();
        // Both checks run in every case, since the switch, the .dat file and the marker come from
        // NurLesenPruefen and the reservation from NetzReservierung.
        NetzReservierung(1, "");
        EXPECT_TRUE(NurLesen());
        // The expected texts name files with APP and CUR, which are replaced here by the real
        // folders.
        EXPECT_EQ(NurLesenGrund(), QString(f.grund).replace("APP", appDir()).replace("CUR", curDir()));
        // A later reason does not replace the first.
        NurLesenSetzen(true, "später");
        EXPECT_EQ(NurLesenGrund(), QString(f.grund).replace("APP", appDir()).replace("CUR", curDir()));
        NetzReservierung(0, "");
        NurLesenSetzen(false);
        EXPECT_EQ(NurLesenGrund(), "");
    }
}
