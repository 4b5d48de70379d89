/*
 * Checks KonfigurationAnpassen, which runs the jobs of Adapter.Cfg from the program folder. With
 * Autorun=1 it shows a notice and writes every [Job_Ini] entry before starting any [Job_Prg]
 * program. It then shows a closing notice, deletes the file and ends the program. With Autorun
 * missing or set to 0 or nein, the file stays in place and nothing runs. The fixture catches
 * program starts in starts and shown boxes in dialoge, and EXPECT_PROGRAMM_ENDE expects the
 * program end.
 */
#include "library/Ini.h"
#include "library/Konfiguration.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>

using namespace library;

class KonfigurationTest : public DorvexTest {
protected:
    QString cfg() const { return appDir() + "/Adapter.Cfg"; }
    void cfgSchreiben(const QStringList& zeilen) { schreibeDatei(cfg(), zeilen); }

    // These are the notice texts used when the file has no [Hinweise] section.
    const QString vorText = "Konfigurierungen werden automatisch angepasst.";
    const QString nachText = "Konfigurierungen wurden automatisch angepasst.\r\n\r\nProgramm wird jetzt wieder beendet.";
};

TEST_F(KonfigurationTest, WithoutAFileSwitchedOnTheStartGoesOn)
{
    // With no file at all, the call just returns.
    KonfigurationAnpassen();
    // The nullptr case stands for a file without a [Status] section.
    for (const char* autorun : std::initializer_list<const char*>{"0", "nein", nullptr}) {
        cfgSchreiben(autorun ? QStringList{"[Status]", QString("Autorun=") + autorun, "[Job_Ini]", "01s=Sound",
                                           "01e=1"}
                             : QStringList{"[Job_Ini]", "01s=Sound", "01e=1"});
        KonfigurationAnpassen();
        EXPECT_TRUE(QFile::exists(cfg())) << (autorun ? autorun : "-");
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    // The Sound job never ran.
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Dorvex", "Sound", "<fehlt>"), "<fehlt>");
}

TEST_F(KonfigurationTest, AFileWithoutJobsAnnouncesDeletesAndEnds)
{
    cfgSchreiben({"[Status]", "Autorun=1"});
    // Autorun=1 without any jobs still shows both notices, deletes the file and ends the program.
    EXPECT_PROGRAMM_ENDE(KonfigurationAnpassen());
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_EQ(dialoge->gezeigt[0].text, vorText);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Anpassen der Konfigurierung");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation | platform::vbOKOnly);
    EXPECT_EQ(dialoge->gezeigt[1].text, nachText);
    EXPECT_EQ(dialoge->gezeigt[1].titel, "Anpassen der Konfigurierung abgeschlossen.");
    EXPECT_EQ(dialoge->gezeigt[1].stil, platform::vbInformation | platform::vbOKOnly);
    EXPECT_FALSE(QFile::exists(cfg()));
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(KonfigurationTest, IniJobsRunBeforeProgramJobs)
{
    // Job keys are a two-digit number plus a letter: f for file or command line, a for section, s
    // for key, e for value, and o for working folder.
    cfgSchreiben({
        "[Status]", "Autorun=1",
        "[Hinweise]", "Vor=Jetzt wird~angepasst.", "Nach=Fertig.",
        "[Job_Ini]",
        "05s=Sound", "05e=1",                                   // empty file and section: Revuviv.ini, [Dorvex]
        "07f=" + dataDir() + "/Extra.ini", "07a=Abschnitt", "07e=x",  // no key: nothing
        "42f=" + dataDir() + "/Extra.ini", "42a=Abschnitt", "42s=Schluessel", "42e=Wert",
        "[Job_Prg]",
        "01f=werkzeug /a \"b c\"", "01o=" + dataDir(),
        "02f=gibtsnicht", "02o=" + root() + "/fehlt",              // a missing folder leaves the job undone
        "09f=zweites",                                          // the folder of job 01 stays current
    });
    QStringList beimStart;
    // The starter records each start and reads Sound at that moment. This proves the ini jobs were
    // written before the first program started.
    platform::setStarter([&](const platform::ProgrammStart& s) {
        starts.append(s);
        beimStart << platform::profilLesen(iniPfad(), "Dorvex", "Sound", "<fehlt>");
        return true;
    });
    EXPECT_PROGRAMM_ENDE(KonfigurationAnpassen());
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Dorvex", "Sound", "<fehlt>"), "1");
    // Job 07 had no key and wrote nothing, so only the pair of job 42 is in Extra.ini.
    EXPECT_EQ(platform::profilEintraege(dataDir() + "/Extra.ini", "Abschnitt"),
              (QList<QPair<QString, QString>>{{"Schluessel", "Wert"}}));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].programm, "werkzeug");
    // The command line is split at spaces, and quotes keep "b c" as one argument.
    EXPECT_EQ(starts[0].argumente, QStringList({"/a", "b c"}));
    EXPECT_EQ(starts[0].ordner, dataDir());
    // Job 02 failed on its folder and does not appear, and job 09 ran in the folder of job 01.
    EXPECT_EQ(starts[1].programm, "zweites");
    EXPECT_EQ(starts[1].ordner, dataDir());
    EXPECT_EQ(beimStart, QStringList({"1", "1"}));
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    // The [Hinweise] texts replace the default ones, with "~" turned into "\r\n".
    EXPECT_EQ(dialoge->gezeigt[0].text, "Jetzt wird\r\nangepasst.");
    EXPECT_EQ(dialoge->gezeigt[1].text, "Fertig.");
}

