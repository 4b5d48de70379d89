/*
 * Tests how a message that begins with "@" starts a program. They cover how the program path and
 * its quoted arguments are split, the optional question before a further "@", the failure lines
 * for missing paths or failed starts, skipping the start while certain keys are held, and changing
 * the working folder. Starts land in the fixture's `starts` list, and boxes and sounds land in
 * `dialoge` and `klaenge`. Several tests check that the process's current folder is still
 * `curDir()` afterwards.
 */
#include "output/Programmstart.h"

#include "platform/Errors.h"
#include "platform/Keys.h"

#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>

using namespace dorvex;

// The fixture's only helper writes a small shell script, so the tests have a real, existing path
// to name in a message.
class ProgrammstartTest : public DorvexTest {
protected:
    // An executable file in a folder of its own.
    QString programm(const QString& name)
    {
        const QString ordner = root() + "/prg";
        // The script gets a folder of its own so that a test can tell the program's folder apart
        // from the process's current folder.
        QDir().mkpath(ordner);
        const QString pfad = ordner + "/" + name;
        schreibeDatei(pfad, {"#!/bin/sh"});
        // This adds the owner's execute bit and keeps every other permission bit as it was
        // written.
        QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::ExeOwner);
        return pfad;
    }
};

TEST_F(ProgrammstartTest, StartsWithoutQuestionInItsOwnFolder)
{
    const QString prg = programm("sicherung");
    // The quoted pair stays one argument. An empty return means no failure line was produced.
    EXPECT_EQ(ProgrammAusMeldungStarten("@" + prg + " /all \"zwei Worte\""), "");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, prg);
    EXPECT_EQ(starts[0].argumente, QStringList({"/all", "zwei Worte"}));
    // The started program runs in its own folder, while the next line shows that the caller's
    // current folder is unchanged.
    EXPECT_EQ(starts[0].ordner, root() + "/prg");
    EXPECT_EQ(QDir::currentPath(), curDir());
    // With no further "@" in the text, no question is asked.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(ProgrammstartTest, AsksTheQuestionFirst)
{
    const QString prg = programm("sicherung");
    dialoge->knopf(platform::vbNo);
    // The text between the leading "@" and the next "@" is the question. The "°°°°" before that
    // "@" does not appear in the question text (see the expected text below).
    EXPECT_EQ(ProgrammAusMeldungStarten("@Heute die Sicherung starten?°°°°@" + prg + " /all"), "");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Heute die Sicherung starten?");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex Programmstart");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbYesNo | platform::vbQuestion);
    // The question box comes with the sound recorded as "piep:32". Answering No leaves `starts`
    // empty.
    EXPECT_TRUE(klaenge->contains("piep:32"));
    EXPECT_TRUE(starts.isEmpty());

    dialoge->knopf(platform::vbYes);
    // With "@@" the question is empty, so a default question naming the program is asked instead.
    EXPECT_EQ(ProgrammAusMeldungStarten("@@" + prg), "");
    EXPECT_EQ(dialoge->gezeigt[1].text, "Soll das Programm »" + prg + "« gestartet werden?");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, prg);

    // Only the first further "@" separates the question.
    dialoge->knopf(platform::vbYes);
    // The separating "@" here is the second character, so the "@" inside the argument stays part
    // of it.
    EXPECT_EQ(ProgrammAusMeldungStarten("@@" + prg + " a@b"), "");
    EXPECT_EQ(starts[1].argumente, QStringList({"a@b"}));
    dialoge->knopf(platform::vbNo);
    // With a single leading "@", the "@" inside "a@b" is the first further one. The question
    // becomes the text before it, as the fourth shown box proves.
    ProgrammAusMeldungStarten("@" + prg + " a@b");
    EXPECT_EQ(dialoge->gezeigt[3].text, prg + " a");
}

TEST_F(ProgrammstartTest, MissingProgramGivesTheFailureLine)
{
    // When a folder on the path does not exist, the failure line names that folder and says the
    // path was not found.
    EXPECT_EQ(ProgrammAusMeldungStarten("@" + root() + "/gibtsnicht/prog.sh /x"),
              " !!! Fehler beim Starten von »" + root() + "/gibtsnicht/prog.sh /x«, Pfad nicht gefunden: " + root()
                  + "/gibtsnicht.");
    // A bare name that resolves to no file reports a missing file and repeats the name.
    EXPECT_EQ(ProgrammAusMeldungStarten("@keinprogrammdiesesnamens"),
              " !!! Fehler beim Starten von »keinprogrammdiesesnamens«, Datei nicht gefunden: "
              "keinprogrammdiesesnamens.");
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_EQ(QDir::currentPath(), curDir());

    const QString prg = programm("sicherung");
    // A starter that reports failure still yields the failure-line prefix, and the current folder
    // is still restored.
    platform::setStarter([](const platform::ProgrammStart&) { return false; });
    EXPECT_TRUE(ProgrammAusMeldungStarten("@" + prg).startsWith(" !!! Fehler beim Starten von »" + prg + "«, "));
    EXPECT_EQ(QDir::currentPath(), curDir());
}

TEST_F(ProgrammstartTest, ShiftOrCapsLockStartsNothing)
{
    const QString prg = programm("sicherung");
    // Each key state sets one flag. With either one, the start is skipped and the empty result
    // shows that no failure line is given.
    for (const auto tasten : {platform::TastenZustand{true, false, false}, platform::TastenZustand{false, false, true}}) {
        platform::setTastenQuelle([tasten] { return tasten; });
        EXPECT_EQ(ProgrammAusMeldungStarten("@" + prg), "");
    }
    EXPECT_TRUE(starts.isEmpty());
    // Text that does not start with "@" is returned as it stands instead of the empty string.
    EXPECT_EQ(ProgrammAusMeldungStarten("kein Programm"), "kein Programm");
}

TEST_F(ProgrammstartTest, ChangesTheFolder)
{
    // A trailing slash is accepted. An empty folder name keeps the current folder, and a missing
    // folder throws `LaufzeitFehler`.
    OrdnerWechseln(appDir() + "/");
    EXPECT_EQ(QDir::currentPath(), appDir());
    OrdnerWechseln("/");
    EXPECT_EQ(QDir::currentPath(), "/");
    OrdnerWechseln("");
    EXPECT_EQ(QDir::currentPath(), "/");
    EXPECT_THROW(OrdnerWechseln(root() + "/fehlt"), platform::LaufzeitFehler);
}
