/*
 * Tests the table of companion programs and what is built on it. Each entry has a name, an ini
 * section, a menu text and, for one entry, a family. The path is resolved from the section's "dir"
 * key, and starts go through the platform starter, recorded here in starts. A missing program is
 * explained in a message box, helped by an advertising page when one is shipped. Keywords map to
 * web addresses, and a confirmation is asked before opening a page at most every sixty days. The
 * tests look up the advertising page in the searched folders. Message boxes, opened addresses and
 * sounds are read from the fixture's recordings.
 */
#include "library/Begleitprogramme.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Hilfe.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>

using namespace library;

class BegleitprogrammeTest : public DorvexTest {
protected:
    // Puts the program file into the folder and records the folder under "dir".
    void installieren(const QString& abschnitt, const QString& ordner, const QString& datei, const QString& dir = {})
    {
        // Any content will do: only a file of the program's name must exist.
        schreibeDatei(ordner + "/" + datei, {"#!/bin/sh"});
        // The "dir" key defaults to the folder itself, and a different dir lets cases test other
        // forms.
        IniSchreiben("", abschnitt, "dir", dir.isEmpty() ? ordner : dir);
    }
    QString nichtInstalliertText(const QString& name) const
    {
        // The name appears twice, and the paragraphs are separated by CR LF pairs.
        return "Das Programm " + name + " ist auf diesem System nicht installiert.\r\n\r\n"
               "Sie können die aktuelle Version kostenlos aus dem Internet unter der URL http://www.dorvex.example "
               "laden.\r\n\r\nStarten Sie " + name + " bitte nach der Installation einmal manuell, damit Dorvex es "
               "auf Ihrem System finden kann.";
    }
    static QString frage(const QString& adresse)
    {
        // Unlike the other text, the paragraphs here are separated by bare CR pairs.
        return "Es wird jetzt versucht die Seite »" + adresse + "« im Internet aufzurufen.\r\r"
               "Falls Ihr System die Verbindung zum Internet nicht automatisch herstellt, so sollten Sie dies zuvor "
               "manuell erledigen.\r\rMöchten Sie fortfahren?";
    }
};

TEST_F(BegleitprogrammeTest, TheMenuEntriesOfTheTable)
{
    const char* erwartet[][3] = {
        {"Quelbor", "quelbor", "&Quelbor..."},
        {"Wessanik", "wessanik", "&Wessanik..."},
        {"Dorvex", "dorvex", "&Dorvex..."},
        {"Orbelune", "orbelune", "&Orbelune..."},
    };
    // The table has exactly four entries. Index 4 throws, while index -1 gives an empty path.
    ASSERT_EQ(BegleitProgrammAnzahl, 4);
    for (int i = 0; i < BegleitProgrammAnzahl; ++i) {
        EXPECT_STREQ(BegleitProgrammEintrag(i).name, erwartet[i][0]);
        EXPECT_STREQ(BegleitProgrammEintrag(i).abschnitt, erwartet[i][1]);
        EXPECT_STREQ(BegleitProgrammEintrag(i).menue, erwartet[i][2]);
    }
    EXPECT_STREQ(BegleitProgrammEintrag(2).familie, "Kalvomir");
    EXPECT_THROW(BegleitProgrammEintrag(4), std::exception);
    EXPECT_EQ(BegleitProgrammPfad(-1), "");
}

