/*
 * Checks the two orders of date records. TermineNachDatumSortieren sorts stably by the date
 * characters plus the message, compared by character code. MeldungsReihenfolge with umgeordnet,
 * and TermineAlphabetischSortieren, order them alphabetically without regard to case.
 */
#include "platform/Sortierung.h"
#include "store/TerminSortierung.h"
#include "tests/support/DorvexTest.h"

using namespace store;

namespace {

// Pads or cuts the address to seven characters, so the message starts at the same column as in a
// stored record.
QString satz(const QString& schluessel, const QString& adresse, const QString& meldung)
{
    return schluessel + "-   -   -         -   " + adresse.leftJustified(7, ' ', true) + meldung;
}

}  // namespace

TEST(TerminSortierungTest, DateOrderByCharacterCodeAndStable)
{
    const QString zahnarzt = satz("19991224", "Alle", "Zahnarzt");
    const QString anrufen = satz("19991224", "Alle", "anrufen");
    const QString februar = satz("20000201", "Alle", "Aa");
    const QString silvester = satz("19991231", "Alle", "zz");
    const QString meierA = satz("19991224", "Meier", "Zahnarzt");
    const QString umlaut = satz("19991224", "Alle", "Ärger");

    // Traced: "Z" is below "a", which is below "Ä". zahnarzt and meierA share the key
    // "19991224Zahnarzt", so they keep their input order.
    QStringList liste{februar, anrufen, umlaut, silvester, zahnarzt, meierA};
    TermineNachDatumSortieren(liste);
    // Capitals before small letters, umlauts after "z"; equal keys keep their order.
    EXPECT_EQ(liste, (QStringList{zahnarzt, meierA, anrufen, umlaut, silvester, februar}));

    // The address is not part of the date key, so these two stay in the order given.
    liste = QStringList{meierA, zahnarzt};
    TermineNachDatumSortieren(liste);
    EXPECT_EQ(liste, (QStringList{meierA, zahnarzt}));

    // Keys that are no digits take part by character code as well.
    liste = QStringList{februar, "x", "", "2026 1 5-   -   -         -   Alle   b", zahnarzt};
    TermineNachDatumSortieren(liste);
    EXPECT_EQ(liste, (QStringList{"", zahnarzt, februar, "2026 1 5-   -   -         -   Alle   b", "x"}));

    liste = QStringList{zahnarzt, anrufen, umlaut, meierA};
    // The message key ends with the date and address columns, so the two "Zahnarzt" records are
    // told apart by "Alle" before "Meier".
    liste = umgeordnet(liste, MeldungsReihenfolge(liste));
    // Alphabetically without regard to case; "Ärger" stands with the a.
    EXPECT_EQ(liste, (QStringList{anrufen, umlaut, zahnarzt, meierA}));

    EXPECT_EQ(DatumSortSchluessel(zahnarzt), "19991224Zahnarzt");
    // Only the first 1024 characters of the message enter the key.
    EXPECT_EQ(DatumSortSchluessel("20261214-   -   -         -   Alle   " + QString(2000, 'x')).size(), 8 + 1024);
    EXPECT_EQ(MeldungSortSchluessel(zahnarzt), "Zahnarzt19991224-   -   -         -   Alle   ");
}

TEST(TerminSortierungTest, AlphabeticalOrderIgnoresCaseAndKeepsTies)
{
    // "a" before "A" and "b" before "B" keep their input order, while "Ä" sorts after "A" and
    // before "b".
    EXPECT_EQ(platform::alphabetischSortiert({"b", "B", "a", "Ä", "A", "z"}),
              (QStringList{"a", "A", "Ä", "b", "B", "z"}));
    EXPECT_LT(platform::alphabetischVergleichen("Äpfel", "Birnen"), 0);
    EXPECT_EQ(platform::alphabetischVergleichen("abc", "ABC"), 0);

    // The whole record is compared without case, so the date decides first, then "a" comes before
    // "B".
    QStringList liste{"20261214B", "20261214a", "20261213z"};
    TermineAlphabetischSortieren(liste);
    EXPECT_EQ(liste, (QStringList{"20261213z", "20261214a", "20261214B"}));
}
