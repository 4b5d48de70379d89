#include "library/Ini.h"
#include "platform/Clock.h"
#include "store/DatenPfade.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace store;

class DatenPfadeTest : public DorvexTest {};

TEST_F(DatenPfadeTest, DataFolderRules)
{
    schreibeDatei(appDir() + "/kalvomir", {"x"});
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"x"});
    schreibeDatei(appDir() + "/Daten/Dorvex.DzD", {"x"});
    struct Fall {
        const char* lormask;  // nullptr: no Lormask.ini
        const char* revuviv;  // nullptr: no key DirData
        QString erwartet;
    } const faelle[] = {
        {nullptr, nullptr, appDir()},
        {nullptr, "", appDir()},  // an empty DirData counts as missing
        {nullptr, "DATEN", dataDir()},
        {"{AppDir}/Daten", "DATEN", appDir() + "/Daten"},
        {"", "DATEN", dataDir()},
        {"DATEN/", nullptr, dataDir()},
        {"DATEN//", nullptr, dataDir() + "/"},
    };
    for (const Fall& f : faelle) {
        QFile::remove(iniPfad());
        QFile::remove(appDir() + "/Lormask.ini");
        auto ersetzt = [this](const char* t) { return QString::fromUtf8(t).replace("DATEN", dataDir()); };
        if (f.revuviv)
            library::IniSchreiben("", "", "DirData", ersetzt(f.revuviv));
        if (f.lormask)
            library::IniSchreiben(appDir() + "/Lormask.ini", "Ordner", "DirData", ersetzt(f.lormask));
        DatenPfadeSetzen();
        EXPECT_EQ(DatenOrdner(), f.erwartet) << (f.lormask ? f.lormask : "-") << " " << (f.revuviv ? f.revuviv : "-");
        EXPECT_EQ(TerminDatei(), f.erwartet + "/Dorvex.DzD");
        EXPECT_EQ(ArchivDatei(), f.erwartet + "/Dorvex.Old");
        EXPECT_EQ(NotizDatei(), f.erwartet + "/Dorvex.Txt");
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(DatenPfadeTest, MissingOrEmptyFolderIsReportedAndStillUsed)
{
    schreibeDatei(dataDir() + "/.versteckt", {"x"});
    for (const QString& ordner : {dataDir(), root() + "/fehlt"}) {
        library::IniSchreiben("", "", "DirData", ordner);
        EXPECT_EQ(DatenPfadeSetzen(), QStringLiteral("Kann den Daten-Ordner »") + ordner + "« nicht finden.\r\r"
                                          + "Setzen Sie in der Datei »" + iniPfad()
                                          + "« im Abschnitt »Dorvex« den Schlüssel »DirData« neu oder "
                                            "löschen Sie ihn notfalls.");
        EXPECT_EQ(TerminDatei(), ordner + "/Dorvex.DzD");
    }
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"x"});
    library::IniSchreiben("", "", "DirData", dataDir());
    EXPECT_EQ(DatenPfadeSetzen(), "");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(DatenPfadeTest, OldNamesMoveOnlyWhenNoCurrentFileExists)
{
    schreibeDatei(dataDir() + "/Dorvex.Dat", {"alt"});
    schreibeDatei(dataDir() + "/notizen.txt", {"alte notiz"});
    schreibeDatei(dataDir() + "/Dorvex.Txt", {"neue notiz"});
    DatenPfadeSetzen();
    EXPECT_EQ(leseDatei(TerminDatei()), QStringList{"alt"});
    EXPECT_FALSE(QFile::exists(dataDir() + "/Dorvex.Dat"));
    // The current notes file is never deleted.
    EXPECT_EQ(leseDatei(NotizDatei()), QStringList{"neue notiz"});
    EXPECT_TRUE(QFile::exists(dataDir() + "/notizen.txt"));
}

// Old names that somebody planted as links, into a folder of another user: the notes of
// the old name move only where they are a file of the folder's own and nothing has the
// current name, not even a link that leads nowhere; nothing is copied through a link.
TEST_F(DatenPfadeTest, OldNamesThatAreLinksLeadNothingOutOfTheFolder)
{
    const QString anderswo = root() + "/anderswo";
    QDir().mkpath(anderswo);
    schreibeDatei(anderswo + "/geheim", {"geheim"});
    schreibeDatei(dataDir() + "/Notizen.Txt", {"echo gesetzt"});
    ASSERT_TRUE(QFile::link(anderswo + "/.bash_aliases", dataDir() + "/Dorvex.Txt"));
    DatenPfadeSetzen();
    EXPECT_EQ(QDir(anderswo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"geheim"});
    EXPECT_TRUE(QFile::exists(dataDir() + "/Notizen.Txt"));

    ASSERT_TRUE(QFile::remove(dataDir() + "/Dorvex.Txt") && QFile::remove(dataDir() + "/Notizen.Txt"));
    ASSERT_TRUE(QFile::link(anderswo + "/geheim", dataDir() + "/Notizen.Txt"));
    DatenPfadeSetzen();
    EXPECT_FALSE(QFileInfo(dataDir() + "/Dorvex.Txt").exists() || QFileInfo(dataDir() + "/Dorvex.Txt").isSymLink());
    EXPECT_EQ(leseDatei(anderswo + "/geheim"), QStringList{"geheim"});
}

// A data folder that everybody may write is no place for shared appointments: each
// program says so once a day, naming the folder and how to make it a group folder, in a
// notice that it does not wait for, and uses the folder all the same.
TEST_F(DatenPfadeTest, AFolderThatEverybodyMayWriteIsToldOnceADay)
{
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"x"});
    library::IniSchreiben("", "", "DirData", dataDir());
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir()).constData(), 01777), 0);
    const auto hinweise = [this] {
        int n = 0;
        for (const platform::DialogAnfrage& a : dialoge->gezeigt) {
            if (a.art == platform::DialogAnfrage::Hinweis && a.text.contains("»chmod 2770 " + dataDir() + "«")
                && a.text.startsWith("In den Ordner »" + dataDir() + "« darf jeder schreiben"))
                ++n;
        }
        return n;
    };
    for (const auto& [tag, erwartet] : {std::pair{14, 1}, {14, 1}, {15, 2}}) {
        platform::setUhrFest(QDateTime(QDate(2026, 12, tag), QTime(9, 0)));
        EXPECT_EQ(DatenPfadeSetzen(), "");
        EXPECT_EQ(hinweise(), erwartet) << tag;
        EXPECT_EQ(DatenOrdner(), dataDir());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir()).constData(), 0770), 0);
    platform::setUhrFest(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    DatenPfadeSetzen();
    EXPECT_EQ(hinweise(), 2);
}
