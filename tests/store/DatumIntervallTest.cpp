/*
 * Tests the store date helpers, which take their text by reference and rewrite it. The key
 * conversions cut the caller's string, and stepping a date by an interval leaves the interval as
 * one lower-case character and the date normalised to dd.mm.yyyy, even when the step then fails.
 */
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "store/DatumIntervall.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace store;

TEST(DatumSchluessel, ConvertsAndCutsTheCallersText)
{
    // Whatever follows the date is cut from d, so the caller is left holding the date alone.
    QString d = "31.12.1999 Silvester";
    EXPECT_EQ(DatumZuSchluessel(d), "19991231");
    EXPECT_EQ(d, "31.12.1999");
    // The key is read from the start of a record, and the caller's record shrinks to those eight
    // digits.
    QString satz = "19991231-   -   -         -   Alle   Silvester";
    EXPECT_EQ(SchluesselZuDatum(satz), "31.12.1999");
    EXPECT_EQ(satz, "19991231");
    // Empty input gives ".." as a date, but an empty key.
    QString leer;
    EXPECT_EQ(SchluesselZuDatum(leer), "..");
    EXPECT_EQ(DatumZuSchluessel(leer), "");
}

TEST(DatumPlusIntervall, StepsAsTheNotationSays)
{
    struct Fall {
        const char* intervall;
        const char* datum;
        const char* ergebnis;
        const char* intervallDanach;
    } const faelle[] = {
        {"3T", "30.12.1999", "02.01.2000", "t"},
        {"3t", "30.12.1999", "02.01.2000", "t"},
        {"2W  ", "01.01.2000", "15.01.2000", "w"},
        {"-1W", "08.01.2000", "01.01.2000", "w"},
        {"1M", "31.01.1999", "28.02.1999", "m"},
        {"1M", "31.01.2000", "29.02.2000", "m"},
        {"1Q", "30.11.1999", "29.02.2000", "q"},
        {"1J", "29.02.2000", "28.02.2001", "j"},
        {"-1J", "29.02.2000", "28.02.1999", "j"},
        {"-1M", "31.03.1999", "28.02.1999", "m"},
        {"3 T", "01.01.2000", "04.01.2000", "t"},
        {"T", "01.01.2000", "01.01.2000", "t"},
        {"-3T", "04.01.2000", "01.01.2000", "t"},
        {"1,5M", "15.01.2000", "15.02.2000", "m"},
        {"1.5M", "15.01.2000", "15.03.2000", "m"},  // 1.5 rounds half to even: 2
        {"-", "1.2.1999", "01.02.1999", "-"},
        {"--", "1.2.1999", "01.02.1999", "-"},
        {"", "1.2.1999", "01.02.1999", ""},
        {"1X", "1.2.1999", "01.02.1999", "x"},
        {"12", "1.2.1999", "01.02.1999", "2"},
        {"1M", "1.2.99", "01.03.1999", "m"},
    };
    // Each case checks the result, then the interval left behind (as "2W  " to "w" or "12" to
    // "2"), then that the date was rewritten in the form platform::Format gives.
    for (const Fall& f : faelle) {
        QString intervall = f.intervall, datum = f.datum;
        EXPECT_EQ(DatumPlusIntervall(intervall, datum), f.ergebnis) << f.intervall << " " << f.datum;
        EXPECT_EQ(intervall, f.intervallDanach) << f.intervall;
        const QString normal = platform::Format(platform::CDate(f.datum), "dd.mm.yyyy");
        EXPECT_EQ(datum, normal);
    }
}

TEST(DatumPlusIntervall, FailuresLeaveTheArgumentsAsDocumented)
{
    // An unreadable date throws error 13 before either argument is changed.
    QString intervall = "3T", datum = "abc";
    try {
        DatumPlusIntervall(intervall, datum);
        FAIL();
    } catch (const platform::LaufzeitFehler& e) {
        EXPECT_EQ(e.nummer(), 13);
    }
    EXPECT_EQ(intervall, "3T");
    EXPECT_EQ(datum, "abc");

    // A step past year 9999 throws, but only after the date was normalised and the interval cut.
    intervall = "1J";
    datum = "1.6.9999";
    EXPECT_THROW(DatumPlusIntervall(intervall, datum), platform::LaufzeitFehler);
    EXPECT_EQ(datum, "01.06.9999");
    EXPECT_EQ(intervall, "j");

    intervall = "99999999999T";
    datum = "01.01.2000";
    EXPECT_THROW(DatumPlusIntervall(intervall, datum), platform::LaufzeitFehler);
}

// Each step starts from the previous result, so once clamped to the 28th the day never returns to
// the 31st.
TEST(DatumPlusIntervall, MonthlyStepsFromThe31stStayOnThe28th)
{
    QString datum = "31.01.1999";
    for (const char* erwartet : {"28.02.1999", "28.03.1999", "28.04.1999"}) {
        QString intervall = "1M";
        datum = DatumPlusIntervall(intervall, datum);
        EXPECT_EQ(datum, erwartet);
    }
}
