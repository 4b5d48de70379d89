/*
 * Tests how Terminsuche loads and scans appointment files written into the test's data folder.
 * OnlineTermineLaden reads the file into ListeTermine, rolls cyclic records forward and appends
 * expired ones to the archive. TagesTermineSuchen then builds ListeHeute for bezDatum from what
 * that load left, so every scan needs a load first. The cases cover the time code taken from a
 * message's first characters, the version gate of the header line, and files that are empty,
 * missing, unmounted or linked. They also cover scan days that are no date. Every box is read back
 * from the recording dialog helper, which SetUp empties.
 */
#include "companions/tessubar/Terminsuche.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "store/DatenPfade.h"
#include "store/TerminSatz.h"
#include "tests/support/Dateisysteme.h"
#include "tests/support/EinhaengungPruefen.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <unistd.h>

using namespace tessubar;

namespace {

// A record from its entry fields; the date "dd.mm.yyyy".
QString satz(const QString& datum, const QString& von, const QString& bis, const QString& zyklus, const QString& meldung)
{
    // The fields in order are: the date, von, bis, a fixed "-", zyklus, the group "Alle" and the
    // message, joined by store::TerminSatzBilden.
    return store::TerminSatzBilden({datum, von, bis, "-", zyklus, "Alle", meldung});
}

}  // namespace

class TerminsucheTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // DatenPfadeSetzen takes the data folder from the settings, so it runs after the base
        // SetUp. The unmount test changes DirData and calls it again.
        store::DatenPfadeSetzen();
        // Each test starts with no recorded boxes, so the counts of gezeigt see only the test's
        // own.
        dialoge->leeren();
    }
    QString termine() const { return dataDir() + "/Dorvex.DzD"; }
    QString archiv() const { return dataDir() + "/Dorvex.Old"; }
    // kopf defaults to a header whose version loads; VersionGateOfTheHeader passes other headers
    // here.
    void schreibeTermine(const QStringList& saetze, const QString& kopf = "..Kalvomir 99.090388")
    {
        schreibeDatei(termine(), QStringList{kopf} + saetze);
    }
    // Loads and scans today (Monday 14.12.2026).
    void ladenUndSuchen(Terminsuche& s, bool nurAmTermin)
    {
        s.nurAmTermin = nurAmTermin;
        s.bezDatum = "14.12.2026";
        // The scan works on the ListeTermine that this load fills, so the two calls must come in
        // this order.
        s.OnlineTermineLaden();
        s.TagesTermineSuchen();
    }
};

TEST_F(TerminsucheTest, TimeCodesOfTheFirstFiveCharacters)
{
    // Each pair is a message and its expected four-character code. For hh:mm or hh.mm the minutes
    // become hundredths of an hour, cut down: 09:30 gives 0950, 14.20 gives 1433, 00:05 gives 0008
    // and 23:59 gives 2398. "----" means no time, as for 24:00, 9:30 or Besprechung.
    const std::pair<QString, QString> faelle[] = {
        {"09:30 Zahnarzt", "0950"}, {"14.20 Uhr Sitzung", "1433"}, {"1430 Termin", "1450"},
        {"00:05 Start", "0008"},    {"23:59", "2398"},             {"24:00", "----"},
        {"9:30 Zahnarzt", "----"},  {"Am 12.5. Feier", "1200"},    {"Besprechung", "----"},
        {"", "----"},               {"99:99 zu spät", "----"},     {"8", "----"},
        {"1", "1000"},              {"07:3", "0750"},
    };
    for (const auto& [text, code] : faelle) {
        // A copy is passed, so the second check can show that UhrzeitCode leaves its text as it
        // was.
        QString kopie = text;
        EXPECT_EQ(UhrzeitCode(kopie), code) << text.toStdString();
        EXPECT_EQ(kopie, text);
    }
}

