/*
 * Tests the HTML export of the output sections. Ausgabe/Ausgabe.ini switches the export on and
 * chooses the template, the output name and the replacements for line breaks and spaces.
 * Placeholders in the template are filled with the sections after HTML escaping, and the sections
 * are converted in place. Bad settings or files throw runtime errors. teile supplies a fixed set
 * of sections for each test.
 */
#include "output/Export.h"

#include "library/Ini.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>

using namespace dorvex;

class ExportTest : public DorvexTest {
protected:
    QString ordner() const { return appDir() + "/Ausgabe"; }
    void einstellen(const QStringList& zeilen) { schreibeDatei(ordner() + "/Ausgabe.ini", zeilen); }
    static Ausgabeabschnitte teile()
    {
        // The expected pages show which slot fills which placeholder: 0 the header, 1 past, 2
        // today, 3 future, 5 the day-file messages and 7 the astronomy lines. Slots 4 and 6 stay
        // empty.
        Ausgabeabschnitte t;
        t[0] = "Meldungen für Hans.\r\nMontag, 14. Dezember 2026, 51. Woche\r\n";
        t[1] = " 10.12.2026 (Do): Rechnung <Strom> & \"Gas\"\r\n";
        t[2] = "*14.12.2026 (Mo): Heiligabend\r\n";
        t[3] = " 20.12.2026 (So): Feier\r\n                  zweite Zeile\r\n";
        t[5] = "\r\n4. Advent\r\n";
        t[7] = "08:20 Sonnenaufgang\r\n15:50 Sonnenuntergang\r\n12:00 Kulmination (MEZ)";
        return t;
    }
};

TEST_F(ExportTest, SwitchedOffWritesNothing)
{
    Ausgabeabschnitte t = teile();
    // Without a settings file the call returns true, leaves the sections unchanged and creates no
    // folder.
    EXPECT_TRUE(TerminAusgabe_Export(t));
    EXPECT_EQ(t, teile());
    EXPECT_FALSE(QDir(ordner()).exists());

    // When switched off, the folder contains only the settings file and no page is written.
    einstellen({"[Allgemein]", "Aktiviert=0", "ZeigeDorvex=0"});
    EXPECT_TRUE(TerminAusgabe_Export(t));
    EXPECT_EQ(QDir(ordner()).entryList(QDir::Files), QStringList({"Ausgabe.ini"}));
}

TEST_F(ExportTest, FillsTheTemplateWithEscapedSections)
{
    einstellen({"[Allgemein]", "Aktiviert=1"});
    schreibeDatei(ordner() + "/Vorlage.htm",
                  {"<html><body class=\"x\">", "{Kopfzeile}", "<p>{MeldungenVergangenheit}</p>",
                   "<p>{MeldungenHeute}</p><p>{meldungenheute}</p>", "{MeldungenZukunft}|{MeldungenDCI}",
                   "<pre>{MeldungenAstro}</pre>{PrgInfos}<i>{datum0}</i>", "</body></html>"});
    Ausgabeabschnitte t = teile();
    // With only Aktiviert=1 the template is Vorlage.htm, the page is Ausgabe.htm and nothing is
    // opened.
    EXPECT_TRUE(TerminAusgabe_Export(t));
    EXPECT_TRUE(geoeffnet.isEmpty());

    const QString seite = platform::dateiTextLesen(ordner() + "/Ausgabe.htm");
    // Placeholder names ignore case, each space becomes &nbsp;, each CRLF inside a section becomes
    // <BR>, and <, >, & and " are escaped. Each template line ends in CRLF, {PrgInfos} becomes
    // empty here and {datum0} gives today's date.
    const QString erwartet =
        "<html><body class=\"x\">\r\n"
        "Meldungen&nbsp;für&nbsp;Hans.<BR>Montag,&nbsp;14.&nbsp;Dezember&nbsp;2026,&nbsp;51.&nbsp;Woche<BR>\r\n"
        "<p>&nbsp;10.12.2026&nbsp;(Do):&nbsp;Rechnung&nbsp;&lt;Strom&gt;&nbsp;&amp;&nbsp;&quot;Gas&quot;<BR></p>\r\n"
        "<p>*14.12.2026&nbsp;(Mo):&nbsp;Heiligabend<BR></p><p>*14.12.2026&nbsp;(Mo):&nbsp;Heiligabend<BR></p>\r\n"
        "&nbsp;20.12.2026&nbsp;(So):&nbsp;Feier<BR>" + QString("&nbsp;").repeated(18) + "zweite&nbsp;Zeile<BR>"
        "|<BR>4.&nbsp;Advent<BR>\r\n"
        "<pre>08:20&nbsp;Sonnenaufgang<BR>15:50&nbsp;Sonnenuntergang<BR>12:00&nbsp;Kulmination&nbsp;(MEZ)</pre>"
        "<i>14.12.2026</i>\r\n"
        "</body></html>\r\n";
    EXPECT_EQ(seite, erwartet);
    // The sections stay converted.
    EXPECT_EQ(t[2], "*14.12.2026&nbsp;(Mo):&nbsp;Heiligabend<BR>");
}

