// The one run that every printout goes through: options, copies with their
// orientation and margins, an abandoned copy discarded, and whether it printed.

#include "library/Fehlerfalle.h"
#include "library/forms/PrinterSet.h"
#include "platform/Errors.h"
#include "platform/gui/Drucker.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>

#include <optional>

using library::DruckLauf;
using platform::gui::Printer;

namespace {

// What the printer held when a copy's painter began.
struct Stand {
    int ausrichtung = 0;
    double scaleLeft = 0;
    double scaleTop = 0;
};

}  // namespace

class DruckLaufTest : public DorvexTest {
protected:
    static constexpr const char* kJob = "Dorvex_Probe";

    // Options that confirm themselves: landscape, 1.5 cm left, 2 cm top, and so many copies.
    void optionen(int kopien)
    {
        schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Probe]", "Automatisch=1", "Ausrichtung=1", "RandX=15",
                                                  "RandY=20", QString("Anzahl=%1").arg(kopien - 1)});
    }
    QString pdfDatei() const { return appDir() + "/Dorvex_Probe.pdf"; }

    // Prints "Kopie<n>" at the scale's origin, after noting what the printer held.
    std::function<void(int)> maler(QList<Stand>& staende)
    {
        return [&staende](int kopie) {
            platform::gui::Drucker& p = Printer();
            staende.append({p.Orientation(), p.ScaleLeft(), p.ScaleTop()});
            p.setCurrentX(0);
            p.setCurrentY(0);
            p.Print(QString("Kopie%1").arg(kopie));
            // What a copy leaves behind does not reach the next one.
            p.setOrientation(1);
            p.zentimeterSkala(4, 4);
        };
    }
};

TEST_F(DruckLaufTest, EveryCopyBeginsInTheChosenOrientationAtTheMargins)
{
    optionen(2);
    QWidget fenster;
    library::Fehlerfalle falle("Fehler beim Drucken.");
    DruckLauf lauf(falle, &fenster, kJob);
    ASSERT_TRUE(library::DruckOptionenErfragen(lauf, "Probe"));
    QList<Stand> staende;
    lauf.kopienDrucken(maler(staende));
    EXPECT_TRUE(lauf.beenden());

    ASSERT_EQ(staende.size(), 2);
    for (const Stand& s : staende) {
        EXPECT_EQ(s.ausrichtung, 2);
        EXPECT_DOUBLE_EQ(s.scaleLeft, -1.5);
        EXPECT_DOUBLE_EQ(s.scaleTop, -2.0);
    }
    // Each copy is a job of the one file; on the sheet the printable area begins 0.5 cm inside.
    ASSERT_EQ(auftraege->size(), 2);
    EXPECT_EQ(auftraege->at(1).datei, pdfDatei());
    for (int seite = 1; seite <= 2; ++seite) {
        const pdf::Wort wort = pdf::wortBox(pdfDatei(), QString("Kopie%1").arg(seite));
        EXPECT_EQ(wort.seite, seite);
        EXPECT_GT(wort.blattBreite, wort.blattHoehe) << seite;
        EXPECT_NEAR(wort.links, 2.0, 0.05) << seite;
        EXPECT_NEAR(wort.oben, 2.5, 0.15) << seite;
    }
    // The notice of where the file lies belongs to the printing window; the next
    // printout finds the scale without these margins and its print position at the origin.
    ASSERT_FALSE(dialoge->gezeigt.isEmpty());
    EXPECT_EQ(dialoge->gezeigt.last().art, platform::DialogAnfrage::Hinweis);
    EXPECT_EQ(dialoge->gezeigt.last().fenster, &fenster);
    EXPECT_EQ(Printer().ScaleLeft(), 0);
    EXPECT_EQ(Printer().ScaleTop(), 0);
    EXPECT_EQ(Printer().CurrentX(), 0);
    EXPECT_EQ(Printer().CurrentY(), 0);
}

TEST_F(DruckLaufTest, TheNextPrintoutFindsThePrinterInPortrait)
{
    optionen(1);
    library::Fehlerfalle falle("Fehler beim Drucken.");
    DruckLauf lauf(falle, nullptr, kJob);
    ASSERT_TRUE(library::DruckOptionenErfragen(lauf));
    lauf.kopienDrucken([](int) {
        EXPECT_EQ(Printer().Orientation(), 2);
        Printer().Print("Quer");
    });
    EXPECT_TRUE(lauf.beenden());
    EXPECT_EQ(Printer().Orientation(), 1);
    EXPECT_LT(Printer().ScaleWidth(), Printer().ScaleHeight());
}

TEST_F(DruckLaufTest, AnAbandonedCopyLeavesNoPageBehindAndNoFurtherCopy)
{
    // With the printout's trap the user abandons at the report; without one the
    // failure abandons it unasked.
    for (const bool mitFalle : {true, false}) {
        SCOPED_TRACE(mitFalle ? "with a trap" : "without a trap");
        optionen(3);
        dialoge->leeren();
        dialoge->knopf(platform::vbCancel);
        auftraege->clear();
        library::Fehlerfalle falle("Fehler beim Drucken.");
        int gemalt = 0;
        {
            DruckLauf lauf(mitFalle ? &falle : nullptr, nullptr, kJob);
            ASSERT_TRUE(library::DruckOptionenErfragen(lauf));
            lauf.kopienDrucken([&gemalt](int kopie) {
                ++gemalt;
                Printer().Print(QString("Kopie%1").arg(kopie));
                if (kopie == 2)
                    platform::fehler(platform::ErrTypenUnvertraeglich);
            });
            EXPECT_TRUE(lauf.abgebrochen());
            EXPECT_FALSE(lauf.beenden());
        }
        EXPECT_EQ(gemalt, 2);
        EXPECT_EQ(Printer().Page(), 0);
        ASSERT_EQ(auftraege->size(), 1);
        EXPECT_EQ(pdf::woerter(auftraege->at(0).datei), QStringList({"Kopie1"}));
        EXPECT_EQ(dialoge->meldungen().filter("Fehler beim Drucken.").size(), mitFalle ? 1 : 0);
    }
}

TEST_F(DruckLaufTest, SaysWhetherItPrinted)
{
    const struct {
        const char* fall;
        bool abbrechen;     // the options are cancelled
        bool dateiBelegt;   // a folder stands where the PDF would go
        bool gedruckt;
        int gemalt;
    } faelle[] = {
        {"printed", false, false, true, 1},
        {"options cancelled", true, false, false, 0},
        {"the PDF cannot be written", false, true, false, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        optionen(1);
        if (f.abbrechen)
            schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Probe]"});
        QDir(pdfDatei()).removeRecursively();
        QFile::remove(pdfDatei());
        if (f.dateiBelegt) {
            ASSERT_TRUE(QDir().mkpath(pdfDatei() + "/belegt"));
        }
        platform::gui::druckerNeuStarten();
        if (f.abbrechen)
            imNaechstenDialog<library::PrinterSet>([](library::PrinterSet* d) { d->befAbbrechen->click(); });
        library::Fehlerfalle falle("Fehler beim Drucken.");
        DruckLauf lauf(falle, nullptr, kJob);
        int gemalt = 0;
        EXPECT_EQ(library::DruckOptionenErfragen(lauf), !f.abbrechen);
        lauf.kopienDrucken([&gemalt](int) {
            ++gemalt;
            Printer().Print("Text");
        });
        EXPECT_EQ(lauf.beenden(), f.gedruckt);
        EXPECT_EQ(gemalt, f.gemalt);
        EXPECT_FALSE(lauf.abgebrochen());
    }
}