TEST_F(TerminsucheTest, ScanOfAFixtureFile)
{
    // There are eleven records: two for today, one for tomorrow with von "1T", a program start, a
    // separator and one without a time. Then come one that expired yesterday, a weekly counter
    // record, a cycle "12" with no unit, a line with a broken date, and one from 10.12 with bis
    // "5T" and blanks around the message.
    schreibeTermine({
        satz("14.12.2026", "-", "-", "-", "10:00 Besprechung"),
        satz("14.12.2026", "-", "-", "-", "08:15 Arzt"),
        satz("15.12.2026", "1T", "-", "-", "09:00 Zahnarzt morgen"),
        satz("14.12.2026", "-", "-", "-", "@09:00 programm.exe"),
        satz("14.12.2026", "-", "-", "-", "11:00 ------- Trenner"),
        satz("14.12.2026", "-", "-", "-", "Ohne Uhrzeit"),
        satz("13.12.2026", "-", "-", "-", "12:00 Gestern abgelaufen"),
        satz("04.12.2026", "-", "-", "1W", "{ZyklusZähler:3}. Turnen"),
        satz("01.12.2026", "-", "-", "12", "13:00 Zyklus ohne Einheit"),
        "2026xx14-   -   -         -   Alle   16:00 Kaputtes Datum",
        satz("10.12.2026", "-", "5T", "-", "  17:30 Nachlauf  "),
    });

    Terminsuche s;
    ladenUndSuchen(s, false);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    // Nine of the eleven stay. The expired record and the cycle without a unit go to the archive;
    // the broken-date line is kept as it stands.
    EXPECT_EQ(s.ListeTermine.size(), 9);
    // The weekly record of 04.12 is rolled forward to 18.12.2026, and its {ZyklusZähler} goes from
    // 3 to 4.
    EXPECT_TRUE(s.ListeTermine.contains(satz("18.12.2026", "-", "-", "1W", "{ZyklusZähler:4}. Turnen")));
    EXPECT_TRUE(s.ListeTermine.contains("2026xx14-   -   -         -   Alle   16:00 Kaputtes Datum"));
    // Archive lines hold only the date and the message, in the order the records stood in the
    // file.
    EXPECT_EQ(leseDatei(archiv()), QStringList({"13.12.2026 12:00 Gestern abgelaufen", "01.12.2026 13:00 Zyklus ohne Einheit"}));
    // Lines are sorted by the time code in front. "*" marks today's date and ":" a record shown
    // through its von or bis span (tomorrow's with 1T, 10.12 with 5T). The blanks around "17:30
    // Nachlauf" are gone, and the other records are not listed.
    EXPECT_EQ(s.ListeHeute, QStringList({
                                "0825 14.12.2026 (Mo)* 08:15 Arzt",
                                "0900 15.12.2026 (Di): 09:00 Zahnarzt morgen",
                                "1000 14.12.2026 (Mo)* 10:00 Besprechung",
                                "1750 10.12.2026 (Do): 17:30 Nachlauf",
                            }));

    // Only on the appointment's own date: tomorrow's and the trailing one drop out.
    ladenUndSuchen(s, true);
    EXPECT_EQ(s.ListeHeute, QStringList({"0825 14.12.2026 (Mo)* 08:15 Arzt", "1000 14.12.2026 (Mo)* 10:00 Besprechung"}));
    // The reload did not append the archive lines a second time.
    EXPECT_EQ(leseDatei(archiv()).size(), 2);
    // The resident reminder never writes the appointment file.
    EXPECT_EQ(leseDatei(termine()).size(), 12);
}

TEST_F(TerminsucheTest, VersionGateOfTheHeader)
{
    const QString eintrag = satz("14.12.2026", "-", "-", "-", "10:00 Besprechung");
    // Each header comes with the number of records it should load without any box. The current
    // form with and without dots, 4.00 and a header without a version all load; 3.80 and 0.50 load
    // nothing yet say nothing.
    struct Fall {
        QString kopf;
        int geladen;
    } const faelle[] = {
        {"..Kalvomir 99.090388", 1}, {"..Kalvomir 99.09.0388", 1}, {"..Kalvomir 4.00.0000", 1},
        {"..Kalvomir 3.80.0000", 0}, {"Termine ohne Version", 1},  {"..Kalvomir 0.50", 0},
    };
    for (const auto& fall : faelle) {
        schreibeTermine({eintrag}, fall.kopf);
        Terminsuche s;
        s.OnlineTermineLaden();
        EXPECT_EQ(s.ListeTermine.size(), fall.geladen) << fall.kopf.toStdString();
        EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << fall.kopf.toStdString();
    }

    // Each of these headers ends the program after one exclamation box and a beep recorded as
    // "piep:48". The box list is cleared before the next case.
    for (const QString kopf : {"..Kalvomir 3.49.0000", "..Kalvomir 3.61.0000", "..Kalvomir 1.00"}) {
        schreibeTermine({eintrag}, kopf);
        Terminsuche s;
        EXPECT_PROGRAMM_ENDE(s.OnlineTermineLaden());
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << kopf.toStdString();
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Alte Termine");
        EXPECT_EQ(dialoge->gezeigt[0].text,
                  "Die Termine stammen von einer älteren Version. Bitte zuerst das Programm Kalvomir starten.");
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation);
        EXPECT_TRUE(klaenge->contains("piep:48"));
        dialoge->leeren();
    }
}

