// A day's output from start to finish: the appointments that Kalvomir saved, the
// output window's first tick, and what the user sees, hears and finds on disk.

#include "output/gui/Main.h"

#include "library/Ini.h"
#include "library/NurLesen.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/TextFile.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace dorvex;

class AusgabeLaufTest : public DorvexTest {
protected:
    // A fixed Monday clock and a fixed random seed make the drawn line repeatable. Read-only mode
    // is off so the run may write its ini keys.
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
        library::NurLesenSetzen(false);
        // Monday, the first day of winter.
        platform::setUhrFest(QDateTime(QDate(2026, 12, 21), QTime(9, 30)));
        platform::zufallStarten(20261221);

        m_wave = appDir() + "/Dorvex.wav";
        schreibeDatei(m_wave, {"RIFF"});
        // The ini turns on the random line and the sound file, and names the user that addressees
        // are checked against. It also sets a print-day rule under which this day starts the
        // printout program.
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "ZufallsTermine=1", "Sound=1",
                                  "SoundFile=" + m_wave, "TerminAutoPrint2=Freitag, 21", "[Allgemein]",
                                  "User=Erika"});
        // The three data files and the export template, with settings that enable the export, go
        // to the program folder.
        for (const char* name : {"Feiertag.dci", "Astro.dci", "Dorvex.Daz"})
            kopiereDatenDatei(name);
        QDir().mkpath(appDir() + "/Ausgabe");
        kopiereDatenDatei("Ausgabe/Vorlage.htm");
        schreibeDatei(appDir() + "/Ausgabe/Ausgabe.ini", {"[Allgemein]", "Aktiviert=1"});

        // An executable script that the "@" messages name as their program.
        m_programm = appDir() + "/sicherung";
        schreibeDatei(m_programm, {"#!/bin/sh"});
        QFile::setPermissions(m_programm, QFile::permissions(m_programm) | QFileDevice::ExeOwner);

        const auto satz = [](const QString& datum, const QString& von, const QString& bis, const QString& filter,
                             const QString& zyklus, const QString& an, const QString& meldung) {
            return store::TerminSatzBilden({datum, von, bis, filter, zyklus, an, meldung});
        };
        // The fields are date, lead time, time after, filter, cycle, addressee and message. The
        // records include a day filter and "0%" that hide their record on this Monday, records for
        // another user, past and future records out of reach, yearly birthdays with age
        // placeholders, and text containing HTML special characters.
        schreibeDatei(dataDir() + "/Dorvex.DzD",
                      {"..Kalvomir 99.090388",
                       satz("21.12.2026", "-", "-", "-", "-", "Alle", "Weihnachtsfeier im Büro"),
                       satz("24.12.2026", "1W", "-", "-", "-", "Alle", "Heiligabend: Geschenke einpacken"),
                       satz("31.12.2026", "3T", "-", "-", "-", "Alle", "Silvester"),
                       satz("18.12.2026", "-", "1W", "-", "-", "Alle", "Rechnung Handwerker bezahlen"),
                       satz("10.12.2026", "-", "3T", "-", "-", "Alle", "Paket abholen"),
                       satz("21.12.1980", "-", "-", "-", "1J", "Alle", "Geburtstag Jonas ({diffja:21.12.1980})"),
                       satz("23.12.2025", "2T", "-", "-", "1J", "Alle", "Geburtstag Oma ({diffja:23.12.1940})"),
                       satz("07.12.2026", "-", "-", "-", "2W", "Alle", "Altpapier"),
                       satz("14.12.2026", "-", "-", "Mo", "1W", "Alle", "Chor-Probe"),
                       satz("21.12.2026", "-", "-", "!Mo;!Di", "-", "Alle", "Sport"),
                       satz("21.12.2026", "-", "-", "100%", "-", "Alle", "Losglück"),
                       satz("21.12.2026", "-", "-", "0%", "-", "Alle", "Niete"),
                       satz("21.12.2026", "-", "-", "-", "-", "Hans", "Nur für Hans"),
                       satz("22.12.2026", "1T", "-", "-", "-", "Erika", "Zahnarzt 10:30 für Erika"),
                       satz("21.12.2026", "-", "-", "-", "-", "Alle", "@" + m_programm + " /backup"),
                       satz("21.12.2026", "-", "-", "-", "-", "Hans", "@" + m_programm + " /hans"),
                       satz("21.12.2026", "-", "-", "-", "-", "Alle", "Einkaufen:°°Brot, Milch, Äpfel"),
                       satz("25.12.2026", "1W", "-", "-", "-", "Alle", "Weihnachten: noch {diff:25.12.2026}"),
                       satz("15.01.2027", "-", "-", "-", "-", "Alle", "Steuererklärung"),
                       satz("21.12.2026", "-", "-", "-", "-", "Alle", "Tom & Jerry <Kino>")});
        // The archive is read back at the end to show that the run left it unchanged.
        schreibeDatei(dataDir() + "/Dorvex.Old", {"01.12.2026 Adventskranz kaufen"});
    }
    void TearDown() override
    {
        // Command-line arguments are reset so the next test starts without them.
        platform::setBefehlsArgumente(QStringList());
        DorvexTest::TearDown();
    }
    static QString ini(const char* schluessel) { return library::IniLesen("", "", schluessel, "<fehlt>"); }

    std::unique_ptr<Main> starten(const QStringList& argumente = {})
    {
        // Arguments are set before Form_Load; the output itself comes only with the first
        // Zeit_Timer tick.
        platform::setBefehlsArgumente(argumente);
        auto fenster = std::make_unique<Main>();
        fenster->Form_Load();
        fenster->show();
        return fenster;
    }

    QString m_wave, m_programm;
};

