/*
 * Tests the single-appointment printout of the main window: its menu entry under Datei, F2 turning
 * the fields into a PDF in the data folder, copies, page breaks, margins, broken long words,
 * cancelling and a date that is no date. The fixture records each print job in auftraege and each
 * box in dialoge, and the tests read the PDF's lines, words and word boxes back through the pdf
 * helpers. The helpers work as a pair: optionen writes the print options first, then f2 presses F2
 * on the activated window so that the options dialog needs no click.
 */
#include "MainFixture.h"

#include "library/FehlerMelden.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/Gui.h"
#include "library/gui/TextDruck.h"
#include "tests/support/Pdf.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>

class MainDruckenTest : public MainGuiFixture {
protected:
    // Path of the PDF in the data folder. A job number above 1 adds a suffix, so 1 gives
    // Dorvex_EinTermin.pdf and 3 gives Dorvex_EinTermin-3.pdf.
    QString pdfDatei(int job = 1) const
    {
        return dataDir() + "/Dorvex_EinTermin" + (job > 1 ? QString("-%1").arg(job) : QString()) + ".pdf";
    }
    void optionen(const QStringList& zeilen)
    {
        // Automatisch=1 always comes first, so a call with no lines still sets up a printout that
        // runs without the dialog waiting; options such as RandX=15 or Anzahl=2 follow it.
        schreibeDatei(winDir() + "/ZedeRod.ini", QStringList{"[Dorvex_EinTermin]", "Automatisch=1"} + zeilen);
    }
    // F2 in the main window, the print-options dialog confirming itself.
    void f2()
    {
        // The key goes to the active window, so the window is activated and waited for first. If
        // the options dialog did not confirm itself, a modal widget is left open and the last
        // check fails.
        f().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f()));
        QTest::keyClick(&f(), Qt::Key_F2);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

TEST_F(MainDruckenTest, TheEntryStandsUnderDateiDrucken)
{
    auto& w = starten();
    ASSERT_NE(w.mnuDrucke, nullptr);
    EXPECT_EQ(w.mnuDrucke->title(), "&Drucken");
    // The print menu must be the second entry of the Datei menu, at index 1.
    EXPECT_EQ(w.PulDatei->actions().at(1), w.mnuDrucke->menuAction());
    QList<QAction*> sichtbar;
    for (QAction* a : w.mnuDrucke->actions()) {
        if (a->isVisible())
            sichtbar << a;
    }
    // The list and calendar printouts are not shown while their windows are not there.
    ASSERT_EQ(sichtbar, QList<QAction*>({w.mnuDruckenEinen}));
    EXPECT_EQ(w.mnuDruckenEinen->text(), "Termin (&einzelnen)");
    EXPECT_EQ(w.mnuDruckenEinen->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(w.findChild<QAction*>("mnuDruckenEinen"), w.mnuDruckenEinen);
}

TEST_F(MainDruckenTest, F2PrintsTheAppointmentInTheFieldsAsAPdf)
{
    // With the test's date of 14.12.2026, {diff:24.12.2026} prints as "noch 10 Tage" on its own
    // line after the ~. The 1W range makes the report start on 17.12.2026, seven days before.
    termineSchreiben({satz("24.12.2026", "Weihnachten~noch {diff:24.12.2026}", "1W")});
    auto& w = starten();
    // Without an ini the options dialog shows. The handler checks its title and that the second
    // range option is disabled, then presses OK.
    imNaechstenDialog<library::PrinterSet>([](library::PrinterSet* d) {
        EXPECT_EQ(d->windowTitle(), "Drucken - Dorvex");
        EXPECT_FALSE(d->optBereich[1]->isEnabled());
        d->befOk->click();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).name, "Dorvex_EinTermin");
    EXPECT_EQ(auftraege->at(0).seiten, 1);
    EXPECT_EQ(auftraege->at(0).datei, pdfDatei());
    EXPECT_EQ(pdf::zeilen(pdfDatei()),
              QStringList({"Termin für 24.12.2026 (Do, 52.Woche)", "Weihnachten", "noch 10 Tage",
                           "Melden vom 17.12.2026 (Do, 51.Woche)", "bis 24.12.2026 (Do, 52.Woche)",
                           "Meldebereich 7,0 Tagen", "Melden an : Alle", "Filter : -", "Zyklus : -",
                           "Dorvex 99 · Ausdruck vom 14.12.2026"}));
    // The user is told where the PDF went; nothing waits for an answer.
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].art, platform::DialogAnfrage::Hinweis);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains(pdfDatei()));
    // Nothing of the record changed.
    EXPECT_FALSE(w.Liste->AenderungOffen());
}

