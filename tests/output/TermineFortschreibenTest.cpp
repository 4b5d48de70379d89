/*
 * Checks TermineFortschreiben, which rewrites an in-memory list of appointment records against the
 * fixed clock's day. Recurring records step forward, expired one-off records are removed and
 * unreadable lines are kept. The resulting list is ordered by date, then by text.
 */
#include "output/TermineFortschreiben.h"

#include "platform/Clock.h"
#include "store/DatenPfade.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"

#include <QFile>

using namespace dorvex;

namespace {

// Builds a record through TerminSatzBilden. The second argument fills the third field, the filter
// stays "-", the addressee stays "Alle", and von fills the second field.
QString satz(const QString& datum, const QString& bis, const QString& zyklus, const QString& meldung,
             const QString& von = "-")
{
    return store::TerminSatzBilden({datum, von, bis, "-", zyklus, "Alle", meldung});
}

}  // namespace

class TermineFortschreibenTest : public DorvexTest {};

TEST_F(TermineFortschreibenTest, RollsInMemoryWithoutArchiveOrCounter)
{
    store::DatenPfadeSetzen();
    platform::setUhrFest(QDateTime(QDate(2026, 1, 25), QTime(8, 0)));
    // On 25.01.2026 the weekly record from 10.01 stops at 24.01, because two days after that still
    // reach today. The monthly record from 31.01.2025 ends on 28.01.2026, so each month step
    // starts from the previous, clamped day. The "X" record is removed, while the "0W" record
    // stays on its past day.
    QStringList liste = {
        satz("10.01.2026", "2T", "1W", "wöchentlich {zykluszähler:3}"),
        satz("24.01.2026", "-", "-", "gestern vorbei"),
        satz("19.01.2026", "1W", "-", "vor sechs Tagen mit einer Woche"),
        satz("31.01.2025", "-", "1M", "Monatsende"),
        satz("25.01.2025", "-", "1T", "täglich"),
        satz("20.01.2026", "-", "X", "Zyklus ohne Einheit"),
        satz("20.01.2026", "-", "0W", "null Wochen"),
        "2026XX01-   -   -         -   Alle   kein Datum",
    };
    TermineFortschreiben(liste);

    const QStringList erwartet = {
        satz("19.01.2026", "1W", "-", "vor sechs Tagen mit einer Woche"),
        satz("20.01.2026", "-", "0W", "null Wochen"),
        satz("24.01.2026", "2T", "1W", "wöchentlich {zykluszähler:3}"),
        satz("25.01.2026", "-", "1T", "täglich"),
        satz("28.01.2026", "-", "1M", "Monatsende"),
        "2026XX01-   -   -         -   Alle   kein Datum",
    };
    EXPECT_EQ(liste, erwartet);
    // The rolled list is only handed back in place; no archive file appears in the data folder.
    EXPECT_FALSE(QFile::exists(dataDir() + "/Dorvex.Old"));
}

TEST_F(TermineFortschreibenTest, SortsByDateThenTextWithoutRegardToCase)
{
    QStringList liste = {
        satz("20.12.2026", "-", "-", "später"),
        satz("15.12.2026", "-", "-", "zweiter"),
        satz("15.12.2026", "-", "-", "Erster"),
        satz("14.12.2026", "-", "-", "heute"),
    };
    TermineFortschreiben(liste);
    EXPECT_EQ(liste, QStringList({satz("14.12.2026", "-", "-", "heute"), satz("15.12.2026", "-", "-", "Erster"),
                                  satz("15.12.2026", "-", "-", "zweiter"), satz("20.12.2026", "-", "-", "später")}));

    // An empty list is accepted and stays empty.
    QStringList leer;
    TermineFortschreiben(leer);
    EXPECT_TRUE(leer.isEmpty());
}
