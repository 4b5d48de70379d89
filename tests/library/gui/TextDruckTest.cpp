#include "library/Ini.h"
#include "library/gui/TextDruck.h"
#include "platform/gui/Drucker.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

using namespace library;
using platform::gui::Printer;

class TextDruckTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::gui::setPdfOrdnerQuelle([this] { return dataDir(); });
        Printer().setJobName("Probe");
        QFont schrift("Courier New");
        schrift.setStyleHint(QFont::TypeWriter);
        schrift.setPointSizeF(10);
        Printer().setFont(schrift);
        zeichen = Printer().TextWidth("x");
        zeile = Printer().TextHeight("x");
    }
    QString pdfDatei() const { return dataDir() + "/Probe.pdf"; }

    double zeichen = 0;  // the width of a character of the fixed-width font
    double zeile = 0;
};

TEST_F(TextDruckTest, AnEmptyTextPrintsNothingAndGivesTheDefaults)
{
    double rechts = -1;
    double unten = -1;
    EXPECT_EQ(TextDrucken("", 2, 3, rechts, unten), "");
    EXPECT_NEAR(rechts, Printer().ScaleWidth() - 1, 1e-9);
    EXPECT_NEAR(unten, Printer().ScaleHeight() - 2 * Printer().TextHeight("Ay"), 1e-9);
    Printer().EndDoc();
    EXPECT_TRUE(auftraege->isEmpty());
}

TEST_F(TextDruckTest, EdgesThatAreNoEdgesBecomeTheDefaults)
{
    struct Fall {
        double x, y, rechts, unten;
    };
    // Negative, or not right of x and below y.
    for (const Fall& f : {Fall{-1, -1, -1, -1}, Fall{5, 6, 4, 5}, Fall{5, 6, 5, 6}}) {
        Printer().setCurrentX(3);
        Printer().setCurrentY(4);
        double rechts = f.rechts;
        double unten = f.unten;
        EXPECT_EQ(TextDrucken("A", f.x, f.y, rechts, unten), "");
        EXPECT_NEAR(rechts, Printer().ScaleWidth() - 1, 1e-9);
        EXPECT_NEAR(unten, Printer().ScaleHeight() - 2 * Printer().TextHeight("Ay"), 1e-9);
        // x and y of -1 keep the print position.
        EXPECT_NEAR(Printer().CurrentX(), (f.x < 0 ? 3 : f.x) + zeichen, 1e-9);
        EXPECT_NEAR(Printer().CurrentY(), f.y < 0 ? 4 : f.y, 1e-9);
    }
}

TEST_F(TextDruckTest, ATextThatFitsLeavesThePositionBehindItsLastWord)
{
    double rechts = -1;
    double unten = -1;
    EXPECT_EQ(TextDrucken("Hallo Welt", 2, 3, rechts, unten), "");
    EXPECT_NEAR(Printer().CurrentX(), 2 + 10 * zeichen, 1e-6);
    EXPECT_NEAR(Printer().CurrentY(), 3, 1e-9);
    Printer().EndDoc();
    EXPECT_EQ(pdf::zeilen(pdfDatei()), QStringList({"Hallo Welt"}));
}

TEST_F(TextDruckTest, WhatDoesNotFitComesBackWholeAndGoesOnOnTheNextPage)
{
    const double x = 2;
    const double y = 3;
    // Two words of four characters a line (the fit test adds two blanks), three lines.
    double rechts = x + 12 * zeichen;
    double unten = y + 2.5 * zeile + 1.5 * Printer().TextHeight("ABCxyz");
    const QString text = "w01 w02 w03 w04 w05 w06 w07 w08 w09 w10";
    const QString rest = TextDrucken(text, x, y, rechts, unten);
    EXPECT_EQ(rest, "w07 w08 w09 w10");
    Printer().NewPage();
    EXPECT_EQ(TextDrucken(rest, x, y, rechts, unten), "");
    Printer().EndDoc();

    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).seiten, 2);
    EXPECT_EQ(pdf::zeilen(pdfDatei()), QStringList({"w01 w02", "w03 w04", "w05 w06", "w07 w08", "w09 w10"}));
    EXPECT_TRUE(pdf::seitenText(pdfDatei(), 2).contains("w07 w08"));
    // The next page starts at its top again.
    EXPECT_NEAR(pdf::wortBox(pdfDatei(), "w07").oben, pdf::wortBox(pdfDatei(), "w01").oben, 0.01);
}

TEST_F(TextDruckTest, AHyphenMayEndALine)
{
    double rechts = 2 + 15 * zeichen;
    double unten = -1;
    EXPECT_EQ(TextDrucken("Anna Müller-Lüdenscheidt", 2, 3, rechts, unten), "");
    Printer().EndDoc();
    EXPECT_EQ(pdf::zeilen(pdfDatei()), QStringList({"Anna Müller-", "Lüdenscheidt"}));
}

