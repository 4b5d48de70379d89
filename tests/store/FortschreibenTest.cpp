/*
 * Tests ZyklenFortschreiben, which walks a list of appointment records: an eight-digit date key,
 * fixed columns, and the message from column 37. It moves recurring records forward until their
 * window reaches today, removes expired one-time records, raises the cycle counter written in a
 * message and sorts the list. The Fortschreibung presets Hauptprogramm, Erinnerung and
 * Ausgabeprogramm choose which of these happen and whether removed records get a line in the
 * Dorvex.Old archive; nurLesen and heute adjust a preset. The tests delete the archive before
 * runs, so its presence shows whether that run wrote it.
 */
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/Archiv.h"
#include "store/DatenPfade.h"
#include "store/DatumIntervall.h"
#include "store/Fortschreiben.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

#include <QFile>
#include <QRandomGenerator>

using namespace store;

namespace {

// A record from its columns (date key, melden bis, cycle, message).
QString satz(const QString& schluessel, const QString& bis, const QString& zyklus, const QString& meldung)
{
    // Turns the yyyymmdd key into the dd.mm.yyyy date that TerminSatzBilden takes; for example,
    // "20261213" gives "13.12.2026".
    return TerminSatzBilden({schluessel.mid(6, 2) + "." + schluessel.mid(4, 2) + "." + schluessel.left(4), "-", bis,
                             "-", zyklus, "Alle", meldung});
}

}  // namespace

class FortschreibenTest : public DorvexTest {
protected:
    // Sets the data paths after the base setup, so that the archive a run writes is found at
    // archiv(), and empties the base's dialoge before each test.
    void SetUp() override
    {
        DorvexTest::SetUp();
        DatenPfadeSetzen();
        dialoge->leeren();
    }
    QString archiv() const { return dataDir() + "/Dorvex.Old"; }
};

TEST_F(FortschreibenTest, MainProgramRollsArchivesAndSorts)
{
    // Today is Monday 14.12.2026.
    struct Fall {
        QString vorher;
        QString nachher;  // empty: archived
    } const faelle[] = {
        {satz("20261213", "-", "-", "gestern"), ""},
        {satz("20261214", "-", "-", "heute"), satz("20261214", "-", "-", "heute")},
        {satz("20261211", "5T", "-", "mit Nachlauf"), satz("20261211", "5T", "-", "mit Nachlauf")},
        {satz("20261123", "-", "1W", "Woche {zykluszähler:9}"),
         satz("20261214", "-", "1W", "Woche {ZyklusZähler:10}")},
        {satz("20260131", "-", "1M", "Monatsende"), satz("20261228", "-", "1M", "Monatsende")},
        {satz("20240229", "-", "1J", "Schalttag"), satz("20270228", "-", "1J", "Schalttag")},
        {satz("20251214", "-", "1T", "täglich"), satz("20261214", "-", "1T", "täglich")},
        {satz("20261210", "2T", "1T", "mit zwei Tagen"), satz("20261212", "2T", "1T", "mit zwei Tagen")},
        {satz("20261201", "-", "12", "Zyklus ohne Einheit"), ""},
        {"20261202-   -   -             Alle   leerer Zyklus", ""},
        // A cycle that does not move the date forward leaves the record alone.
        {satz("20261203", "-", "0W", "null Wochen"), satz("20261203", "-", "0W", "null Wochen")},
        {satz("20261203", "-", "W", "ohne Zahl"), satz("20261203", "-", "W", "ohne Zahl")},
        {satz("20261203", "-", "-2T", "rückwärts"), satz("20261203", "-", "-2T", "rückwärts")},
        {satz("20261130", "-", "1Q", "{ZYKLUSZÄHLER:3} {zykluszähler:3}"),
         satz("20270228", "-", "1Q", "{ZyklusZähler:4} {ZyklusZähler:4}")},
        {satz("20261130", "-", "2W", "{zykluszähler:}"), satz("20261214", "-", "2W", "{ZyklusZähler:1}")},
        // The counter counts only when it stands in the message.
        {"20261201-   -   -         1W  {zykluszähler:5} x", "20261215-   -   -         1W  {zykluszähler:5} x"},
        // No date: kept unchanged, neither rolled nor archived.
        {"20261331-   -   -         -   Alle   kein Datum", "20261331-   -   -         -   Alle   kein Datum"},
    };
    // Each record first runs alone to pin its outcome. With "bis" 2T and cycle 1T, 10.12 has its
    // window end on 12.12, then on 13.12 after one step and on 14.12 after two; 14.12 is today, so
    // the record lands on 12.12. The weekly record from 23.11 steps three times to reach 14.12,
    // yet its counter rises only once, from 9 to 10.
    for (const Fall& f : faelle) {
        QFile::remove(archiv());
        QStringList liste{f.vorher};
        const FortschreibErgebnis e = ZyklenFortschreiben(liste, Fortschreibung::Hauptprogramm());
        if (f.nachher.isEmpty()) {
            EXPECT_TRUE(liste.isEmpty()) << f.vorher.toStdString();
            // An archived record leaves exactly one line, the one ArchivZeile makes from it, and
            // the run counts it in entfernt.
            EXPECT_EQ(leseDatei(archiv()), QStringList{ArchivZeile(f.vorher)});
            EXPECT_EQ(e.entfernt, 1);
        } else {
            EXPECT_EQ(liste, QStringList{f.nachher}) << f.vorher.toStdString();
            EXPECT_FALSE(QFile::exists(archiv())) << f.vorher.toStdString();
        }
    }

    QStringList liste;
    for (const Fall& f : faelle)
        liste.append(f.vorher);
    QFile::remove(archiv());
    // All records now go through one run. entfernt counts the three archived records (gestern, the
    // cycle without a unit, the empty cycle), and fortgeschrieben counts the eight records whose
    // date moved. The record with month 13 is reported in ungueltig but stays in the list.
    const FortschreibErgebnis e = ZyklenFortschreiben(liste, Fortschreibung::Hauptprogramm());
    EXPECT_EQ(e.entfernt, 3);
    EXPECT_EQ(e.fortgeschrieben, 8);
    EXPECT_EQ(e.ungueltig, QStringList{faelle[16].vorher});
    EXPECT_EQ(leseDatei(archiv()).size(), 3);
    QStringList erwartet;
    for (const Fall& f : faelle) {
        if (!f.nachher.isEmpty())
            erwartet.append(f.nachher);
    }
    // The expected order sorts by the date key and then by the message, which starts at column 37;
    // stable_sort keeps records with equal keys in their input order.
    std::stable_sort(erwartet.begin(), erwartet.end(), [](const QString& a, const QString& b) {
        return a.left(8) + a.mid(37) < b.left(8) + b.mid(37);
    });
    EXPECT_EQ(liste, erwartet);
}

