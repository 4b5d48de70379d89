// One calendar sheet printed to PDF and read back: its text with pdftotext, its
// colours from the page drawn by pdftoppm.

#include "printing/Kalenderblatt.h"

#include "library/Ini.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "printing/TagesTexte.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

using printing::BlattEinstellungen;

namespace {

constexpr int kDpi = 200;

QString satz(const QString& datum, const QString& meldung, const QString& adresse = "Alle")
{
    return store::TerminSatzBilden({datum, "-", "-", "-", "-", adresse, meldung});
}

QDate tag(const char* text)
{
    return platform::CDate(QString::fromLatin1(text)).date();
}

}  // namespace

class KalenderblattTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        kopiereDatenDatei("Feiertag.dci");
        e.listenSchrift = QFont(QStringLiteral("DejaVu Sans"), 9);
        e.empfaenger = QStringLiteral("Alle");
    }

    // Prints the month's sheet as one job; its PDF file.
    QString drucken(const QDate& monat, const QStringList& termine = {})
    {
        platform::gui::Drucker& p = platform::gui::Printer();
        p.setJobName(QStringLiteral("Blatt"));
        p.zentimeterSkala(rand, rand);
        const QDate erste = printing::ErsteZelle(monat);
        const printing::TagesTexte texte(termine, e.empfaenger, erste, erste.addDays(41));
        schritte = 0;
        printing::KalenderblattSeiteDrucken(monat, e, texte, [this] { ++schritte; });
        p.EndDoc();
        return auftraege->isEmpty() ? QString() : auftraege->last().datei;
    }

    // Margins, text size and orientation of a sheet.
    struct Blattfall {
        double rand;
        int textGroesse;
        int ausrichtung;
        std::string name() const
        {
            return QString("%1 cm, %2 pt, %3").arg(rand).arg(textGroesse).arg(ausrichtung).toStdString();
        }
    };
    // Sets the printer up for the case's sheet.
    void einrichten(const Blattfall& f)
    {
        platform::gui::druckerNeuStarten();
        platform::gui::Printer().setOrientation(f.ausrichtung);
        rand = f.rand;
        e.textGroesse = f.textGroesse;
    }

    BlattEinstellungen e;
    int schritte = 0;
    double rand = 0;  // the margins of the print options, left and top
};