// A file of nothing but its header loads nothing and says nothing. An emptied file (an
// editor's empty buffer, a tool that cut it) is no version: the records read before stay,
// and it is told once, in a notice that keeps no reminder waiting. A missing file is a fault.
TEST_F(TerminsucheTest, EmptyAndMissingFilesReportOnceAndLoadNothing)
{
    // The file holds only the header. The load also empties Liste, which held "alt".
    schreibeTermine({});
    Terminsuche s;
    s.Liste = {"alt"};
    s.OnlineTermineLaden();
    EXPECT_TRUE(s.ListeTermine.isEmpty());
    EXPECT_TRUE(s.Liste.isEmpty());
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    const QStringList termine = {satz("14.12.2026", "-", "-", "-", "10:00 Arzt")};
    // An empty file and a lone CRLF both count as emptied. The record read before stays, and one
    // notice says "ist leer".
    for (const QByteArray leer : {"", "\r\n"}) {
        schreibeTermine(termine);
        s.OnlineTermineLaden();
        ASSERT_EQ(s.ListeTermine, termine);
        schreibeBytes(this->termine(), leer);
        // Two loads show that the notice is not repeated for the same emptied file.
        for (int i = 0; i < 2; ++i)
            s.OnlineTermineLaden();
        EXPECT_EQ(s.ListeTermine, termine);
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].art, platform::DialogAnfrage::Hinweis);
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("ist leer")) << dialoge->gezeigt[0].text.toStdString();
        dialoge->leeren();
    }

    ASSERT_TRUE(QFile::remove(this->termine()));
    // With the file gone, No is chosen as the answer to the box the load will show. ListeTermine
    // ends empty and the box carries "53".
    dialoge->knopf(platform::vbNo);
    s.OnlineTermineLaden();
    EXPECT_TRUE(s.ListeTermine.isEmpty());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler beim Laden der Termine aufgetreten."));
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("53")) << dialoge->gezeigt[0].text.toStdString();
}

// The disk of the data folder is unmounted under the resident reminder: its next load says
// in one box that the disk or share may not be there, no report of a fault, and writes
// nothing into the folder left behind. The loads after it say nothing more until the disk
// is back.
TEST_F(TerminsucheTest, ADiskUnmountedUnderTheReminderIsToldAtItsNextLoad)
{
    const QString punkt = root() + "/platte";
    // A tmpfs mounted at punkt serves as the data disk. Holding it in an optional lets the test
    // unmount it with reset and mount it again with emplace.
    std::optional<Einhaengung> platte(std::in_place, Dateisystem::Tmpfs, punkt);
    EINHAENGUNG_PRUEFEN(*platte);
    // DirData points the data folder to the mount, and DatenPfadeSetzen below picks it up.
    library::IniSchreiben("", "Dorvex", "DirData", punkt);
    schreibeDatei(punkt + "/Dorvex.DzD", {"..Kalvomir 99.090388", satz("14.12.2026", "-", "-", "1W", "Montags")});
    store::DatenPfadeSetzen();
    Terminsuche s;
    s.OnlineTermineLaden();
    ASSERT_EQ(s.ListeTermine.size(), 1);
    // Unmounting leaves the directory punkt behind, with no file in it.
    platte.reset();

    // The next load clears ListeTermine and explains in one box that the disk or share is probably
    // not mounted.
    s.OnlineTermineLaden();
    EXPECT_TRUE(s.ListeTermine.isEmpty());
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Termine laden");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
    EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith(
        "Die Termine wurden nicht geladen.\r\n\r\nDie Termindatei ist nicht mehr da, und der Ordner »" + punkt
        + "«, in dem die Termindatei lag, liegt nicht mehr auf demselben Datenträger. Vermutlich ist der Datenträger "
          "oder die Netzfreigabe mit den Terminen nicht eingehängt."))
        << dialoge->gezeigt[0].text.toStdString();
    // A second load adds no box, and the folder left behind stays empty, so the load created
    // nothing there.
    s.OnlineTermineLaden();
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(QDir(punkt).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());

    // After remounting and writing a new file, the load succeeds without a box. Unmounting again
    // brings a second box, so a successful load lets the next unmount be told again.
    platte.emplace(Dateisystem::Tmpfs, punkt);
    ASSERT_TRUE(platte->eingehaengt());
    schreibeDatei(punkt + "/Dorvex.DzD", {"..Kalvomir 99.090388", satz("14.12.2026", "-", "-", "1W", "Montags")});
    s.OnlineTermineLaden();
    EXPECT_EQ(s.ListeTermine.size(), 1);
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
    platte.reset();
    s.OnlineTermineLaden();
    EXPECT_EQ(dialoge->gezeigt.size(), 2);
}