// ZyklusZaehlerErhoehen reads the number behind the colon, adds one and writes the counter back as
// "ZyklusZähler". A blank before the number is allowed, a value that is not a number counts as
// zero, "1.5" comes back as "2,5", and a missing closing brace throws.
TEST(ZyklusZaehlerTest, NumberBehindTheColonPlusOne)
{
    // The head is exactly 37 characters long, so the counter text stands in the message column.
    const QString kopf = "20261214-   -   -         1W  Alle   ";
    const struct {
        const char* vorher;
        const char* nachher;
    } faelle[] = {
        {"x {zykluszähler:9} y", "x {ZyklusZähler:10} y"},
        {"{ZyklusZähler: 9}", "{ZyklusZähler:10}"},
        {"{zykluszähler:12345}", "{ZyklusZähler:1235}"},
        {"{zykluszähler:1.5}", "{ZyklusZähler:2,5}"},
        {"{zykluszähler:-3}", "{ZyklusZähler:-2}"},
        {"{zykluszähler:abc}", "{ZyklusZähler:1}"},
        {"{zykluszähler:7} und {ZYKLUSZÄHLER:7}", "{ZyklusZähler:8} und {ZyklusZähler:8}"},
        {"{zykluszähler:7} und {zykluszähler:2}", "{ZyklusZähler:8} und {zykluszähler:2}"},
        {"ohne Zähler", "ohne Zähler"},
    };
    // Only the first counter is raised. A later counter changes with it only when it carries the
    // same text in any case, as the "7 und 7" and "7 und 2" cases show.
    for (const auto& f : faelle)
        EXPECT_EQ(ZyklusZaehlerErhoehen(kopf + f.vorher), kopf + f.nachher) << f.vorher;
    EXPECT_THROW(ZyklusZaehlerErhoehen(kopf + "{zykluszähler:3"), platform::LaufzeitFehler);
}