TEST_F(ExportTest, WhatVariablesInsertIntoMessagesIsEscaped)
{
    einstellen({"[Allgemein]", "Aktiviert=1"});
    library::IniSchreiben("", "Variablen", "Gruss", "<b>Hallo</b>");
    const QString bilder = root() + "/bilder";
    QDir().mkpath(bilder);
    schreibeDatei(bilder + "/<img src=x onerror=alert(1)>.txt", {"x"});
    schreibeDatei(ordner() + "/Vorlage.htm",
                  {"<p>{variable:Gruss} {counter1}</p>", "{MeldungenHeute}", "<i>{datum0}</i>"});
    Ausgabeabschnitte t = teile();
    // The file-name variable in the message yields the name of the file in the pictures folder,
    // and that name is escaped like the rest of the message.
    t[2] = "*14.12.2026 (Mo): {$" + bilder + "/*} {variable:Gruss} Nr. {counter1}\r\n";
    EXPECT_TRUE(TerminAusgabe_Export(t));

    const QString seite = platform::dateiTextLesen(ordner() + "/Ausgabe.htm");
    // In the template the variable is inserted as written, while the same variable inside a
    // message is escaped. The counter reads 1 in both places.
    EXPECT_EQ(seite, "<p><b>Hallo</b> 1</p>\r\n"
                     "*14.12.2026&nbsp;(Mo):&nbsp;&lt;img&nbsp;src=x&nbsp;onerror=alert(1)&gt;.txt&nbsp;"
                     "&lt;b&gt;Hallo&lt;/b&gt;&nbsp;Nr.&nbsp;1<BR>\r\n"
                     "<i>14.12.2026</i>\r\n");
    // Using the counter stores its new value in the Variablen section.
    EXPECT_EQ(library::IniLesen("", "Variablen", "VarioCount1", ""), "1");

    // A variable that runs from the template into a section leaves nothing to tell
    // them apart: then the whole page is escaped rather than a message let through.
    schreibeDatei(ordner() + "/Vorlage.htm", {"<p>{$kein{MeldungenHeute}</p>"});
    t = teile();
    t[2] = "x} <script>\r\n";
    EXPECT_TRUE(TerminAusgabe_Export(t));
    const QString gestoert = platform::dateiTextLesen(ordner() + "/Ausgabe.htm");
    EXPECT_FALSE(gestoert.contains("<script>"));
    EXPECT_TRUE(gestoert.startsWith("&lt;p&gt;KeinName.Txt&nbsp;&lt;script&gt;")) << gestoert.toStdString();
}

TEST_F(ExportTest, SettingsOfFilesAndFormat)
{
    einstellen({"[Allgemein]", "Aktiviert=1", "ZeigeExport=1", "ZeigeDorvex=0", "[Dateien]",
                "Vorlage=Meine.htm", "Ausgabe=Tag{jjjjmmtt}.htm", "[Format]", "CR=<BR />", "Space=_"});
    schreibeDatei(ordner() + "/Meine.htm", {"{MeldungenHeute}"});
    Ausgabeabschnitte t = teile();
    // ZeigeExport=1 opens the written page and makes the call return false. {jjjjmmtt} in the
    // output name becomes 20261214, and the CR and Space settings replace <BR> and &nbsp;.
    EXPECT_FALSE(TerminAusgabe_Export(t));
    const QString datei = ordner() + "/Tag20261214.htm";
    EXPECT_EQ(platform::dateiTextLesen(datei), "*14.12.2026_(Mo):_Heiligabend<BR_/>\r\n");
    EXPECT_EQ(geoeffnet, QStringList({datei}));
}

TEST_F(ExportTest, FailuresReachTheCaller)
{
    einstellen({"[Allgemein]", "Aktiviert=1"});
    Ausgabeabschnitte t = teile();
    try {
        // Without Vorlage.htm the call throws error number 53.
        TerminAusgabe_Export(t);
        ADD_FAILURE() << "missing template";
    } catch (const platform::LaufzeitFehler& f) {
        EXPECT_EQ(f.nummer(), 53);
    }

    schreibeDatei(ordner() + "/Vorlage.htm", {"x"});
    // Each of these names would place the page outside the output folder: a parent step, an
    // absolute path, a step out of a subfolder, or the application-folder variable. Each one
    // throws, and no such file is created.
    for (const QString& name : {QString("../Ausgabe.htm"), root() + "/draussen.htm", QString("a/../../b.htm"),
                                QString("{ordner_app}/Ausgabe.htm")}) {
        einstellen({"[Allgemein]", "Aktiviert=1", "[Dateien]", "Ausgabe=" + name});
        t = teile();
        EXPECT_THROW(TerminAusgabe_Export(t), platform::LaufzeitFehler) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(appDir() + "/Ausgabe.htm"));
    EXPECT_FALSE(QFile::exists(root() + "/draussen.htm"));
    EXPECT_FALSE(QFile::exists(appDir() + "/b.htm"));

    QDir().mkpath(ordner() + "/archiv");
    // A subfolder inside the output folder is accepted, and the date pattern works within it.
    einstellen({"[Allgemein]", "Aktiviert=1", "[Dateien]", "Ausgabe=archiv/{jjjjmmtt}.htm"});
    EXPECT_TRUE(TerminAusgabe_Export(t));
    EXPECT_TRUE(QFile::exists(ordner() + "/archiv/20261214.htm"));
}

TEST_F(ExportTest, ShippedTemplateHasEveryPlaceholder)
{
    // The template in the shipped data must contain all six section placeholders, and the built
    // program folder must hold a copy of it.
    const QString vorlage = platform::dateiTextLesen(QStringLiteral(DORVEX_SHIPPED_DATA "/Ausgabe/Vorlage.htm"));
    for (const char* p : {"{Kopfzeile}", "{MeldungenVergangenheit}", "{MeldungenHeute}", "{MeldungenZukunft}",
                          "{MeldungenDCI}", "{MeldungenAstro}"})
        EXPECT_TRUE(vorlage.contains(QLatin1String(p))) << p;
    EXPECT_TRUE(QFile::exists(QStringLiteral(DORVEX_PROGRAM_DIR "/Ausgabe/Vorlage.htm")));
}
