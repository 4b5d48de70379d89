/*
 * Checks the platform text, search, bracket, factorial and day-number helpers against fixed inputs
 * and expected results. Positions are 1-based, and 0 means not found or invalid.
 */
#include "platform/Errors.h"
#include "platform/Hilfsfunktionen.h"
#include "tests/support/DorvexTest.h"

using namespace platform;

TEST(Hilfsfunktionen, TextHelpers)
{
    EXPECT_EQ(Compact(" a b  c "), "abc");
    EXPECT_EQ(InCount("a(b(c)", "("), 2);
    // Matches are counted without overlap, so "aaaa" holds "aa" twice, not three times.
    EXPECT_EQ(InCount("aaaa", "aa"), 2);
    EXPECT_EQ(InCount("abc", ""), 0);
    EXPECT_EQ(ASCII("%x"), 37);
    // 128 is the Windows-1252 code of the euro sign.
    EXPECT_EQ(ASCII(QString::fromUtf8("€")), 128);
    EXPECT_EQ(ASCII(""), 0);
    // QInstrB finds the last match at or before the start: the quotes sit at 2, 4 and 6, so from 5
    // it finds 4. A start past the end searches the whole text.
    EXPECT_EQ(QInstrB(5, "a\"b\"c\"", "\""), 4);
    EXPECT_EQ(QInstrB(3, "a\"b\"c\"", "\""), 2);
    EXPECT_EQ(QInstrB(1, "a\"b", "\""), 0);
    EXPECT_EQ(QInstrB(99, "abab", "ab"), 3);
    EXPECT_EQ(MaxInt(-3, 2), 2);
    EXPECT_EQ(MinInt(-3, 2), -3);
}

TEST(Hilfsfunktionen, QInstr2FindsAtOrAfterTheStart)
{
    struct Fall {
        qsizetype start;
        const char* text;
        const char* such;
        qsizetype ergebnis;
    };
    const Fall faelle[] = {
        {1, "alte termine", "term", 6},
        {7, "alte termine", "term", 0},
        {1, "alte termine", "Term", 0},  // the callers lower-case both texts
        {1, "alte termine", "", 1},      // the empty filter lists every line
        {1, "", "", 1},
        {1, "", "x", 0},
        {3, "abab", "ab", 3},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(QInstr2(f.start, f.text, f.such), f.ergebnis) << f.text << " / " << f.such;
}

TEST(Hilfsfunktionen, MatchingParenthesis)
{
    EXPECT_EQ(PMatch("(1+(2*3))+(4)"), 9);
    EXPECT_EQ(PMatch("()"), 2);
    // The first character must be "(" and must be closed, or the result is 0.
    EXPECT_EQ(PMatch("((1)"), 0);
    EXPECT_EQ(PMatch("1(2)"), 0);
}

TEST(Hilfsfunktionen, FactorialAndDayNumbers)
{
    EXPECT_EQ(Factorial(0), 1);
    EXPECT_EQ(Factorial(5), 120);
    // 170! still fits in a double, but 171 throws.
    EXPECT_GT(Factorial(170), 7e306);
    EXPECT_THROW(Factorial(171), LaufzeitFehler);
    EXPECT_EQ(Date2Num("12-31-1899"), 1);
    EXPECT_EQ(Date2Num("01-01-2000") + 1, Date2Num("01-02-2000"));
    // 2024 is a leap year, so 02-29 lies between the two dates.
    EXPECT_EQ(Date2Num("03-01-2024") - Date2Num("02-28-2024"), 2);
    EXPECT_EQ(Date2Num("02-30-2024"), 0);
    EXPECT_EQ(Date2Num("Weihnachten"), 0);
}
