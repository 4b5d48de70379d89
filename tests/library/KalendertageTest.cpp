/*
 * Checks the calendar helpers of the library against fixed cases: day texts read from .dci files
 * in the program folder, holidays, calendar weeks, year and month lengths, and day counts between
 * two dates. Each test writes its .dci files with the fixture's schreibeDatei into appDir(), or
 * copies a shipped one with kopiereDatenDatei, and then calls the helpers directly. Date text that
 * cannot be read throws platform::LaufzeitFehler wherever a date is required. Kalenderwoche
 * answers 0 and TageZwischen answers -1 in that case instead.
 */
#include "library/Kalendertage.h"
#include "platform/Errors.h"
#include "tests/support/DorvexTest.h"

#include <QDate>

using namespace library;

class KalendertageTest : public DorvexTest {
protected:
    // Writes Test.dci with all three sections. Info0 is the text for a day without entries, and
    // Info1 and Info2 wrap any found text, with "_" standing for a space. The blank one-time entry
    // for 01.05.2024 must count as absent.
    void tagDatei()
    {
        schreibeDatei(appDir() + "/Test.dci", {"[Allgemein]", "Info0=nichts los", "Info1=>>_", "Info2=_<<",
                                               "[Zyklisch]", "24.12=Heiligabend", "01.05=Maifeiertag",
                                               "[Einmalig]", "24.12.2024=Vollmond", "01.05.2024=  ", "02.05.2024=A~B~"});
    }
};

TEST_F(KalendertageTest, DayInformationJoinsYearlyAndOneTimeEntries)
{
    tagDatei();
    // A yearly and a one-time entry match, so they are joined by "\r\n" inside a single pair of
    // Info1 and Info2.
    EXPECT_EQ(DciAuswerten("Test.dci", "24.12.2024"), ">> Heiligabend\r\nVollmond <<");
    // The file name matches in any case, and in 2025 only the yearly entry is left.
    EXPECT_EQ(DciAuswerten("test.DCI", "24.12.2025"), ">> Heiligabend <<");
    // No entry matches this day, so Info0 comes back without the wrapping.
    EXPECT_EQ(DciAuswerten("Test.dci", "25.12.2025"), "nichts los");
    // A day without leading zeros is read, and the blank one-time entry adds nothing, not even a
    // line break.
    EXPECT_EQ(DciAuswerten("Test.dci", "1.5.2024"), ">> Maifeiertag <<");
    EXPECT_EQ(DciAuswerten("Test.dci", QDate(2024, 5, 2)), ">> A\r\nB\r\n <<");  // only the joining "~" goes
    // A missing file yields an empty string, not an error.
    EXPECT_EQ(DciAuswerten("Fehlt.dci", "24.12.2024"), "");
    EXPECT_THROW(DciAuswerten("Test.dci", "abc"), platform::LaufzeitFehler);

    schreibeDatei(appDir() + "/Astro.dci", {"[Zyklisch]", "21.06=Sommer_anfang"});
    // An empty file name falls back to Astro.dci. An "_" inside an entry becomes a space even
    // without any Info1 or Info2.
    EXPECT_EQ(DciAuswerten("", "21.06.2030"), "Sommer anfang");
    schreibeDatei(appDir() + "/Leer.dci", {"[Zyklisch]", "21.06=x"});
    // Without an [Allgemein] section, a day without entries gives an empty string.
    EXPECT_EQ(DciAuswerten("Leer.dci", "22.06.2030"), "");
}

TEST_F(KalendertageTest, HolidayOneTimeEntryReplacesTheYearlyOne)
{
    // FeiertagPruefen reads only Feiertag.dci, so the file gets that name. Its Info0 must never be
    // returned.
    schreibeDatei(appDir() + "/Feiertag.dci", {"[Allgemein]", "Info0=kein", "[Zyklisch]", "01.01=Neujahr",
                                               "03.10=Tag_der_Einheit~", "24.12=Heilig~abend",
                                               "[Einmalig]", "01.01.2030=Sonderneujahr"});
    EXPECT_EQ(FeiertagPruefen("01.01.2029"), "Neujahr");
    // A one-time entry for the same day replaces the yearly one instead of being joined to it.
    EXPECT_EQ(FeiertagPruefen("01.01.2030"), "Sonderneujahr");
    // Unlike DciAuswerten, "_" stays as it is and a trailing "~" is dropped.
    EXPECT_EQ(FeiertagPruefen("3.10.2029"), "Tag_der_Einheit");
    // An inner "~" still becomes "\r\n".
    EXPECT_EQ(FeiertagPruefen("24.12.2029"), "Heilig\r\nabend");
    // A day without any entry gives an empty string, not Info0.
    EXPECT_EQ(FeiertagPruefen("02.01.2029"), "");
    EXPECT_THROW(FeiertagPruefen("32.01.2029"), platform::LaufzeitFehler);
}

