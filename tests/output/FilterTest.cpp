/*
 * Tests the day filters that decide whether an entry shows on a given date. A filter is read with
 * "," as or, ";" as and, "!" as negation, and with day numbers, ranges, weekday and month names,
 * calendar weeks and percentage chances. Random chances are measured over thousands of calls. A
 * bad day range opens a dialog whose answer decides whether the check goes on.
 */
#include "output/Filter.h"

#include "platform/Clock.h"

#include "tests/support/DorvexTest.h"

#include <QDate>

using namespace dorvex;

class FilterTest : public DorvexTest {
protected:
    // The same date is passed as both date arguments, so there is no lead time, and the time of
    // 9:30 is fixed.
    static int pruefen(const QString& filter, const QDate& tag)
    {
        const QString d = tag.toString(QStringLiteral("dd.MM.yyyy"));
        return FilterPruefen(filter, QDateTime(tag, QTime(9, 30)), d, d);
    }
};

TEST_F(FilterTest, FixedForms)
{
    const QDate samstag(2026, 12, 12);
    const QDate sonntag(2026, 12, 13);
    const QDate montag(2026, 12, 7);      // first Monday of the month
    const QDate montag14(2026, 12, 14);
    const QDate freitag13(2026, 11, 13);
    const QDate dienstag(2026, 12, 15);
    const QDate mittwoch(2026, 12, 16);
    const QDate maerz(2026, 3, 10);
    const QDate einunddreissig(2026, 12, 31);  // Thursday, calendar week 53 by the library's rule
    const QDate kw1(2025, 12, 29);             // Monday of calendar week 1 of 2026

    // "Sa;So,Mo" is always 0, which shows that ";" joins looser than ",": it means Sa and (So or
    // Mo). "-" alone, or as one alternative, passes. Reversed or open ranges, 0 and 32 never pass.
    // An unknown word fails, but negated it passes.
    const struct {
        QString filter;
        QDate tag;
        int ergebnis;
    } faelle[] = {
        {"", montag, 1},          {"-", montag, 1},          {"  -  ", samstag, 1},     {"-5", dienstag, 1},
        {" SA ", samstag, 1},     {"Sa", sonntag, 0},        {"Sa,So", samstag, 1},     {"Sa,So", sonntag, 1},
        {"Sa,So", montag, 0},     {"!Sa;!So", montag, 1},    {"!Sa;!So", samstag, 0},   {"!Sa;!So", sonntag, 0},
        {"Mo;1-7", montag, 1},    {"Mo;1-7", montag14, 0},   {"Fr;13", freitag13, 1},   {"Fr;13", samstag, 0},
        {"!Dez", montag, 0},      {"!Dez", maerz, 1},        {"MÄR", maerz, 1},         {"Montag", montag, 1},
        {"Mo,Di,Mi", montag, 1},  {"Mo,Di,Mi", dienstag, 1}, {"Mo,Di,Mi", mittwoch, 0}, {"Sa;So,Mo", samstag, 0},
        {"Sa;So,Mo", sonntag, 0}, {"Sa;So,Mo", montag, 0},   {"KW", montag, 0},         {"KW1", kw1, 1},
        {"kw 1", kw1, 1},         {"KW2", kw1, 0},           {"7-1", montag, 0},        {"1-", montag, 0},
        {"0", montag, 0},         {"32", einunddreissig, 0}, {"31", einunddreissig, 1}, {"31", dienstag, 0},
        {"xyz", montag, 0},       {"!xyz", montag, 1},       {"Mo,-", dienstag, 1},     {"15", dienstag, 1},
        {"25-31", einunddreissig, 1},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(pruefen(f.filter, f.tag), f.ergebnis) << f.filter.toStdString() << " " << f.tag.toString().toStdString();
    // None of these forms counts as an error, so no dialog is shown.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(FilterTest, NoDateNeverPasses)
{
    // The non-existent 31.04. and a missing value both give 0, even with the always-passing "-".
    EXPECT_EQ(FilterPruefen("-", QStringLiteral("31.04.2026"), "01.04.2026", "01.04.2026"), 0);
    EXPECT_EQ(FilterPruefen("", QVariant(), "01.04.2026", "01.04.2026"), 0);
}

TEST_F(FilterTest, ChancesFollowTheirPercentage)
{
    const QDate dienstag(2026, 12, 15);
    const QDate montag(2026, 12, 14);
    const auto quote = [&](const QString& filter, const QDate& tag) {
        int treffer = 0;
        for (int i = 0; i < 2000; ++i)
            treffer += pruefen(filter, tag);
        return treffer / 2000.0;
    };
    // A chance of 0% never passes, while 100% and anything above always pass. Or-joined with a
    // matching weekday, a chance becomes certain, and "!" takes the complement.
    EXPECT_EQ(quote("0%", dienstag), 0.0);
    EXPECT_EQ(quote("100%", dienstag), 1.0);
    EXPECT_EQ(quote("150%", dienstag), 1.0);
    EXPECT_EQ(quote("10%,Mo", montag), 1.0);
    EXPECT_NEAR(quote("10%,Mo", dienstag), 0.10, 0.03);
    EXPECT_NEAR(quote("!10%", dienstag), 0.90, 0.03);
    EXPECT_NEAR(quote("50%", dienstag), 0.50, 0.04);
}

TEST_F(FilterTest, GrowingChanceBeforeTheDate)
{
    // A lead time of 10 days before 20.12.2026.
    const auto quote = [](int tageVorher) {
        const QDateTime tag(QDate(2026, 12, 20).addDays(-tageVorher), QTime(9, 30));
        int treffer = 0;
        for (int i = 0; i < 4000; ++i)
            treffer += FilterPruefen("Dyn%", tag, "20.12.2026", "10.12.2026");
        return treffer / 4000.0;
    };
    EXPECT_EQ(quote(10), 0.0);
    EXPECT_EQ(quote(6), 0.0);
    EXPECT_NEAR(quote(4), 0.358, 0.03);
    EXPECT_NEAR(quote(2), 0.842, 0.03);
    EXPECT_EQ(quote(0), 1.0);
    EXPECT_NEAR(quote(-2), 0.875, 0.03);

    // Without a lead time the growing chance always passes.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(FilterPruefen("Dyn%", QDateTime(QDate(2026, 12, 1), QTime(8, 0)), "20.12.2026", "20.12.2026"), 1);
}

TEST_F(FilterTest, FailureInADayRangeIsReported)
{
    const QDate erster(2026, 12, 1);
    // Continuing keeps the upper bound at the lower one: the 1st passes.
    dialoge->knopf(platform::vbNo);
    EXPECT_EQ(pruefen("1-99999", erster), 1);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler beim Auswerten der Filter aufgetreten."));

    dialoge->knopf(platform::vbCancel);
    // Answering vbCancel fails the whole filter, even though 01.12.2026 is a Tuesday and "Di"
    // would match.
    EXPECT_EQ(pruefen("1-99999,Di", erster), 0);
}