TEST_F(BegleitprogrammeTest, PathOfAnInstalledProgram)
{
    const QString q = root() + "/Quelbor Ordner";
    const struct {
        const char* fall;
        std::function<void()> vorbereiten;
        int index;
        QString pfad;
    } faelle[] = {
        {"dir without a closing slash", [&] { installieren("quelbor", q, "quelbor"); }, 0, q + "/quelbor"},
        {"dir with a closing slash", [&] { installieren("quelbor", q, "quelbor", q + "/"); }, 0, q + "/quelbor"},
        {"section and key in any case",
         [&] { schreibeDatei(iniPfad(), {"[QUELBOR]", "DIR=" + q}); schreibeDatei(q + "/quelbor", {"x"}); }, 0,
         q + "/quelbor"},
        {"file name in another case", [&] { installieren("quelbor", q, "Quelbor"); }, 0, q + "/Quelbor"},
        {"drive A:", [&] { installieren("quelbor", q, "quelbor", "A:/quelbor"); }, 0, ""},
        {"drive a:", [&] { installieren("quelbor", q, "quelbor", "a:" + q); }, 0, ""},
        {"file missing", [&] { IniSchreiben("", "wessanik", "dir", q); }, 1, ""},
        {"a folder of the program's name", [&] { QDir().mkpath(q + "/orbelune"); IniSchreiben("", "orbelune", "dir", q); }, 3, ""},
        {"no dir", [] {}, 3, ""},
        {"main program beside this one while no dir is recorded",
         [&] { schreibeDatei(appDir() + "/kalvomir", {"x"}); }, 2, appDir() + "/kalvomir"},
        {"main program in the folder of its dir", [&] { installieren("dorvex", q, "kalvomir"); }, 2, q + "/kalvomir"},
    };
    // Each case starts from an empty program folder, no file beside this program and an ini with a
    // single section, so earlier cases leave nothing behind.
    for (const auto& f : faelle) {
        QDir(q).removeRecursively();
        QFile::remove(appDir() + "/kalvomir");
        schreibeDatei(iniPfad(), {"[Dorvex]"});
        f.vorbereiten();
        EXPECT_EQ(BegleitProgrammPfad(f.index), f.pfad) << f.fall;
    }
    // Path lookup never shows a message.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(BegleitprogrammeTest, AProgramOfAnotherMakerStartsInItsOwnFolder)
{
    const QString ordner = root() + "/Programme/Wessanik";
    installieren("wessanik", ordner, "wessanik");
    const QString vorher = QDir::currentPath();
    BegleitProgrammStarten(1);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, ordner + "/wessanik");
    EXPECT_TRUE(starts[0].argumente.isEmpty());
    // The program starts in its own folder.
    EXPECT_EQ(starts[0].ordner, ordner);
    // That folder is passed with the start rather than set as the current directory, which stays
    // as it was.
    EXPECT_EQ(QDir::currentPath(), vorher);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(BegleitprogrammeTest, TheMainProgramStartsThroughTheFamilyLauncher)
{
    // Its dir is the folder that Kalvomir and Dorvex record when they end.
    const QString ordner = root() + "/dorvex/bin";
    // The section name is given in mixed case, which the lookup accepts.
    installieren("Dorvex", ordner, "kalvomir");
    BegleitProgrammStarten(2);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, ordner + "/kalvomir");
    EXPECT_TRUE(starts[0].argumente.isEmpty());
    // Entry 2 starts its family's file with the program folder as working folder, not the install
    // folder.
    EXPECT_EQ(starts[0].ordner, platform::programFolder());
}

TEST_F(BegleitprogrammeTest, AMissingProgramIsExplainedWithTheAdvertisingPage)
{
    BegleitProgrammStarten(0);
    EXPECT_TRUE(starts.isEmpty());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, nichtInstalliertText("Quelbor"));
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Quelbor nicht installiert.");
    // Without an advertising page there is no Help button that could open nothing.
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);

    kopiereDatenDatei("werbung.htm");
    BegleitProgrammStarten(3);
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    const auto& box = dialoge->gezeigt[1];
    EXPECT_EQ(box.text, nichtInstalliertText("Orbelune"));
    EXPECT_EQ(box.titel, "Orbelune nicht installiert.");
    // With the advertising page beside this program, the box gains a help button that points at
    // the page and a topic.
    EXPECT_EQ(box.stil, platform::vbExclamation | platform::vbOKOnly | platform::vbMsgBoxHelpButton);
    EXPECT_EQ(box.hilfeDatei, appDir() + "/werbung.htm");
    EXPECT_EQ(box.hilfeKontext, 1007);
    // The shipped page holds the topic that the Help button opens.
    EXPECT_EQ(platform::hilfeAdresse(platform::hilfeSeite(box.hilfeDatei), box.hilfeKontext),
              "file://" + appDir() + "/werbung.htm#1007");
    EXPECT_TRUE(leseDatei(appDir() + "/werbung.htm").join("\n").contains("id=\"1007\""));
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(BegleitprogrammeTest, AProgramThatCannotBeStartedIsReported)
{
    installieren("quelbor", root() + "/q", "quelbor");
    // The starter records the attempt and then reports failure.
    platform::setStarter([this](const platform::ProgrammStart& s) {
        starts.append(s);
        return false;
    });
    BegleitProgrammStarten(0);
    // One start is attempted, and the failure is then reported in a box.
    EXPECT_EQ(starts.size(), 1);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler beim Starten des Mulvars-Programms aufgetreten."))
        << dialoge->gezeigt[0].text.toStdString();
}