TEST_F(KalendertageTest, HolidayFileMissingMeansNoHoliday)
{
    // Without a Feiertag.dci in the program folder, no date counts as a holiday.
    EXPECT_EQ(FeiertagPruefen("01.01.2029"), "");
}

TEST_F(KalendertageTest, CalendarWeekAsCountedHere)
{
    // The expected weeks are the library's own counting. For 31.12.2004 and 01.01.2005 it gives 1
    // and 52, where ISO 8601 puts both days in week 53 of 2004.
    const struct {
        const char* datum;
        int woche;
    } faelle[] = {
        {"01.01.2010", 53}, {"01.01.2011", 52}, {"03.01.2021", 53}, {"04.01.2021", 1},
        {"29.12.2014", 1},  {"31.12.2015", 53}, {"31.12.2004", 1},  {"01.01.2005", 52},
        {"14.12.2026", 51}, {"01.01.2026", 1},  {"abc", 0},         {"", 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Kalenderwoche(QString::fromUtf8(f.datum)), f.woche) << f.datum;
    EXPECT_EQ(Kalenderwoche(QDate(2021, 1, 4)), 1);
    // A QDateTime is reduced to its date, so 23:59 does not move 03.01.2021 into the next week.
    EXPECT_EQ(Kalenderwoche(QDateTime(QDate(2021, 1, 3), QTime(23, 59))), 53);
    // A QVariant that holds a number is no date, so the week is 0.
    EXPECT_EQ(Kalenderwoche(QVariant(5)), 0);
}

TEST_F(KalendertageTest, YearAndMonthLengths)
{
    // A two-digit year is taken as it stands: 96 is divisible by 4 and not by 100, so it has 366
    // days.
    EXPECT_EQ(TageImJahr(96), 366);
    EXPECT_EQ(TageImJahr(0), 365);
    EXPECT_EQ(TageImJahr(2000), 366);
    // 2100 is divisible by 100 but not by 400, so it is no leap year, while 2000 is.
    EXPECT_EQ(TageImJahr(2100), 365);
    EXPECT_EQ(TageImJahr(2026), 365);
    EXPECT_EQ(TageImMonat("15.02.2000"), 29);
    EXPECT_EQ(TageImMonat("15.02.1900"), 28);
    EXPECT_EQ(TageImMonat("10.04.2024"), 30);
    EXPECT_EQ(TageImMonat("31.12.2024"), 31);
    // TagImJahr counts from 0. So the last day of leap year 2024 is 365, and of 2025 it is 364.
    EXPECT_EQ(TagImJahr("01.01.2024"), 0);
    EXPECT_EQ(TagImJahr("31.12.2024"), 365);
    EXPECT_EQ(TagImJahr(QDate(2025, 12, 31)), 364);
    EXPECT_THROW(TageImMonat("x"), platform::LaufzeitFehler);
    EXPECT_THROW(TagImJahr("x"), platform::LaufzeitFehler);
}

TEST_F(KalendertageTest, DaysBetweenByMode)
{
    // Only 01.01 is a holiday here. 01.01.2024 is a Monday, so 01.01. to 07.01. holds 5 weekdays
    // and 2 weekend days. The expected counts fit: mode 10 gives 5, mode 11 gives 5 minus Neujahr,
    // which is 4, mode 20 gives 2, and mode 21 gives 2 plus Neujahr, which is 3. The unlisted mode
    // 5 gives 0.
    schreibeDatei(appDir() + "/Feiertag.dci", {"[Zyklisch]", "01.01=Neujahr"});
    const struct {
        int modus;
        double tage;
    } faelle[] = {{0, 7}, {10, 5}, {11, 4}, {20, 2}, {21, 3}, {5, 0}};
    for (const auto& f : faelle) {
        EXPECT_EQ(TageZwischen(QString("01.01.2024"), QString("07.01.2024"), f.modus), f.tage) << f.modus;
        EXPECT_EQ(TageZwischen(QString("07.01.2024"), QString("01.01.2024"), f.modus), f.tage) << f.modus;
    }
    // Both ends are counted, so the same day gives 1.
    EXPECT_EQ(TageZwischen(QString("05.03.2024"), QString("05.03.2024"), 0), 1);
    EXPECT_EQ(TageZwischen(QString("xx"), QString("05.03.2024"), 0), -1);
    // The span crosses the leap day: 28.02., 29.02. and 01.03. make 3.
    EXPECT_EQ(TageZwischen(QDate(2024, 2, 28), QDate(2024, 3, 1), 0), 3);

    // QVariant arguments given in descending order come back swapped, so the caller's variables
    // end up in ascending order.
    QVariant erstes = QString("07.01.2024"), zweites = QString("01.01.2024");
    EXPECT_EQ(TageZwischen(erstes, zweites, 0), 7);
    EXPECT_EQ(zweites.toString(), "07.01.2024");
    EXPECT_EQ(erstes.toString(), "01.01.2024");
}

TEST_F(KalendertageTest, ShippedHolidayFileKnowsTheGermanHolidays)
{
    // Copies the shipped Feiertag.dci, so the cases check its contents. These include the movable
    // holidays around Easter in several years, and an entry for 31.10.2017 that 2018 lacks.
    kopiereDatenDatei("Feiertag.dci");
    const struct {
        const char* datum;
        const char* feiertag;
    } faelle[] = {
        {"05.04.2026", "Ostersonntag"},     {"25.05.2026", "Pfingstmontag"},
        {"03.04.2026", "Karfreitag"},       {"14.05.2026", "Christi Himmelfahrt"},
        {"23.04.2000", "Ostersonntag"},     {"21.04.2019", "Ostersonntag"},
        {"29.03.2024", "Karfreitag"},       {"01.04.2024", "Ostermontag"},
        {"25.04.2038", "Ostersonntag"},     {"01.05.2008", "Christi Himmelfahrt"},
        {"10.04.2050", "Ostersonntag"},     {"01.01.2031", "Neujahr"},
        {"03.10.2050", "Tag der Deutschen Einheit"},
        {"31.10.2017", "Reformationstag (500 Jahre Reformation)"},
        {"31.10.2018", ""},                 {"14.12.2026", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FeiertagPruefen(QString::fromUtf8(f.datum)), QString::fromUtf8(f.feiertag)) << f.datum;
    EXPECT_EQ(FeiertagPruefen("25.12.2026"), QString::fromUtf8("1. Weihnachtstag"));
    // 261 weekdays in 2026, seven of them holidays
    EXPECT_EQ(TageZwischen(QString("01.01.2026"), QString("31.12.2026"), 11), 254);
}

TEST_F(KalendertageTest, ShippedAstroFileHasTheSeasonsOfEveryYear)
{
    // Copies the shipped Astro.dci, which both an empty file name and a lower-case name reach.
    kopiereDatenDatei("Astro.dci");
    EXPECT_EQ(DciAuswerten("", "21.06.2026"), "Sommeranfang (10:25 MESZ)");
    EXPECT_EQ(DciAuswerten("astro.dci", "29.03.2026"), "Beginn der Sommerzeit (Uhren von 2 auf 3 Uhr vor)");
    for (int jahr = 2000; jahr <= 2050; ++jahr) {
        const struct {
            int monat;
            const char* name;
        } zeiten[] = {{3, "Frühlingsanfang"}, {6, "Sommeranfang"}, {9, "Herbstanfang"}, {12, "Winteranfang"}};
        for (const auto& z : zeiten) {
            // Each season start must fall on exactly one day from the 19th to the 23rd of its
            // month. The bool from startsWith adds 1 for each matching day, so a count of 0 or 2
            // fails.
            int treffer = 0;
            for (int tag = 19; tag <= 23; ++tag)
                treffer += DciAuswerten("Astro.dci", QDate(jahr, z.monat, tag)).startsWith(QString::fromUtf8(z.name));
            EXPECT_EQ(treffer, 1) << jahr << " " << z.name;
        }
    }
}
