/*
 * Tests the sunrise, sunset and culmination times. They check how a position written as degrees
 * and minutes is read, the worked results at default settings, and how INI keys change the zone,
 * the offset, the place and the on/off switch. The results are also compared with published times
 * for a city and checked at polar latitudes. `aufgang` and `untergang` are decimal hours, and
 * `text` holds three CRLF-separated lines rounded to ten minutes.
 */
#include "output/Sonnenzeiten.h"

#include "library/Ini.h"

#include "tests/support/DorvexTest.h"

using namespace dorvex;

class SonnenzeitenTest : public DorvexTest {
protected:
    static Sonnenzeiten am(int jahr, int monat, int tag)
    {
        // Every computation uses 9:30 on the given day. If no value is returned, a default struct
        // is handed back, so the expectation fails without a crash.
        const auto z = SonnenzeitenBerechnen(QDateTime(QDate(jahr, monat, tag), QTime(9, 30)));
        EXPECT_TRUE(z.has_value());
        return z.value_or(Sonnenzeiten{});
    }
    static void setze(const char* schluessel, const char* wert, const char* abschnitt = "")
    {
        // The section defaults to empty; the zone offset is written to "Allgemein" instead.
        library::IniSchreiben("", abschnitt, schluessel, wert);
    }
};

TEST_F(SonnenzeitenTest, PositionsInDegreesAndMinutes)
{
    // The part after the dot is minutes: 53 + 48/60 = 53.8.
    EXPECT_NEAR(PositionInGrad("53.48"), 53.8, 1e-9);
    EXPECT_NEAR(PositionInGrad("10.25"), 10.416667, 1e-6);
    // A single digit after the dot counts as tens of minutes, so "53.1" is 53 + 10/60.
    EXPECT_NEAR(PositionInGrad("53.1"), 53.166667, 1e-6);
    // Sixty minutes carry over into a whole degree.
    EXPECT_NEAR(PositionInGrad("53.6"), 54, 1e-9);
    // Four digits are minutes and seconds: 48.5/60 = 0.808333, added to 53.
    EXPECT_NEAR(PositionInGrad("53.4830"), 53.808333, 1e-6);
    // A comma ends the number, so only the degrees count. Text that is not a number gives 0.
    EXPECT_NEAR(PositionInGrad("53,48"), 53, 1e-9);
    EXPECT_NEAR(PositionInGrad("abc"), 0, 1e-9);
}

TEST_F(SonnenzeitenTest, WorkedExamplesWithTheDefaults)
{
    const Sonnenzeiten dez = am(2025, 12, 21);
    // 8.61446 hours is about 08:37 and is shown as 08:40. 15.91698 hours is about 15:55 and is
    // shown as 16:00.
    EXPECT_NEAR(dez.aufgang, 8.61446, 1e-4);
    EXPECT_NEAR(dez.untergang, 15.91698, 1e-4);
    EXPECT_EQ(dez.text, "08:40 Sonnenaufgang\r\n16:00 Sonnenuntergang\r\n12:20 Kulmination (MEZ)");
    EXPECT_EQ(am(2025, 3, 21).text, "06:20 Sonnenaufgang\r\n18:30 Sonnenuntergang\r\n12:20 Kulmination (MEZ)");
    // In summer the times are shifted an hour later and labelled MESZ. The culmination moves from
    // 12:20 to 13:20.
    EXPECT_EQ(am(2025, 6, 21).text, "04:50 Sonnenaufgang\r\n21:50 Sonnenuntergang\r\n13:20 Kulmination (MESZ)");
    EXPECT_EQ(am(2025, 12, 13).text, "08:30 Sonnenaufgang\r\n15:50 Sonnenuntergang\r\n12:10 Kulmination (MEZ)");
    // The year plays no part.
    EXPECT_EQ(am(2028, 12, 21).text, dez.text);
}