TEST_F(KalenderblattTest, TheGridBeginsOnTheMondayOnOrBeforeTheFirst)
{
    const struct {
        const char* monat;
        const char* erste;
    } faelle[] = {
        {"01.06.2026", "01.06.2026"},  // begins on a Monday
        {"01.02.2026", "26.01.2026"},  // on a Sunday: six days back
        {"17.12.2026", "30.11.2026"},  // any day of the month
        {"01.01.2027", "28.12.2026"},
        {"01.02.2027", "01.02.2027"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(printing::ErsteZelle(tag(f.monat)), tag(f.erste)) << f.monat;
}

TEST_F(KalenderblattTest, AMonthReadsAsTheUserSeesIt)
{
    const QString datei = drucken(tag("01.12.2026"), {satz("14.12.2026", "Zahnarzt"), satz("03.01.2027", "Neujahrsfest")});
    ASSERT_FALSE(datei.isEmpty());
    EXPECT_EQ(pdf::seiten(datei), 1);
    EXPECT_EQ(schritte, 42);
    const QString text = pdf::text(datei);
    EXPECT_TRUE(text.contains("Dezember 2026")) << text.toStdString();
    EXPECT_TRUE(text.contains("Mo Di Mi Do Fr Sa So")) << text.toStdString();
    // Six rows: the weeks of 30.11.2026 to 10.01.2027, 2026 having 53 weeks.
    QStringList wochen;
    for (const QString& w : pdf::woerter(datei)) {
        if (w.endsWith(".Woche"))
            wochen << w;
    }
    EXPECT_EQ(wochen, QStringList({"49.Woche", "50.Woche", "51.Woche", "52.Woche", "53.Woche", "1.Woche"}));
    EXPECT_TRUE(text.contains("1. Weihnachtstag")) << text.toStdString();
    EXPECT_TRUE(text.contains("* Zahnarzt")) << text.toStdString();
    EXPECT_TRUE(text.contains("* Neujahrsfest")) << text.toStdString();
    EXPECT_TRUE(pdf::zeilen(datei).last().startsWith("Dorvex 99 · Ausdruck vom 14.12.2026")) << text.toStdString();

    // Each text stands in its day's cell: below the date, within its column.
    const auto imFeld = [&](const char* datum, const char* wort) {
        const pdf::Wort d = pdf::wortBox(datei, datum);
        const pdf::Wort w = pdf::wortBox(datei, wort);
        ASSERT_FALSE(d.text.isEmpty()) << datum;
        ASSERT_FALSE(w.text.isEmpty()) << wort;
        EXPECT_GT(w.oben, d.unten - 0.05) << wort;
        EXPECT_LT(w.oben, d.unten + 1.5) << wort;
        EXPECT_NEAR(w.links, d.links, 0.5) << wort;
    };
    imFeld("14.12.", "Zahnarzt");
    imFeld("25.12.", "Weihnachtstag");
    imFeld("3.1.", "Neujahrsfest");
}

TEST_F(KalenderblattTest, WeekendHeadsAndDayFileTextsInTheirColours)
{
    schreibeDatei(appDir() + "/Gruen.dci", {"[Allgemein]", "[Zyklisch]", "24.12=Heiligabend"});
    schreibeDatei(appDir() + "/Blau.dci", {"[Allgemein]", "DruckFarbe=blau", "[Zyklisch]", "31.12=Silvester"});
    library::IniSchreiben("", "", "DCIout", "*Feiertag.dci*Gruen.dci*Blau.dci*");
    const struct {
        bool schwarzWeiss;
        const char* wort;
        char farbe;  // r, g, b or s for black
    } faelle[] = {
        {false, "So", 'r'},          {false, "Sa", 'r'},        {false, "Mo", 's'},
        {false, "Weihnachtstag", 'r'}, {false, "Heiligabend", 'g'}, {false, "Silvester", 'b'},
        {false, "Zahnarzt", 's'},    {false, "13.12.", 'r'},    {false, "14.12.", 's'},
        {true, "So", 's'},         {true, "Weihnachtstag", 's'},
        {true, "Heiligabend", 's'},  {true, "Silvester", 's'},
    };
    for (bool sw : {false, true}) {
        e.schwarzWeiss = sw;
        const QString datei = drucken(tag("01.12.2026"), {satz("14.12.2026", "Zahnarzt")});
        const QImage bild = pdf::seitenBild(datei, 1, kDpi);
        ASSERT_FALSE(bild.isNull());
        for (const auto& f : faelle) {
            if (f.schwarzWeiss != sw)
                continue;
            const pdf::Wort w = pdf::wortBox(datei, f.wort);
            ASSERT_FALSE(w.text.isEmpty()) << f.wort;
            const pdf::Tinte t = pdf::tinte(bild, w, kDpi);
            const int alle = t.rot + t.gruen + t.blau + t.grau;
            const int erwartet = f.farbe == 'r' ? t.rot : f.farbe == 'g' ? t.gruen : f.farbe == 'b' ? t.blau : t.grau;
            EXPECT_GT(alle, 0) << f.wort;
            // Nearly all of the ink in the expected colour.
            EXPECT_GT(erwartet, alle * 9 / 10) << f.wort << " black and white " << sw << ": r" << t.rot << " g"
                                               << t.gruen << " b" << t.blau << " s" << t.grau;
        }
    }
}

TEST_F(KalenderblattTest, TheNeighbouringMonthsTheCounterAndNoAppointments)
{
    const QStringList termine{satz("14.12.2026", "Zahnarzt"), satz("30.11.2026", "Vorher")};
    const struct {
        const char* fall;
        bool grenzMonate;
        bool keineTermine;
        int zaehler;
        QStringList da;
        QStringList fehlt;
    } faelle[] = {
        {"everything", true, false, 0, {"30.11.", "Vorher", "10.1.", "Zahnarzt", "Weihnachtstag"}, {"14-17"}},
        {"without the neighbouring months", false, false, 0, {"1.12.", "31.12.", "Zahnarzt", "53.Woche", "1.Woche"},
         {"30.11.", "Vorher", "10.1."}},
        {"no appointments", true, true, 0, {"14.12.", "30.11."}, {"Zahnarzt", "Vorher", "Weihnachtstag"}},
        {"days of the month", true, true, 1, {"14-17", "30-0", "10-21"}, {"Zahnarzt"}},
        // None on the weekend, none on Christmas Day.
        {"working days of the month", true, false, 3, {"10-12", "1-21", "9-13", "18-4"}, {"9-12", "18-3"}},
    };
    for (const auto& f : faelle) {
        e.grenzMonate = f.grenzMonate;
        e.keineTermine = f.keineTermine;
        e.zaehlerArt = f.zaehler;
        const QStringList woerter = pdf::woerter(drucken(tag("01.12.2026"), termine));
        for (const QString& w : f.da)
            EXPECT_TRUE(woerter.contains(w)) << f.fall << ": " << w.toStdString();
        for (const QString& w : f.fehlt)
            EXPECT_FALSE(woerter.contains(w)) << f.fall << ": " << w.toStdString();
    }
}

TEST_F(KalenderblattTest, TheRecipientLineFollowsTheFooter)
{
    const struct {
        const char* empfaenger;
        const char* kopf;  // MsgHeader1; nullptr: not set
        bool keineTermine;
        const char* ende;
    } faelle[] = {
        {"Hans", nullptr, false, "Ausdruck vom 14.12.2026 · Meldungen für Hans."},
        {"  alle ", nullptr, false, "Ausdruck vom 14.12.2026"},
        {"", nullptr, false, "Ausdruck vom 14.12.2026"},
        {"Hans", "", false, "Ausdruck vom 14.12.2026"},
        {"Hans", "Für~ {USER} gedruckt ", false, "Ausdruck vom 14.12.2026 · Für Hans gedruckt"},
        {"Hans", nullptr, true, "Ausdruck vom 14.12.2026"},
    };
    for (const auto& f : faelle) {
        if (f.kopf)
            library::IniSchreiben("", "", "MsgHeader1", QString::fromUtf8(f.kopf));
        e.empfaenger = QString::fromUtf8(f.empfaenger);
        e.keineTermine = f.keineTermine;
        const QString letzte = pdf::zeilen(drucken(tag("01.12.2026"))).last();
        EXPECT_TRUE(letzte.endsWith(QString::fromUtf8(f.ende))) << f.empfaenger << ": " << letzte.toStdString();
        EXPECT_TRUE(letzte.startsWith("Dorvex 99 · ")) << letzte.toStdString();
    }
}

TEST_F(KalenderblattTest, AFullCellEndsInDotsAtItsRightBorder)
{
    QStringList termine;
    for (int i = 0; i < 40; ++i)
        termine << satz("15.12.2026", QString("Termin %1").arg(i, 2, 10, QLatin1Char('0')));
    const QString datei = drucken(tag("01.12.2026"), termine);
    const QString text = pdf::text(datei);
    EXPECT_TRUE(text.contains("* Termin 00")) << text.toStdString();
    EXPECT_FALSE(text.contains("* Termin 39")) << text.toStdString();
    const pdf::Wort punkte = pdf::wortBox(datei, "...");
    const pdf::Wort datum = pdf::wortBox(datei, "15.12.");
    const pdf::Wort nachbar = pdf::wortBox(datei, "16.12.");
    ASSERT_FALSE(punkte.text.isEmpty()) << text.toStdString();
    EXPECT_GT(punkte.links, datum.links);
    EXPECT_LT(punkte.rechts, nachbar.links);

    // One appointment fits.
    EXPECT_FALSE(pdf::text(drucken(tag("01.12.2026"), {satz("15.12.2026", "Termin")})).contains("..."));
}

TEST_F(KalenderblattTest, TheLastLineOfAFullCellEndsBeforeItsDots)
{
    const Blattfall faelle[] = {{0, 9, 1}, {2, 7, 1}, {2, 9, 2}, {0, 8, 2}};
    for (const Blattfall& f : faelle) {
        const std::string fall = f.name();
        einrichten(f);
        const QString datei = drucken(tag("01.12.2026"), {satz("15.12.2026", pdf::langerText(900)),
                                                          satz("16.12.2026", "Nachbar")});
        ASSERT_FALSE(datei.isEmpty()) << fall;
        const pdf::Wort punkte = pdf::wortBox(datei, "...");
        ASSERT_FALSE(punkte.text.isEmpty()) << fall << ": " << pdf::text(datei).toStdString();
        // The words of the cell on the line of the dots end before them.
        const double links = pdf::wortBox(datei, "15.12.").links - 0.2;
        int davor = 0;
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (w.text == "..." || std::abs(w.oben - punkte.oben) > 0.05 || w.links < links || w.links > punkte.links)
                continue;
            ++davor;
            EXPECT_LE(w.rechts, punkte.links + 0.005) << fall << ": " << w.text.toStdString();
        }
        EXPECT_GT(davor, 0) << fall;
        QFile::remove(datei);
    }
}

TEST_F(KalenderblattTest, UnderLongDayTextsNothingRunsIntoTheCellBelow)
{
    schreibeDatei(appDir() + "/Lang.dci",
                  {"[Zyklisch]", "15.12=Eins~Zwei~Drei~Vier~Fünf~Sechs~Sieben~Acht~Neun~Zehn~Elf~Zwölf"});
    library::IniSchreiben("", "", "DCIout", "Lang.dci");
    QStringList termine;
    for (int i = 0; i < 40; ++i)
        termine << satz("15.12.2026", QString("Termin %1").arg(i, 2, 10, QLatin1Char('0')));
    const QString datei = drucken(tag("01.12.2026"), termine);
    const pdf::Wort feld = pdf::wortBox(datei, "15.12.");
    const double rechts = pdf::wortBox(datei, "16.12.").links;
    // The top of the cell below.
    const double unten = pdf::wortBox(datei, "22.12.").oben;
    ASSERT_GT(unten, 0);
    int imFeld = 0;
    for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
        const double mitte = (w.links + w.rechts) / 2;
        if (mitte < feld.links - 0.1 || mitte > rechts)
            continue;
        // From the day into the top of the cell below, only that cell's date.
        if (w.oben > feld.oben && w.oben < unten + 1 && w.text != "22.12.") {
            ++imFeld;
            EXPECT_LT(w.unten, unten + 0.05) << w.text.toStdString();
        }
    }
    EXPECT_GT(imFeld, 3);
}

