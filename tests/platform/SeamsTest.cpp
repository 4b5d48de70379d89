/*
 * Tests the platform seams the program goes through: folders taken from environment variables,
 * message, input and file boxes answered by the scripted dialoge recorder, program titles,
 * clean-up handlers run by End, and starting programs. The tests use the DorvexTest members
 * umgebung, dialoge, starts, root() and appDir(). The last test runs a real shell script to see
 * which environment a started program gets.
 */
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform;

class NahtTest : public DorvexTest {};

TEST_F(NahtTest, FoldersComeFromTheEnvironmentAndAreCreated)
{
    const QString neu = root() + "/neu/win";
    // With DORVEX_SYSDIR unset, systemFolder falls back to the windows folder, as the check below
    // shows.
    umgebung.setzen("DORVEX_WINDIR", QFile::encodeName(neu));
    umgebung.loeschen("DORVEX_SYSDIR");
    EXPECT_EQ(windowsFolder(), neu);
    // windowsFolder creates the folder it returns.
    EXPECT_TRUE(QFileInfo(neu).isDir());
    EXPECT_EQ(systemFolder(), neu);
    EXPECT_EQ(programFolder(), appDir());
    umgebung.loeschen("DORVEX_WINDIR");
    // With no variable set, the folder lies under root()/config.
    EXPECT_EQ(windowsFolder(), root() + "/config/dorvex");
}

TEST_F(NahtTest, MessageBoxesAreAnsweredByScriptAndRecorded)
{
    // Scripts one answer, which only the first box consumes.
    dialoge->knopf(vbNo);
    // The button and the icon are packed into one style value, which symbolVon later takes apart.
    EXPECT_EQ(MsgBox("Frage?", vbYesNo | vbQuestion, "Titel"), vbNo);
    // Unanswered: the default button.
    EXPECT_EQ(MsgBox("Noch eine?", vbYesNoCancel | vbDefaultButton2), vbNo);
    // With no buttons given, the box offers only OK.
    EXPECT_EQ(MsgBox("Info"), vbOK);
    ASSERT_EQ(dialoge->gezeigt.size(), 3);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Titel");
    EXPECT_EQ(symbolVon(dialoge->gezeigt[0].stil), vbQuestion);
    EXPECT_EQ(dialoge->gezeigt[1].titel, "Dorvex");  // the program's title by default
    // Two boxes ran without a scripted answer: the second and the third.
    EXPECT_EQ(dialoge->unbeantwortet, 2);

    // Scripts two answers: a text, then a cancel. A cancelled InputBox returns "".
    dialoge->eingabe("Eingabe").abbrechen();
    EXPECT_EQ(InputBox("Text?", "T", "v"), "Eingabe");
    EXPECT_EQ(InputBox("Text?", "T", "v"), "");
    // No file is scripted, so the dialog yields no value.
    EXPECT_FALSE(dateiOeffnenDialog("Öffnen", "", "*.pe$").has_value());
    dialoge->datei("/tmp/x.pe$");
    EXPECT_EQ(dateiOeffnenDialog("Öffnen", "", "*.pe$").value(), "/tmp/x.pe$");
}

TEST_F(NahtTest, WithoutATitleSetAProgramShowsItsTitleFromTheTable)
{
    const struct {
        const char* programm;
        const char* titel;
    } tabelle[] = {
        {"Kalvomir", "Dorvex"},
        {"Dorvex", "Dorvex, Terminausgabe"},
        {"tessubar", "Dorvex Memo"},
        {"Quelbor", "Quelbor"},
    };
    // Each program name selects its own default title, and an unknown name is its own title.
    for (const auto& t : tabelle) {
        setAppName(t.programm);
        EXPECT_EQ(appTitle(), QString::fromUtf8(t.titel)) << t.programm;
    }
    // An explicit title overrides the table.
    setAppTitle("Dorvex (Schulung)");
    EXPECT_EQ(appTitle(), "Dorvex (Schulung)");
}

TEST_F(NahtTest, EndRunsTheCleanUpAndUnwindsInTests)
{
    QStringList schritte;
    beimEnde([&] { schritte << "erst"; });
    // beimEnde returns an id. Removing that id drops the handler, so "nie" never runs.
    const int id = beimEnde([&] { schritte << "nie"; });
    beimEnde([&] { schritte << "zuletzt registriert"; });
    beimEndeEntfernen(id);
    // End runs the remaining handlers in reverse order of registration. EXPECT_PROGRAMM_ENDE
    // catches the unwinding, so the test goes on.
    EXPECT_PROGRAMM_ENDE(End(3));
    EXPECT_EQ(schritte, QStringList({"zuletzt registriert", "erst"}));
}

TEST_F(NahtTest, FamilyProgramsStartByAbsolutePathWithArguments)
{
    // Starts are recorded in starts instead of run. The path is the program's lower-case name in
    // appDir(), or in the given folder.
    EXPECT_TRUE(familienProgrammStarten("Dorvex", {"/n"}));
    EXPECT_TRUE(familienProgrammStarten("Kalvomir", {"/autoprint"}, root() + "/woanders/"));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].programm, appDir() + "/dorvex");
    EXPECT_EQ(starts[0].argumente, QStringList{"/n"});
    EXPECT_EQ(starts[0].ordner, appDir());
    EXPECT_EQ(starts[1].programm, root() + "/woanders/kalvomir");
    // Quotes group words that contain spaces, and the quotes themselves are removed.
    EXPECT_EQ(befehlZerlegen("\"/opt/mein prog\" -a \"b c\""), QStringList({"/opt/mein prog", "-a", "b c"}));
}

// The real starter marks a start by a schedule in the started program's environment,
// and a program started so never passes the mark on to the starts of its own.
TEST_F(NahtTest, AStartByItselfIsMarkedForTheStartedProgramOnly)
{
    const QString zeigen = root() + "/zeigen.sh";
    QFile skript(zeigen);
    ASSERT_TRUE(skript.open(QIODevice::WriteOnly));
    // The script writes to a temporary name and renames it, so the file appears only when
    // complete.
    skript.write(R"(#!/bin/sh
printf '%s' "$DORVEX_VON_SELBST" > "$1.neu" && mv "$1.neu" "$1"
)");
    skript.close();
    QFile::setPermissions(zeigen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With an empty starter the script really runs, as the reads of its output below need.
    setStarter({});
    // The test process itself carries the mark, so the empty result of the second case shows the
    // mark is not inherited.
    umgebung.setzen("DORVEX_VON_SELBST", "1");
    const struct {
        bool vonSelbst;
        QByteArray mark;
    } faelle[] = {{true, "1"}, {false, ""}};
    for (const auto& f : faelle) {
        const QString datei = root() + (f.vonSelbst ? "/von-selbst.txt" : "/vom-benutzer.txt");
        // The fourth field marks the start as one made by the program itself.
        ASSERT_TRUE(platform::programmStarten({zeigen, {datei}, root(), f.vonSelbst}));
        ASSERT_TRUE(warteBis([&] { return QFileInfo::exists(datei); }, 5000)) << datei.toStdString();
        EXPECT_EQ(leseBytes(datei), f.mark) << f.vonSelbst;
    }
}