TEST_F(AusgabeLaufTest, SavedAppointmentsBecomeTheDaysOutput)
{
    const QByteArray termineVorher = leseBytes(dataDir() + "/Dorvex.DzD");
    const QByteArray archivVorher = leseBytes(dataDir() + "/Dorvex.Old");

    auto f = starten();
    // Loading already stamps the day's output with the clock time.
    EXPECT_EQ(ini("letzte_Ausgabe"), "21.12.2026 09:30:00");
    f->Zeit_Timer();
    ASSERT_TRUE(f->AusgabeErledigt);

    // What the run composed, section by section (before the export rewrote them).
    const QStringList kopf{"Meldungen für Erika.", "Montag, 21. Dezember 2026, 52. Woche"};
    // The 18.12 record with one week after still shows, while the 10.12 record with three days
    // after ended on 13.12.
    const QStringList vergangen{" 18.12.2026 (Fr): Rechnung Handwerker bezahlen"};
    const QStringList heute{"*21.12.2026 (Mo): Einkaufen:",
                            "                  Brot, Milch, Äpfel",
                            "*21.12.2026 (Mo): Tom & Jerry <Kino>",
                            "*21.12.2026 (Mo): Weihnachtsfeier im Büro",
                            "*21.12.2026 (Mo): Geburtstag Jonas (46 Jahre)",
                            "*21.12.2026 (Mo): Altpapier",
                            "*21.12.2026 (Mo): Losglück",
                            "*21.12.2026 (Mo): Chor-Probe"};
    // Records with lead time appear in advance: 22.12 with one day, 23.12 with two, and 24.12 and
    // 25.12 with a week. The birthday rolls from 2025 to 2026, and {diff} counts four days.
    const QStringList zukunft{" 22.12.2026 (Di): Zahnarzt 10:30 für Erika",
                              " 23.12.2026 (Mi): Geburtstag Oma (86 Jahre)",
                              " 24.12.2026 (Do): Heiligabend: Geschenke einpacken",
                              " 25.12.2026 (Fr): Weihnachten: noch 4 Tage"};
    const QStringList kalender{"", "Winteranfang (21:50 MEZ)"};
    EXPECT_EQ(f->Ausgabe.AnzahlMeldungen, 13);
    // The screen text is the heading, an 80-character rule, an empty line and the sections, with
    // every line ending in CRLF.
    const QStringList bildschirm = kopf + QStringList{QString(80, '_'), ""} + vergangen + heute + zukunft + kalender;
    const QString zeilen = bildschirm.join("\r\n") + "\r\n";
    EXPECT_EQ(f->Ausgabe.Text.split("\r\n"), (bildschirm + QStringList{""}));

    // The export turned the sections into HTML in place.
    const auto& teile = f->AusgabeTeile;
    // The export rewrote AusgabeTeile: spaces became &nbsp; and each line ends in <BR>.
    EXPECT_EQ(teile[1], "&nbsp;18.12.2026&nbsp;(Fr):&nbsp;Rechnung&nbsp;Handwerker&nbsp;bezahlen<BR>");
    EXPECT_EQ(teile[5], "<BR>Winteranfang&nbsp;(21:50&nbsp;MEZ)<BR>");
    EXPECT_TRUE(teile[7].startsWith(f->BezSonneText().section("\r\n", 0, 0).replace(" ", "&nbsp;") + "<BR>"));

    // The screen: the sections, the random line of the day and the closing line.
    const QString text = f->Text->toPlainText();
    ASSERT_TRUE(text.startsWith(QString(zeilen).replace("\r\n", "\n")));
    ASSERT_TRUE(text.endsWith("\n*** Ende ***\n"));
    // The screen uses LF, so each of the bildschirm.size() lines is one character shorter.
    // zeilen.size() minus bildschirm.size() is therefore where the random block begins.
    const QString zufall = text.mid(zeilen.size() - bildschirm.size()).chopped(QString("\n*** Ende ***\n").size());
    const QStringList spruch = leseDatei(appDir() + "/Dorvex.Daz");
    const int n = ini("ZufallsTermineZuletzt").right(4).toInt();
    // An empty remembered list stands for .0000, so one draw leaves exactly two entries.
    ASSERT_EQ(ini("ZufallsTermineZuletzt"), QString(".0000.%1").arg(n, 4, 10, QChar('0')));
    EXPECT_TRUE(zufall.startsWith("\n" + spruch[0].mid(2) + "\n"));
    // Skipping spruch[0].size() characters passes the two newlines and the heading without its
    // "..". The drawn line may be wrapped, so its screen lines are joined with spaces before
    // comparing.
    EXPECT_EQ(zufall.mid(spruch[0].size()).trimmed().replace('\n', ' '), spruch[n - 1].trimmed());
    EXPECT_EQ(f->Text->textCursor().position(), 0);

    // The message with "@" started its program instead of a line; the one for Hans
    // did not. Then the print day started Kalvomir.
    ASSERT_EQ(starts.size(), 2);
    // The script receives the text after its path as arguments. The second start is the print-day
    // run with /autoprint.
    EXPECT_EQ(starts[0].programm, m_programm);
    EXPECT_EQ(starts[0].argumente, QStringList({"/backup"}));
    EXPECT_EQ(starts[1].programm, appDir() + "/kalvomir");
    EXPECT_EQ(starts[1].argumente, QStringList({"/autoprint"}));
    // The printout notes the day once it has printed, not the output program.
    EXPECT_EQ(ini("AutoPrintZuletzt"), "<fehlt>");
    // After the run the status panel is back at Bereit, and the sound file played exactly once.
    EXPECT_EQ(f->panel("Status"), "Bereit");
    EXPECT_EQ(klaenge->count("wave:" + m_wave), 1);

    // The page of the HTML export.
    const QString seite = platform::dateiTextLesen(appDir() + "/Ausgabe/Ausgabe.htm");
    // In the page, & < and > become entities, in addition to spaces turning into &nbsp;.
    EXPECT_TRUE(seite.contains("*21.12.2026&nbsp;(Mo):&nbsp;Tom&nbsp;&amp;&nbsp;Jerry&nbsp;&lt;Kino&gt;<BR>"));
    EXPECT_TRUE(seite.contains("&nbsp;18.12.2026&nbsp;(Fr):&nbsp;Rechnung&nbsp;Handwerker&nbsp;bezahlen<BR>"));
    EXPECT_TRUE(seite.contains("Winteranfang&nbsp;(21:50&nbsp;MEZ)"));
    // No section placeholder of the template is left unfilled.
    EXPECT_FALSE(seite.contains("{Meldungen"));

    // Nothing was written back.
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.DzD"), termineVorher);
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.Old"), archivVorher);

    // Later ticks produce nothing more.
    f->Zeit_Timer();
    // AusgabeErledigt keeps later ticks from composing, printing or starting anything again.
    EXPECT_EQ(f->Text->toPlainText(), text);
    EXPECT_EQ(starts.size(), 2);
}

