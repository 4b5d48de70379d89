#include "platform/gui/Drucker.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::gui::Drucker;
using platform::gui::DruckerInfo;
using platform::gui::Printer;

class DruckerTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::gui::setPdfOrdnerQuelle([this] { return dataDir(); });
    }

    // The notices and messages shown, by kind.
    QStringList gezeigt(platform::DialogAnfrage::Art art) const
    {
        QStringList texte;
        for (const auto& a : dialoge->gezeigt) {
            if (a.art == art)
                texte << a.text;
        }
        return texte;
    }
    QStringList dateien() const
    {
        return QDir(dataDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static void installierteDrucker(const QList<DruckerInfo>& drucker)
    {
        platform::gui::setDruckerQuelle([drucker] { return drucker; });
    }
};

TEST_F(DruckerTest, WithoutAPrinterEachJobBecomesAPdfNamedAfterIt)
{
    Drucker& p = Printer();
    EXPECT_EQ(p.DeviceName(), "");
    // A4 portrait, the whole sheet printable.
    EXPECT_NEAR(p.ScaleWidth(), 21.0, 0.01);
    EXPECT_NEAR(p.ScaleHeight(), 29.7, 0.01);

    p.setJobName("Probe");
    EXPECT_EQ(p.Ausgabeziel(), dataDir() + "/Probe.pdf");
    p.Print("erste Zeile");
    p.Print("zweite Zeile");
    p.NewPage();
    EXPECT_EQ(p.Page(), 2);
    p.Print("dritte Zeile");
    p.EndDoc();
    EXPECT_EQ(p.Page(), 0);

    const QString pdf = dataDir() + "/Probe.pdf";
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).name, "Probe");
    EXPECT_EQ(auftraege->at(0).seiten, 2);
    EXPECT_EQ(auftraege->at(0).datei, pdf);
    EXPECT_EQ(auftraege->at(0).drucker, "");
    EXPECT_EQ(pdf::seiten(pdf), 2);
    EXPECT_EQ(pdf::zeilen(pdf), QStringList({"erste Zeile", "zweite Zeile", "dritte Zeile"}));
    EXPECT_TRUE(pdf::seitenText(pdf, 2).contains("dritte Zeile"));
    // Readable as any new file of the user, in a data folder that others share.
    {
        QFile vergleich(root() + "/vergleich");
        ASSERT_TRUE(vergleich.open(QIODevice::WriteOnly));
        EXPECT_EQ(QFileInfo(pdf).permissions(), vergleich.permissions());
    }

    // Later jobs of the name in this run never overwrite it; the user is told once.
    for (const char* text : {"zwei", "drei"}) {
        p.Print(text);
        p.EndDoc();
    }
    EXPECT_EQ(dateien(), QStringList({"Probe-2.pdf", "Probe-3.pdf", "Probe.pdf"}));
    EXPECT_EQ(pdf::zeilen(dataDir() + "/Probe-3.pdf"), QStringList({"drei"}));
    const QStringList hinweise = gezeigt(platform::DialogAnfrage::Hinweis);
    ASSERT_EQ(hinweise.size(), 1);
    EXPECT_TRUE(hinweise[0].contains(pdf));
    EXPECT_TRUE(hinweise[0].contains("»" + dataDir() + "«"));
    EXPECT_EQ(dialoge->unbeantwortet, 0);

    // A new run starts the names again; an unnamed job takes the program's name.
    platform::gui::druckerNeuStarten();
    Printer().Print("neu");
    Printer().EndDoc();
    EXPECT_EQ(auftraege->last().datei, dataDir() + "/Kalvomir.pdf");
}

TEST_F(DruckerTest, LandscapeTurnsThePrintableArea)
{
    Drucker& p = Printer();
    p.setOrientation(2);
    EXPECT_EQ(p.Orientation(), 2);
    EXPECT_NEAR(p.ScaleWidth(), 29.7, 0.01);
    EXPECT_NEAR(p.ScaleHeight(), 21.0, 0.01);
    p.Print("quer");
    p.EndDoc();
    // "Page size: 841.89 x 595.276 pts (A4)"
    const auto groesse = QRegularExpression("Page size: *([0-9.]+) x ([0-9.]+)")
                             .match(pdf::ausgabe("pdfinfo", {dataDir() + "/Kalvomir.pdf"}));
    ASSERT_TRUE(groesse.hasMatch());
    EXPECT_NEAR(groesse.captured(1).toDouble(), 841.89, 0.5);
    EXPECT_NEAR(groesse.captured(2).toDouble(), 595.28, 0.5);
}