TEST_F(MainDruckenTest, EachCopyIsAJobOfItsOwn)
{
    termineSchreiben({satz("20.12.2026", "Zahnarzt")});
    optionen({"Anzahl=2"});
    starten();
    f2();
    // With Anzahl=2, three jobs are recorded, and all of them write into the one file.
    ASSERT_EQ(auftraege->size(), 3);
    // One printout: the copies are the pages of one file.
    EXPECT_EQ(pdf::seiten(pdfDatei()), 3);
    for (int job = 1; job <= 3; ++job) {
        EXPECT_EQ(auftraege->at(job - 1).seiten, 1);
        EXPECT_EQ(auftraege->at(job - 1).datei, pdfDatei());
        EXPECT_TRUE(pdf::seitenZeilen(pdfDatei(), job).contains("Zahnarzt")) << job;
    }
}

TEST_F(MainDruckenTest, AMessageLongerThanAPageGoesOnOnTheNextOne)
{
    QStringList zeilen;
    // Ninety message lines cannot fit on one page. The filter keeps only those lines, which must
    // come out complete and in order, and every page must carry the footer.
    for (int i = 1; i <= 90; ++i)
        zeilen << QString("Zeile %1").arg(i);
    termineSchreiben({satz("20.12.2026", zeilen.join('~'))});
    optionen({});
    starten();
    f2();
    ASSERT_EQ(auftraege->size(), 1);
    const int seiten = auftraege->at(0).seiten;
    EXPECT_GE(seiten, 2);
    QStringList gedruckt = pdf::zeilen(pdfDatei()).filter(QRegularExpression("^Zeile \\d+$"));
    EXPECT_EQ(gedruckt, zeilen);
    EXPECT_TRUE(pdf::text(pdfDatei()).contains("Zyklus : -"));
    for (int s = 1; s <= seiten; ++s)
        EXPECT_TRUE(pdf::seitenText(pdfDatei(), s).contains("Ausdruck vom 14.12.2026")) << s;
}

TEST_F(MainDruckenTest, TheMarginsPlaceTextAndFooter)
{
    termineSchreiben({satz("20.12.2026", "Zahnarzt")});
    optionen({"RandX=15", "RandY=20"});
    auto& w = starten();
    f2();
    ASSERT_EQ(auftraege->size(), 1);
    // On the sheet the printable area begins 0.5 cm inside its edges.
    const pdf::Wort termin = pdf::wortBox(pdfDatei(), "Termin");
    const pdf::Wort fuss = pdf::wortBox(pdfDatei(), "Dorvex");
    EXPECT_NEAR(termin.links, 2.0, 0.05);
    EXPECT_NEAR(fuss.links, 2.0, 0.05);
    EXPECT_EQ(pdf::amRand(pdfDatei()), QStringList());
    // Two empty lines in the list's font above the heading.
    QFont schrift(w.ListeAnzeige->font().family());
    schrift.setPointSizeF(w.ListeAnzeige->font().pointSizeF());
    // The expected height of the two empty lines is measured through platform::gui::Printer with
    // the list's family and point size.
    platform::gui::Printer().setFont(schrift);
    EXPECT_NEAR(termin.oben, 2.5 + 2 * platform::gui::Printer().TextHeight("Ay"), 0.15);
    EXPECT_NEAR(fuss.oben, 0.5 + library::FusszeileOben(), 0.1);
}

