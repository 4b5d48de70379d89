/*
 * Tests reading place lines of the form name;latitude;longitude;offset. They check which lines
 * become places, how a place is turned into a list entry and read back from it, and which places
 * are dropped because the settings dialog would refuse their values. A last test checks the place
 * list that ships with the program. OrteLesen does the reading, OrtEintrag and OrtAusEintrag do
 * the round trip, and OrtImBereich and IstGradZahl check the values a chosen place would hand on.
 */
#include "dialogs/Orte.h"

#include "tests/support/DorvexTest.h"

using namespace dialogs;

class OrteTest : public DorvexTest {};

TEST_F(OrteTest, LinesWithFourNumericFieldsBecomePlaces)
{
    const QString pfad = appDir() + "/Orte.Lst";
    schreibeDatei(pfad, {"Hamburg;53.33;10.00;1",
                         "Kurz;52.00;13.00",              // three fields
                         "Leer;;51.20;12.23;1",           // the empty field does not count
                         " Weit ; 47.59 ;7.51;+1;Extra",  // blanks kept, fifth field ignored
                         "Kaputt;Nord;10.00;1",           // latitude no number
                         "Komma;53,33;10,00;1",           // decimal commas: the settings store points
                         "Halb;52.00;13.00;1,5",          // the offset is read as far as it is a number
                         "Ohne;52.00;13.00;MEZ",          // offset no number
                         "",
                         "Übersee;40.43;-74.00;-5"});
    const QList<Ort> orte = OrteLesen(pfad);
    // Six of the ten lines are kept: Hamburg, Leer, Weit, Komma, Halb and Übersee. Kurz, Kaputt,
    // Ohne and the empty line are dropped.
    ASSERT_EQ(orte.size(), 6);
    EXPECT_EQ(orte[0].name, "Hamburg");
    EXPECT_EQ(orte[1].name, "Leer");
    // Leer's empty field is skipped, so its remaining fields move up: 51.20 becomes the latitude,
    // 12.23 the longitude and 1 the offset.
    EXPECT_EQ(orte[1].breite, "51.20");
    EXPECT_EQ(orte[1].ut, "1");
    EXPECT_EQ(orte[2].name, " Weit ");
    EXPECT_EQ(orte[2].breite, " 47.59 ");
    EXPECT_EQ(orte[2].ut, "+1");
    EXPECT_EQ(orte[3].name, "Komma");
    EXPECT_EQ(orte[3].breite, "53,33");
    EXPECT_EQ(orte[4].name, "Halb");
    // The stored offset "1,5" comes back from the round trip as "1", because it is read only as
    // far as it is a number.
    EXPECT_EQ(OrtAusEintrag(OrtEintrag(orte[4])).ut, "1");
    EXPECT_EQ(orte[5].name, "Übersee");
    EXPECT_EQ(orte[5].laenge, "-74.00");

    // A missing file yields an empty list rather than an error.
    EXPECT_TRUE(OrteLesen(appDir() + "/Fehlt.Lst").isEmpty());
}

// A chosen place fills the settings dialog, which refuses a time zone beyond 14 hours,
// a latitude beyond 90 and a longitude beyond 180 degrees: such lines are no places.
TEST_F(OrteTest, PlacesOutsideTheSettingsRangesAreSkipped)
{
    const QString pfad = appDir() + "/Orte.Lst";
    // Each line probes one limit: offsets ±14, latitude 90 and longitude -180 lie inside; 15,
    // -14.5, a 22-digit offset, 90.01, 180.5, 90,5 and -180,25 lie outside.
    schreibeDatei(pfad, {"Datumsgrenze;-10.00;-180;-14", "Kiribati;1.52;-157.25;14", "Nordpol;90;0;0",
                         "Zone;53.33;10.00;15", "Ziffern;53.33;10.00;1234567890123456789012",
                         "Halb;53.33;10.00;-14.5", "Breit;90.01;10.00;1", "Lang;53.33;180.5;1", "KommaBreit;90,5;10.00;1",
                         "KommaLang;53.33;-180,25;1", "Gut;53.33;10.00;1"});
    QStringList namen;
    for (const Ort& o : OrteLesen(pfad)) {
        namen << o.name;
        // Each kept place goes through the entry and back, as a chosen place would, before its
        // values are checked.
        const Ort gewaehlt = OrtAusEintrag(OrtEintrag(o));
        EXPECT_TRUE(IstGradZahl(gewaehlt.ut)) << gewaehlt.ut.toStdString();
        EXPECT_TRUE(OrtImBereich(gewaehlt)) << o.name.toStdString();
    }
    // Only the four lines inside every limit remain, in file order.
    EXPECT_EQ(namen, (QStringList{"Datumsgrenze", "Kiribati", "Nordpol", "Gut"}));
}

TEST_F(OrteTest, EntryHidesTheNumbersAndGivesBackTrimmedFields)
{
    const struct {
        Ort ort;
        Ort zurueck;
    } faelle[] = {
        {{"Berlin", "52.31", "13.24", "1"}, {"Berlin", "52.31", "13.24", "1"}},
        {{" Weit ", " 47.59 ", "7.51", "+1"}, {"Weit", "47.59", "7.51", "1"}},
        {{"Delhi", "28.37", "77.13", "5.5"}, {"Delhi", "28.37", "77.13", "5.5"}},
        {{"Komma", "50.00", "8.00", "1,5"}, {"Komma", "50.00", "8.00", "1"}},
    };
    for (const auto& f : faelle) {
        const QString eintrag = OrtEintrag(f.ort);
        EXPECT_TRUE(eintrag.startsWith(f.ort.name + QString(50, ' ') + ";")) << eintrag.toStdString();
        // Reading an entry back trims the fields and drops a leading plus sign. It keeps "5.5" but
        // cuts "1,5" to "1".
        const Ort o = OrtAusEintrag(eintrag);
        EXPECT_EQ(o.name, f.zurueck.name);
        EXPECT_EQ(o.breite, f.zurueck.breite);
        EXPECT_EQ(o.laenge, f.zurueck.laenge);
        EXPECT_EQ(o.ut, f.zurueck.ut);
    }
}

TEST_F(OrteTest, ShippedListHoldsGermanCitiesWithUsableCoordinates)
{
    kopiereDatenDatei("Orte.Lst");
    const QList<Ort> orte = OrteLesen(appDir() + "/Orte.Lst");
    ASSERT_GE(orte.size(), 30);
    QStringList namen;
    for (const Ort& o : orte) {
        namen << o.name;
        const double breite = o.breite.toDouble(), laenge = o.laenge.toDouble();
        // Germany, in degrees and minutes: the minutes below 60.
        EXPECT_GT(breite, 47.15) << o.name.toStdString();
        EXPECT_LT(breite, 55.10) << o.name.toStdString();
        EXPECT_GT(laenge, 5.50) << o.name.toStdString();
        EXPECT_LT(laenge, 15.10) << o.name.toStdString();
        // The part after the point is the minutes, so it must stay below 60.
        EXPECT_LT(o.breite.section('.', 1).toInt(), 60) << o.name.toStdString();
        EXPECT_LT(o.laenge.section('.', 1).toInt(), 60) << o.name.toStdString();
        EXPECT_EQ(o.ut, "1");
    }
    for (const char* stadt : {"Berlin", "Hamburg", "München", "Köln", "Düsseldorf", "Nürnberg"})
        EXPECT_TRUE(namen.contains(QString::fromUtf8(stadt))) << stadt;
}
