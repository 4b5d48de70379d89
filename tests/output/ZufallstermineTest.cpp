/*
 * Tests ZufallsTermineText, which draws one line from a text file and sets it under a heading
 * taken from the file's first line. It remembers the last ten drawn line numbers as ".nnnn"
 * entries in ZufallsTermineZuletzt so they are not drawn again. ZufallsTermineDatei locates the
 * file and ZufallsZeileUmbrechen wraps long lines. A missing or too short file is reported by
 * dialog and sound.
 */
#include "output/Zufallstermine.h"

#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "store/DatenPfade.h"

#include "tests/support/DorvexTest.h"

using namespace dorvex;

class ZufallstermineTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
        // An empty archive file is placed in the data folder before the data paths are set; the
        // feature is then switched on with "1".
        schreibeDatei(dataDir() + "/Dorvex.Old", {});
        store::DatenPfadeSetzen();
        setze("ZufallsTermine", "1");
    }
    static void setze(const char* schluessel, const QString& wert) { library::IniSchreiben("", "", schluessel, wert); }
    // "<fehlt>" tells a missing key apart from an empty one.
    static QString ini(const char* schluessel) { return library::IniLesen("", "", schluessel, "<fehlt>"); }

    // A file of the first line and lines "Zeile 2" ... "Zeile n".
    void datei(const QString& pfad, const QString& erste, int anzahl)
    {
        // Line i of the file reads "Zeile i", so a drawn block names its own line number.
        QStringList z{erste};
        for (int i = 2; i <= anzahl; ++i)
            z << QStringLiteral("Zeile %1").arg(i);
        schreibeDatei(pfad, z);
    }
};

TEST_F(ZufallstermineTest, SwitchedOffDoesNothing)
{
    datei(curDir() + "/Dorvex.Daz", "..Kopf", 12);
    // "0", "" and "aus" all count as off: there is no text, no dialog, and the remembered list is
    // not written.
    for (const char* wert : {"0", "", "aus"}) {
        setze("ZufallsTermine", wert);
        EXPECT_EQ(ZufallsTermineText(), "");
    }
    EXPECT_EQ(ini("ZufallsTermineZuletzt"), "<fehlt>");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(ZufallstermineTest, MissingOrShortFileIsReported)
{
    setze("ZufallsTermineFile", "Sprueche.DAZ");
    EXPECT_EQ(ZufallsTermineText(), "");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    // The message shows the configured name in lower case.
    EXPECT_EQ(dialoge->gezeigt[0].text, "Kann die Zufalls-Termin-Datei »sprueche.daz« nicht finden.");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, Zufallstermine ausgeben");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_EQ(klaenge->value(0), "piep:48");

    datei(curDir() + "/Sprueche.DAZ", "..Kopf", 11);
    EXPECT_EQ(ZufallsTermineText(), "");
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_EQ(dialoge->gezeigt[1].text,
              "In der Zufalls-Termin-Datei sind leider nicht genügend viele Zeilen vorhanden.");
    EXPECT_EQ(ini("ZufallsTermineZuletzt"), "<fehlt>");
}

TEST_F(ZufallstermineTest, NeverRepeatsOneOfTheLastTenPicks)
{
    datei(curDir() + "/Dorvex.Daz", "..Aus dem Zettelkasten:", 12);
    const QString zehn = ".0002.0003.0004.0005.0006.0007.0008.0009.0010.0011";
    setze("ZufallsTermineZuletzt", zehn);
    EXPECT_EQ(ZufallsTermineText(), "\r\nAus dem Zettelkasten:\r\nZeile 12\r\n");
    EXPECT_EQ(ini("ZufallsTermineZuletzt"), ".0003.0004.0005.0006.0007.0008.0009.0010.0011.0012");

    // A longer hand-edited list counts with its last 50 characters only.
    setze("ZufallsTermineZuletzt", ".0012" + zehn);
    EXPECT_EQ(ZufallsTermineText(), "\r\nAus dem Zettelkasten:\r\nZeile 12\r\n");

    // An empty list stands for ".0000"; every pick lies in 2 to 12.
    setze("ZufallsTermineZuletzt", "");
    QSet<QString> gesehen;
    for (int i = 0; i < 40; ++i) {
        const QString block = ZufallsTermineText();
        const int n = block.section("Zeile ", 1).trimmed().toInt();
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 12);
        gesehen << block;
    }
    EXPECT_GT(gesehen.size(), 5);
    // Forty draws fill the list to its full ten entries.
    EXPECT_TRUE(ini("ZufallsTermineZuletzt").startsWith("."));
    EXPECT_EQ(ini("ZufallsTermineZuletzt").size(), 50);
}

