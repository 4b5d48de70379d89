/*
 * Tests `MeldungenAusgeben`, which reads the appointment file in the data folder and sorts the due
 * records into numbered text parts. Part 0 is the header, 1 past reminders, 2 today, 3 upcoming
 * and 5 calendar-day lines, and they are joined into `Text`. Along the way it filters records by
 * recipient and by filter, expands formulas, plays a sound and starts programs. It ends the
 * program with one box for missing, empty, foreign, linked or old files. SetUp writes an INI that
 * names the data folder and the user before `DatenPfadeSetzen` runs, and each test then writes the
 * record file with `termine`.
 */
#include "output/Terminausgabe.h"

#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace dorvex;

class TerminausgabeTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
        // The data folder here is where `termine` writes the record file that the messages below
        // name.
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "[Allgemein]", "User=Erika"});
        schreibeDatei(dataDir() + "/Dorvex.Old", {"01.12.2026 Archiviert"});
        store::DatenPfadeSetzen();
    }

    static QString satz(const QString& datum, const QString& von, const QString& bis, const QString& meldung,
                        const QString& filter = "-", const QString& zyklus = "-", const QString& adresse = "Alle")
    {
        // The columns go in this order: date, lead window, trailing window, filter, cycle,
        // recipient, message. A "-" means none, and "Alle" addresses every station.
        return store::TerminSatzBilden({datum, von, bis, filter, zyklus, adresse, meldung});
    }
    void termine(const QStringList& saetze)
    {
        // Without this header line the file counts as an older version (see
        // `OlderFileVersionAsksToStartTheMainProgram`).
        schreibeDatei(dataDir() + "/Dorvex.DzD", QStringList{"..Kalvomir 99.090388"} + saetze);
    }
    static void setze(const char* schluessel, const QString& wert) { library::IniSchreiben("", "", schluessel, wert); }

    Terminausgabe lauf()
    {
        Terminausgabe a;
        // This is the variant without a window. Its return copies the filled state out for
        // checking.
        MeldungenAusgeben(a);
        return a;
    }
    // An executable in the program folder, for messages that start a program.
    QString programm(const QString& name)
    {
        const QString pfad = appDir() + "/" + name;
        schreibeDatei(pfad, {"#!/bin/sh"});
        QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::ExeOwner);
        return pfad;
    }
};