TEST_F(TextDruckTest, AWordWiderThanTheColumnIsBrokenAtItsRightEdge)
{
    const QString pfad = "/home/anna/Termine/Geburtstage/Familie.txt";
    // Nine characters a line: with the two blanks of the fit test they end short of it.
    double rechts = 2 + 12 * zeichen;
    double unten = -1;
    EXPECT_EQ(TextDrucken("kurz " + pfad + " ende", 2, 3, rechts, unten), "");
    // At the start of a line it begins there, without an empty line before it.
    Printer().NewPage();
    EXPECT_EQ(TextDrucken(pfad, 2, 3, rechts, unten), "");
    Printer().EndDoc();
    const QStringList erwartet = {"kurz", "/home/ann", "a/Termine", "/Geburtst", "age/Famil", "ie.txt", "ende"};
    EXPECT_EQ(pdf::seitenZeilen(pdfDatei(), 1), erwartet);
    EXPECT_EQ(pdf::seitenZeilen(pdfDatei(), 2), QStringList({"/home/ann", "a/Termine", "/Geburtst", "age/Famil",
                                                             "ie.txt"}));
    for (const pdf::Wort& w : pdf::wortBoxen(pdfDatei())) {
        // On the sheet the printable area begins 0.5 cm inside its edge.
        EXPECT_LT(w.rechts, 0.5 + rechts) << w.text.toStdString();
        if (w.text == "/home/ann") {
            const double kurz = pdf::wortBox(pdfDatei(), "kurz").oben;
            EXPECT_NEAR(w.oben, w.seite == 1 ? kurz + zeile : kurz, 0.02) << w.seite;
        }
    }
}

TEST_F(TextDruckTest, ABrokenWordGoesOnOnTheNextPageWhereItStopped)
{
    const QString wort = QString("Donaudampfschifffahrtsgesellschaftskapitänsmütze");
    double rechts = 2 + 12 * zeichen;
    // Room for two lines.
    double unten = 3 + 1.5 * zeile + 1.5 * Printer().TextHeight("ABCxyz");
    const QString rest = TextDrucken(wort + " Ende", 2, 3, rechts, unten);
    EXPECT_EQ(rest, wort.mid(18) + " Ende");
    Printer().NewPage();
    double ganzeSeite = -1;
    EXPECT_EQ(TextDrucken(rest, 2, 3, rechts, ganzeSeite), "");
    Printer().EndDoc();
    EXPECT_EQ(pdf::woerter(pdfDatei()).join(""), wort + "Ende");
    EXPECT_EQ(pdf::seitenZeilen(pdfDatei(), 2).value(0), wort.mid(18, 9));
}

TEST_F(TextDruckTest, LineBreaksInTheTextStartNewLinesAtX)
{
    double rechts = -1;
    double unten = -1;
    EXPECT_EQ(TextDrucken("eins\r\n\r\nzwei\r\ndrei vier", 2, 3, rechts, unten), "");
    EXPECT_NEAR(Printer().CurrentY(), 3 + 3 * zeile, 1e-9);
    EXPECT_NEAR(Printer().CurrentX(), 2 + 9 * zeichen, 1e-6);
    Printer().EndDoc();
    EXPECT_EQ(pdf::zeilen(pdfDatei()), QStringList({"eins", "zwei", "drei vier"}));
    const pdf::Wort eins = pdf::wortBox(pdfDatei(), "eins");
    const pdf::Wort zwei = pdf::wortBox(pdfDatei(), "zwei");
    EXPECT_NEAR(zwei.oben - eins.oben, 2 * zeile, 0.02);  // one empty line between
    EXPECT_NEAR(zwei.links, 2.5, 0.05);                    // the printable area begins 0.5 cm inside
}

TEST_F(TextDruckTest, TheFooterStandsAboveTheBottomInSmallItalics)
{
    DruckFusszeile(2.5);
    const QFont danach = Printer().Font();
    EXPECT_EQ(danach.family(), "Arial");
    EXPECT_EQ(danach.pointSizeF(), 6);
    EXPECT_FALSE(danach.italic());
    EXPECT_FALSE(danach.bold());
    Printer().EndDoc();
    EXPECT_EQ(pdf::zeilen(pdfDatei()), QStringList({"Dorvex 99 · Ausdruck vom 14.12.2026"}));
    const pdf::Wort dorvex = pdf::wortBox(pdfDatei(), "Dorvex");
    // On the sheet: the printable area begins and ends 0.5 cm inside its edges.
    EXPECT_NEAR(dorvex.links, 3.0, 0.05);
    EXPECT_NEAR(dorvex.oben, 0.5 + FusszeileOben(), 0.1);
    EXPECT_GT(dorvex.oben, 28.0);
    EXPECT_LT(dorvex.unten, 29.2);

    // Switched off: no text, the font as with it.
    IniSchreiben("", "", "Fusszeile", "0");
    DruckFusszeile(2.5);
    EXPECT_EQ(Printer().Font(), danach);
    Printer().EndDoc();
    EXPECT_TRUE(pdf::woerter(dataDir() + "/Probe-2.pdf").isEmpty());
}

