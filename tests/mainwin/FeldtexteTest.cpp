#include "mainwin/Feldtexte.h"

#include "library/Ini.h"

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
    EXPECT_EQ(DatumsPanelText(QDate(2000, 1, 3)), " Montag, 3. Januar 2000, 1. Woche ");
    EXPECT_EQ(ZeitPanelText(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 59))), " 09:05 ");
    const QDate heute(2026, 12, 14);
    EXPECT_EQ(AbstandText(heute, heute), "heute\n51. Woche");
    EXPECT_EQ(AbstandText(QDate(2026, 12, 17), heute), "in 3 Tagen\n51. Woche");
    EXPECT_EQ(AbstandText(QDate(2026, 12, 13), heute), "vor 1 Tag\n50. Woche");
}

TEST_F(FeldtexteTest, PreviewShowsBothDatesOnlyWhenTheyDiffer)
{
    const QDate heute(2026, 12, 14);
    EXPECT_EQ(VorschauText("Zahnarzt~um 9 Uhr", "17.12.2026", heute), "Zahnarzt\r\num 9 Uhr");
    EXPECT_EQ(VorschauText("Noch {diff:24.12.2026} bis Weihnachten", "17.12.2026", heute),
              "Meldung bezogen auf den 14.12.2026 (heute)\r\n\r\nNoch 10 Tage bis Weihnachten\r\n\r\n\r\n"
              "und bezogen auf den 17.12.2026 (Termindatum)\r\n\r\nNoch 7 Tage bis Weihnachten");
    // A date field that holds no date says so in the second half.
    EXPECT_TRUE(VorschauText("Noch {diff:24.12.2026}", "32.12.2026", heute)
                    .endsWith("(Termindatum)\r\n\r\n32.12.2026 ist kein gültiges Datum!"));
}