TEST_F(TerminausgabeTest, ReminderWindowDecidesTheSection)
{
    // Today is Monday, 14.12.2026.
    termine({
        satz("14.12.2026", "-", "-", "heute"),
        satz("17.12.2026", "3T", "-", "in drei Tagen"),
        satz("18.12.2026", "3T", "-", "zu früh"),
        satz("07.12.2026", "-", "1W", "vor einer Woche"),
        satz("06.12.2026", "-", "1W", "vorbei"),
        satz("13.12.2026", "-", "-", "gestern, einmalig"),
        satz("07.12.2026", "-", "-", "wöchentlich", "-", "1W"),
        satz("2026121x", "-", "-", "kein Datum"),
    });
    const Terminausgabe a = lauf();
    // Past lines go to part 1, today's lines are marked "*" in part 2, and later ones go to part 3
    // with a leading blank.
    EXPECT_EQ(a.AusgabeTeile[1], " 07.12.2026 (Mo): vor einer Woche\r\n");
    EXPECT_EQ(a.AusgabeTeile[2], "*14.12.2026 (Mo): heute\r\n*14.12.2026 (Mo): wöchentlich\r\n");
    EXPECT_EQ(a.AusgabeTeile[3], " 17.12.2026 (Do): in drei Tagen\r\n");
    EXPECT_EQ(a.AnzahlMeldungen, 4);
    // Rolled forward in memory, in file order; the one-time record of yesterday is
    // gone, the record without a valid date stays, unchanged and never shown.
    QStringList schluessel;
    for (const QString& s : a.ListeTermine)
        schluessel << s.left(8);
    // The first eight characters are the sort key. The one-time record of yesterday is dropped,
    // and the record without a valid date is kept as it stands.
    EXPECT_EQ(schluessel, QStringList({"20261214", "20261217", "20261218", "20261207", "20261214", "1x6120  "}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join("\n").toStdString();
}

TEST_F(TerminausgabeTest, RecipientTestFollowsUseMeldenAn4Out)
{
    termine({
        satz("14.12.2026", "-", "-", "für alle"),
        satz("14.12.2026", "-", "-", "für Erika", "-", "-", "ERIKA"),
        satz("14.12.2026", "-", "-", "für Hans", "-", "-", "hans"),
        satz("14.12.2026", "-", "-", "für niemanden", "-", "-", "-"),
    });
    Terminausgabe a = lauf();
    // Records of one date follow the text of their further columns.
    EXPECT_EQ(a.AusgabeTeile[2], "*14.12.2026 (Mo): für alle\r\n*14.12.2026 (Mo): für Erika\r\n");

    setze("UseMeldenAn4Out", "0");
    a = lauf();
    // With the setting at 0 every record shows, and a recipient other than all gets its name in
    // braces, first letter upper-cased. The "-" recipient sorts first by the column rule above.
    EXPECT_EQ(a.AusgabeTeile[2], "*14.12.2026 (Mo): für niemanden {-}\r\n"
                                 "*14.12.2026 (Mo): für alle\r\n"
                                 "*14.12.2026 (Mo): für Erika\r\n"
                                 "*14.12.2026 (Mo): für Hans {Hans}\r\n");
}

TEST_F(TerminausgabeTest, StationKeyIsTheUserNameCutToSevenCharacters)
{
    library::IniSchreiben("", "Allgemein", "User", "Maximilian Huber");
    // The user name is lower-cased and cut to its first seven characters. A record whose recipient
    // matches that key in any case counts as one shown message.
    EXPECT_EQ(StationsSchluessel(), "maximil");
    termine({satz("14.12.2026", "-", "-", "für Max", "-", "-", "Maximil")});
    EXPECT_EQ(lauf().AnzahlMeldungen, 1);
}

TEST_F(TerminausgabeTest, FilterIsEvaluatedOnlyForDueRecords)
{
    // Saturday, 19.12.2026.
    platform::setUhrFest(QDateTime(QDate(2026, 12, 19), QTime(8, 0)));
    // The fixed clock is a Saturday. "!Sa;!So" excludes the weekend and "Sa,So" allows it.
    termine({
        satz("19.12.2026", "-", "-", "werktags", "!Sa;!So"),
        satz("19.12.2026", "-", "-", "am Wochenende", "Sa,So"),
        satz("19.12.2026", "-", "-", "zufällig", "50%"),
        satz("25.12.2026", "-", "-", "nicht fällig", "50%"),
    });
    // The chance draws once, for the due record only: the first number decides.
    platform::zufallStarten(7);
    const bool gezogen = 50 > 100 * platform::Rnd();
    const double naechste = platform::Rnd();
    platform::zufallStarten(7);
    const Terminausgabe a = lauf();
    EXPECT_TRUE(a.AusgabeTeile[2].contains("am Wochenende"));
    EXPECT_FALSE(a.AusgabeTeile[2].contains("werktags"));
    EXPECT_EQ(a.AusgabeTeile[2].contains("zufällig"), gezogen);
    EXPECT_EQ(platform::Rnd(), naechste);
}

TEST_F(TerminausgabeTest, FormulasAreExpandedRelativeToToday)
{
    termine({
        satz("14.12.2026", "-", "-", "Geburtstag Anna ({diffja:14.12.1976})"),
        satz("24.12.2026", "2W", "-", "Heiligabend in {diff:24.12.2026}"),
        satz("16.12.2026", "1W", "-", "Jubiläum nach {diffja:} Jahren"),
        satz("14.12.2026", "-", "-", "Preis [19.5*2;0.00] Euro"),
    });
    const Terminausgabe a = lauf();
    // "diffja" counts whole years between the two dates, giving 50. The calculation applies its
    // format and prints a decimal comma: 19.5 × 2 gives "39,00".
    EXPECT_TRUE(a.AusgabeTeile[2].contains("*14.12.2026 (Mo): Geburtstag Anna (50 Jahre)\r\n"));
    EXPECT_TRUE(a.AusgabeTeile[2].contains("*14.12.2026 (Mo): Preis 39,00 Euro\r\n"));
    // A formula without a date of its own takes the appointment's date.
    EXPECT_TRUE(a.AusgabeTeile[3].contains(" 16.12.2026 (Mi): Jubiläum nach 0 Jahre"));
    EXPECT_TRUE(a.AusgabeTeile[3].contains(" 24.12.2026 (Do): Heiligabend in 10 Tage"));
}

TEST_F(TerminausgabeTest, HeaderStoredLineBreaksAndScreenText)
{
    setze("MsgHeader1", "Guten Morgen~Termine für {USER}:");
    termine({satz("14.12.2026", "-", "-", "Einkauf°°Brot und Milch")});
    Terminausgabe a = lauf();
    // "~" breaks the header line and {USER} becomes the configured user. The date line always
    // follows.
    EXPECT_EQ(a.AusgabeTeile[0], "Guten Morgen\r\nTermine für Erika:\r\nMontag, 14. Dezember 2026, 51. Woche\r\n");
    // "°°" breaks the message line. The continuation is indented 18 blanks, the width of "*", the
    // 10-character date, a blank, "(Mo)" and ": ".
    EXPECT_EQ(a.AusgabeTeile[2], "*14.12.2026 (Mo): Einkauf\r\n" + QString(18, ' ') + "Brot und Milch\r\n");
    // The screen text joins the header, a rule of 80 underscores, a blank line and the parts that
    // are not empty.
    EXPECT_EQ(a.Text, a.AusgabeTeile[0] + QString(80, '_') + "\r\n\r\n" + a.AusgabeTeile[2]);

    setze("MsgHeader1", "");
    a = lauf();
    EXPECT_EQ(a.AusgabeTeile[0], "Montag, 14. Dezember 2026, 51. Woche\r\n");
}

TEST_F(TerminausgabeTest, NothingDueAndCalendarDayLines)
{
    termine({satz("20.12.2026", "-", "-", "später")});
    Terminausgabe a = lauf();
    // With nothing due, part 2 holds a fixed sentence. Part 5 stays empty because no day files
    // were copied.
    EXPECT_EQ(a.AusgabeTeile[2], "Für heute liegen keine Meldungen vor.\r\n");
    EXPECT_EQ(a.AusgabeTeile[5], "");

    // A holiday counts as a shown line; Astro.dci is found whatever its case.
    kopiereDatenDatei("Feiertag.dci");
    kopiereDatenDatei("Astro.dci");
    platform::setUhrFest(QDateTime(QDate(2026, 12, 25), QTime(9, 0)));
    setze("DorvexAusBeiNix", "1");
    // The holiday line counts as one shown message, so the "nothing due" sentence is dropped and
    // "DorvexAusBeiNix" does not end the run.
    a = lauf();
    EXPECT_EQ(a.AusgabeTeile[5], "\r\n1. Weihnachtstag\r\n");
    EXPECT_EQ(a.AnzahlMeldungen, 1);
    EXPECT_EQ(a.AusgabeTeile[2], "");
    EXPECT_TRUE(a.Text.endsWith("\r\n\r\n\r\n1. Weihnachtstag\r\n"));

    platform::setUhrFest(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    // The lower-case pattern still selects the file copied as "Astro.dci".
    setze("DCIout", "astro.dci*");
    a = lauf();
    EXPECT_EQ(a.AusgabeTeile[5], "\r\nWinteranfang (21:50 MEZ)\r\n");
}

TEST_F(TerminausgabeTest, NothingShownEndsTheProgramWhenAsked)
{
    termine({});
    setze("DorvexAusBeiNix", "1");
    setze("Sound", "1");
    Terminausgabe a;
    bool gezeigt = false;
    AusgabeFenster fenster;
    fenster.textZeigen = [&](const QString&) { gezeigt = true; };
    // Even though the run ends, the text window is shown first. With nothing shown, no sound plays
    // although "Sound" is 1.
    EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a, fenster));
    EXPECT_TRUE(gezeigt);
    EXPECT_FALSE(a.TonGespielt);
    EXPECT_TRUE(klaenge->isEmpty());
}

TEST_F(TerminausgabeTest, SoundPlaysOnlyForTheExactValueOne)
{
    const QString wave = appDir() + "/Dorvex.wav";
    schreibeDatei(wave, {"RIFF"});
    setze("SoundFile", wave);
    termine({satz("14.12.2026", "-", "-", "heute")});
    for (const auto& [wert, spielt] : {std::pair{"2", false}, {"ja", false}, {"1", true}}) {
        klaenge->clear();
        setze("Sound", wert);
        const Terminausgabe a = lauf();
        // The sound step runs each time, but the wave file plays only when "Sound" is exactly "1".
        EXPECT_TRUE(a.TonGespielt);
        EXPECT_EQ(klaenge->contains("wave:" + wave), spielt) << wert;
    }
}

TEST_F(TerminausgabeTest, MessagesStartProgramsOnlyForThisStation)
{
    const QString prg = programm("sicherung");
    setze("UseMeldenAn4Out", "0");
    termine({
        satz("14.12.2026", "-", "-", "@" + prg + " /heute"),
        satz("14.12.2026", "-", "-", "@" + prg + " /fremd", "-", "-", "Hans"),
        satz("15.12.2026", "1T", "-", "@" + appDir() + "/fehlt"),
    });
    const Terminausgabe a = lauf();
    // Only the record for this station starts its program, with its one argument.
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, prg);
    EXPECT_EQ(starts[0].argumente, QStringList({"/heute"}));
    // The message for Hans is shown, never started.
    EXPECT_EQ(a.AusgabeTeile[2], "*14.12.2026 (Mo): @" + prg + " /fremd {Hans}\r\n");
    // The started message is not a shown line, so only the foreign one counts.
    EXPECT_EQ(a.AnzahlMeldungen, 1);
    // A failed start is reported as a line of its own, in the section of its date.
    EXPECT_TRUE(a.AusgabeTeile[3].startsWith(" !!! Fehler beim Starten von »" + appDir() + "/fehlt«, "));
    EXPECT_EQ(a.Startberichte, 1);
}

