/*
 * Covers the German wording of day counts, relative days, seconds and shortened numbers. Each uses
 * a decimal comma and drops the sign of negative input. The unit is chosen by thresholds that step
 * from days to weeks, months and years. The week threshold is read from the "Skalierung" section
 * of the ini file at each call.
 */
#include "library/Ini.h"
#include "library/TageText.h"
#include "platform/Errors.h"
#include "tests/support/DorvexTest.h"

using namespace library;

class TageTextTest : public DorvexTest {};

TEST_F(TageTextTest, TageAlsText)
{
    // Up to 21 days the count stays in days, from 22 in weeks (22 / 7 ≈ 3,14, shown as "3,1"),
    // from 183 in months and from 556 in years.
    const std::pair<double, QString> faelle[] = {
        {0, "0 Tagen"},        {1, "1 Tag"},         {-1, "1 Tag"},        {1.5, "1,5 Tagen"},
        {0.5, ""},             {21, "21 Tagen"},     {-21, "21 Tagen"},    {22, "3,1 Wochen"},
        {182, "26,0 Wochen"},  {183, "6,0 Monaten"}, {555, "18,2 Monaten"}, {556, "1,5 Jahren"},
        {-3652, "10,0 Jahren"},
    };
    for (const auto& [tage, erwartet] : faelle)
        EXPECT_EQ(TageAlsText(tage), erwartet) << tage;
    // Text input is trimmed and read with a decimal comma. Text that is no number raises runtime
    // error 13.
    EXPECT_EQ(TageAlsText(QString(" 21 ")), "21 Tagen");
    EXPECT_EQ(TageAlsText(QString("1,5")), "1,5 Tagen");
    try {
        TageAlsText(QString("viele"));
        FAIL() << "no conversion error";
    } catch (const platform::LaufzeitFehler& f) {
        EXPECT_EQ(f.nummer(), 13);
    }
}

TEST_F(TageTextTest, TageRelativText)
{
    // The relative form names the days from -2 to 2, rounding 3.5 to "in 4 Tagen". It stays in
    // days up to 31, switches to weeks at 32 (32 / 7 ≈ 4,57, shown as "4,6"), months at 171 and
    // years at 439.
    const std::pair<double, QString> faelle[] = {
        {-2, "vorgestern"},      {-1, "gestern"},          {0, "heute"},
        {1, "morgen"},           {2, "\u00FCbermorgen"},   {2.5, "\u00FCbermorgen"},
        {3.5, "in 4 Tagen"},     {-0.4, "heute"},
        {3, "in 3 Tagen"},       {-3, "vor 3 Tagen"},      {31, "in 31 Tagen"},
        {32, "in 4,6 Wochen"},   {170, "in 24,3 Wochen"},  {171, "in 5,6 Monaten"},
        {-438, "vor 14,4 Monaten"}, {439, "in 1,2 Jahren"},
    };
    for (const auto& [tage, erwartet] : faelle)
        EXPECT_EQ(TageRelativText(tage), erwartet) << tage;
}

TEST_F(TageTextTest, SchwellenAusDerIniWerdenErreichtOderUeberschritten)
{
    // With a threshold of 10, TageAlsText switches to weeks at 10 (10 / 7 ≈ 1,43), but
    // TageRelativText only above it (11 / 7 ≈ 1,57).
    IniSchreiben("", "Skalierung", "TageInWochen", "10");
    EXPECT_EQ(TageAlsText(10), "1,4 Wochen");
    EXPECT_EQ(TageRelativText(10), "in 10 Tagen");
    EXPECT_EQ(TageRelativText(11), "in 1,6 Wochen");
    // Read at every call, as the number it begins with.
    IniSchreiben("", "Skalierung", "TageInWochen", "5 Tage");
    // "5 Tage" is read as 5, and 5 / 7 ≈ 0,71.
    EXPECT_EQ(TageAlsText(5), ",7 Wochen");  // "#.0" has no leading zero
}

TEST_F(TageTextTest, SekundenAlsText)
{
    // Up to 60 the value is rounded to whole seconds, with "Sekunde" for exactly one. From 61 it
    // is shown in minutes (90 / 60 = 1,5), from 3600 in hours, from 129600 (36 hours) in days, and
    // 31557600 gives one year.
    const std::pair<double, QString> faelle[] = {
        {0, "0 Sekunden"},          {1, "1 Sekunde"},         {60, "60 Sekunden"},
        {0.5, "0 Sekunden"},        {1.5, "2 Sekunden"},      {-5, "5 Sekunden"},
        {61, "1,0 Minuten"},        {90, "1,5 Minuten"},      {3599, "60,0 Minuten"},
        {3600, "1,0 Stunden"},      {129599, "36,0 Stunden"}, {129600, "1,5 Tagen"},
        {31557600, "1,0 Jahren"},
    };
    for (const auto& [sekunden, erwartet] : faelle)
        EXPECT_EQ(SekundenAlsText(sekunden), erwartet) << sekunden;
}

TEST_F(TageTextTest, ZahlKurz)
{
    // Fewer decimals are shown as the value grows. From 1000 the value is divided in steps of 1000
    // with k, M, G, T, P and E, keeping one decimal. 999.5 rounds to "1000 " without stepping up,
    // and anything past E stays in E.
    const std::pair<double, QString> faelle[] = {
        {0, "0,000 "},       {0.05, "0,050 "},     {0.5, "0,50 "},      {5, "5,0 "},
        {50, "50 "},         {999, "999 "},        {999.5, "1000 "},    {1000, "1,0 k"},
        {1500, "1,5 k"},     {-1500, "1,5 k"},     {999999, "1000,0 k"}, {2500000, "2,5 M"},
        {2500000000.0, "2,5 G"}, {3e12, "3,0 T"},  {4e15, "4,0 P"},     {5e18, "5,0 E"},
        {5e21, "5000,0 E"},
    };
    for (const auto& [wert, erwartet] : faelle)
        EXPECT_EQ(ZahlKurz(wert), erwartet) << wert;
}