TEST_F(KalenderblattTest, AnyDotStepFinishesThePageAndIsWrittenBack)
{
    const struct {
        const char* wert;
        const char* danach;
    } faelle[] = {{nullptr, "1000"}, {"0", "0"}, {"abc", "0"}, {"-5", "-5"}, {"2000", "2000"}, {"700000", "700000"}};
    for (const auto& f : faelle) {
        // The first case finds no key.
        if (f.wert)
            library::IniSchreiben("", "DruckerPositionierung", "DotLineLength", f.wert);
        const QString datei = drucken(tag("01.02.2026"));
        EXPECT_TRUE(pdf::text(datei).contains("Februar 2026")) << f.wert;
        EXPECT_EQ(library::IniLesen("", "DruckerPositionierung", "DotLineLength", "<fehlt>"), f.danach) << f.wert;
    }
}

TEST_F(KalenderblattTest, EverythingStandsInsideThePrintableAreaAlsoWithLargeDates)
{
    const struct {
        int ausrichtung;
        bool schwarzWeiss;
        int datumGroesse;
    } faelle[] = {{1, false, 9}, {1, true, 12}, {2, false, 12}, {2, true, 9}};
    for (const auto& f : faelle) {
        platform::gui::druckerNeuStarten();
        platform::gui::Printer().setOrientation(f.ausrichtung);
        e.schwarzWeiss = f.schwarzWeiss;
        e.datumGroesse = f.datumGroesse;
        const QString datei = drucken(tag("01.12.2026"), {satz("14.12.2026", "Zahnarzt")});
        ASSERT_FALSE(datei.isEmpty());
        const QString fall = QString("%1 %2 %3").arg(f.ausrichtung).arg(f.schwarzWeiss).arg(f.datumGroesse);
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall.toStdString();
        // The six week labels whole, left of the grid.
        QStringList wochen;
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (w.text.endsWith(".Woche"))
                wochen << w.text;
        }
        EXPECT_EQ(wochen, QStringList({"49.Woche", "50.Woche", "51.Woche", "52.Woche", "53.Woche", "1.Woche"}))
            << fall.toStdString();
        QFile::remove(datei);
    }
}

