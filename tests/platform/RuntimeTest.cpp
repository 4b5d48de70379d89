/*
 * Checks the runtime functions: text functions that count positions from one, Like patterns, Val,
 * rounding and integer conversions, and number and date Format masks with German separators. It
 * also covers the German date parser and date arithmetic. Errors surface as LaufzeitFehler, whose
 * number can be queried.
 */
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

TEST(Laufzeit, TextFunctionsCountFromOne)
{
    // Mid("Termin", 2, 3) starts at the second letter, so it gives "erm". A start past the end
    // gives an empty string, and start 0 throws.
    EXPECT_EQ(Mid("Termin", 2, 3), "erm");
    EXPECT_EQ(Mid("Termin", 4), "min");
    EXPECT_EQ(Mid("Termin", 9, 2), "");
    EXPECT_THROW(Mid("Termin", 0), LaufzeitFehler);
    EXPECT_EQ(Left("Termin", 10), "Termin");
    EXPECT_EQ(Right("Termin", 3), "min");
    // InStr gives a 1-based position or 0 when nothing is found. With a start, the search begins
    // there, and an empty needle gives the start itself.
    EXPECT_EQ(InStr("abcabc", "c"), 3);
    EXPECT_EQ(InStr(4, "abcabc", "c"), 6);
    EXPECT_EQ(InStr("abc", "C"), 0);
    EXPECT_EQ(InStr("abc", "C", Qt::CaseInsensitive), 3);
    EXPECT_EQ(InStr(2, "abc", ""), 2);
    EXPECT_EQ(InStr("", "a"), 0);
    EXPECT_EQ(InStrRev("abcabc", "bc"), 5);
    // Searching back from position 4 sees "abca", so "bc" is found at 2.
    EXPECT_EQ(InStrRev("abcabc", "bc", 4), 2);
    // Only blanks are trimmed; the leading tab stays.
    EXPECT_EQ(Trim("\t a b  "), "\t a b");
    EXPECT_EQ(String(3, QLatin1Char('x')), "xxx");
}

