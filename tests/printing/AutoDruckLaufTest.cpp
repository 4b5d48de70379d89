// The automatic print run inside the program, with its real print windows: whatever
// the stored print options hold, it waits for nobody, prints into one PDF and says
// where that lies.

#include "printing/Drucken.h"
#include "printing/DruckenBlatt.h"
#include "printing/Eintragen.h"

#include "library/gui/Gui.h"
#include "tests/mainwin/MainFixture.h"
#include "tests/support/Pdf.h"

#include <QDir>

class AutoDruckLaufTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // As the program: printouts without a printer go to the data folder.
        library::gui::installieren();
        printing::FensterEintragen(kalvomir::fenster());
        zuruecksetzen();
    }
    void TearDown() override
    {
        zuruecksetzen();
        MainFixture::TearDown();
    }
    static void zuruecksetzen()
    {
        printing::Drucken::AutoDruckGestartet = false;
        printing::DruckenBlatt::AutoDruckErledigt = 0;
    }
};

TEST_F(AutoDruckLaufTest, GarbagePrintOptionsStillEndTheRunByItselfWithItsPdf)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt"), satz("24.12.2026", "Heiligabend")});
    const QStringList muell = {"\x01\x7f Müll ohne Gleichheitszeichen", "RandX=70",          "RandY=abc",
                               "Anzahl=-5",                            "Ausrichtung=quer",  "Drucker=Nirgendwo",
                               "[halbe Überschrift",                   "Bereich=??",        "Automatisch=1e400"};
    // The list waits for its options unless they are stored to confirm themselves; the
    // sheets confirm them in every automatic run.
    schreibeDatei(winDir() + "/ZedeRod.ini", QStringList{"[Dorvex_Terminliste]", "Automatisch=1"} + muell
                                                 + QStringList{"[Dorvex_Terminblatt]"} + muell);
    const struct {
        const char* lieblingsausdruck;
        const char* pdf;
    } faelle[] = {{"0", "Dorvex_Terminliste.pdf"}, {"1", "Dorvex_Terminblatt.pdf"}};
    for (const auto& fall : faelle) {
        setze("Lieblingsausdruck", fall.lieblingsausdruck);
        setze("AutoPrintZuletzt", "01.12.2026");
        zuruecksetzen();
        platform::gui::druckerNeuStarten();
        // Loaded and shown; the test runs the timer routine that starts the run.
        platform::setBefehlsArgumente(QStringList{"/autoprint"});
        fenster = std::make_unique<kalvomir::Main>();
        fenster->Form_Load();
        fenster->show();
        kalvomir::Main& w = *fenster;
        const qsizetype vorher = dialoge->gezeigt.size();

        EXPECT_PROGRAMM_ENDE(w.Zeit_Timer());

        const QString datei = dataDir() + "/" + fall.pdf;
        EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files), QStringList({fall.pdf}));
        EXPECT_TRUE(pdf::text(datei).contains("Zahnarzt")) << fall.pdf;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall.pdf;
        // Nothing waited for an answer: all that was shown is where the PDF lies.
        ASSERT_EQ(dialoge->gezeigt.size(), vorher + 1) << dialoge->meldungen().join("|").toStdString();
        EXPECT_EQ(dialoge->gezeigt.last().art, platform::DialogAnfrage::Hinweis);
        EXPECT_TRUE(dialoge->gezeigt.last().text.contains(datei));
        EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
        EXPECT_FALSE(w.isVisible());

        QFile::remove(datei);
        fenster.reset();
        library::InstanzFreigeben();
    }
}