TEST_F(KalenderblattTest, AWordWiderThanItsCellIsBrokenAtTheCellsBorder)
{
    const QString wort = QString("Donaudampfschifffahrtsgesellschaftskapitänsmütze");
    const Blattfall faelle[] = {{2, 7, 1}, {2, 9, 1}, {0, 9, 2}};
    for (const Blattfall& f : faelle) {
        const std::string fall = f.name();
        einrichten(f);
        const QString datei =
            drucken(tag("01.12.2026"), {satz("15.12.2026", "Fahrt mit " + wort), satz("16.12.2026", "Nachbar")});
        ASSERT_FALSE(datei.isEmpty()) << fall;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall;
        // The cell's borders: each date stands 0.2 cm right of its cell's left border.
        const double links = pdf::wortBox(datei, "15.12.").links - 0.2;
        const double rechts = pdf::wortBox(datei, "16.12.").links - 0.2;
        const double oben = pdf::wortBox(datei, "15.12.").oben;
        QString gedruckt;
        bool mehr = false;  // the cell ends in dots
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            // The printed pieces, ligatures read as their letters, dots at a full cell apart.
            QString text = w.text.normalized(QString::NormalizationForm_KC);
            if (text.endsWith("...")) {
                text.chop(3);
                mehr = mehr || (w.oben > oben && w.links > links && w.links < rechts);
            }
            if (w.oben <= oben || text.size() < 2 || !wort.contains(text))
                continue;
            gedruckt += text;
            EXPECT_GT(w.links, links) << fall << " " << w.text.toStdString();
            EXPECT_LT(w.rechts, rechts) << fall << " " << w.text.toStdString();
        }
        // In order, and all of it unless the cell is full.
        EXPECT_TRUE(wort.startsWith(gedruckt)) << fall << " " << gedruckt.toStdString();
        EXPECT_GE(gedruckt.size(), 10) << fall;
        EXPECT_TRUE(gedruckt == wort || mehr) << fall << " " << gedruckt.toStdString();
        EXPECT_TRUE(pdf::woerter(datei).contains("Nachbar")) << fall;
        QFile::remove(datei);
    }
}