TEST_F(TextDruckTest, ALongTextGoesOnOnNewPagesEachWithItsFooter)
{
    QStringList woerter;
    for (int i = 1; i <= 900; ++i)
        woerter << QString("Wort%1").arg(i);
    QFont schrift("Courier New");
    schrift.setPointSizeF(12);
    TextSeitenweiseDrucken(woerter.join(' '), 2, 3, schrift);
    Printer().EndDoc();

    ASSERT_EQ(auftraege->size(), 1);
    const int seiten = auftraege->at(0).seiten;
    EXPECT_GE(seiten, 2);
    QStringList gedruckt;
    for (const QString& w : pdf::woerter(pdfDatei())) {
        if (w.startsWith("Wort"))
            gedruckt << w;
    }
    EXPECT_EQ(gedruckt, woerter);
    EXPECT_EQ(pdf::text(pdfDatei()).count("Ausdruck vom 14.12.2026"), seiten);
    for (int s = 1; s <= seiten; ++s)
        EXPECT_TRUE(pdf::seitenText(pdfDatei(), s).contains("Ausdruck vom")) << s;
}

TEST_F(TextDruckTest, ATextThatFitsOnNoPageEndsAfterOne)
{
    QFont riesig("Arial");
    riesig.setPointSizeF(500);
    TextSeitenweiseDrucken("zu groß", 2, 3, riesig);
    Printer().EndDoc();
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).seiten, 1);
}

// A rule is cut where the longest lines of its column end: at the right edge, where a
// paragraph's last word may end, not two characters short of it.
TEST_F(TextDruckTest, ARuleEndsWhereTheLongestLinesOfItsColumnEnd)
{
    const struct {
        double rand;
        int ausrichtung;
        double punkte;
    } faelle[] = {{0, 1, 10}, {2, 1, 8}, {3.5, 1, 14}, {0, 2, 12}, {2, 2, 10}, {3.5, 2, 8}};
    for (const auto& f : faelle) {
        const QString fall = QString("%1 cm, %2, %3 pt").arg(f.rand).arg(f.ausrichtung).arg(f.punkte);
        auftraege->clear();
        platform::gui::druckerNeuStarten();
        platform::gui::Drucker& p = Printer();
        p.setOrientation(f.ausrichtung);
        p.zentimeterSkala(f.rand, f.rand);
        QFont schrift("Courier New");
        schrift.setStyleHint(QFont::TypeWriter);
        schrift.setPointSizeF(f.punkte);
        p.setFont(schrift);
        const double breite = p.TextWidth("x");
        // Paragraphs of a word each, one of them a character wider than the column, and
        // the rule: on the printed page as the output sets it.
        const int zeichen = int((p.ScaleWidth() - 1 - f.rand) / breite);
        QString text = "Kopfzeile\r\n" + QString(300, '_') + "\r\n";
        for (int n = zeichen - 3; n <= zeichen + 1; ++n)
            text += QString(n, 'x') + "\r\n";
        TextSeitenweiseDrucken(text, 0, 0, schrift);
        p.EndDoc();
        ASSERT_EQ(auftraege->size(), 1) << fall.toStdString();
        const QString datei = auftraege->at(0).datei;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall.toStdString();

        QList<pdf::Wort> striche;
        double laengste = 0;
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (pdf::istStrich(w.text))
                striche << w;
            else if (w.text.count('x') == w.text.size())
                laengste = std::max(laengste, w.rechts);
        }
        ASSERT_EQ(striche.size(), 1) << fall.toStdString();
        const pdf::Wort& s = striche.first();
        // The column's right edge on the sheet: 1 cm inside the printable area, which
        // begins 0.5 cm inside the sheet.
        const double rechts = s.blattBreite - 1.5;
        EXPECT_LE(s.rechts, rechts + 0.02) << fall.toStdString();
        EXPECT_GT(s.rechts, rechts - breite - 0.02) << fall.toStdString();
        EXPECT_NEAR(s.rechts, laengste, breite / 2) << fall.toStdString();
    }
}