// What a calculation or an abbreviation makes begin with "@" is shown: only the stored
// text starts a program, so a record from elsewhere cannot smuggle one in.
TEST_F(TerminausgabeTest, OnlyAStoredAtSignStartsAProgram)
{
    const QString prg = programm("sicherung");
    // The abbreviation file is tab-separated and is read from the current folder.
    schreibeDatei(curDir() + "/Kuerzel.lst", {"start\t@" + prg + " /kuerzel"});
    termine({
        satz("14.12.2026", "-", "-", "[0;\"@" + prg + " /formel\"]"),
        satz("14.12.2026", "-", "-", "{start}"),
        satz("14.12.2026", "-", "-", "@" + prg + " /{m}"),
    });
    const Terminausgabe a = lauf();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, prg);
    // The stored "@" text has its formula expanded before the start, so "/{m}" becomes "/12". The
    // calculation and the abbreviation only add shown lines.
    EXPECT_EQ(starts[0].argumente, QStringList({"/12"}));
    // A calculation reads its format in lower case.
    EXPECT_EQ(a.AusgabeTeile[2], "*14.12.2026 (Mo): " + ("@" + prg + " /formel").toLower() + "\r\n"
                                 + "*14.12.2026 (Mo): @" + prg + " /kuerzel\r\n");
    EXPECT_EQ(a.AnzahlMeldungen, 2);
}

