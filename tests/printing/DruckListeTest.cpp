// The lines of the appointment-list printout, from records, period and options.

#include "printing/DruckListe.h"

#include "platform/Runtime.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"

using printing::DruckListeBilden;

namespace {

QString satz(const QString& datum, const QString& meldung, const QString& adresse = "Alle")
{
    return store::TerminSatzBilden({datum, "-", "-", "-", "-", adresse, meldung});
}

// A record with the message as it stands, past the storage rules of a new record.
QString roh(const QString& datum, const QString& meldung)
{
    return satz(datum, "x").left(37) + meldung;
}

QDate tag(const char* text)
{
    return platform::CDate(QString::fromLatin1(text)).date();
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A line of the day: its header, or the 16 blanks that stand for it below the first.
const QString kFr13 = "13.12.2024 (Fr) ";
const QString kSa14 = "14.12.2024 (Sa) ";
const QString kOhne = blanks(16);
const QString kTrenner = blanks(99);

}  // namespace

class DruckListeTest : public DorvexTest {};

TEST_F(DruckListeTest, TheEdgeCasesOfThePeriodAndTheOptions)
{
    const QStringList termine{satz("13.12.2024", "Zahnarzt"), satz("15.12.2024", "Friseur")};
    const struct {
        const char* fall;
        const char* von;
        const char* bis;
        bool alleTage;
        int leerzeilen;
        QStringList zeilen;
    } faelle[] = {
        {"start after end: the start day only", "14.12.2024", "10.12.2024", true, 0,
         {kSa14 + blanks(83), kTrenner}},
        {"without the empty days: no line, no note lines", "12.12.2024", "14.12.2024", false, 2,
         {kFr13 + "Zahnarzt", kTrenner}},
        {"an empty day with the empty days", "14.12.2024", "14.12.2024", true, 0, {kSa14 + blanks(83), kTrenner}},
        {"note lines under the appointment", "13.12.2024", "13.12.2024", true, 2,
         {kFr13 + "Zahnarzt", kOhne + blanks(83), kOhne + QString(83, '_'), kOhne + blanks(83),
          kOhne + QString(83, '_'), kTrenner}},
        {"note lines on an empty day too", "14.12.2024", "14.12.2024", true, 1,
         {kSa14 + blanks(83), kOhne + QString(83, '_'), kTrenner}},
        {"three days", "13.12.2024", "15.12.2024", true, 0,
         {kFr13 + "Zahnarzt", kTrenner, kSa14 + blanks(83), kTrenner, "15.12.2024 (So) Friseur", kTrenner}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(DruckListeBilden(termine, tag(f.von), tag(f.bis), f.alleTage, f.leerzeilen), f.zeilen) << f.fall;
}

TEST_F(DruckListeTest, TheMessagesThatAreListedAndHow)
{
    const QString lang = QString(90, QLatin1Char('x'));
    const struct {
        const char* meldung;
        QStringList zeilen;  // without the day separator
    } faelle[] = {
        {"Besprechung°°Raum 3", {kFr13 + "Besprechung", kOhne + "Raum 3"}},
        {"Ende mit Umbruch°°", {kFr13 + "Ende mit Umbruch", kOhne}},
        {"#Geheimnis", {}},
        {"@kcalc", {}},
        {"x----------", {}},
        {"-----------", {}},
        {"----------", {kFr13 + "----------"}},
        {"?", {kFr13 + "?"}},
        {"", {}},
        {"   ", {}},
        {"Preis [2*3;0] Euro", {kFr13 + "Preis 6 Euro"}},
        {"Noch {diff:24.12.2024} bis Weihnachten", {kFr13 + "Noch 11 Tage bis Weihnachten"}},
    };
    for (const auto& f : faelle) {
        QStringList erwartet = f.zeilen;
        if (!erwartet.isEmpty())
            erwartet << kTrenner;
        EXPECT_EQ(DruckListeBilden({roh("13.12.2024", f.meldung)}, tag("13.12.2024"), tag("13.12.2024"), false, 0),
                  erwartet)
            << f.meldung;
    }
    // A message part keeps 83 characters of the line's 99.
    EXPECT_EQ(DruckListeBilden({satz("13.12.2024", lang)}, tag("13.12.2024"), tag("13.12.2024"), false, 0).value(0),
              kFr13 + lang.left(83));
}

TEST_F(DruckListeTest, AppointmentsOnTheirStoredDateInListOrderForEveryRecipient)
{
    const QStringList termine{
        satz("14.12.2024", "Markt"),
        satz("13.12.2024", "Zahnarzt", "Hans"),
        "2024x213-   -   -         -   Alle   Kein Datum",
        satz("12.12.2024", "Gestern"),
        satz("13.12.2024", "Apotheke"),
    };
    EXPECT_EQ(DruckListeBilden(termine, tag("13.12.2024"), tag("14.12.2024"), false, 0),
              QStringList({kFr13 + "Zahnarzt", kOhne + "Apotheke", kTrenner, kSa14 + "Markt", kTrenner}));
}

TEST_F(DruckListeTest, ALongListEndsAfterTheDayThatPassedTwoHundredAndOneLines)
{
    QStringList termine;
    for (const char* datum : {"13.12.2024", "14.12.2024", "15.12.2024"}) {
        for (int i = 0; i < 150; ++i)
            termine << satz(datum, QString("Termin %1").arg(i));
    }
    const QStringList zeilen = DruckListeBilden(termine, tag("13.12.2024"), tag("31.12.2024"), true, 0);
    // Two whole days of 150 lines and a separator each; the third is not begun.
    ASSERT_EQ(zeilen.size(), 302);
    EXPECT_EQ(zeilen[151], kSa14 + "Termin 0");
    EXPECT_EQ(zeilen[300], kOhne + "Termin 149");
    EXPECT_EQ(zeilen[301], kTrenner);
}

TEST_F(DruckListeTest, AHeaderIsAlwaysSixteenCharacters)
{
    for (const char* datum : {"01.01.2024", "07.01.2024", "31.12.9999", "29.02.2000"}) {
        const QString kopf = printing::TagesKopf(tag(datum));
        EXPECT_EQ(kopf.size(), 16) << datum;
        EXPECT_TRUE(kopf.startsWith(QString::fromLatin1(datum) + " (")) << datum;
    }
    EXPECT_EQ(printing::TagesKopf(tag("07.01.2024")), "07.01.2024 (So) ");
}