TEST_F(AusgabeLaufTest, TheOutputComesForwardButTheKeyboardStaysWithTheUsersWindow)
{
    auto f = starten();
    // Stands for the window of another program that the user types in.
    QWidget eingabe(nullptr, Qt::Tool);
    // The tool window keeps activation: the output window is shown without taking it.
    eingabe.show();
    eingabe.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&eingabe));
    f->Zeit_Timer();
    ASSERT_TRUE(f->AusgabeErledigt);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &eingabe);
}

TEST_F(AusgabeLaufTest, OnceADayNAndNoMoreOutputToday)
{
    // With "-" as the print-day rule no print start is made, so starts holds only the script.
    library::IniSchreiben("", "", "TerminAutoPrint2", "-");
    auto erster = starten();
    erster->Zeit_Timer();
    const QString letzte = ini("letzte_Ausgabe");

    // A second start the same day ends before any output, and leaves the key.
    platform::setUhrFest(QDateTime(QDate(2026, 12, 21), QTime(10, 15)));
    starts.clear();
    platform::setBefehlsArgumente(QStringList());
    Main zweiter;
    // On the same day with no arguments, Form_Load ends the program before the today section is
    // built. letzte_Ausgabe keeps the first run's time.
    EXPECT_PROGRAMM_ENDE(zweiter.Form_Load());
    EXPECT_EQ(ini("letzte_Ausgabe"), letzte);
    EXPECT_TRUE(zweiter.AusgabeTeile[2].isEmpty());

    // "/n" shows the output again.
    auto dritter = starten({"/N"});
    // The argument matches in any case, and "/N" both shows the output again and stamps the new
    // time.
    EXPECT_EQ(ini("letzte_Ausgabe"), "21.12.2026 10:15:00");
    dritter->Zeit_Timer();
    EXPECT_TRUE(dritter->Text->toPlainText().contains("*21.12.2026 (Mo): Altpapier\n"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, m_programm);

    // "Heute keine Termin-Ausgabe mehr" also stops starts with "/n".
    dritter->findChild<QAction*>("mnuAusgabeHeuteNichtMehr")->trigger();
    // After the menu item even "/n" ends at load, and the stamp keeps 10:15.
    platform::setBefehlsArgumente(QStringList({"/n"}));
    Main vierter;
    EXPECT_PROGRAMM_ENDE(vierter.Form_Load());
    EXPECT_EQ(ini("letzte_Ausgabe"), "21.12.2026 10:15:00");
}

TEST_F(AusgabeLaufTest, NothingDueEndsWithoutRandomLineOrPrint)
{
    // With only the header line left nothing is due. The ini switch set next makes the tick end
    // the program after writing the no-messages line once, with no end line, random line, print or
    // start.
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    library::IniSchreiben("", "", "DorvexAusBeiNix", "1");
    library::IniSchreiben("", "", "DCIout", "Feiertag.dci");
    auto f = starten();
    EXPECT_PROGRAMM_ENDE(f->Zeit_Timer());
    EXPECT_FALSE(f->AusgabeErledigt);
    EXPECT_EQ(f->Text->toPlainText().count("Für heute liegen keine Meldungen vor."), 1);
    EXPECT_FALSE(f->Text->toPlainText().contains("*** Ende ***"));
    EXPECT_EQ(ini("ZufallsTermineZuletzt"), "<fehlt>");
    EXPECT_EQ(ini("AutoPrintZuletzt"), "<fehlt>");
    EXPECT_TRUE(starts.isEmpty());
}

// While the run asks, a tick starts no second output, and a save asked for meanwhile
// comes after the run's end, with the whole output.
TEST_F(AusgabeLaufTest, DuringAQuestionTicksAreDroppedAndASaveWaitsForTheWholeOutput)
{
    // The "@@" record leads the run to ask a question; because it is answered No, its program is
    // never started.
    library::IniSchreiben("", "", "TerminAutoPrint2", "-");
    schreibeDatei(dataDir() + "/Dorvex.DzD",
                  {"..Kalvomir 99.090388",
                   store::TerminSatzBilden({"21.12.2026", "-", "-", "-", "-", "Alle", "@@" + m_programm})});
    auto f = starten();
    const QString gespeichert = root() + "/Ausgabe.txt";
    int fragen = 0;
    int namen = 0;
    // For an input request the backend supplies the save path. For any other question it triggers
    // a save and a tick from inside the open question, then answers No.
    platform::setDialogBackend([&](const platform::DialogAnfrage& anfrage) {
        platform::DialogAntwort antwort;
        if (anfrage.art == platform::DialogAnfrage::Eingabe) {
            ++namen;
            antwort.text = gespeichert;
            return antwort;
        }
        ++fragen;
        f->PulSpeichern->trigger();
        // The save's name request must not come while the question is open; it is held until the
        // run has ended.
        EXPECT_EQ(namen, 0) << "the save asked while the output was being written";
        f->Zeit_Timer();
        antwort.knopf = platform::vbNo;
        return antwort;
    });
    f->Zeit_Timer();
    EXPECT_EQ(fragen, 1);
    EXPECT_EQ(namen, 1);
    // The saved file holds the whole output, end line included, and the nested tick added no
    // second output.
    EXPECT_TRUE(QString::fromLatin1(leseBytes(gespeichert)).contains("*** Ende ***"));
    EXPECT_EQ(f->Text->toPlainText().count("*** Ende ***"), 1);
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_FALSE(f->Text->toPlainText().contains("@@"));
}