// A link of another user in the file's place is not followed: one box says that the
// appointments were not loaded and why, as a refusal, not as a fault of the program.
TEST_F(TerminsucheTest, ARefusedFileIsToldAsARefusalThatLoadedNothing)
{
    // The real file lies outside the data folder; the link made in termine()'s place points to it.
    schreibeDatei(root() + "/anderswo.DzD", {"..Kalvomir 99.090388", satz("14.12.2026", "-", "-", "-", "dort")});
    // This clears the place for the link whether or not a file stood there.
    ASSERT_TRUE(QFile::remove(termine()) || !QFile::exists(termine()));
    ASSERT_TRUE(QFile::link(root() + "/anderswo.DzD", termine()));
    // lchown changes the owner of the link itself, not of its target, to the id 47990 that the
    // refusal names.
    ASSERT_EQ(::lchown(QFile::encodeName(termine()).constData(), 47990, 47990), 0);
    Terminsuche s;
    s.OnlineTermineLaden();
    // Nothing is loaded. The box is an OK-only exclamation, not the fault box of the missing-file
    // case.
    EXPECT_TRUE(s.ListeTermine.isEmpty());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Die Termine wurden nicht geladen.\r\n\r\n»" + termine()
                                                     + "« ist eine Verknüpfung von »47990«"))
        << dialoge->gezeigt[0].text.toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKOnly | platform::vbExclamation);
}

TEST_F(TerminsucheTest, AFailingRollForwardIsReportedAndLeavesTheLaterRecords)
{
    // The counter lacks its closing brace, so rolling this weekly record forward fails.
    const QString kaputt = satz("01.12.2026", "-", "-", "1W", "Zähler {zykluszähler:3 ohne Klammer");
    const QString spaeter = satz("02.12.2026", "-", "-", "1W", "Später");
    schreibeTermine({satz("03.12.2026", "-", "-", "1W", "Vorher"), kaputt, spaeter});
    dialoge->knopf(platform::vbNo);
    Terminsuche s;
    s.OnlineTermineLaden();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Laden der Termine"));
    // The record before the broken one is rolled from 03.12 to 17.12. The broken record and the
    // one after it stay as they were once the fault box is answered.
    EXPECT_EQ(s.ListeTermine, QStringList({satz("17.12.2026", "-", "-", "1W", "Vorher"), kaputt, spaeter}));
}

TEST_F(TerminsucheTest, AScanDayThatIsNoDateIsToldAndChangesNothing)
{
    schreibeTermine({satz("14.12.2026", "-", "-", "-", "10:00 Besprechung")});
    Terminsuche s;
    ladenUndSuchen(s, true);
    ASSERT_EQ(s.ListeHeute.size(), 1);
    // 31 April does not exist. The scan shows one box and keeps the ListeHeute of the last good
    // scan.
    s.bezDatum = "31.04.2026";
    s.TagesTermineSuchen();
    EXPECT_EQ(s.ListeHeute.size(), 1);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Terminsuche");
    EXPECT_EQ(dialoge->gezeigt[0].text, "»31.04.2026« ist kein gültiges Datum.");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation);
}

TEST_F(TerminsucheTest, AnotherScanDayListsItsOwnAppointments)
{
    schreibeTermine({satz("14.12.2026", "-", "-", "-", "10:00 Heute"), satz("16.12.2026", "-", "-", "-", "07:00 Übermorgen")});
    Terminsuche s;
    s.OnlineTermineLaden();
    s.bezDatum = "16.12.2026";
    // Scanning 16.12 lists that day's record, marked ":" rather than "*", and leaves out the 14.12
    // record.
    s.TagesTermineSuchen();
    EXPECT_EQ(s.ListeHeute, QStringList({"0700 16.12.2026 (Mi): 07:00 Übermorgen"}));
}
