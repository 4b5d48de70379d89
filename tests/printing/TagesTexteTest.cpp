// The appointments of a calendar-sheet day: which records, for whom, in what order.

#include "printing/TagesTexte.h"

#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"

using printing::TagesTexte;

namespace {

// Builds a stored record through store::TerminSatzBilden from seven fields in this order: date,
// "-", the end field bis, "-", "-", recipient and message. The recipient defaults to "Alle" and
// bis to "-".
QString satz(const QString& datum, const QString& meldung, const QString& adresse = "Alle",
             const QString& bis = "-")
{
    return store::TerminSatzBilden({datum, "-", bis, "-", "-", adresse, meldung});
}

// Parses "dd.mm.yyyy" text with platform::CDate and hands back its QDate.
QDate tag(const char* text)
{
    return platform::CDate(QString::fromLatin1(text)).date();
}

// The day texts of 13.12.2024 for the recipient.
QString amTag(const QStringList& termine, const QString& empfaenger = "Alle")
{
    // The period from 01.12.2024 to 31.12.2024 sets the only days that TermineDesTages lists; a
    // day outside it yields an empty text, as the last test shows.
    return TagesTexte(termine, empfaenger, tag("01.12.2024"), tag("31.12.2024")).TermineDesTages("13.12.2024");
}

}  // namespace

class TagesTexteTest : public DorvexTest {};

// Sorting uses the expanded text. "[1+1;0] Affen" becomes "2 Affen" and "[9-8;0] Zebra" becomes "1
// Zebra", so Zebra comes first even though the raw "[1" would sort before "[9". The diff formula
// gives 24 − 13 = 11 days.
TEST_F(TagesTexteTest, SortedWithoutRegardToCaseEachLineMarkedAndEnded)
{
    // Case is ignored, so "arzt anrufen" comes before "Zahnarzt". Each entry starts with "* " and
    // ends with CRLF.
    EXPECT_EQ(amTag({satz("13.12.2024", "Zahnarzt"), satz("13.12.2024", "arzt anrufen")}),
              "* arzt anrufen\r\n* Zahnarzt\r\n");
    // A stored line break continues the message without the mark.
    EXPECT_EQ(amTag({satz("13.12.2024", "Kaffee°°und Kuchen")}), "* Kaffee\r\nund Kuchen\r\n");
    // The formulas count from the day.
    EXPECT_EQ(amTag({satz("13.12.2024", "Noch {diff:24.12.2024} bis Weihnachten")}),
              "* Noch 11 Tage bis Weihnachten\r\n");
    // The order is that of the expanded texts.
    EXPECT_EQ(amTag({satz("13.12.2024", "[1+1;0] Affen"), satz("13.12.2024", "[9-8;0] Zebra")}),
              "* 1 Zebra\r\n* 2 Affen\r\n");
}

TEST_F(TagesTexteTest, RecordsThatAreNeverListed)
{
    // Keeps the first 37 characters, which end just before the message in this record layout, and
    // adds three blanks, which gives a record with a blank message.
    const QString leer = satz("13.12.2024", "x").left(37) + "   ";
    // Every one of these is left out of 13.12.2024: messages starting with '#' or '@', the two
    // eleven-character dash lines, the blank record, a record of the day before even though its
    // end field is "1W", and a record of the next day.
    const QStringList termine{satz("13.12.2024", "#privat"), satz("13.12.2024", "@kcalc"),
                              satz("13.12.2024", "x----------"), satz("13.12.2024", "-----------"), leer,
                              satz("12.12.2024", "Gestern, eine Woche gemeldet", "Alle", "1W"),
                              satz("14.12.2024", "Morgen")};
    EXPECT_EQ(amTag(termine), "");
    // A message of ten dashes is still listed, unlike the eleven-character ones above.
    EXPECT_EQ(amTag({satz("13.12.2024", "----------")}), "* ----------\r\n");
}

TEST_F(TagesTexteTest, TheRecipientFilter)
{
    const QStringList termine{satz("13.12.2024", "Für alle"), satz("13.12.2024", "Für Meierhofer", "Meierhofer"),
                              satz("13.12.2024", "Für Hans", "Hans")};
    // "Alle" records always show. A filter of "Alle" in any case and with blanks, or an empty
    // filter, shows every record. Names match without regard to case, and "MEIERHOxyz", which
    // shares only its first seven letters with Meierhofer, still matches that record.
    const struct {
        const char* empfaenger;
        const char* text;
    } faelle[] = {
        {"Alle", "* Für alle\r\n* Für Hans\r\n* Für Meierhofer\r\n"},
        {"  ALLE ", "* Für alle\r\n* Für Hans\r\n* Für Meierhofer\r\n"},
        {"", "* Für alle\r\n* Für Hans\r\n* Für Meierhofer\r\n"},
        {"Meierhofer", "* Für alle\r\n* Für Meierhofer\r\n"},
        {"MEIERHOxyz", "* Für alle\r\n* Für Meierhofer\r\n"},
        {"hans", "* Für alle\r\n* Für Hans\r\n"},
        {"Grete", "* Für alle\r\n"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(amTag(termine, QString::fromUtf8(f.empfaenger)), QString::fromUtf8(f.text)) << f.empfaenger;
}

TEST_F(TagesTexteTest, OnlyTheDaysOfItsPeriodAndOnlyDates)
{
    const TagesTexte texte({satz("13.12.2024", "Drin"), satz("02.01.2025", "Draußen")}, "Alle", tag("01.12.2024"),
                           tag("31.12.2024"));
    // A valid date outside the period gives an empty text even though a record exists for it. An
    // impossible date such as 32.12. throws platform::LaufzeitFehler.
    EXPECT_EQ(texte.TermineDesTages("13.12.2024"), "* Drin\r\n");
    EXPECT_EQ(texte.TermineDesTages("02.01.2025"), "");
    EXPECT_THROW(texte.TermineDesTages("32.12.2024"), platform::LaufzeitFehler);
}