// The cells' last lines when a word that more text follows ends just before the dots:
// within the two blanks that such a word keeps from the right border on the cell's
// other lines. Each appointment fills a line of its own but for the last one, where
// the number behind the word takes the place of the dots.
TEST_F(KalenderblattTest, TheLastLineOfAFullCellKeepsEveryWordThatEndsBeforeItsDots)
{
    const QString riesig = "Donaudampfschifffahrtsgesellschaftskapitänsmütze";
    const Blattfall faelle[] = {{0, 9, 2}, {0, 7, 2}, {2, 7, 1}, {2, 9, 2}, {3.5, 7, 2}, {3.5, 9, 1}, {0, 8, 1}};
    for (const Blattfall& f : faelle) {
        const std::string fall = f.name();
        einrichten(f);
        // Where the cell's lines begin and where its dots stand, from a full cell.
        const QString probe = drucken(tag("01.12.2026"), QStringList(40, satz("15.12.2026", "Probe")));
        const double anfang = pdf::wortBox(probe, "*").links;
        const double punkte = pdf::wortBox(probe, "...").links;
        ASSERT_GT(punkte, anfang + 1) << fall;
        QFile::remove(probe);

        // The widths as the cell prints them.
        platform::gui::Drucker& p = platform::gui::Printer();
        QFont arial("Arial");
        arial.setStyleHint(QFont::SansSerif);
        arial.setPointSizeF(f.textGroesse);
        p.setFont(arial);
        const double blank = p.TextWidth(" ");
        // A word after `davor` that ends `vorDen` before the dots.
        const auto wortBis = [&](const QString& davor, double vorDen) {
            const QString buchstaben = "Steuererklaerungsbescheidfristverlaengerung";
            const double ziel = punkte - vorDen;
            QString wort;
            for (qsizetype i = 0; i < buchstaben.size(); ++i) {
                if (anfang + p.TextWidth(davor + wort + buchstaben[i]) > ziel - 0.15)
                    break;
                wort += buchstaben[i];
            }
            while (anfang + p.TextWidth(davor + wort + "i") <= ziel + p.TextWidth("i") / 2)
                wort += "i";
            return wort;
        };
        // Inside the two blanks.
        const QString allein = wortBis("* ", blank);
        const QString nachBei = wortBis("* bei ", blank);
        // Too wide to follow the bullet, but not for a line of its own.
        const QString zeilenbreit = wortBis("", p.TextWidth("*"));
        ASSERT_GE(allein.size(), 3) << fall;
        ASSERT_GE(nachBei.size(), 3) << fall;
        const struct {
            const char* was;
            QString meldung;
            QStringList zeile;  // the words of the last line; empty: a piece of `wort` at least
            QString wort;
        } zellen[] = {
            {"one word", allein + " 1", {"*", allein}, {}},
            {"a word after another", "bei " + nachBei + " 2", {"*", "bei", nachBei}, {}},
            {"a word wider than the cell", riesig, {}, riesig},
            {"a word as wide as the cell", zeilenbreit, {}, zeilenbreit},
        };
        for (const auto& z : zellen) {
            const QString datei = drucken(tag("01.12.2026"), QStringList(40, satz("15.12.2026", z.meldung))
                                                                 << satz("16.12.2026", "Nachbar"));
            ASSERT_FALSE(datei.isEmpty()) << fall;
            EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall;
            // The dots, read as one word with a piece of a word that ends right before them.
            pdf::Wort dots;
            for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
                if (w.text.endsWith("...") && w.links > anfang - 0.05 && w.links < punkte + 0.05) {
                    dots = w;
                    break;
                }
            }
            ASSERT_FALSE(dots.text.isEmpty()) << fall << " " << z.was << ": " << pdf::text(datei).toStdString();
            if (dots.text == "...") {
                EXPECT_NEAR(dots.links, punkte, 0.01) << fall << " " << z.was;
            }
            QStringList zeile;
            for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
                if (std::abs(w.oben - dots.oben) > 0.05 || w.links < anfang - 0.05 || w.links >= dots.links)
                    continue;
                zeile << w.text.normalized(QString::NormalizationForm_KC);
                EXPECT_LE(w.rechts, punkte + 0.005) << fall << " " << z.was << ": " << w.text.toStdString();
            }
            if (dots.text != "...")
                zeile << dots.text.chopped(3).normalized(QString::NormalizationForm_KC);
            if (!z.zeile.isEmpty()) {
                EXPECT_EQ(zeile, z.zeile) << fall << " " << z.was;
            } else {
                // The line ends in the word or a piece of it broken at the dots, never in
                // the bullet alone.
                ASSERT_FALSE(zeile.isEmpty()) << fall << " " << z.was;
                const QString stueck = zeile.last();
                EXPECT_TRUE(stueck.size() >= 3 && z.wort.contains(stueck)) << fall << " " << stueck.toStdString();
            }
            EXPECT_TRUE(pdf::woerter(datei).contains("Nachbar")) << fall;
            QFile::remove(datei);
        }
    }
}