TEST_F(MainDruckenTest, ALongAddressIsBrokenAndTheRestKeepsItsSize)
{
    // The address is cut to exactly 160 characters, too long for one printed line.
    QString adresse = "https://www.example.org/anmeldung/";
    while (adresse.size() < 160)
        adresse += "termin?nr=2026&";
    adresse.truncate(160);
    termineSchreiben({satz("20.12.2026", "Zahnarzt um 10 Uhr~Anmeldung unter " + adresse)});
    optionen({"RandX=20"});
    auto& w = starten();
    f2();
    ASSERT_EQ(auftraege->size(), 1);
    const QString datei = pdfDatei();
    EXPECT_EQ(pdf::amRand(datei), QStringList());
    // The words print in the list's font at its own size, as one printed alone does.
    QFont schrift(w.ListeAnzeige->font().family());
    schrift.setPointSizeF(w.ListeAnzeige->font().pointSizeF());
    const auto hoehe = [](const pdf::Wort& wort) { return wort.unten - wort.oben; };
    const pdf::Wort zahnarzt = pdf::wortBox(datei, "Zahnarzt");
    EXPECT_NEAR(hoehe(zahnarzt), gedruckteHoehe(schrift), 0.01);
    // The address goes on over the lines below, broken short of the column's right edge
    // (1 cm inside the printable area), nothing of it lost.
    const QStringList woerter = pdf::woerter(datei);
    const qsizetype von = woerter.indexOf("unter");
    ASSERT_GE(von, 0);
    QStringList teile;
    // Words after "unter" are gathered until their joined length reaches the address's length.
    // They must join back to the address exactly, and it must span at least two pieces.
    for (qsizetype i = von + 1; i < woerter.size() && teile.join("").size() < adresse.size(); ++i)
        teile << woerter[i];
    EXPECT_EQ(teile.join(""), adresse);
    EXPECT_GE(teile.size(), 2);
    for (const pdf::Wort& wort : pdf::wortBoxen(datei)) {
        if (adresse.contains(wort.text)) {
            // The limit of 1.5 cm is the 0.5 cm of the printable area plus the 1 cm of the column,
            // with 0.02 tolerance. Each piece also keeps the height of "Zahnarzt", so the address
            // is not shrunk to fit.
            EXPECT_LT(wort.rechts, wort.blattBreite - 1.5 + 0.02) << wort.text.toStdString();
            EXPECT_NEAR(hoehe(wort), hoehe(zahnarzt), 0.01) << wort.text.toStdString();
        }
    }
}

TEST_F(MainDruckenTest, CancelPrintsNothing)
{
    termineSchreiben({satz("20.12.2026", "Zahnarzt")});
    auto& w = starten();
    // Cancel in the options dialog leaves no job and no PDF in the data folder, and no PrinterSet
    // remains among the window's children.
    imNaechstenDialog<library::PrinterSet>([](library::PrinterSet* d) { d->befAbbrechen->click(); });
    w.mnuDruckenEinen->trigger();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files).isEmpty());
    EXPECT_EQ(w.findChild<library::PrinterSet*>(), nullptr);
}

TEST_F(MainDruckenTest, ADateThatIsNoDateIsReported)
{
    termineSchreiben({satz("20.12.2026", "Zahnarzt")});
    optionen({});
    auto& w = starten();
    // February has no 31st, so the printout reports type mismatch (13) in an error box.
    w.STDatum->setText("31.02.2026");
    // Cancel abandons the printout; No goes on without the page's text.
    const struct {
        int antwort;
        int auftraege;
    } faelle[] = {{platform::vbCancel, 0}, {platform::vbNo, 1}};
    for (const auto& fall : faelle) {
        dialoge->leeren();
        dialoge->knopf(fall.antwort);
        // Jobs are cleared for each case so that each count belongs to one answer: Cancel gives 0
        // and No gives 1.
        auftraege->clear();
        f2();
        ASSERT_FALSE(dialoge->gezeigt.isEmpty());
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler beim Einzel-Drucken aufgetreten."));
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Typen unverträglich (13)"));
        EXPECT_EQ(auftraege->size(), fall.auftraege) << fall.antwort;
    }
    // The file left by the No case holds only the footer, since the page's text was skipped.
    EXPECT_EQ(pdf::zeilen(pdfDatei()), QStringList({"Dorvex 99 · Ausdruck vom 14.12.2026"}));
}
