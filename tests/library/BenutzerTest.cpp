/*
 * Checks how the user name is found and how question stamps age. The name comes first from the
 * stored INI key, then from a logon-name source, then from the environment, then from Win.ini, and
 * last from a dialog that repeats until something is typed. A name found this way is written back
 * to the INI. The fixture installs a logon-name source that reads the member anmeldeName on each
 * call, so a test can change or clear it at any point. FragenFaellig stamps each question with the
 * fixed test clock and compares later calls against that stamp.
 */
#include "library/Benutzer.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "tests/support/DorvexTest.h"

#include <QProcessEnvironment>

#include <pwd.h>
#include <unistd.h>

using namespace library;

// Fixture that makes the logon name a plain member the tests can set or clear.
class BenutzerTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        anmeldeName = "bernd";
        // The lambda reads anmeldeName on every call, so assigning the member later in a test
        // changes what the next lookup sees.
        setAnmeldeNamenQuelle([this] { return anmeldeName; });
    }
    void TearDown() override
    {
        // The source captures this, so it is removed before the fixture goes away.
        setAnmeldeNamenQuelle({});
        DorvexTest::TearDown();
    }
    // Removes every environment variable that could name the user.
    void umgebungLeeren()
    {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& n : env.keys()) {
            // Environment names are matched upper-cased, so a variable such as "UserName" is
            // removed too.
            const QString g = n.toUpper();
            if (g == "USER" || g == "USERID" || g == "STATION" || g == "USERNAME")
                umgebung.loeschen(n.toLocal8Bit().constData());
        }
    }
    // The "<fehlt>" default tells a missing key apart from an empty one.
    QString gespeichert() const { return platform::profilLesen(iniPfad(), "Allgemein", "User", "<fehlt>"); }

    QString anmeldeName;
};

TEST_F(BenutzerTest, AStoredNameIsTrimmedCutAndCapitalisedButNotRewritten)
{
    // The returned name loses its leading blanks and each word is capitalised, while the stored
    // value keeps its blanks.
    IniSchreiben("", "Allgemein", "User", "  anna berg");
    EXPECT_EQ(BenutzerNameErmitteln(), "Anna Berg");
    EXPECT_TRUE(leseDatei(iniPfad()).contains("User=  anna berg"));

    // A 120-character stored name comes back cut to 99 characters.
    IniSchreiben("", "Allgemein", "User", QString(120, 'x'));
    EXPECT_EQ(BenutzerNameErmitteln().size(), 99);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(BenutzerTest, TheLogonNameIsCapitalisedAndStoredOnce)
{
    EXPECT_EQ(BenutzerNameErmitteln(), "Bernd");
    EXPECT_EQ(gespeichert(), "Bernd");
    // Once a name is stored, a changed logon name no longer matters.
    anmeldeName = "anders";
    EXPECT_EQ(BenutzerNameErmitteln(), "Bernd");
}

TEST_F(BenutzerTest, FallsBackOnTheEnvironmentAndWinIni)
{
    anmeldeName.clear();
    umgebungLeeren();
    umgebung.setzen("USERNAME", "carla");  // names compared without regard to case
    EXPECT_EQ(BenutzerNameErmitteln(), "Carla");

    // The first call stored "Carla", so the key must go before Win.ini can be reached.
    platform::profilSchluesselLoeschen(iniPfad(), "Allgemein", "User");
    umgebung.loeschen("USERNAME");
    schreibeDatei(winDir() + "/Win.ini", {"[MS User Info]", "DefName=dora"});
    EXPECT_EQ(BenutzerNameErmitteln(), "Dora");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(BenutzerTest, WithoutAnySourceTheUserIsAskedUntilANameIsTyped)
{
    anmeldeName.clear();
    umgebungLeeren();
    // Cancel and an empty entry both lead to a new prompt, so three prompts appear before " emil "
    // is accepted.
    dialoge->abbrechen().eingabe("").eingabe(" emil ");
    EXPECT_EQ(BenutzerNameErmitteln(), " emil ");  // taken as typed
    ASSERT_EQ(dialoge->gezeigt.size(), 3);
    for (const auto& frage : dialoge->gezeigt) {
        EXPECT_EQ(frage.art, platform::DialogAnfrage::Eingabe);
        EXPECT_EQ(frage.text, "Wählen Sie bitte einen Benutzernamen aus.");
        EXPECT_EQ(frage.titel, "Benutzername");
        EXPECT_EQ(frage.vorgabe, "");
    }
    // One sound plays before each of the three prompts.
    EXPECT_EQ(klaenge->count("piep:32"), 3);
    EXPECT_TRUE(leseDatei(iniPfad()).contains("User= emil"));  // the INI write drops trailing blanks
}

TEST_F(BenutzerTest, TheLogonNameComesFromTheUserDatabase)
{
    // Without an injected source, the real lookup by effective user id is used.
    setAnmeldeNamenQuelle({});
    const passwd* eintrag = ::getpwuid(::geteuid());
    ASSERT_NE(eintrag, nullptr);
    EXPECT_EQ(WindowsBenutzer(), QString::fromLocal8Bit(eintrag->pw_name));
}

TEST_F(BenutzerTest, QuestionsComeBackAfterTheirDays)
{
    auto stempel = [this](const char* k) { return platform::profilLesen(iniPfad(), "Fragen", k, "<fehlt>"); };
    // A question never asked is due and gets stamped with the clock's current time.
    EXPECT_TRUE(FragenFaellig("Tip", 30));  // never asked
    EXPECT_EQ(stempel("Tip"), "14.12.2026 09:30:00");
    EXPECT_FALSE(FragenFaellig("Tip", 30));

    // A stamp 31 days old is due for a 30-day period and is renewed, so the next call is not due.
    IniSchreiben("", "Fragen", "Alt", "13.11.2026 10:00:00");  // 31 days ago
    EXPECT_TRUE(FragenFaellig("Alt", 30));
    EXPECT_FALSE(FragenFaellig("Alt", 30));
    // A stamp exactly 30 days old is not yet due, so the period must be strictly exceeded.
    IniSchreiben("", "Fragen", "Dreissig", "14.11.2026 10:00:00");  // 30 days ago
    EXPECT_FALSE(FragenFaellig("Dreissig", 30));

    // Days 0: once per calendar day.
    EXPECT_TRUE(FragenFaellig("Tag", 0));
    EXPECT_FALSE(FragenFaellig("Tag", 0));
    // Moving the clock to just after midnight of the next day makes a days-0 question due again.
    platform::setUhrFest(QDateTime(QDate(2026, 12, 15), QTime(0, 1)));
    EXPECT_TRUE(FragenFaellig("Tag", 0));

    // A negative number marks the question as asked that long ago.
    EXPECT_TRUE(FragenFaellig("Woche", -7));
    // A period of -7 writes a stamp seven days before now and still reports due.
    EXPECT_EQ(stempel("Woche"), "08.12.2026 00:01:00");
    EXPECT_TRUE(FragenFaellig("Woche", -7));
    // With that stamp seven days old, a 5-day period is due.
    EXPECT_TRUE(FragenFaellig("Woche", 5));

    // A stamp in the future or no date at all makes the question due.
    IniSchreiben("", "Fragen", "Zukunft", "01.01.2027 00:00:00");
    EXPECT_TRUE(FragenFaellig("Zukunft", 30));
    IniSchreiben("", "Fragen", "Kaputt", "gestern");
    EXPECT_TRUE(FragenFaellig("Kaputt", 30));
}