// The grid ends above the footer and inside the printable area at every margin, paper
// direction and list font; the rows keep room for a line of appointments, and where
// they would not have it the list font gives way, down to 8 pt.
TEST_F(KalenderblattTest, TheGridEndsAboveTheFooterAtEveryMarginAndFont)
{
    constexpr int dpi = 100;
    const double proZentimeter = dpi / 2.54;
    const struct {
        double rand;
        int ausrichtung;
        double liste;
    } faelle[] = {{0, 1, 9},  {2, 1, 9},  {3.5, 1, 9},  {0, 2, 9},  {2, 2, 9},  {3.5, 2, 9}, {5, 2, 9},
                  {0, 2, 20}, {3, 2, 20}, {4, 2, 20},   {5, 2, 20}, {3.5, 1, 20}, {5, 1, 20}, {2, 2, 36},
                  {5, 1, 36}};
    for (const auto& f : faelle) {
        const std::string fall = QString("%1 cm, %2, %3 pt").arg(f.rand).arg(f.ausrichtung).arg(f.liste).toStdString();
        platform::gui::druckerNeuStarten();
        platform::gui::Printer().setOrientation(f.ausrichtung);
        rand = f.rand;
        e.listenSchrift.setPointSizeF(f.liste);
        e.empfaenger = "Hans";
        const QString datei = drucken(tag("01.12.2026"), {satz("09.01.2027", "Zahnarzt"), satz("04.01.2027", "Markt")});
        ASSERT_FALSE(datei.isEmpty()) << fall;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall;

        // The footer's line, and every other word above it.
        const pdf::Wort fuss = pdf::wortBox(datei, "Dorvex");
        ASSERT_FALSE(fuss.text.isEmpty()) << fall;
        double fussRechts = 0;
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (std::abs(w.oben - fuss.oben) < 0.05) {
                fussRechts = std::max(fussRechts, w.rechts);
                continue;
            }
            EXPECT_LT(w.unten, fuss.oben) << fall << ": " << w.text.toStdString();
        }
        // The grid's lines right of the footer: the lowest ink there stands above it.
        const QImage bild = pdf::seitenBild(datei, 1, dpi);
        ASSERT_FALSE(bild.isNull()) << fall;
        int tiefste = -1;
        for (int y = 0; y < bild.height(); ++y) {
            for (int x = int((fussRechts + 0.3) * proZentimeter); x < bild.width(); ++x) {
                if (qGray(bild.pixel(x, y)) < 160) {
                    tiefste = y;
                    break;
                }
            }
        }
        ASSERT_GT(tiefste, 0) << fall;
        EXPECT_LT(tiefste / proZentimeter, fuss.oben) << fall;
        EXPECT_LT(tiefste / proZentimeter, fuss.blattHoehe - 0.5) << fall;

        // The last row's cells keep a line for their appointments (in narrow columns
        // a word may be broken at the border).
        const QString woerter = pdf::woerter(datei).join("");
        EXPECT_TRUE(woerter.contains("Zahnar")) << fall;
        EXPECT_TRUE(woerter.contains("Markt")) << fall;
        // The title is set at one and a half times the list font, which gives way down
        // to 8 pt at most.
        const QList<double> groessen = pdf::schriftGroessen(datei);
        ASSERT_FALSE(groessen.isEmpty()) << fall;
        EXPECT_GE(groessen.first(), 1.5 * 8 - 0.1) << fall;
        EXPECT_LE(groessen.first(), 1.5 * f.liste + 0.1) << fall;
        if (f.liste == 9 && f.rand < 5) {
            EXPECT_NEAR(groessen.first(), 1.5 * f.liste, 0.1) << fall << ": room enough at its own size";
        }
        QFile::remove(datei);
    }
}