TEST_F(SonnenzeitenTest, SettingsChangeZoneAndPlace)
{
    setze("MESZ", "0");
    // MESZ=0 drops the summer hour and the zone label, giving 03:50 instead of 04:50.
    EXPECT_EQ(am(2025, 6, 21).text, "03:50 Sonnenaufgang\r\n20:50 Sonnenuntergang\r\n12:20 Kulmination");
    setze("MESZ", "1");
    // UT=2 in "Allgemein" gives times an hour earlier than the defaults. The next step writes 1
    // back before the place is changed.
    setze("UT", "2", "Allgemein");
    EXPECT_EQ(am(2025, 12, 21).text, "07:40 Sonnenaufgang\r\n15:00 Sonnenuntergang\r\n11:20 Kulmination (MEZ)");
    setze("UT", "1", "Allgemein");
    // "53,48" is read as 53 degrees flat, so the result differs from the default place.
    setze("NordBreite", "53,48");
    EXPECT_NE(am(2025, 12, 21).text, "08:40 Sonnenaufgang\r\n16:00 Sonnenuntergang\r\n12:20 Kulmination (MEZ)");

    for (const char* aus : {"0", "nein"}) {
        setze("Sonnenzeit", aus);
        EXPECT_FALSE(SonnenzeitenBerechnen(QDateTime(QDate(2025, 12, 21), QTime(9, 0))).has_value());
    }
    // "0" and "nein" switch the computation off, while "2" does not.
    setze("Sonnenzeit", "2");
    EXPECT_TRUE(SonnenzeitenBerechnen(QDateTime(QDate(2025, 12, 21), QTime(9, 0))).has_value());
}

TEST_F(SonnenzeitenTest, BerlinAgainstPublishedTimes)
{
    // Berlin, 52 degrees 31 minutes north, 13 degrees 24 minutes east. The published
    // times are 04:43 / 21:33 summer time on 21.06.2026 and 08:15 / 15:54 winter time
    // on 21.12.2026. The approximation (a cosine declination, two terms of the equation
    // of time and a fixed widening of 0.08 hours for refraction and the sun's disc)
    // comes within 5 minutes of them here; the text rounds to 10 minutes, so it lies
    // within 10 minutes.
    setze("NordBreite", "52.31");
    // The key contains an umlaut, so it is passed as a `QString` literal.
    library::IniSchreiben("", "", QStringLiteral("OstLänge"), "13.24");
    const auto minuten = [](double stunden) { return stunden * 60; };
    const auto textMinuten = [](const QString& zeile) {
        // Reads "HH:MM" from the start of a text line as minutes since midnight.
        return zeile.left(2).toInt() * 60 + zeile.mid(3, 2).toInt();
    };

    const Sonnenzeiten sommer = am(2026, 6, 21);
    EXPECT_EQ(sommer.zone, "MESZ");
    EXPECT_NEAR(minuten(sommer.aufgang), 4 * 60 + 43, 5);
    EXPECT_NEAR(minuten(sommer.untergang), 21 * 60 + 33, 5);
    const Sonnenzeiten winter = am(2026, 12, 21);
    EXPECT_EQ(winter.zone, "MEZ");
    EXPECT_NEAR(minuten(winter.aufgang), 8 * 60 + 15, 5);
    EXPECT_NEAR(minuten(winter.untergang), 15 * 60 + 54, 5);

    const QStringList s = sommer.text.split("\r\n");
    const QStringList w = winter.text.split("\r\n");
    // The shown lines are rounded to ten minutes, so they get twice the tolerance of the raw
    // values.
    EXPECT_NEAR(textMinuten(s[0]), 4 * 60 + 43, 10);
    EXPECT_NEAR(textMinuten(s[1]), 21 * 60 + 33, 10);
    EXPECT_NEAR(textMinuten(w[0]), 8 * 60 + 15, 10);
    EXPECT_NEAR(textMinuten(w[1]), 15 * 60 + 54, 10);
}

TEST_F(SonnenzeitenTest, PolarDayAndNightGiveLimits)
{
    setze("NordBreite", "78.13");  // Spitsbergen
    const Sonnenzeiten nacht = am(2026, 12, 21);
    // When the sun never rises, the difference is 0.16 hours, which is twice the fixed 0.08-hour
    // widening. When it never sets, the difference is 24 + 0.16 hours.
    EXPECT_NEAR(nacht.untergang - nacht.aufgang, 0.16, 1e-3);
    const Sonnenzeiten tag = am(2026, 6, 21);
    EXPECT_NEAR(tag.untergang - tag.aufgang, 24.16, 1e-3);
}
