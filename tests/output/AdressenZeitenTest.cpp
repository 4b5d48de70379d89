/*
 * Tests how a word is classified as a web, mail, date or file address, and how such addresses are
 * opened through the fixture's recorded list. It also covers the layouts of hours as clock text,
 * the summer-time rule and the warning shown when the system date does not read back. Each table
 * pairs an input with its expected result and streams the input on failure, so a failing row names
 * itself.
 */
#include "output/Adressen.h"
#include "output/Zeiten.h"
#include "library/Version.h"
#include "platform/Clock.h"

#include "tests/support/DorvexTest.h"

#include <QDate>
#include <QLocale>

using namespace dorvex;

class AdressenTest : public DorvexTest {};

TEST_F(AdressenTest, ClassifiesWords)
{
    // A file named like a date is created so that the date row proves a date is classified before
    // an existing file.
    schreibeDatei(curDir() + "/Notiz.txt", {"x"});
    schreibeDatei(curDir() + "/24.12.1999", {"x"});
    // The two http rows mark a length boundary: 15 characters give 0 and 16 give a web address.
    // Surrounding spaces and an upper-case scheme still count, and file names match whatever their
    // case.
    const struct {
        QString wort;
        int art;
    } faelle[] = {
        {"http://abc.de/x", 0},           // 15 characters
        {"http://abc.de/xy", AdresseWeb},  // 16 characters
        {"  FTP://server.example/datei ", AdresseWeb},
        {"hans.muster@example.org", AdresseMail},
        {"24.12.1999", AdresseDatum},  // also a file: the date wins
        {"Notiz.txt", AdresseDatei},
        {"notiz.TXT", AdresseDatei},
        {"Wort", 0},
        {"", 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(IstInternetAdresse(f.wort), f.art) << f.wort.toStdString();
}

TEST_F(AdressenTest, OpensMailWebAndFilesButNoDate)
{
    schreibeDatei(curDir() + "/Notiz.txt", {"x"});
    // A date is recognised but not opened: the call returns false and nothing is recorded.
    EXPECT_FALSE(AdresseOeffnen("24.12.1999"));
    EXPECT_TRUE(geoeffnet.isEmpty());

    EXPECT_TRUE(AdresseOeffnen("HANS@EXAMPLE.ORG"));
    EXPECT_TRUE(AdresseOeffnen("http://www.example.org/"));
    EXPECT_TRUE(AdresseOeffnen("notiz.txt"));
    ASSERT_EQ(geoeffnet.size(), 3);
    // A mail address is opened as a mailto link whose subject carries the homepage address.
    EXPECT_EQ(geoeffnet[0], "mailto:HANS@EXAMPLE.ORG?subject=Dorvex - " + library::HomepageAdresse);
    EXPECT_EQ(geoeffnet[1], "http://www.example.org/");
    // The file was asked for as "notiz.txt" but resolves to the stored "Notiz.txt", and only the
    // ending is checked because the folder prefix depends on the test root.
    EXPECT_TRUE(geoeffnet[2].endsWith("/Notiz.txt")) << geoeffnet[2].toStdString();
}

TEST(StundenAlsUhrzeit, Layouts)
{
    // Mode 0 gives decimal hours with a comma, 1 gives h:mm, 2 gives hh:mm and 3 adds seconds.
    // Mode 4 gives total minutes (6.5 h gives 390:00), and mode 7 gives empty text. Modes -3 and
    // 99 fall back to the h:mm layout. Mode 20 rounds to tens of minutes: 45 min gives 40, 15
    // gives 20 and 59.4 gives 07:00. Hours are never wrapped, as 23.99 giving 24:00 shows.
    const struct {
        double stunden;
        int modus;
        QString text;
    } faelle[] = {
        {6.5, 0, "6,5"},    {6.5, 1, "6:30"},    {6.5, 2, "06:30"},   {6.5, 20, "06:30"},
        {6.5, 3, "6:30:00"}, {6.5, 4, "390:00"}, {6.5, 7, ""},        {6.5, -3, "6:30"},
        {6.5, 99, "6:30"},  {6.99, 20, "07:00"}, {6.99, 1, "6:59"},   {6.75, 20, "06:40"},
        {6.25, 20, "06:20"}, {6.5834, 20, "06:40"}, {6.4167, 20, "06:20"}, {23.99, 20, "24:00"}, {25.5, 2, "25:30"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(StundenAlsUhrzeit(f.stunden, f.modus), f.text) << f.stunden << " " << f.modus;
}

TEST(IstSommerzeit, LastSundaysOfMarchAndOctoberOrSeptember)
{
    // Both boundary Sundays are shown: the last Sunday of March 1999 is already summer and the
    // last Sunday of October is not. In 1995 summer ends on 24 September, and 1979 has no summer
    // time at all.
    const struct {
        QDate tag;
        bool sommer;
    } faelle[] = {
        {QDate(1999, 3, 28), true},   {QDate(1999, 3, 27), false}, {QDate(1999, 10, 31), false},
        {QDate(1999, 10, 30), true},  {QDate(1995, 9, 23), true},  {QDate(1995, 9, 24), false},
        {QDate(1979, 7, 1), false},   {QDate(2026, 6, 21), true},  {QDate(2026, 12, 21), false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(IstSommerzeit(f.tag), f.sommer) << f.tag.toString().toStdString();
    // A text value is read as a date first, and text that cannot be read gives false.
    EXPECT_TRUE(IstSommerzeit(QStringLiteral("28.03.1999 01:00")));
    EXPECT_FALSE(IstSommerzeit(QStringLiteral("keins")));
}

class SystemDatumTest : public DorvexTest {};

TEST_F(SystemDatumTest, WarnsOnlyWhenTheDateDoesNotReadBack)
{
    // A two-digit year with a 24-hour time reads back, so no dialog appears, while the same moment
    // with an AM suffix triggers the warning box and a sound.
    SystemDatumPruefen(QStringLiteral("14.12.26 09:30"));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    SystemDatumPruefen(QStringLiteral("14.12.2026 9:30 AM"));
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    const auto& box = dialoge->gezeigt.first();
    EXPECT_EQ(box.titel, "Aktuelles Datum / Uhrzeit ist ungültig");
    EXPECT_EQ(box.stil, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_TRUE(box.text.startsWith("Als aktuelles Datum / Uhrzeit wird\r\n 14.12.2026 9:30 AM\r\nvom System gemeldet."))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("mit zusätzlicher am/pm Ausgabe."));
    EXPECT_TRUE(klaenge->contains("piep:48"));
}

TEST_F(SystemDatumTest, TestsTheClockWhateverTheLocale)
{
    const QLocale vorher;
    // The check runs against the real clock under a US English default locale to show that the
    // locale does not affect the read-back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SystemDatumPruefen();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    // A null time from the clock cannot read back, so exactly one warning follows.
    platform::setUhr([] { return QDateTime(); });
    SystemDatumPruefen();
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
    // Restores the default locale so that later tests are not run under US English.
    QLocale::setDefault(vorher);
}