// The weekday heads fit their columns as the rows do, at every margin, paper direction
// and list font: no head is wider than the room between its neighbours' middles.
TEST_F(KalenderblattTest, TheWeekdayHeadsFitTheirColumns)
{
    const QStringList koepfe = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const struct {
        double rand;
        int ausrichtung;
        const char* schrift;
        double liste;
    } faelle[] = {{5, 1, "DejaVu Sans", 29},  {5, 1, "DejaVu Serif", 29}, {4.5, 1, "DejaVu Sans", 26},
                  {3.5, 1, "DejaVu Sans", 36}, {5, 2, "DejaVu Sans", 36},  {0, 1, "DejaVu Sans", 9},
                  {2, 1, "DejaVu Serif", 20}};
    for (const auto& f : faelle) {
        const std::string fall =
            QString("%1 cm, %2, %3 %4 pt").arg(f.rand).arg(f.ausrichtung).arg(f.schrift).arg(f.liste).toStdString();
        platform::gui::druckerNeuStarten();
        platform::gui::Printer().setOrientation(f.ausrichtung);
        rand = f.rand;
        e.listenSchrift = QFont(QString::fromLatin1(f.schrift));
        e.listenSchrift.setPointSizeF(f.liste);
        const QString datei = drucken(tag("01.12.2026"));
        ASSERT_FALSE(datei.isEmpty()) << fall;
        QList<pdf::Wort> kopf;
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (koepfe.contains(w.text))
                kopf.append(w);
        }
        // Heads that run into each other read back as one word.
        ASSERT_EQ(kopf.size(), koepfe.size()) << fall << ": " << pdf::woerter(datei).mid(0, 4).join(" | ").toStdString();
        std::sort(kopf.begin(), kopf.end(), [](const pdf::Wort& a, const pdf::Wort& b) { return a.links < b.links; });
        const auto mitte = [](const pdf::Wort& w) { return (w.links + w.rechts) / 2; };
        const double spalte = (mitte(kopf.last()) - mitte(kopf.first())) / 6;
        for (const pdf::Wort& w : kopf)
            EXPECT_LE(w.rechts - w.links, spalte + 0.01) << fall << ": " << w.text.toStdString();
        for (qsizetype i = 1; i < kopf.size(); ++i)
            EXPECT_LT(kopf[i - 1].rechts, kopf[i].links) << fall << ": " << kopf[i].text.toStdString();
        QFile::remove(datei);
    }
}
