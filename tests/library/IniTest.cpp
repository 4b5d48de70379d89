/*
 * Checks the INI helpers. It covers which file and section an empty, bare or short file name
 * resolves to, and how values are trimmed, cut and stored with line breaks. It also checks that an
 * empty key is recorded as error 424 in the Fehler section, that key constants bring their own
 * file, section and default, and that the folder functions return paths without a trailing slash.
 */
#include "library/Ini.h"
#include "library/IniSchluessel.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "tests/support/DorvexTest.h"

#include <QFile>

using namespace library;

class IniTest : public DorvexTest {};

TEST_F(IniTest, DefaultFileAndSectionRules)
{
    // With an empty or blank file name, Kalvomir, Tessubar and Dorvex read the [Dorvex] section,
    // while Fimbrolt reads its own [Fimbrolt].
    schreibeDatei(iniPfad(), {"[Dorvex]", "AutoTip=D", "[Fimbrolt]", "AutoTip=F", "[Dorvex2]", "x=1"});
    schreibeDatei(winDir() + "/Win.ini", {"[Sounds]", "Ding=ding.wav"});
    schreibeDatei(curDir() + "/Win.ini", {"[Sounds]", "Ding=falsch.wav"});
    schreibeDatei(curDir() + "/Tips.Bot", {"[Tips]", "1=Tipp"});
    schreibeDatei(curDir() + "/eigen.ini", {"[A]", "k=eigen"});

    platform::setAppName("Kalvomir");
    EXPECT_EQ(IniLesen("", "", "AutoTip", "x"), "D");
    platform::setAppName("Tessubar");
    EXPECT_EQ(IniLesen("", "", "AutoTip", "x"), "D");
    platform::setAppName("Dorvex");
    EXPECT_EQ(IniLesen("  ", "", "AutoTip", "x"), "D");
    platform::setAppName("Fimbrolt");
    EXPECT_EQ(IniLesen("", "", "AutoTip", "x"), "F");
    platform::setAppName("Kalvomir");

    // A bare "win.INI" is found in the Windows folder regardless of case, not the Win.ini in the
    // current folder. A full path is used as given.
    EXPECT_EQ(IniLesen("win.INI", "Sounds", "Ding", ""), "ding.wav");
    EXPECT_EQ(IniLesen(curDir() + "/Win.ini", "Sounds", "Ding", ""), "falsch.wav");
    EXPECT_EQ(IniLesen("Revuviv", "Dorvex2", "x", ""), "1");
    EXPECT_EQ(IniLesen("Tips.Bot", "Tips", "1", ""), "Tipp");
    EXPECT_EQ(IniLesen("eigen", "A", "k", ""), "eigen");
    // ".ini" is appended except after .htm and .dci; "a.b" and "x.html" still get it.
    EXPECT_EQ(IniDateiName("a.b"), "a.b.ini");
    EXPECT_EQ(IniDateiName("abc"), "abc.ini");
    EXPECT_EQ(IniDateiName("x.htm"), "x.htm");
    EXPECT_EQ(IniDateiName("x.html"), "x.html.ini");
    EXPECT_EQ(IniDateiName("x.dci"), "x.dci");
}

TEST_F(IniTest, LineBreaksBlanksAndLengths)
{
    // Writing turns CRLF into "**", drops trailing blanks and returns the stored text. Reading
    // turns "**" back into CRLF, even when "**" was written directly.
    EXPECT_EQ(IniSchreiben("", "", "Zwei", "eins\r\nzwei  "), "eins**zwei");
    EXPECT_EQ(IniLesen("", "", "Zwei", ""), "eins\r\nzwei");
    platform::profilSchreiben(iniPfad(), "Dorvex", "Stern", "a**b");
    EXPECT_EQ(IniLesen("", "", "Stern", ""), "a\r\nb");

    // A 300-character value reads back as only 249 characters.
    IniSchreiben("", "", "Lang", QString(300, QLatin1Char('x')));
    EXPECT_EQ(IniLesen("", "", "Lang", ""), QString(249, QLatin1Char('x')));

    // A default is trimmed on the right as well, but its line breaks stay. Leading blanks of a
    // written value are kept, as in "Vorne=  1".
    EXPECT_EQ(IniLesen("", "", "Fehlt", "vorgabe  "), "vorgabe");
    EXPECT_EQ(IniLesen("", "", "Fehlt", "a\r\nb"), "a\r\nb");
    IniSchreiben("", "", "Vorne", "  1");
    EXPECT_TRUE(leseDatei(iniPfad()).contains("Vorne=  1"));

    // An empty value is stored as "Leer=" and reads back as empty, not as the default.
    IniSchreiben("", "", "Leer", "");
    EXPECT_TRUE(leseDatei(iniPfad()).contains("Leer="));
    EXPECT_EQ(IniLesen("", "", "Leer", "vorgabe"), "");

    // Numbers are written as their text, and true is written as "True".
    IniSchreiben("", "", "Zahl", 42);
    EXPECT_EQ(IniLesen("", "", "Zahl", 0), "42");
    EXPECT_EQ(IniLesen("", "", "Fehlt", 7), "7");
    IniSchreiben("", "", "Fett", true);
    EXPECT_EQ(IniLesen("", "", "Fett", ""), "True");
}

