/*
 * Checks the file helpers. DateiExistiert finds only plain files, rejects wildcard patterns and
 * matches names regardless of case. PfadTeil splits a path into numbered parts. DateiSuchen
 * searches the current, application, Windows and system folders in that order and returns the name
 * as it is on disk. SicherungAnlegen replaces a .BAK backup and reports when the write fails.
 * DateiSuchen and SicherungAnlegen each switch a busy pointer on and off through a replaceable
 * screen backend, which the fixture resets afterwards.
 */
#include "library/Dateien.h"
#include "platform/Bildschirm.h"
#include "platform/Errors.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>

using namespace library;

// Only teardown is needed, to drop a screen backend a test may have installed.
class DateienTest : public DorvexTest {
protected:
    void TearDown() override
    {
        // The backend is reset before the base teardown, so its captures of local variables do not
        // leak into later tests.
        platform::setBildschirmBackend({});
        DorvexTest::TearDown();
    }
};

TEST_F(DateienTest, DateiExistiert)
{
    schreibeDatei(curDir() + "/da.txt", {"x"});
    schreibeDatei(curDir() + "/Gross.DzD", {"x"});
    QDir().mkpath(curDir() + "/ordner");
    struct Fall {
        QString name;
        bool erwartet;
    };
    // Wildcard patterns give false even where a file would match them, and folders give false
    // whether named relative or absolute.
    const Fall faelle[] = {
        {"", false},
        {"*.txt", false},
        {"d?.txt", false},
        {curDir() + "/da*", false},
        {"da.txt", true},
        {curDir() + "/da.txt", true},
        {"fehlt.txt", false},
        {"ordner", false},
        {curDir() + "/ordner", false},
        {"gross.dzd", true},  // a name that differs only in case is found too
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DateiExistiert(f.name), f.erwartet) << f.name.toStdString();
}