TEST_F(TerminausgabeTest, FailedStartReportKeepsTheProgramOpen)
{
    setze("DorvexAusBeiNix", "1");
    termine({satz("14.12.2026", "-", "-", "@" + appDir() + "/fehlt")});
    // `lauf` returns normally, so the failure report keeps the run going although
    // "DorvexAusBeiNix" is set and nothing counted.
    const Terminausgabe a = lauf();
    EXPECT_EQ(a.AnzahlMeldungen, 0);
    EXPECT_TRUE(a.AusgabeTeile[2].startsWith("Für heute liegen keine Meldungen vor.\r\n !!! Fehler beim Starten"));
}

// A missing file ends the run with its message; where this station found the file in
// the folder before, the message says that the disk or share may not be there, as the
// refusal of the load, and asks after no other working folder, which would split the data.
TEST_F(TerminausgabeTest, MissingFileEndsWithItsMessage)
{
    // "TermineGefundenIn" decides the text, icon and sound. Empty gives the critical box, and the
    // data folder gives the exclamation box. SetUp writes no record file, so each case finds it
    // missing.
    struct Fall {
        const char* name;
        QString gefunden;  // where the station last found the file
        QString text;
        int stil;
        QString klang;
    } const faelle[] = {
        {"never found there", "",
         "Die Termindatei »" + dataDir() + "/Dorvex.DzD« kann nicht gefunden werden.\r\rIst das Arbeitsverzeichnis "
         "richtig eingestellt?\r\rBeende jetzt die Terminausgabe.",
         platform::vbCritical, "piep:16"},
        {"found there before", dataDir(),
         "Die Termine wurden nicht geladen.\r\n\r\nIm Daten-Ordner »" + dataDir()
             + "« liegt weder die Termindatei noch ihre Sicherungskopie, obwohl diese Station die Termindatei dort "
               "zuletzt gefunden hat. Vermutlich ist der Datenträger oder die Netzfreigabe mit den Terminen nicht "
               "eingehängt. Hängen Sie den Datenträger ein oder lassen Sie die Freigabe vom Verwalter des Rechners "
               "verbinden.\r\n\r\nBeende jetzt die Terminausgabe.",
         platform::vbExclamation, "piep:48"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        setze("TermineGefundenIn", f.gefunden);
        // The boxes and sounds are cleared for each case, so index 0 always belongs to this case.
        dialoge->leeren();
        klaenge->clear();
        Terminausgabe a;
        EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a));
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, keine Termine gefunden");
        EXPECT_EQ(dialoge->gezeigt[0].text, f.text);
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKOnly | f.stil);
        EXPECT_EQ(klaenge->value(0), f.klang);
    }
}