TEST_F(BegleitprogrammeTest, OnlyTheRunningProgramsOwnEntryIsItsOwn)
{
    // A folder whose path names another program makes no difference.
    installieren("dorvex", root() + "/dorvex/tessubar/fimbrolt", "kalvomir");
    const struct {
        const char* programm;
        int eigenes;
    } faelle[] = {{"Kalvomir", 2}, {"Dorvex", -1}, {"Tessubar", -1}, {"Fimbrolt", -1}};
    // Only an app name equal to entry 2's family marks entry 2. An app name equal to entry 2's own
    // name, or to folder names in its path, marks no entry.
    for (const auto& f : faelle) {
        platform::setAppName(f.programm);
        for (int i = 0; i < BegleitProgrammAnzahl; ++i)
            EXPECT_EQ(BegleitProgrammIstDieses(i), i == f.eigenes) << f.programm << " " << i;
    }
}

TEST_F(BegleitprogrammeTest, AddressOfAKeyword)
{
    const struct {
        const char* schluessel;
        const char* adresse;
    } faelle[] = {
        {"Home", "http://www.dorvex.example/index.htm"},
        {"HOME", "http://www.dorvex.example/index.htm"},
        {"Quelbor", "http://www.dorvex.example/quelbor.htm"},
        {"quelborupdate", "http://www.dorvex.example/quelbor.htm#a3"},
        {"Wessanik", "http://www.dorvex.example/wessanik.htm"},
        {"OrbeluneUpdate", "http://www.dorvex.example/orbelune.htm#a3"},
        {"Dorvex", "http://www.dorvex.example/dorvex.htm"},
        {"Unbekannt", "http://www.dorvex.example/index.htm"},
        {"", "http://www.dorvex.example/index.htm"},
    };
    // Keywords match in any case. The update keywords add the "#a3" anchor to their program's
    // page, and unknown or empty keywords fall back to the index page.
    for (const auto& f : faelle)
        EXPECT_EQ(InternetSeiteAdresse(f.schluessel), f.adresse) << f.schluessel;
    EXPECT_EQ(InternetSeiteAdresse(UpdateSeite), "http://www.dorvex.example/dorvex.htm#a3");
}

TEST_F(BegleitprogrammeTest, TheWebPageAsksAtMostEverySixtyDays)
{
    const QString start = "http://www.dorvex.example/index.htm";
    // Cancel opens nothing, but the question counts as asked.
    dialoge->knopf(platform::vbCancel);
    InternetSeiteAufrufen("Home");
    EXPECT_TRUE(geoeffnet.isEmpty());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, frage(start));
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Internet-Seite aufrufen");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKCancel);
    // The time of asking is stored even on Cancel, as day.month.year and hours:minutes:seconds.
    EXPECT_EQ(IniLesen("", "Fragen", "Browser1stHTML2nd", ""), "14.12.2026 09:30:00");

    // Within the 60 days the page opens at once.
    platform::setUhrFest(QDateTime(QDate(2027, 2, 12), QTime(8, 0)));
    // This is 1.5 hours short of sixty days after the stored time, so the page opens with no
    // further question.
    InternetSeiteAufrufen(UpdateSeite);
    EXPECT_EQ(geoeffnet, QStringList{"http://www.dorvex.example/dorvex.htm#a3"});
    EXPECT_EQ(dialoge->gezeigt.size(), 1);

    // Later the question comes again; OK opens the page.
    platform::setUhrFest(QDateTime(QDate(2027, 2, 13), QTime(8, 0)));
    dialoge->knopf(platform::vbOK);
    // A day later, now past sixty days, the question comes again.
    InternetSeiteAufrufen("home");
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_EQ(dialoge->gezeigt[1].text, frage(start));
    EXPECT_EQ(geoeffnet, QStringList({"http://www.dorvex.example/dorvex.htm#a3", start}));
}

TEST_F(BegleitprogrammeTest, TheAdvertisingPageOrWhyThereIsNone)
{
    WerbungZeigen();
    EXPECT_TRUE(geoeffnet.isEmpty());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Kann leider keine Werbung finden!");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex");
    // Failing to find a page plays two sounds as well as showing the box.
    EXPECT_EQ(*klaenge, QStringList({"piep:48", "stop"}));

    // Found in the folders searched, the Windows folder among them, at its contents.
    schreibeDatei(winDir() + "/Werbung.htm", {"<html></html>"});
    WerbungZeigen();
    // Found only in the Windows folder, the page opens from there as a file URL.
    EXPECT_EQ(geoeffnet, QStringList{"file://" + winDir() + "/Werbung.htm"});
    kopiereDatenDatei("werbung.htm");
    WerbungZeigen();
    // Once the same page is beside this program it is preferred, although the Windows folder copy
    // still exists.
    EXPECT_EQ(geoeffnet.value(1), "file://" + appDir() + "/werbung.htm");
    // Found pages open without any further message box.
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
}