TEST_F(DateienTest, PfadTeil)
{
    struct Fall {
        QString pfad;
        int teil;
        QString erwartet;
    };
    const QString termine = "/home/hans/Termine/Dorvex.DzD";
    // Part numbers: -2 is the root or server, -1 the folder without its slash, 0 the folder with
    // its slash, 1 the base name, 2 the extension, 3 the full name; other numbers give "". The
    // extension begins at the first dot, so "archiv.tar.gz" gives "archiv" and "tar.gz", and
    // ".profil" has an empty base name.
    const Fall faelle[] = {
        {termine, -2, ""},
        {termine, -1, "/home/hans/Termine"},
        {termine, 0, "/home/hans/Termine/"},
        {termine, 1, "Dorvex"},
        {termine, 2, "DzD"},
        {termine, 3, "Dorvex.DzD"},
        {termine, 4, ""},
        {termine, -3, ""},
        // A switch is cut off at the blank before "/"; the blank stays with the name.
        {"  /opt/programme/dorvex /n ", 0, "/opt/programme/"},
        {"  /opt/programme/dorvex /n ", 3, "dorvex "},
        {"/opt/dorvex.exe /p /n", 2, "exe "},
        {"//server/share/dir/a.txt", -2, "//server"},
        {"//server/share/dir/a.txt", 0, "//server/share/dir/"},
        {"//server/share/dir/a.txt", -1, "//server/share/dir"},
        {"//server", -2, "//server"},
        {"//server", 3, ""},
        {"archiv.tar.gz", 1, "archiv"},
        {"archiv.tar.gz", 2, "tar.gz"},
        {"archiv.tar.gz", 0, ""},
        {"archiv.tar.gz", -1, ""},
        {"Liesmich", 1, "Liesmich"},
        {"Liesmich", 2, ""},
        {"C:/", -1, "C:"},
        {"C:/", -2, "C:"},
        {"C:datei.txt", -1, "C"},
        {"C:datei.txt", 3, "datei.txt"},
        {"/", -1, ""},
        {"/", 0, "/"},
        {"/home/hans/.profil", 1, ""},
        {"/home/hans/.profil", 2, "profil"},
        {"", 0, ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(PfadTeil(f.pfad, f.teil), f.erwartet) << f.pfad.toStdString() << " / " << f.teil;
}

TEST_F(DateienTest, DateiSuchenFolgtDerReihenfolgeDerOrdner)
{
    const QString name = "Hilfe.htm";
    // Each copy holds its own folder path as content, so the copies can be told apart.
    for (const QString& o : {curDir(), appDir(), winDir(), sysDir()})
        schreibeDatei(o + "/" + name, {o});
    // Each round removes the folder found before, so the next one in order answers.
    for (const QString& o : {curDir(), appDir(), winDir(), sysDir()}) {
        const QString gefunden = DateiSuchen(name);
        EXPECT_EQ(gefunden, o + "/" + name);
        QFile::remove(gefunden);
    }
    EXPECT_EQ(DateiSuchen(name), "");
    // The path keeps the case of the file on disk, since callers open it.
    schreibeDatei(appDir() + "/Tips.Bot", {"x"});
    EXPECT_EQ(DateiSuchen("tips.bot"), appDir() + "/Tips.Bot");
}

TEST_F(DateienTest, SicherungAnlegen)
{
    // The backup name is the file name up to its first dot plus ".BAK", so "Termine.alt.DzD" backs
    // up to "Termine.BAK".
    const QString datei = dataDir() + "/Termine.alt.DzD";
    const QString sicherung = dataDir() + "/Termine.BAK";
    schreibeDatei(datei, {"neu"});
    schreibeDatei(sicherung, {"alt"});

    // Mode 1 copies the file over the old backup and leaves the file itself untouched.
    EXPECT_TRUE(SicherungAnlegen(datei, 1));
    EXPECT_EQ(leseDatei(sicherung), QStringList{"neu"});
    EXPECT_EQ(leseDatei(datei), QStringList{"neu"});

    // Any other mode only removes the old backup.
    EXPECT_TRUE(SicherungAnlegen(datei, 0));
    EXPECT_FALSE(QFile::exists(sicherung));
    EXPECT_TRUE(QFile::exists(datei));

    // A missing file: the old backup goes, no new one is made.
    schreibeDatei(sicherung, {"alt"});
    EXPECT_TRUE(SicherungAnlegen(dataDir() + "/Fehlt.DzD", 1));
    EXPECT_FALSE(QFile::exists(dataDir() + "/Fehlt.BAK"));
    // "Termine.DzD" is missing but shares the backup name "Termine.BAK", so that existing backup
    // is deleted and no new one is made.
    EXPECT_TRUE(SicherungAnlegen(dataDir() + "/Termine.DzD", 1));
    EXPECT_FALSE(QFile::exists(sicherung));
    // Only the original file remains, so neither call left a temporary file behind.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), QStringList{"Termine.alt.DzD"});
}

TEST_F(DateienTest, SicherungAnlegenMeldetEinenFehlgeschlagenenSchreibvorgang)
{
    const QString datei = dataDir() + "/Dorvex.DzD";
    const QString sicherung = dataDir() + "/Dorvex.BAK";
    schreibeDatei(datei, {"neu"});
    schreibeDatei(sicherung, {"alt"});
    // The injected failure hits only the backup path and returns the disk-full code, while other
    // writes succeed.
    platform::setSchreibFehler([&](const QString& pfad) {
        return pfad.endsWith(".BAK") ? int(platform::ErrDatentraegerVoll) : 0;
    });
    EXPECT_FALSE(SicherungAnlegen(datei, 1));
    // Nothing is lost: the file and the old backup stay as they were.
    EXPECT_EQ(leseDatei(datei), QStringList{"neu"});
    EXPECT_EQ(leseDatei(sicherung), QStringList{"alt"});
    // No partial or temporary file is left after the failed write.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files).size(), 2);
}

TEST_F(DateienTest, SuchenUndSichernZeigenDieSanduhr)
{
    QStringList zeiger;
    // The first callback switches the pointer on, the second switches it off, and the third is
    // left empty.
    platform::setBildschirmBackend({[&] { zeiger << "an"; }, [&] { zeiger << "aus"; }, {}});
    DateiSuchen("fehlt.txt");
    SicherungAnlegen(dataDir() + "/Dorvex.DzD", 1);
    // Each call switches the pointer on and off exactly once, even when nothing is found or the
    // file is missing.
    EXPECT_EQ(zeiger, (QStringList{"an", "aus", "an", "aus"}));
}