// A file in a mount point that fstab names, with nothing mounted there, is what lay there
// before the disk: the run ends with the refusal and shows none of its records.
TEST_F(TerminausgabeTest, AFileInAnEmptyMountPointEndsTheRun)
{
    termine({satz("14.12.2026", "-", "-", "unter dem Einhängepunkt")});
    const QString wurzel = root() + "/wurzel";
    // A fake fstab names the data folder as a mount point, while the fake mountinfo lists only
    // "/". The code under test is pointed at these files through "DORVEX_SYSTEMWURZEL".
    for (const auto& [name, inhalt] :
         {std::pair{"/etc/fstab", "//nas/termine " + QFile::encodeName(dataDir()) + " cifs noauto 0 0\n"},
          std::pair{"/proc/self/mountinfo", QByteArray("27 1 0:30 / / rw - ext4 /dev/sda1 rw\n")}}) {
        QDir().mkpath(QFileInfo(wurzel + name).path());
        QFile datei(wurzel + name);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(inhalt);
    }
    umgebung.setzen("DORVEX_SYSTEMWURZEL", QFile::encodeName(wurzel));
    Terminausgabe a;
    EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a));
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, keine Termine gefunden");
    EXPECT_EQ(dialoge->gezeigt[0].text,
              "Die Termine wurden nicht geladen.\r\n\r\nDer Daten-Ordner »" + dataDir()
                  + "« liegt unter dem Einhängepunkt »" + dataDir()
                  + "«, den /etc/fstab nennt, und dort ist nichts eingehängt. Hängen Sie den Datenträger ein oder "
                    "lassen Sie die Freigabe vom Verwalter des Rechners verbinden.\r\n\r\nBeende jetzt die "
                    "Terminausgabe.");
    // The file that exists under the empty mount point is refused before any record is read.
    EXPECT_EQ(a.AnzahlMeldungen, 0);
    EXPECT_TRUE(a.ListeTermine.isEmpty());
}

