/*
 * Checks German weekday and month names and the date formatting built on them. TagMonatName takes
 * a number and a case-insensitive kind code and returns a full or short name. DatumFormatDeutsch
 * replaces the day, month and year tokens in a format with text from a date string, and throws a
 * runtime error for an invalid date.
 */
#include "library/DatumText.h"
#include "platform/Errors.h"
#include "tests/support/DorvexTest.h"

using namespace library;

class DatumTextTest : public DorvexTest {};

TEST_F(DatumTextTest, TagMonatName)
{
    struct Fall {
        int nummer;
        QString art, erwartet;
    };
    // Day 1 is Sunday. "wt2" gives two letters and "mo3" three. Numbers out of range give
    // question-mark placeholders, and an unknown or empty code gives "".
    const Fall faelle[] = {
        {1, "wt", "Sonntag"},  {7, "WT2", "Sa"},      {4, "Wt", "Mittwoch"}, {3, "mo", "M\u00E4rz"},
        {3, "mo3", "M\u00E4r"}, {5, "mo3", "Mai"},    {12, "MO", "Dezember"}, {10, "mo3", "Okt"},
        {0, "wt", "Tag???"},   {8, "wt2", "??"},      {13, "mo", "Monat???"}, {0, "mo3", "???"},
        {3, "x", ""},          {3, "", ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TagMonatName(f.nummer, f.art), f.erwartet) << f.nummer << f.art.toStdString();
}

TEST_F(DatumTextTest, DatumFormatDeutsch)
{
    struct Fall {
        QString format, datum, erwartet;
    };
    // "dd", a lone "m" and a lone "y" are not tokens, so "dd.mm.yyyy" yields "d5". A time after
    // the date is ignored, two-digit years are read, and the leading "Heute" comes out lower-case.
    const Fall faelle[] = {
        {" dddd, d. mmmm yyyy", "05.01.2025", " Sonntag, 5. Januar 2025"},
        {"ddd d. mmm yy", "09.03.2025", "So 9. M\u00E4rz 25"},
        {"ddd d. mmm yy", "01.08.2025", "Fr 1. Aug. 25"},
        {"DDDD", "05.01.2025", "Sonntag"},
        {"Heute ist dddd", "05.01.2025", "heute ist Sonntag"},
        {"dd.mm.yyyy", "05.01.2025", "d5.01.2025"},
        {"d.mm.yy", "24.12.2026 18:30", "24.12.26"},
        {"d m y dd", "05.01.2025", "d m y dd"},
        {"dddd ddd", "10.12.2025", "Mittwoch Mi"},
        {"MMMM/mm", "5.11.25", "November/11"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DatumFormatDeutsch(f.format, f.datum), f.erwartet) << f.format.toStdString();

    // The "mmm" token keeps short month names whole and cuts longer ones to three letters and a
    // dot.
    const QStringList mmm = {"Jan.", "Feb.", "M\u00E4rz", "April", "Mai", "Juni",
                             "Juli", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};
    for (int monat = 1; monat <= 12; ++monat)
        EXPECT_EQ(DatumFormatDeutsch("mmm", QString("1.%1.2025").arg(monat)), mmm[monat - 1]);
}

TEST_F(DatumTextTest, KeinDatumIstEinUmwandlungsfehler)
{
    try {
        // The 31st of April does not exist, so formatting throws a runtime error with number 13.
        DatumFormatDeutsch("dddd", "31.04.2025");
        FAIL() << "no conversion error";
    } catch (const platform::LaufzeitFehler& f) {
        EXPECT_EQ(f.nummer(), 13);
    }
}