TEST_F(IniTest, EmptyKeyIsReportedWithNumber424)
{
    // A key of only blanks counts as empty. The error text lists file, section, key and default
    // each between bars, blanks included, separated by CRLF.
    const QString erwartet = QStringLiteral(
        "Segmentierungsfehler beim Ini-Lesen\r\n| datei|\r\n|Abschnitt|\r\n|   |\r\n|vorgabe |");
    EXPECT_EQ(IniLesen(" datei", "Abschnitt", "   ", "vorgabe "), "");
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Fehler", "Nummer", ""), QString::fromUtf8("424, Objekt erforderlich"));
    EXPECT_EQ(IniLesen("", "Fehler", "Txt1", ""), erwartet + "~~");

    const QByteArray vorher = leseBytes(iniPfad());
    // Writing with an empty key returns "" and puts the value into the error text. No empty key is
    // added to [Dorvex].
    EXPECT_EQ(IniSchreiben("", "", "", "wert"), "");
    EXPECT_EQ(IniLesen("", "Fehler", "Txt1", ""),
              QStringLiteral("Segmentierungsfehler beim Ini-Lesen\r\n||\r\n||\r\n||\r\n|wert|~~"));
    EXPECT_FALSE(platform::profilWert(iniPfad(), "Dorvex", "").has_value());
    Q_UNUSED(vorher);
}

TEST_F(IniTest, AKeyConstantKeepsItsFileSectionAndDefault)
{
    schreibeDatei(iniPfad(), {"[Allgemein]", "UT=5.5", "[Fimbrolt]", "MemoNextAbs=eigen"});
    schreibeDatei(winDir() + "/Win.ini", {"[MS User Info]", "DefName=Erika"});

    // Missing keys give the key's default, or the caller's where the readers differ.
    EXPECT_EQ(IniLesen(ini::Tagefrueher), "1T");
    EXPECT_EQ(IniLesen(ini::Tagefrueher, "2T"), "2T");
    EXPECT_EQ(IniLesen(ini::UT), "5.5");
    EXPECT_EQ(IniLesen(ini::WinDefName), "Erika");

    // The program's own section, or the named one whichever program writes.
    platform::setAppName("Fimbrolt");
    // Tagefrueher goes to the running program's section. MemoNextAbs goes to [Dorvex] even under
    // Fimbrolt and leaves Fimbrolt's own entry alone, so Kalvomir afterwards sees the default for
    // one and the written value for the other.
    IniSchreiben(ini::Tagefrueher, "3T");
    IniSchreiben(ini::MemoNextAbs, "02:00:00");
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Fimbrolt", "Tagefrüher", ""), "3T");
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Dorvex", "MemoNextAbs", ""), "02:00:00");
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Fimbrolt", "MemoNextAbs", ""), "eigen");
    platform::setAppName("Kalvomir");
    EXPECT_EQ(IniLesen(ini::Tagefrueher), "1T");
    EXPECT_EQ(IniLesen(ini::MemoNextAbs), "02:00:00");
}

TEST_F(IniTest, FoldersHaveNoTrailingSlash)
{
    // A trailing slash is stripped, and "/" alone becomes an empty string.
    umgebung.setzen("DORVEX_APPDIR", QFile::encodeName(appDir() + "/"));
    EXPECT_EQ(ProgrammOrdner(), appDir());
    EXPECT_EQ(WindowsOrdner(), winDir());
    EXPECT_EQ(SystemOrdner(), sysDir());
    umgebung.setzen("DORVEX_APPDIR", "/");
    EXPECT_EQ(ProgrammOrdner(), "");
}