TEST(Laufzeit, LikeMatchesThePatternLanguage)
{
    // Pattern rules: * is any run, ? one character, # one digit, [a-c] a range and [!a-c] its
    // negation, and brackets make * and ? literal. An unclosed [ matches nothing, while []
    // consumes nothing. Matching is case-sensitive, so "t*" fails on "Termin".
    struct Fall {
        const char* text;
        const char* muster;
        bool passt;
    } const faelle[] = {
        {"Termin", "T*n", true},      {"Termin", "t*", false},       {"abc", "a?c", true},
        {"abc", "a?", false},         {"a1c", "a#c", true},          {"abc", "a#c", false},
        {"b", "[a-c]", true},         {"d", "[a-c]", false},         {"d", "[!a-c]", true},
        {"*", "[*]", true},           {"x", "[", false},             {"", "*", true},
        {"aXbXc", "*X*X*", true},     {"abc", "*b", false},          {"?", "[?]", true},
        {"mississippi", "*sip*", true}, {"ab", "a[]b", true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Like(f.text, f.muster), f.passt) << f.text << " Like " << f.muster;
}

TEST(Laufzeit, ValReadsTheLeadingNumber)
{
    // Val skips leading blanks and ignores blanks between digits, so "1 2" gives 12. Only a dot is
    // a decimal point: "1,5M" gives 1, and a second dot ends the number. No number at all gives 0.
    struct Fall {
        const char* text;
        double wert;
    } const faelle[] = {
        {"12", 12},    {"  -3T", -3},  {"3 T", 3},     {"1,5M", 1},  {"1.5M", 1.5},
        {"T", 0},      {"", 0},        {"--", 0},      {"1 2", 12},  {"+7", 7},
        {".5", 0.5},   {"2.5.1", 2.5}, {"abc", 0},
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(Val(f.text), f.wert) << f.text;
}

TEST(Laufzeit, RoundingRules)
{
    // CLng and CInt round halves to even: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. Int floors,
    // while Fix truncates toward zero.
    EXPECT_EQ(CLng(2.5), 2);
    EXPECT_EQ(CLng(3.5), 4);
    EXPECT_EQ(CLng(-2.5), -2);
    EXPECT_EQ(CInt(0.5), 0);
    EXPECT_THROW(CInt(40000), LaufzeitFehler);
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(IntDiv(7.6, 2), 4);  // 8 \ 2
    EXPECT_EQ(Mod(-7, 3), -1);
    EXPECT_THROW(IntDiv(1, 0.4), LaufzeitFehler);
    // CStr uses a decimal comma; Str uses a dot and puts a blank before non-negative numbers.
    EXPECT_EQ(CStr(1.5), "1,5");
    EXPECT_EQ(CStr(-0.25), "-0,25");
    EXPECT_EQ(Str(1.5), " 1.5");
    EXPECT_EQ(Str(-2), "-2");
}

// Mask rounding goes half away from zero (2.5 gives "3", unlike CLng) on the decimal value, so
// 1.005 gives "1,01". '.' groups thousands, ',' is the decimal point, % multiplies by 100, and ';'
// separates the sections for positive, negative and zero. -0.001 rounds to "0,00" with no sign.
TEST(Laufzeit, NumberMasks)
{
    struct Fall {
        double wert;
        const char* maske;
        const char* text;
    } const faelle[] = {
        {2.675, "0.00", "2,68"},    {1.005, "0.00", "1,01"},    {-2.675, "0.00", "-2,68"},
        {0.5, "0", "1"},            {1.5, "0", "2"},            {2.5, "0", "3"},
        {7, "00", "07"},            {123, "00", "123"},         {1234567.891, "#,##0", "1.234.568"},
        {0, "#,##0", "0"},          {1234.5, "#,##0.00", "1.234,50"}, {0.5, "#.0", ",5"},
        {12, "#.0", "12,0"},        {0.25, ".0000", ",2500"},   {5, "#.##", "5,"},
        {3.1, "0.0#", "3,1"},       {0.256, "0%", "26%"},       {-5, "0;(0)", "(5)"},
        {0, "0;-0;null", "null"},   {1234, "00-00", "12-34"},   {42, "\"Nr. \"0", "Nr. 42"},
        {999.996, "0.00", "1000,00"}, {-0.001, "0.00", "0,00"}, {1e15, "0", "1000000000000000"},
        {3, "", "3"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Format(f.wert, QString::fromUtf8(f.maske)), QString::fromUtf8(f.text))
            << f.wert << " mit " << f.maske;
    // With % the value is multiplied by 100, so 1e307 and infinity overflow and report
    // ErrUeberlauf, while 1e306 still prints as 1 followed by 308 zeros.
    for (const double zuGross : {1e307, std::numeric_limits<double>::infinity()}) {
        try {
            Format(zuGross, "0%");
            ADD_FAILURE() << zuGross;
        } catch (const LaufzeitFehler& f) {
            EXPECT_EQ(f.nummer(), ErrUeberlauf);
        }
    }
    EXPECT_EQ(Format(1e306, "0%"), "1" + QString(308, QLatin1Char('0')) + "%");
}

TEST(Laufzeit, GermanDateParser)
{
    // The clock is fixed to 14.12.2026, so dates without a year take 2026. Two-digit years up to
    // 29 mean 20xx and 30 or more mean 19xx. A four-digit year below 100 such as 0099 is refused,
    // but the three-digit 200 is read as year 200. Times need two-digit minutes and seconds and
    // stop at 23:59.
    setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    struct Fall {
        const char* text;
        const char* erwartet;  // dd.mm.yyyy hh:nn:ss, or nullptr for no date
    } const faelle[] = {
        {"31.12.1999", "31.12.1999 00:00:00"}, {"1.2.1999", "01.02.1999 00:00:00"},
        {"1.2.29", "01.02.2029 00:00:00"},     {"1.2.30", "01.02.1930 00:00:00"},
        {"24.12.", "24.12.2026 00:00:00"},     {"24.12", "24.12.2026 00:00:00"},
        {" 5.3.2001 7:04 ", "05.03.2001 07:04:00"}, {"5.3.2001 17:04:09", "05.03.2001 17:04:09"},
        {"29.02.2000", "29.02.2000 00:00:00"}, {"01.01.0100", "01.01.0100 00:00:00"},
        {"31.04.2000", nullptr}, {"29.02.2001", nullptr}, {"abc", nullptr}, {"", nullptr},
        {"1.1.99999", nullptr},  {"1.1.0099", nullptr},   {"5.3.2001 25:00", nullptr},
        {"2001-03-05", nullptr}, {"5.3.2001x", nullptr},
        {"1.1.200", "01.01.0200 00:00:00"},    {"1.1. 12:00", "01.01.2026 12:00:00"},
        {"\t1.1.2001\r\n", "01.01.2001 00:00:00"}, {"24.12 23:59:59 ", "24.12.2026 23:59:59"},
        {"123.4.2001", nullptr}, {"1.123.2001", nullptr}, {"1.1.2", nullptr},  {"1..2001", nullptr},
        {"1.1.2001 7:4", nullptr}, {"1.1.2001 7:04:9", nullptr}, {"1.1.2001 7:045", nullptr},
        {"1.1.2001 123:04", nullptr}, {"1.1.200112:00", nullptr}, {"1.1.2001 24:00", nullptr},
        {"1.1.2001 7:60", nullptr}, {"1.1.2001 7:", nullptr}, {"0.1.2001", nullptr}, {"1.13.2001", nullptr},
        {"1.1.2001.", nullptr},  {".1.2001", nullptr},   {"1.1.2001 7:04 x", nullptr},
    };
    for (const Fall& f : faelle) {
        const auto d = datumLesen(QString::fromUtf8(f.text));
        if (!f.erwartet) {
            EXPECT_FALSE(d.has_value()) << f.text;
            // Wherever the parser finds no date, CDate must throw.
            EXPECT_THROW(CDate(QString::fromUtf8(f.text)), LaufzeitFehler);
        } else {
            ASSERT_TRUE(d.has_value()) << f.text;
            EXPECT_EQ(Format(*d, "dd.mm.yyyy hh:nn:ss"), f.erwartet) << f.text;
        }
    }
    setUhr({});
}

// After an hour, mm means minutes, and nn always does. "/" prints the date separator "." and w
// counts the weekday from Sunday, so Monday gives 2. y is the day of the year: 31 + 28 + 5 = 64. A
// backslash or double quotes print letters literally.
TEST(Laufzeit, DateMasksAndArithmetic)
{
    const QDateTime d(QDate(2001, 3, 5), QTime(7, 4, 9));
    struct Fall {
        const char* maske;
        const char* text;
    } const faelle[] = {
        {"dd.mm.yyyy", "05.03.2001"}, {"d.m.yy", "5.3.01"},  {"dddd", "Montag"}, {"ddd", "Mo"},
        {"mmmm", "März"},             {"mmm", "Mrz"},        {"hh:mm", "07:04"}, {"h:nn:ss", "7:04:09"},
        {"yyyymmdd", "20010305"},     {"dd/mm", "05.03"},    {"w", "2"},         {"q", "1"},
        {"y", "64"},                  {"\\d\"dd\"d", "ddd5"}, {" dddd, d. mmmm yyyy", " Montag, 5. März 2001"},
        {"dd.mmmm.yyyy dddd", "05.März.2001 Montag"},        {"ww", "10"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Format(d, QString::fromUtf8(f.maske)), QString::fromUtf8(f.text)) << f.maske;

    // 13.12.2026 is a Sunday, so Weekday gives 1, and Saturday the 19th gives 7.
    EXPECT_EQ(Weekday(QDate(2026, 12, 13)), 1);  // Sunday
    EXPECT_EQ(Weekday(QDate(2026, 12, 19)), 7);
    // DateSerial carries month 13 into the next year, and day 0 gives the previous month's last
    // day.
    EXPECT_EQ(DateSerial(2000, 13, 1), QDate(2001, 1, 1));
    EXPECT_EQ(DateSerial(2000, 3, 0), QDate(2000, 2, 29));
    EXPECT_EQ(DateSerial(2000, 0, 1), QDate(1999, 12, 1));
    // Adding months clamps the day to the month's end. Going past year 9999 or before 1.1.100
    // throws.
    EXPECT_EQ(monateAddieren(QDate(1999, 1, 31), 1), QDate(1999, 2, 28));
    EXPECT_EQ(monateAddieren(QDate(2000, 2, 29), -12), QDate(1999, 2, 28));
    EXPECT_THROW(monateAddieren(QDate(9999, 12, 1), 1), LaufzeitFehler);
    EXPECT_THROW(tageAddieren(QDate(100, 1, 1), -1), LaufzeitFehler);
    // The whole part counts days, with 1.1.2000 as 36526, and the fraction is the time of day, .5
    // being noon.
    EXPECT_DOUBLE_EQ(datumsZahl(QDateTime(QDate(2000, 1, 1), QTime(12, 0))), 36526.5);
    EXPECT_EQ(ausDatumsZahl(36526.5), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
}