TEST_F(KonfigurationTest, JobsWithoutASectionUseTheRunningProgramsOwn)
{
    // A job without a section writes into the section named after the running program.
    platform::setAppName("Fimbrolt");
    cfgSchreiben({"[Status]", "Autorun=1", "[Job_Ini]", "01s=Sound", "01e=0"});
    EXPECT_PROGRAMM_ENDE(KonfigurationAnpassen());
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Fimbrolt", "Sound", "<fehlt>"), "0");
}

TEST_F(KonfigurationTest, AFileThatCannotBeDeletedIsNotRunAgainWhileUnchanged)
{
    cfgSchreiben({"[Status]", "Autorun=1", "[Job_Prg]", "01f=werkzeug"});
    // Every write to the job file fails with code 70, so the file cannot be deleted.
    platform::setSchreibFehler([this](const QString& pfad) { return pfad == cfg() ? 70 : 0; });
    EXPECT_PROGRAMM_ENDE(KonfigurationAnpassen());
    EXPECT_TRUE(QFile::exists(cfg()));
    EXPECT_EQ(starts.size(), 1);

    // The next start tells the user and goes on without running the jobs again.
    dialoge->leeren();
    // The unchanged file is recognized as already run. The user sees a warning, nothing starts
    // again, and the program goes on.
    EXPECT_NO_THROW(KonfigurationAnpassen());
    EXPECT_EQ(starts.size(), 1);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text,
              "Die Datei »" + cfg() + "« wurde bereits ausgeführt, ließ sich aber nicht löschen. Sie wird nicht "
              "noch einmal ausgeführt.\r\n\r\nLöschen Sie die Datei bitte oder setzen Sie darin »Autorun« auf 0.");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Anpassen der Konfigurierung");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);

    // A changed file runs, and once deleted the mark is cleared.
    platform::setSchreibFehler({});
    // Adding job 02 changes the file, so both of its jobs run, which makes 3 starts in all.
    cfgSchreiben({"[Status]", "Autorun=1", "[Job_Prg]", "01f=werkzeug", "02f=neu"});
    dialoge->leeren();
    EXPECT_PROGRAMM_ENDE(KonfigurationAnpassen());
    EXPECT_EQ(starts.size(), 3);
    EXPECT_FALSE(QFile::exists(cfg()));
    // After the deletion, the AdapterCfgErledigt mark in the program's own ini is empty.
    EXPECT_EQ(IniLesen("", "", "AdapterCfgErledigt", "<fehlt>"), "");
}