TEST_F(TerminausgabeTest, ForeignFileEndsWithItsMessage)
{
    QFile f(dataDir() + "/Dorvex.DzD");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes do not form a record file. The run ends with its own title and starts nothing.
    f.write("\x1f\x8b\x08\0\0\0\0\0\r\n\xe3\x02\0 Bild\r\nnoch eine Zeile\r\n");
    f.close();
    Terminausgabe a;
    EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a));
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, keine Termindatei");
    EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Die Datei »" + dataDir() + "/Dorvex.DzD« ist keine Termindatei"));
    EXPECT_TRUE(dialoge->gezeigt[0].text.endsWith("\r\rBeende jetzt die Terminausgabe."));
    EXPECT_TRUE(starts.isEmpty());
}

// A link of another user in the file's place is not followed: the output ends after one box
// that says why, as a refusal, as it does for a missing file; an unread file is no old version.
TEST_F(TerminausgabeTest, ARefusedFileEndsTheOutputWithOneRefusal)
{
    // The link target is a valid record file. Only the link is handed to another owner and group
    // through `lchown`.
    schreibeDatei(root() + "/anderswo.DzD", {"..Kalvomir 99.090388", satz("14.12.2026", "-", "-", "dort")});
    QFile::remove(dataDir() + "/Dorvex.DzD");
    ASSERT_TRUE(QFile::link(root() + "/anderswo.DzD", dataDir() + "/Dorvex.DzD"));
    ASSERT_EQ(::lchown(QFile::encodeName(dataDir() + "/Dorvex.DzD").constData(), 47990, 47990), 0);
    Terminausgabe a;
    EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a));
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join("|").toStdString();
    // The refusal names the link's owner number taken from `lchown`.
    EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Die Termine wurden nicht geladen.\r\n\r\n»" + dataDir()
                                                     + "/Dorvex.DzD« ist eine Verknüpfung von »47990«"))
        << dialoge->gezeigt[0].text.toStdString();
    EXPECT_TRUE(dialoge->gezeigt[0].text.endsWith("\r\n\r\nBeende jetzt die Terminausgabe."))
        << dialoge->gezeigt[0].text.toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, keine Termine gefunden");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(TerminausgabeTest, OlderFileVersionAsksToStartTheMainProgram)
{
    const struct {
        QString kopf;
        QString zeile;
        int antwort;
        QString titel;
        bool start;
    } faelle[] = {
        {"..Kalvomir 3.61", "14.12.2026 14.12.2026 14.12.2026", platform::vbYes, "Dorvex 0,04", true},
        {"", satz("14.12.2026", "-", "-", "alt"), platform::vbNo, "Dorvex 0,00", false},
    };
    for (const auto& fall : faelle) {
        schreibeDatei(dataDir() + "/Dorvex.DzD", {fall.kopf, fall.zeile});
        dialoge->gezeigt.clear();
        starts.clear();
        dialoge->knopf(fall.antwort);
        Terminausgabe a;
        EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a));
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].titel, fall.titel);
        EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Oh, die Termine stammen aus einer alten DOS-Version."));
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbYesNo | platform::vbExclamation);
        ASSERT_EQ(starts.size(), fall.start ? 1 : 0);
        if (fall.start) {
            EXPECT_EQ(starts[0].programm, appDir() + "/kalvomir");
        }
    }
    // "99.09.0388" is the current version too.
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.09.0388", satz("14.12.2026", "-", "-", "neu")});
    EXPECT_EQ(lauf().AnzahlMeldungen, 1);
}

