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
        {"deleted here, edited there", {a, b}, {a}, {a, bDort}, {a, bDort}, {Art::HierGeloescht}},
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