TEST_F(DruckerTest, PrintingMovesThePrintPosition)
{
    Drucker& p = Printer();
    const double h = p.TextHeight("x");
    EXPECT_GT(h, 0.3);
    EXPECT_NEAR(p.TextHeight("a\r\nb\rc"), 3 * h, 1e-9);
    EXPECT_NEAR(p.TextHeight(""), h, 1e-9);
    EXPECT_NEAR(p.TextWidth("ab\r\nabcd"), p.TextWidth("abcd"), 1e-9);
    EXPECT_GT(p.TextWidth("abcd"), p.TextWidth("ab"));

    struct Fall {
        const char* text;
        Drucker::Zeilenende ende;
        const char* rest;  // the text on the line where the position stays
        int zeilen;        // lines moved down
    };
    const Fall faelle[] = {
        {"abc", Drucker::OhneZeilenende, "abc", 0},
        {"abc", Drucker::MitZeilenende, "", 1},
        {"", Drucker::MitZeilenende, "", 1},
        {"ab\rcd", Drucker::OhneZeilenende, "cd", 1},
        {"ab\r\ncd\r\n", Drucker::OhneZeilenende, "", 2},
        {"ab\ncd", Drucker::MitZeilenende, "", 2},
    };
    for (const Fall& f : faelle) {
        p.setScaleLeft(-1);
        p.setCurrentX(2);
        p.setCurrentY(3);
        p.Print(f.text, f.ende);
        const double links = f.zeilen == 0 ? 2 : -1;
        EXPECT_NEAR(p.CurrentX(), links + p.TextWidth(f.rest), 1e-9) << f.text;
        EXPECT_NEAR(p.CurrentY(), 3 + f.zeilen * h, 1e-9) << f.text;
    }
    p.Line(1, 1, 4, 5);
    EXPECT_EQ(p.CurrentX(), 4);
    EXPECT_EQ(p.CurrentY(), 5);
    p.zentimeterSkala();
    EXPECT_EQ(p.ScaleLeft(), 0);
    EXPECT_EQ(p.ScaleTop(), 0);
}

TEST_F(DruckerTest, PositionsCountFromTheScaleOrigin)
{
    Drucker& p = Printer();
    p.setScaleLeft(-2.5);
    p.setScaleTop(-1.5);
    p.setCurrentX(0);
    p.setCurrentY(0);
    p.Print("Mitte");
    p.zentimeterSkala();
    p.setCurrentX(10);
    p.setCurrentY(20);
    p.Print("Unten");
    p.EndDoc();
    const QString datei = dataDir() + "/Kalvomir.pdf";
    const pdf::Wort mitte = pdf::wortBox(datei, "Mitte");
    EXPECT_NEAR(mitte.links, 2.5, 0.1);
    EXPECT_NEAR(mitte.oben, 1.5, 0.15);
    const pdf::Wort unten = pdf::wortBox(datei, "Unten");
    EXPECT_NEAR(unten.links, 10, 0.1);
    EXPECT_NEAR(unten.oben, 20, 0.15);
}

TEST_F(DruckerTest, NothingPrintedIsNoJobAndKillDocLeavesNothing)
{
    Drucker& p = Printer();
    p.setJobName("Probe");
    p.EndDoc();
    p.Print("verworfen");
    p.KillDoc();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(dateien().isEmpty());
    // The discarded document used no name.
    p.Print("gedruckt");
    p.EndDoc();
    EXPECT_EQ(dateien(), QStringList({"Probe.pdf"}));
}

TEST_F(DruckerTest, ThePrinterListComesFromTheSystemWithItsDefault)
{
    installierteDrucker({{"Laser", "Flur", false}, {"Tinte", "Büro", true}});
    platform::gui::druckerNeuStarten();
    Drucker& p = Printer();
    EXPECT_EQ(p.DeviceName(), "Tinte");
    EXPECT_EQ(p.Ausgabeziel(), "Tinte");
    EXPECT_FALSE(p.setDrucker("Matrix"));
    EXPECT_EQ(p.DeviceName(), "Tinte");
    EXPECT_TRUE(p.setDrucker("Laser"));
    EXPECT_EQ(p.DeviceName(), "Laser");
    ASSERT_EQ(platform::gui::Printers().size(), 2);
    EXPECT_EQ(platform::gui::Printers()[1].Port, "Büro");

    // Without a default the first printer is current.
    installierteDrucker({{"Laser", "Flur", false}, {"Tinte", "Büro", false}});
    platform::gui::druckerNeuStarten();
    EXPECT_EQ(Printer().DeviceName(), "Laser");
}

TEST_F(DruckerTest, APrinterThatWentAwayIsReportedAndItsRunPrintsNothing)
{
    installierteDrucker({{"Laser", "Flur", true}});
    platform::gui::druckerNeuStarten();
    Drucker& p = Printer();
    p.setJobName("Probe");
    installierteDrucker({});
    for (int kopie = 1; kopie <= 2; ++kopie) {
        p.Print("Text");
        p.Print("mehr Text");
        p.EndDoc();
    }
    EXPECT_EQ(dialoge->meldungen(), QStringList({"Der Drucker »Laser« ist nicht mehr eingerichtet; der Ausdruck "
                                                 "»Probe« wurde nicht gedruckt.\r\n\r\nDie nächsten Ausdrucke "
                                                 "werden PDF-Dateien."}));
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Drucken");
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(dateien().isEmpty());

    // The next print run goes to a PDF.
    EXPECT_EQ(p.DeviceName(), "");
    p.setJobName("Probe");
    p.Print("Text");
    p.EndDoc();
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).datei, dataDir() + "/Probe.pdf");
}

TEST_F(DruckerTest, APdfThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    // The data folder has become a file.
    const QString ordner = dataDir() + "/weg";
    schreibeDatei(ordner, {"kein Ordner"});
    platform::gui::setPdfOrdnerQuelle([ordner] { return ordner; });
    Drucker& p = Printer();
    p.setJobName("Probe");
    for (int kopie = 1; kopie <= 3; ++kopie) {
        p.Print("Text");
        p.NewPage();
        p.EndDoc();
    }
    EXPECT_EQ(dialoge->meldungen(),
              QStringList({"Der Ausdruck »Probe« kann nicht als PDF-Datei in den Ordner »" + ordner
                           + "« geschrieben werden: Pfad nicht gefunden.\r\n\r\nEs wurde nichts gedruckt."}));
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_EQ(dateien(), QStringList({"weg"}));
}