// Records are handled in list order. The one-time record is archived, and the second record rolls
// from 30.11 to 14.12 with its counter going from 1 to 2. The third record's unclosed counter then
// throws error 5, so the third and fourth records stay as they were and the list keeps its order.
TEST_F(FortschreibenTest, FailureEndsThePassAndKeepsWhatWasDone)
{
    QStringList liste{
        satz("20261201", "-", "-", "einmalig"),
        satz("20261130", "-", "1W", "{zykluszähler:1}"),
        satz("20261130", "-", "1W", "{zykluszähler:1 ohne Klammer"),
        satz("20261130", "-", "1W", "danach"),
    };
    const QStringList vorher = liste;
    try {
        ZyklenFortschreiben(liste, Fortschreibung::Hauptprogramm());
        FAIL() << "no failure";
    } catch (const platform::LaufzeitFehler& f) {
        EXPECT_EQ(f.nummer(), 5);
    }
    // The one-time record left the list after its archive line was written.
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.12.2026 einmalig"});
    EXPECT_EQ(liste, (QStringList{satz("20261214", "-", "1W", "{ZyklusZähler:2}"), vorher[2], vorher[3]}));

    // A record whose archive line cannot be written stays in the list.
    QFile::remove(archiv());
    liste = QStringList{vorher[0], vorher[1]};
    // Write error 61 is injected only for the archive path. Clearing the hook afterwards lets the
    // later writes in this test go through.
    platform::setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Old") ? 61 : 0; });
    EXPECT_THROW(ZyklenFortschreiben(liste, Fortschreibung::Hauptprogramm()), platform::LaufzeitFehler);
    platform::setSchreibFehler({});
    // The weekly record is still rolled, while the one-time record stays in the list because its
    // archive line was not written.
    EXPECT_EQ(liste, (QStringList{vorher[0], satz("20261214", "-", "1W", "{ZyklusZähler:2}")}));
    EXPECT_FALSE(QFile::exists(archiv()));

    // The output program passes over such a record and goes on.
    QFile::remove(archiv());
    liste = vorher;
    // This record, dated 31.12.9999 with "bis" 1M, is expected to stay as it is while the run goes
    // on.
    liste.append("99991231-   1M  -         -   Alle   zu weit");
    const FortschreibErgebnis e = ZyklenFortschreiben(liste, Fortschreibung::Ausgabeprogramm());
    // The three weekly records moved. The one-time record is dropped without an archive line, and
    // no counter is raised, so the unclosed counter causes no failure under this preset.
    EXPECT_EQ(e.fortgeschrieben, 3);
    // Alphabetically, blanks and punctuation come before letters.
    EXPECT_EQ(liste, (QStringList{"20261214-   -   -         1W  Alle   {zykluszähler:1 ohne Klammer",
                                  "20261214-   -   -         1W  Alle   {zykluszähler:1}",
                                  "20261214-   -   -         1W  Alle   danach",
                                  "99991231-   1M  -         -   Alle   zu weit"}));
    EXPECT_FALSE(QFile::exists(archiv()));
}

TEST_F(FortschreibenTest, OptionSetsOfTheThreePrograms)
{
    const QStringList vorher{
        satz("20261220", "-", "-", "b später"),
        satz("20261201", "-", "-", "einmalig"),
        satz("20261130", "-", "1W", "Zähler {zykluszähler:7}"),
        satz("20261216", "-", "-", "A zuerst"),
    };
    QStringList liste = vorher;
    ZyklenFortschreiben(liste, Fortschreibung::Erinnerung());
    // Tessubar: counter and archive, order kept.
    EXPECT_EQ(liste, (QStringList{vorher[0], satz("20261214", "-", "1W", "Zähler {ZyklusZähler:8}"), vorher[3]}));
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.12.2026 einmalig"});

    // Dorvex: nothing archived, the counter stays, alphabetical order of the records.
    QFile::remove(archiv());
    liste = vorher;
    ZyklenFortschreiben(liste, Fortschreibung::Ausgabeprogramm());
    // Sorted, the list runs 14.12, 16.12, 20.12, so the date key decides the order before the
    // message does.
    EXPECT_EQ(liste, (QStringList{satz("20261214", "-", "1W", "Zähler {zykluszähler:7}"), vorher[3], vorher[0]}));
    EXPECT_FALSE(QFile::exists(archiv()));

    // A read-only run drops the expired record without an archive line.
    liste = vorher;
    Fortschreibung art = Fortschreibung::Hauptprogramm();
    art.nurLesen = true;
    ZyklenFortschreiben(liste, art);
    EXPECT_EQ(liste.size(), 3);
    EXPECT_FALSE(QFile::exists(archiv()));
}

