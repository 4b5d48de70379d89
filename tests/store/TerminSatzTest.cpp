/*
 * Checks how a date entry's seven fields become one fixed-width text record and back.
 * TerminSatzBilden writes the date as yyyyMMdd, then columns of 4, 4, 10 and 4 characters and a
 * 7-character address, and the message fills the rest of the line. TerminSatzLesen reverses this.
 * The display helpers turn a record into a list line, and the older-layout helpers rewrite old
 * filters and message codes.
 */
#include "store/AltesFormat.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

using namespace store;

namespace {

// Takes the fields in the order from, until, filter, cycle, address, message, with the date last
// and defaulted, and returns them in TerminFelder order with the date first.
TerminFelder felder(const QString& von, const QString& bis, const QString& filter, const QString& zyklus,
                    const QString& adresse, const QString& meldung, const QString& datum = "24.12.2026")
{
    return {datum, von, bis, filter, zyklus, adresse, meldung};
}

}  // namespace

// Each case pairs fields with the exact record. Blank columns become "-", and so does " 0t " in
// the first column. An empty address becomes "Alle". Filter text from an apostrophe on is dropped.
// Short columns are uppercased, and the address is capitalized and cut to seven characters.
// Trailing spaces and line breaks leave the message, any CR, LF or CR LF becomes "°°", a blank
// message becomes "?", and an empty date becomes eight spaces.
TEST(TerminSatzTest, StorageRulesOfEachColumn)
{
    struct Fall {
        TerminFelder f;
        QString satz;
    } const faelle[] = {
        {felder("1T", "-", "-", "-", "Alle", "Arzt"), "202612241T  -   -         -   Alle   Arzt"},
        {felder(" 0t ", "0W", "Mo'nur montags", "2w", "", "x"), "20261224-   0W  Mo        2W  Alle   x"},
        {felder("", "", "'nur Kommentar", "", "  PC-Küche ", "x"), "20261224-   -   -         -   Pc-küchx"},
        {felder("-", "-", "123456789012", "12345", "MEIER", "x"), "20261224-   -   12345678901234Meier  x"},
        {felder("-", "-", "-", "-", "alle", "x"), "20261224-   -   -         -   Alle   x"},
        {felder("-", "-", "-", "-", "Schneider", "x"), "20261224-   -   -         -   Schneidx"},
        {felder("-", "-", "-", "-", "-", "Arzt\r\n\r\n"), "20261224-   -   -         -   -      Arzt"},
        {felder("-", "-", "-", "-", "-", "   "), "20261224-   -   -         -   -      ?"},
        {felder("-", "-", "-", "-", "-", ""), "20261224-   -   -         -   -      ?"},
        {felder("-", "-", "-", "-", "-", "  a\r\nb  \r\n"), "20261224-   -   -         -   -        a°°b"},
        // A line break that is not CR LF would split the record in the file.
        {felder("-", "-", "-", "-", "-", "a\nb\rc"), "20261224-   -   -         -   -      a°°b°°c"},
        {felder("-", "-", "-", "-", "-", "x", ""), "        -   -   -         -   -      x"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(TerminSatzBilden(f.f), f.satz) << f.f.meldung.toStdString();
        EXPECT_EQ(TerminSatzBilden(f.f).size(), f.satz.size());
    }
}

// No field, the date included, may bring a line break into the record, and the columns before the
// message keep their widths. So the message "x" still begins at the 1-based column MeldungsSpalte.
TEST(TerminSatzTest, LineBreaksInAnyFieldStayInsideTheRecord)
{
    const TerminFelder faelle[] = {
        felder("1T", "-", "-", "-", "Alle", "x", "24.12.2026\r\n"),
        felder("1\nT", "-", "-", "-", "Alle", "x"),
        felder("-", "2T\r", "-", "-", "Alle", "x"),
        felder("-", "-", "Mo\r\nDi", "-", "Alle", "x"),
        felder("-", "-", "-", "1\rJ", "Alle", "x"),
        felder("-", "-", "-", "-", "Al\nle", "x"),
    };
    for (const TerminFelder& f : faelle) {
        const QString satz = TerminSatzBilden(f);
        EXPECT_FALSE(satz.contains(QLatin1Char('\r')) || satz.contains(QLatin1Char('\n'))) << satz.toStdString();
        EXPECT_EQ(satz.mid(MeldungsSpalte - 1), "x") << satz.toStdString();
    }
}

// Reading drops the message's trailing spaces and turns each "°°" back into CR LF, so a record
// built from fields reads back as those same fields.
TEST(TerminSatzTest, ReadingBackGivesTheFieldsWithLineBreaks)
{
    const TerminFelder f = TerminSatzLesen("202612241T  -   Mo        1W  Alle   Arzt°°um 9 Uhr  ");
    EXPECT_EQ(f, (TerminFelder{"24.12.2026", "1T", "-", "Mo", "1W", "Alle", "Arzt\r\num 9 Uhr"}));
    const TerminFelder beispiel = TerminSatzLesen(BeispielSatz);
    EXPECT_EQ(beispiel, (TerminFelder{"31.12.1999", "-", "-", "-", "-", "Alle", "Silvester"}));
    const TerminFelder eingabe = felder("2W", "3T", "Sa,So", "1J", "Meier", "Zeile 1\r\nZeile 2");
    EXPECT_EQ(TerminSatzLesen(TerminSatzBilden(eingabe)), eingabe);
}

TEST(TerminSatzTest, DisplayLinesAndDates)
{
    EXPECT_EQ(AnzeigeZeile("20261214-   -   -         -   Alle   Heute°°zwei"), "14.12.2026 Mo: Heute°°zwei");
    EXPECT_EQ(AnzeigeZeile("20261213-   -   -         -   Alle   x"), "13.12.2026 So: x");
    // A record without a valid date keeps a line of its own.
    EXPECT_EQ(AnzeigeZeile("20261331-   -   -         -   Alle   x"), "31.13.2026 ??: x");
    EXPECT_EQ(AnzeigeZeile(""), ".. ??: ");
    EXPECT_EQ(BeispielAnzeigeZeile(), "31.12.1999 Silvester");

    // Only the first eight characters count, as yyyyMMdd. The 29.02.2023, year 0099 and spaces
    // give no date, while year 100 still does.
    EXPECT_EQ(SatzDatum("20240229x"), QDate(2024, 2, 29));
    EXPECT_EQ(SatzDatum("01000101"), QDate(100, 1, 1));
    EXPECT_FALSE(SatzDatum("20230229"));
    EXPECT_FALSE(SatzDatum("00991231"));
    EXPECT_FALSE(SatzDatum("2026 1 5"));
    EXPECT_FALSE(SatzDatum(""));
    EXPECT_EQ(SatzAdresse(BeispielSatz), "Alle");
    EXPECT_EQ(SatzMeldung(BeispielSatz), "Silvester");
}

// A percent sign and one digit become that digit with "0%", and anything after it is dropped. The
// separators "," and ";" change as each case shows.
TEST(TerminSatzTest, OlderLayoutConversion)
{
    EXPECT_EQ(AltesFormatFilter("%3"), "30%");
    EXPECT_EQ(AltesFormatFilter("%5xyz"), "50%");
    EXPECT_EQ(AltesFormatFilter("Mo,Di"), "Mo;Di");
    EXPECT_EQ(AltesFormatFilter("Sa;So"), "Sa,So");
    EXPECT_EQ(AltesFormatFilter("Mo,Di,Mi"), "Mo;Di,Mi");
    EXPECT_EQ(AltesFormatFilter("Mo;Di,Mi"), "Mo;Di;Mi");

    EXPECT_EQ(AltesFormatMeldung("Geburtstag ..XX 01.03.1950 Tante"), "Geburtstag {Diff:01.03.1950} Tante");
    EXPECT_EQ(AltesFormatMeldung("a ..JA 01.01.2000 b ..xx:02.02.2000"), "a ..JA 01.01.2000 b {Diff:02.02.2000}");
    EXPECT_EQ(AltesFormatMeldung("..mo 03.03.2003..MO 04.04.2004"), "{Diff:03.03.2003}..MO 04.04.2004");
    EXPECT_EQ(AltesFormatMeldung("@notepad"), "???@notepad");
    EXPECT_EQ(AltesFormatMeldung("#Kopf"), "???#Kopf");
    EXPECT_EQ(AltesFormatMeldung("ohne Code"), "ohne Code");
}
