#include "store/TerminAbgleich.h"
#include "store/TerminSatz.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace store;

namespace {

const QDate kHeute(2027, 3, 2);  // a Tuesday

QString satz(const QString& datum, const QString& meldung, const QString& zyklus = "-")
{
    return TerminSatzBilden({datum, "-", "-", "-", zyklus, "Alle", meldung});
}

QStringList sortiert(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

}  // namespace

// Built in the tests, not before main: the record rules use texts of their own.
class TerminAbgleichTest : public testing::Test {
protected:
    const QString a = satz("10.03.2027", "A"), b = satz("11.03.2027", "B"), c = satz("12.03.2027", "C");
    const QString bHier = satz("11.03.2027", "B hier"), bDort = satz("11.03.2027", "B dort");
    const QString x = satz("20.03.2027", "X hier"), y = satz("21.03.2027", "Y dort");
};

// Every pair of changes of two windows between one load and the next save: the merged
// list keeps every record of both, each once, and nothing deleted on one side comes back
// unless the other side changed it. The window's edits are known as such.
TEST_F(TerminAbgleichTest, EachPairOfChangesKeepsTheWorkOfBoth)
{
    using Art = AbgleichKonflikt::Art;
    const QHash<QString, QString> bBearbeitet{{bHier, b}};
    const QString bVerschoben = satz("13.03.2027", "B");
    struct Fall {
        const char* name;
        QStringList basis, hier, dort, ergebnis;
        std::vector<Art> konflikte;
        QHash<QString, QString> bearbeitet{};
    } const faelle[] = {
        {"both add", {a}, {a, x}, {a, y}, {a, x, y}, {}},
        {"one adds, the other deletes", {a, b}, {a, b, x}, {a}, {a, x}, {}},
        {"one deletes, the other keeps", {a, b}, {a}, {a, b}, {a}, {}},
        {"both delete one record", {a, b}, {a}, {a}, {a}, {}},
        {"both add the same record", {a}, {a, x}, {a, x}, {a, x}, {}},
        {"both edit one record alike", {a, b}, {a, bHier}, {a, bHier}, {a, bHier}, {}, bBearbeitet},
        {"both edit one record", {a, b}, {a, bHier}, {a, bDort}, {a, bHier, bDort}, {Art::BeideGeaendert}, bBearbeitet},
        {"edited here, deleted there", {a, b}, {a, bHier}, {a}, {a, bHier}, {Art::DortGeloescht}, bBearbeitet},
        {"deleted here, edited there", {a, b}, {a}, {a, bVerschoben}, {a, bVerschoben}, {Art::HierGeloescht}},
        {"deleted here, one with its columns there", {a, b}, {a}, {a, bDort}, {a, bDort}, {}},
        {"a copy added here, the record deleted there", {a, b}, {a, b, b}, {a}, {a, b}, {}},
        {"one of two copies deleted here, one added there", {b, b}, {b}, {b, b, b, y}, {b, b, y}, {}},
        {"nothing changed here", {a, b}, {a, b}, {c}, {c}, {}},
        {"nothing changed there", {a, b}, {c}, {a, b}, {c}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const AbgleichErgebnis e = TermineAbgleichen(f.basis, f.hier, f.dort, kHeute, f.bearbeitet);
        EXPECT_EQ(sortiert(e.termine), sortiert(f.ergebnis));
        std::vector<Art> arten;
        for (const AbgleichKonflikt& k : e.konflikte)
            arten.push_back(k.art);
        EXPECT_EQ(arten, f.konflikte);
    }
}

// A conflict names the record as it was and each side's version; the counts say what came
// from elsewhere, an edit counted once.
TEST_F(TerminAbgleichTest, ConflictsAndCountsNameWhatCameFromElsewhere)
{
    const AbgleichErgebnis e = TermineAbgleichen({a, b, c}, {a, bHier, c, x}, {b, satz("12.03.2027", "C dort"), y},
                                                 kHeute);
    ASSERT_EQ(e.konflikte.size(), 0u);
    EXPECT_EQ(e.neu, 1);        // y
    EXPECT_EQ(e.geaendert, 1);  // C
    EXPECT_EQ(e.geloescht, 1);  // A
    EXPECT_EQ(sortiert(e.termine), sortiert({bHier, satz("12.03.2027", "C dort"), x, y}));

    const AbgleichErgebnis k = TermineAbgleichen({b}, {bHier}, {bDort}, kHeute, {{bHier, b}});
    ASSERT_EQ(k.konflikte.size(), 1u);
    EXPECT_EQ(k.konflikte[0].vorher, b);
    EXPECT_EQ(k.konflikte[0].hier, bHier);
    EXPECT_EQ(k.konflikte[0].dort, bDort);
    // The file's order first, then what only the window has.
    EXPECT_EQ(k.termine, (QStringList{bDort, bHier}));
    // The other station's version came in as the change the box names, not as a new record.
    EXPECT_EQ(std::tuple(k.neu, k.geaendert, k.geloescht), std::tuple(0, 1, 0));
    const AbgleichErgebnis verschoben = TermineAbgleichen({a, b}, {a}, {a, satz("13.03.2027", "B")}, kHeute);
    ASSERT_EQ(verschoben.konflikte.size(), 1u);
    EXPECT_EQ(std::tuple(verschoben.neu, verschoben.geaendert, verschoben.geloescht), std::tuple(0, 1, 0));
}

// The window loaded last week and rolled the weekly record on once; the other station
// loaded the file today, rolled it on in one step and archived the one-time record. The
// merge compares them as a load today shows them, its cycle counter aside (it counts the
// roll-forwards of whoever rolled): one record each, an edit of this window kept rolled.
TEST_F(TerminAbgleichTest, RecordsAreComparedAsALoadTodayShowsThem)
{
    const QString imFenster = satz("01.03.2027", "Runde {ZyklusZähler:5}", "1w");
    const QString vonDort = satz("08.03.2027", "Runde {ZyklusZähler:5}", "1w");
    const QString einmal = satz("01.03.2027", "Einmal");
    const QString hierGeaendert = satz("01.03.2027", "Runde {ZyklusZähler:5} mit Kuchen", "1w");
    const QString hierGeaendertGerollt = satz("08.03.2027", "Runde {ZyklusZähler:6} mit Kuchen", "1w");

    // Untouched here: the other station's rolled record, once; the archived record gone.
    AbgleichErgebnis e = TermineAbgleichen({imFenster, einmal, a}, {imFenster, einmal, a, x}, {vonDort, a, y}, kHeute);
    EXPECT_EQ(sortiert(e.termine), sortiert({vonDort, a, x, y}));
    EXPECT_TRUE(e.konflikte.empty());
    EXPECT_EQ(e.neu, 1);

    // Edited here: the edit, rolled on, and no second copy of the rolled record.
    e = TermineAbgleichen({imFenster, einmal}, {hierGeaendert, einmal}, {vonDort}, kHeute);
    EXPECT_EQ(e.termine, QStringList{hierGeaendertGerollt});
    EXPECT_TRUE(e.konflikte.empty());

    // An expired one-time record that both still hold stays for the save to archive.
    e = TermineAbgleichen({einmal}, {einmal, x}, {einmal, y}, kHeute);
    EXPECT_EQ(sortiert(e.termine), sortiert({einmal, x, y}));
}

// A user who corrects only the number of a cycle counter (a birthday's age, the count of
// a course) changed that record: the merge keeps the corrected number where the other
// side left the record as loaded, whichever side corrected it.
TEST_F(TerminAbgleichTest, ACounterCorrectedOnOneSideIsKept)
{
    const QString geladen = satz("10.03.2027", "Kurs {ZyklusZähler:5}", "1w");
    const QString korrigiert = satz("10.03.2027", "Kurs {ZyklusZähler:9}", "1w");
    struct Fall {
        const char* name;
        QStringList hier, dort;
    } const faelle[] = {
        {"corrected in the window, the other station added a record", {korrigiert, a}, {geladen, a, y}},
        {"corrected at the other station, the window added a record", {geladen, a, x}, {korrigiert, a}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const AbgleichErgebnis e = TermineAbgleichen({geladen, a}, f.hier, f.dort, kHeute);
        EXPECT_TRUE(e.termine.contains(korrigiert)) << e.termine.join('|').toStdString();
        EXPECT_FALSE(e.termine.contains(geladen)) << e.termine.join('|').toStdString();
    }
}

// A cycle counter corrected in the window is an edit like any other: where the other
// station changed or deleted the same record meanwhile, the window's number is neither
// dropped without a word nor taken for the record as loaded.
TEST_F(TerminAbgleichTest, ACounterCorrectedHereAndChangedThereIsAConflict)
{
    using Art = AbgleichKonflikt::Art;
    const QString geladen = satz("10.03.2027", "Kurs {ZyklusZähler:5}", "1w");
    const QString korrigiert = satz("10.03.2027", "Kurs {ZyklusZähler:9}", "1w");
    const QString dortKorrigiert = satz("10.03.2027", "Kurs {ZyklusZähler:7}", "1w");
    const QString dortGeaendert = satz("10.03.2027", "Kurs {ZyklusZähler:5} Raum 2", "1w");
    struct Fall {
        const char* name;
        QStringList dort;
        Art art;
    } const faelle[] = {
        {"the message changed there", {dortGeaendert, a}, Art::BeideGeaendert},
        {"the counter corrected otherwise there", {dortKorrigiert, a}, Art::BeideGeaendert},
        {"the record deleted there", {a}, Art::DortGeloescht},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const AbgleichErgebnis e = TermineAbgleichen({geladen, a}, {korrigiert, a}, f.dort, kHeute, {{korrigiert, geladen}});
        EXPECT_TRUE(e.termine.contains(korrigiert)) << e.termine.join('|').toStdString();
        ASSERT_EQ(e.konflikte.size(), 1u);
        EXPECT_EQ(e.konflikte[0].art, f.art);
    }
}

// An edit of both the date and the message in the window, while the other station changed
// the message: the window's version stays, so the conflict does not tell the user that he
// deleted the record.
TEST_F(TerminAbgleichTest, AnEditOfDateAndMessageIsNoDeletionInTheConflict)
{
    const QString verlegt = satz("18.03.2027", "B verlegt");
    const AbgleichErgebnis e = TermineAbgleichen({a, b}, {a, verlegt}, {a, bDort}, kHeute, {{verlegt, b}});
    EXPECT_EQ(sortiert(e.termine), sortiert({a, verlegt, bDort}));
    ASSERT_EQ(e.konflikte.size(), 1u);
    EXPECT_NE(e.konflikte[0].art, AbgleichKonflikt::Art::HierGeloescht);
    EXPECT_EQ(e.konflikte[0].hier, verlegt);
}

// Which gone record is which new record's other version, as a reload and the merge's
// counts ask it: only where neither could be another's.
TEST_F(TerminAbgleichTest, VersionsArePairedOnlyWhereNoThirdCouldBeOne)
{
    const QString bNochEiner = satz("11.03.2027", "B noch einer"), bVerlegt = satz("18.03.2027", "B");
    const QString kurs5 = satz("10.03.2027", "Kurs {ZyklusZähler:5}", "1w");
    const QString kurs7 = satz("24.03.2027", "Kurs {ZyklusZähler:7}", "1w");
    const QString klein = QString(satz("11.03.2027", "Runde", "1W")).replace("1W  ", "1w  ");
    const QString kleinBearbeitet = satz("11.03.2027", "Runde mit Kuchen", "1W");
    struct Fall {
        const char* name;
        QStringList weg, neu;
        std::vector<qsizetype> paare;
    } const faelle[] = {
        {"the same date and columns", {b}, {bDort}, {0}},
        {"the same message, moved", {b}, {bVerlegt}, {0}},
        {"two new ones could be its version", {b}, {bDort, bNochEiner}, {-1}},
        {"two gone ones could be the new one's", {b, bNochEiner}, {bDort}, {-1, -1}},
        {"no candidate", {a}, {y}, {-1}},
        {"each its own", {a, b}, {bDort, satz("10.03.2027", "A dort")}, {1, 0}},
        {"the counter's number aside", {kurs5}, {kurs7}, {0}},
        {"a cycle in small letters, taken over from the fields", {klein}, {kleinBearbeitet}, {0}},
        {"nothing gone", {}, {a}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(VersionenPaaren(f.weg, f.neu, kHeute), f.paare);
    }
}

// A record the window added is never its version of another: both stations removed one
// appointment, and the window entered another for that date. Where the other station's
// new record could be the version of more than one, each counts as gone or new.
TEST_F(TerminAbgleichTest, ARecordAddedIsNoVersionOfARecordGone)
{
    const QString neuHier = satz("11.03.2027", "Friseur");
    const AbgleichErgebnis hinzu = TermineAbgleichen({a, b}, {a, neuHier}, {a}, kHeute);
    EXPECT_EQ(sortiert(hinzu.termine), sortiert({a, neuHier}));
    EXPECT_TRUE(hinzu.konflikte.empty()) << hinzu.konflikte.front().hier.toStdString();
    // The other way round: the window only removed it, the other station also entered
    // another one with the same columns, which may as well be new as an edit of it.
    const AbgleichErgebnis dortHinzu = TermineAbgleichen({a, b}, {a}, {a, neuHier}, kHeute);
    EXPECT_EQ(sortiert(dortHinzu.termine), sortiert({a, neuHier}));
    EXPECT_TRUE(dortHinzu.konflikte.empty()) << dortHinzu.konflikte.front().dort.toStdString();
    EXPECT_EQ(dortHinzu.neu, 1);
    // One that keeps its message is its version: removed here, edited there.
    const QString bVerlegt = satz("12.03.2027", "B");
    const AbgleichErgebnis verlegt = TermineAbgleichen({a, b}, {a}, {a, bVerlegt}, kHeute);
    ASSERT_EQ(verlegt.konflikte.size(), 1u);
    EXPECT_EQ(verlegt.konflikte[0].art, AbgleichKonflikt::Art::HierGeloescht);

    const QString bDort2 = satz("11.03.2027", "B dort, zweiter Termin");
    const AbgleichErgebnis e = TermineAbgleichen({a, b}, {a, b}, {a, bDort, bDort2}, kHeute);
    EXPECT_EQ(e.geaendert, 0);
    EXPECT_EQ(e.geloescht, 1);
    EXPECT_EQ(e.neu, 2);
}

// A window left open overnight: the one-time records of yesterday that another station's
// load archived this morning are gone from the file; they are no deletion of that station's.
// Where the window edited one of them late, its version is the last: no conflict, and the
// archive takes it instead of the old version.
TEST_F(TerminAbgleichTest, ARecordArchivedElsewhereIsNotDeleted)
{
    const QString gestern = satz("01.03.2027", "Kundentermin"), auchGestern = satz("01.03.2027", "Post");
    const QString spaet = satz("01.03.2027", "Kundentermin, Vertrag unterschrieben");
    AbgleichErgebnis e = TermineAbgleichen({gestern, auchGestern, a, b}, {gestern, auchGestern, a, b, x}, {a, y}, kHeute);
    EXPECT_EQ(e.geloescht, 1);  // b
    EXPECT_EQ(e.neu, 1);
    EXPECT_EQ(sortiert(e.termine), sortiert({a, x, y}));
    EXPECT_TRUE(e.archivZurueck.isEmpty());

    e = TermineAbgleichen({gestern, a}, {spaet, a}, {a}, kHeute, {{spaet, gestern}});
    EXPECT_TRUE(e.konflikte.empty());
    EXPECT_EQ(sortiert(e.termine), sortiert({spaet, a}));
    EXPECT_EQ(e.archivZurueck, QStringList{"01.03.2027 Kundentermin"});
    EXPECT_EQ(e.geloescht + e.neu + e.geaendert, 0);

    // Deleted there before it expired, and edited here to a date gone by: the window's
    // version stays, for the archive, and the conflict says so.
    e = TermineAbgleichen({b, a}, {spaet, a}, {a}, kHeute, {{spaet, b}});
    ASSERT_EQ(e.konflikte.size(), 1u);
    EXPECT_EQ(e.konflikte[0].art, AbgleichKonflikt::Art::DortGeloescht);
    EXPECT_TRUE(e.konflikte[0].hierAbgelaufen);
    EXPECT_TRUE(e.termine.contains(spaet));
}

// A cycle counter corrected at the other station while the window edited or deleted the
// record is that station's change: both versions stay, and the conflict tells it.
TEST_F(TerminAbgleichTest, ACounterCorrectedThereAndChangedHereIsAConflict)
{
    using Art = AbgleichKonflikt::Art;
    const QString geladen = satz("10.03.2027", "Kurs {ZyklusZähler:5}", "1w");
    const QString dortKorrigiert = satz("10.03.2027", "Kurs {ZyklusZähler:9}", "1w");
    const QString hierGeaendert = satz("10.03.2027", "Kurs {ZyklusZähler:5} Raum 2", "1w");
    struct Fall {
        const char* name;
        QStringList hier;
        QHash<QString, QString> bearbeitet;
        Art art;
    } const faelle[] = {
        {"the message changed here", {hierGeaendert, a}, {{hierGeaendert, geladen}}, Art::BeideGeaendert},
        {"the record deleted here", {a}, {}, Art::HierGeloescht},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const AbgleichErgebnis e = TermineAbgleichen({geladen, a}, f.hier, {dortKorrigiert, a}, kHeute, f.bearbeitet);
        EXPECT_TRUE(e.termine.contains(dortKorrigiert)) << e.termine.join('|').toStdString();
        ASSERT_EQ(e.konflikte.size(), 1u);
        EXPECT_EQ(e.konflikte[0].art, f.art);
        EXPECT_EQ(e.konflikte[0].dort, dortKorrigiert);
    }

    // Two records that differ only by their counter's number, both rolled on by the other
    // station today: the one the window kept stays, not the one it deleted.
    const QString montag5 = satz("01.03.2027", "Kurs {ZyklusZähler:5}", "1w");
    const QString montag7 = satz("01.03.2027", "Kurs {ZyklusZähler:7}", "1w");
    const QString gerollt6 = satz("08.03.2027", "Kurs {ZyklusZähler:6}", "1w");
    const QString gerollt8 = satz("08.03.2027", "Kurs {ZyklusZähler:8}", "1w");
    const AbgleichErgebnis e = TermineAbgleichen({montag5, montag7}, {montag7}, {gerollt6, gerollt8}, kHeute);
    EXPECT_EQ(e.termine, QStringList{gerollt8});
}

// The window's records are compared as the file holds them, and every record's columns as
// the entry fields write them.
TEST_F(TerminAbgleichTest, RecordsAreComparedAsTheFileHoldsThem)
{
    // The same appointment entered at both stations, with a letter the code page lacks.
    const AbgleichErgebnis e = TermineAbgleichen({a}, {a, satz("20.03.2027", "Anruf Dvořák")},
                                                 {a, satz("20.03.2027", "Anruf Dvo?ák")}, kHeute);
    EXPECT_EQ(e.termine.size(), 2) << e.termine.join('|').toStdString();
    EXPECT_EQ(e.neu, 0);

    // A file with a cycle in small letters; both stations edit one record through the
    // fields, which write it in capitals.
    const QString klein = QString(satz("11.03.2027", "Runde", "1W")).replace("1W  ", "1w  ");
    const QString hier = satz("11.03.2027", "Runde mit Kuchen", "1W"), dort = satz("11.03.2027", "Runde in Raum 2", "1W");
    const AbgleichErgebnis k = TermineAbgleichen({klein, a}, {hier, a}, {dort, a}, kHeute, {{hier, klein}});
    ASSERT_EQ(k.konflikte.size(), 1u);
    EXPECT_EQ(k.konflikte[0].art, AbgleichKonflikt::Art::BeideGeaendert);
    EXPECT_EQ(k.konflikte[0].dort, dort);
}
