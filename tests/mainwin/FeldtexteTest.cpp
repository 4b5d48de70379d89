/*
 * Tests the text helpers of the main window. These turn a day count into a capped interval, take
 * the search text from the command arguments, build the date, time and distance panels, build the
 * preview of a message, and build the printed page of one appointment. Each test drives a helper
 * with fixed dates, mostly from a table of cases, so the expected strings do not depend on the
 * clock.
 */
#include "mainwin/Feldtexte.h"

#include "library/Ini.h"
#include "platform/Errors.h"

#include "tests/support/DorvexTest.h"

using namespace kalvomir;

class FeldtexteTest : public DorvexTest {};

TEST_F(FeldtexteTest, DayCountsBecomeIntervals)
{
    const struct {
        qint64 tage;
        const char* intervall;
    } faelle[] = {{0, "0T"},       {5, "5T"},       {999, "999T"},    {1000, "143W"},  {6996, "999W"},
                  {6997, "230M"},  {30422, "999M"}, {30423, "83J"},   {364702, "998J"}, {364703, "999J"},
                  {365068, "999J"}, {400000, "999J"}};
    for (const auto& f : faelle)
        EXPECT_EQ(TageZuIntervall(f.tage), f.intervall) << f.tage;
}

// The switch is found in any argument, in any letter case and with or without a leading slash. The
// spaces around its value are dropped, and wildcard characters pass through as they are. No
// switch, or an empty value, gives an empty text.
TEST_F(FeldtexteTest, SearchTextAfterGeheZu)
{
    const struct {
        QStringList argumente;
        QString text;
    } faelle[] = {
        {{"/GeheZu:Zahnarzt       "}, "Zahnarzt"},
        {{"GEHEZU:Geburtstag von Anna"}, "Geburtstag von"},
        {{"readonly", "/gehezu:  Arzt"}, "Arzt"},
        {{"gehezu:"}, ""},
        {{"/autoprint"}, ""},
        {{}, ""},
        {{"/GeheZu:Kinder*[1]?"}, "Kinder*[1]?"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(GeheZuTextAus(f.argumente), f.text) << f.argumente.join(' ').toStdString();
}

TEST_F(FeldtexteTest, PanelsAndDistance)
{
    // Both panels are padded with a blank on each side. The time panel drops the seconds.
    EXPECT_EQ(DatumsPanelText(QDate(2000, 1, 3)), " Montag, 3. Januar 2000, 1. Woche ");
    EXPECT_EQ(ZeitPanelText(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 59))), " 09:05 ");
    const QDate heute(2026, 12, 14);
    // The second line is the week of the first date: 13.12.2026 is a Sunday and still in week 50,
    // while the week from 14.12 on is 51. One day takes the singular "Tag".
    EXPECT_EQ(AbstandText(heute, heute), "heute\n51. Woche");
    EXPECT_EQ(AbstandText(QDate(2026, 12, 17), heute), "in 3 Tagen\n51. Woche");
    EXPECT_EQ(AbstandText(QDate(2026, 12, 13), heute), "vor 1 Tag\n50. Woche");
}

TEST_F(FeldtexteTest, PreviewShowsBothDatesOnlyWhenTheyDiffer)
{
    const QDate heute(2026, 12, 14);
    // A "~" becomes a line break. A message without a formula is shown once, since both dates
    // would give the same text.
    EXPECT_EQ(VorschauText("Zahnarzt~um 9 Uhr", "17.12.2026", heute), "Zahnarzt\r\num 9 Uhr");
    // With a formula the preview shows it twice: 24.12 − 14.12 gives 10 days from today, and 24.12
    // − 17.12 gives 7 days from the appointment's date.
    EXPECT_EQ(VorschauText("Noch {diff:24.12.2026} bis Weihnachten", "17.12.2026", heute),
              "Meldung bezogen auf den 14.12.2026 (heute)\r\n\r\nNoch 10 Tage bis Weihnachten\r\n\r\n\r\n"
              "und bezogen auf den 17.12.2026 (Termindatum)\r\n\r\nNoch 7 Tage bis Weihnachten");
    // A date field that holds no date says so in the second half.
    EXPECT_TRUE(VorschauText("Noch {diff:24.12.2026}", "32.12.2026", heute)
                    .endsWith("(Termindatum)\r\n\r\n32.12.2026 ist kein gültiges Datum!"));
}

TEST_F(FeldtexteTest, ThePageOfOneAppointment)
{
    const QDate heute(2026, 12, 14);
    store::TerminFelder f{"24.12.2000", "1W", "-", "Mo", "1J", "Alle", "Bescherung"};
    // The range from 17.12 to 24.12 is seven days and is given in days with one decimal and a
    // comma.
    EXPECT_EQ(EinTerminDruckText(f, "17.12.2000", "24.12.2000", heute),
              "\r\n\r\nTermin für 24.12.2000 (So, 51.Woche)\r\n\r\nBescherung\r\n\r\n\r\n\r\n\r\n"
              "Melden vom 17.12.2000 (So, 50.Woche)\r\n       bis 24.12.2000 (So, 51.Woche)\r\n\r\n"
              "Meldebereich 7,0 Tagen\r\n\r\n\r\nMelden an : Alle\r\nFilter    : Mo\r\nZyklus    : 1J\r\n\r\n\r\n");

    const struct {
        const char* meldung;
        const char* von;
        const char* bis;
        const char* enthaelt;
    } faelle[] = {
        // A "~" of the message is a line break too.
        {"erste~zweite", "24.12.2000", "24.12.2000", "\r\n\r\nerste\r\nzweite\r\n"},
        {"x", "24.12.2000", "24.12.2000", "Meldebereich 0 Sekunden\r\n"},
        {"x", "23.12.2000", "24.12.2000", "Meldebereich 24,0 Stunden\r\n"},
        // Whole days across the change to summer time.
        {"x", "20.03.2027", "30.03.2027", "Meldebereich 10,0 Tagen\r\n"},
        // Formulas count from today, not from the appointment's date.
        {"Noch {diff:24.12.2026} bis Weihnachten", "24.12.2000", "24.12.2000", "Noch 10 Tage bis Weihnachten"},
    };
    for (const auto& fall : faelle) {
        f.meldung = fall.meldung;
        EXPECT_TRUE(EinTerminDruckText(f, fall.von, fall.bis, heute).contains(fall.enthaelt)) << fall.meldung;
    }

    // A label that holds no date.
    EXPECT_THROW(EinTerminDruckText(f, "??", "24.12.2000", heute), platform::LaufzeitFehler);
    // A record date that does not exist throws too, not only a date field that holds no date.
    f.datum = "31.02.2000";
    EXPECT_THROW(EinTerminDruckText(f, "24.12.2000", "24.12.2000", heute), platform::LaufzeitFehler);
}