TEST_F(ZufallstermineTest, HeadingAndWrapping)
{
    const QString lang = "Wer viel plant, muss auch viel streichen, aber das ist gar nicht schlimm,"
                         "  denn ein leerer Kalender ist auch ein schöner Anblick.";
    QStringList z{"Ohne Kopfzeile", "  " + lang + "  "};
    for (int i = 3; i <= 12; ++i)
        z << "Erste°°Zweite~Dritte";
    schreibeDatei(curDir() + "/Dorvex.Daz", z);
    setze("ZufallsTermineZuletzt", ".0003.0004.0005.0006.0007.0008.0009.0010.0011.0012");
    EXPECT_EQ(ZufallsTermineText(), "\r\nDer Satz des Tages:\r\n"
                                    "Wer viel plant, muss auch viel streichen, aber das ist gar nicht schlimm,\r\n"
                                    "denn ein leerer Kalender ist auch ein schöner Anblick.\r\n");

    // A bare ".." gives an empty heading line.
    z[0] = "..";
    schreibeDatei(curDir() + "/Dorvex.Daz", z);
    setze("ZufallsTermineZuletzt", ".0002.0004.0005.0006.0007.0008.0009.0010.0011.0012");
    EXPECT_EQ(ZufallsTermineText(), "\r\n\r\nErste\r\nZweite\r\nDritte\r\n");

    // A space after 64 letters stays, while after 65 letters the first space becomes "~". A
    // 70-letter word with no space is left whole.
    EXPECT_EQ(ZufallsZeileUmbrechen(QString(64, 'a') + " b"), QString(64, 'a') + " b");
    EXPECT_EQ(ZufallsZeileUmbrechen(QString(65, 'a') + " b c"), QString(65, 'a') + "~b c");
    EXPECT_EQ(ZufallsZeileUmbrechen(QString(70, 'a')), QString(70, 'a'));
}

// Each new copy is found ahead of the previous one, so the search order is current folder, data
// folder, then program folder. The name matches in any case, and the returned path keeps the
// file's own spelling.
TEST_F(ZufallstermineTest, FileIsFoundInCurrentThenDataThenProgramFolder)
{
    datei(appDir() + "/dorvex.daz", "..Programmordner", 12);
    EXPECT_EQ(ZufallsTermineDatei("Dorvex.Daz"), appDir() + "/dorvex.daz");
    datei(dataDir() + "/DORVEX.DAZ", "..Datenordner", 12);
    EXPECT_EQ(ZufallsTermineDatei("Dorvex.Daz"), dataDir() + "/DORVEX.DAZ");
    datei(curDir() + "/Dorvex.Daz", "..Aktueller Ordner", 12);
    EXPECT_EQ(ZufallsTermineDatei("Dorvex.Daz"), curDir() + "/Dorvex.Daz");
    EXPECT_TRUE(ZufallsTermineText().startsWith("\r\nAktueller Ordner\r\n"));

    // A name with a folder is taken as it stands.
    datei(root() + "/anders/Eigene.daz", "..Eigene", 12);
    // A name with an absolute folder is matched in that folder only; the relative form here finds
    // nothing and gives "".
    EXPECT_EQ(ZufallsTermineDatei(root() + "/anders/eigene.DAZ"), root() + "/anders/Eigene.daz");
    EXPECT_EQ(ZufallsTermineDatei("anders/Eigene.daz"), "");
}

TEST_F(ZufallstermineTest, ShippedFileHasEnoughLines)
{
    kopiereDatenDatei("Dorvex.Daz");
    const QStringList zeilen = leseDatei(appDir() + "/Dorvex.Daz");
    EXPECT_GE(zeilen.size(), 51);
    EXPECT_TRUE(zeilen[0].startsWith(".."));
    const QString block = ZufallsTermineText();
    ASSERT_TRUE(block.startsWith("\r\n" + zeilen[0].mid(2) + "\r\n"));
    // The drawn number is the last four characters of the list. Only the first 40 characters of
    // that line are compared, since wrapping may break it further on.
    const int n = ini("ZufallsTermineZuletzt").right(4).toInt();
    ASSERT_GE(n, 2);
    EXPECT_TRUE(block.contains(zeilen[n - 1].trimmed().left(40)));
}