TEST_F(FortschreibenTest, SteppingEqualsRepeatedIntervalAddition)
{
    // Compares ZyklenFortschreiben with a plain reference. The reference steps the date by the
    // cycle while the window end, the date plus "bis", lies before today, and it starts stepping
    // only when the end already lies before today.
    const auto pruefen = [](const QDate& heute, const QDate& datum, const QString& zyklus, const QString& bis) {
        const QString s = TerminSatzBilden({platform::Format(datum, "dd.mm.yyyy"), "-", bis, "-", zyklus, "", "x"});

        // The record's stepping as written: add the cycle until the window end is today or later.
        QString d = platform::Format(datum, "dd.mm.yyyy");
        // Works on copies, so whatever DatumPlusIntervall does to its arguments leaves bis and d
        // unchanged.
        auto ende = [&] {
            QString iv = bis, dd = d;
            return platform::CDate(DatumPlusIntervall(iv, dd)).date();
        };
        if (ende() < heute) {
            do {
                QString iv = zyklus;
                d = DatumPlusIntervall(iv, d);
            } while (ende() < heute);
        }
        QStringList liste{s};
        Fortschreibung art = Fortschreibung::Ausgabeprogramm();
        art.heute = heute;
        ZyklenFortschreiben(liste, art);
        ASSERT_EQ(liste[0].left(8), DatumZuSchluessel(d)) << s.toStdString() << " " << heute.toString().toStdString();
    };

    // The cycles and windows include decimal, signed, spaced and zero-padded forms, and windows
    // that reach backwards.
    const QStringList zyklen{"1T", "3T", "1W", "2W", "1M", "2M", "1Q", "1J", "10T", "1.5M", "+2T", "2 W", "07T"};
    const QStringList bisse{"-", "1T", "5T", "1W", "1M", "2M", "-3T", "3W", "1J", "1.5W", "-1M", "+1T"};
    // The fixed seed makes the 800 draws the same on every run. Today falls in the 900 days from
    // 1.1.2026, and the record's date ranges from 40 days after today to 459 days before it.
    QRandomGenerator zufall(7);
    for (int n = 0; n < 800; ++n) {
        const QDate heute = QDate(2026, 1, 1).addDays(zufall.bounded(900));
        pruefen(heute, heute.addDays(40 - zufall.bounded(500)), zyklen[zufall.bounded(int(zyklen.size()))],
                bisse[zufall.bounded(int(bisse.size()))]);
    }
    // Day and week cycles dated years back, with windows of months, quarters and years
    // that end on month ends.
    const QStringList tagZyklen{"1T", "2T", "5T", "1W", "3W", "13T"};
    const QStringList langeBisse{"1M", "2M", "-1M", "1Q", "-2Q", "1J", "2J", "-1J", "11M"};
    for (int n = 0; n < 100; ++n) {
        const QDate heute = QDate(2026, 1, 1).addDays(zufall.bounded(900));
        // QDate(y, m, 1).addDays(-1) is the last day of the month before; for example, 1.3.2020
        // gives 29.02.2020. This yields month-end dates from 31.12.2017 to 30.11.2025, which meet
        // the long windows.
        const QDate datum = zufall.bounded(2) ? QDate(2018 + zufall.bounded(8), 1 + zufall.bounded(12), 1).addDays(-1)
                                              : heute.addDays(-zufall.bounded(3000));
        pruefen(heute, datum, tagZyklen[zufall.bounded(int(tagZyklen.size()))],
                langeBisse[zufall.bounded(int(langeBisse.size()))]);
    }

    // A weekly record of 10 January with "melden bis" 2T, rolled on 25 January.
    QStringList liste{satz("20270110", "2T", "1W", "x")};
    // 10.01 plus 2T ends on 12.01, which is before 25.01. The record steps to 17.01 (window ends
    // 19.01) and then to 24.01 (window ends 26.01), where it stops.
    Fortschreibung art = Fortschreibung::Ausgabeprogramm();
    art.heute = QDate(2027, 1, 25);
    ZyklenFortschreiben(liste, art);
    EXPECT_EQ(liste[0].left(8), "20270124");
}