// An emptied file (an editor's empty buffer, a tool that cut it) is no version of the
// appointments: neither a fault nor an old version, but one box that says so, as for a
// missing file.
TEST_F(TerminausgabeTest, AnEmptiedFileIsToldAsNoAppointments)
{
    // A file with no bytes, a single line break, or only blanks and line breaks is each reported
    // as empty.
    for (const QByteArray leer : {"", "\r\n", " \r\n\r\n"}) {
        dialoge->leeren();
        schreibeBytes(dataDir() + "/Dorvex.DzD", leer);
        Terminausgabe a;
        EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a));
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, keine Termine gefunden");
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("ist leer")) << dialoge->gezeigt[0].text.toStdString();
    }
}

TEST_F(TerminausgabeTest, CancelledFailureAbandonsTheRun)
{
    // A date at the end of the calendar cannot take its reminder window.
    termine({satz("31.12.9999", "-", "1J", "zu spät"), satz("14.12.2026", "-", "-", "heute")});
    setze("Sound", "1");
    dialoge->knopf(platform::vbCancel);
    Terminausgabe a;
    int gezeigt = 0;
    AusgabeFenster fenster;
    fenster.textZeigen = [&](const QString&) { ++gezeigt; };
    fenster.zeigen = [&] { ++gezeigt; };
    // Cancel abandons the run: neither the text nor the window is shown and no sound plays.
    MeldungenAusgeben(a, fenster);
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(gezeigt, 0);
    EXPECT_FALSE(a.TonGespielt);

    // Continuing goes on with the step after the failing one.
    dialoge->knopf(platform::vbNo);
    // The same state is passed again. With No, the run continues after the failing step, showing
    // both the text and the window and playing the sound.
    MeldungenAusgeben(a, fenster);
    EXPECT_EQ(gezeigt, 2);
    EXPECT_TRUE(a.TonGespielt);
    EXPECT_EQ(a.AusgabeTeile[2], "*14.12.2026 (Mo): heute\r\n");
}

TEST_F(TerminausgabeTest, ExportSettingMayEndTheProgram)
{
    QDir().mkpath(appDir() + "/Ausgabe");
    kopiereDatenDatei("Ausgabe/Vorlage.htm");
    // "Aktiviert=1" writes the page from the template, and "ZeigeDorvex=0" ends the program
    // afterwards.
    schreibeDatei(appDir() + "/Ausgabe/Ausgabe.ini", {"[Allgemein]", "Aktiviert=1", "ZeigeDorvex=0"});
    termine({satz("14.12.2026", "-", "-", "Tom & Jerry <heute>")});
    Terminausgabe a;
    EXPECT_PROGRAMM_ENDE(MeldungenAusgeben(a));
    const QString seite = platform::dateiTextLesen(appDir() + "/Ausgabe/Ausgabe.htm");
    // Blanks become non-breaking spaces, and "&", "<" and ">" are escaped in the page.
    EXPECT_TRUE(seite.contains("Tom&nbsp;&amp;&nbsp;Jerry&nbsp;&lt;heute&gt;"));
}
