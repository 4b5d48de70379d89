// The printout of the output text: menu, print options, range, copies, pages, and the
// "/p" start.

#include "output/gui/Main.h"

#include "library/FehlerMelden.h"
#include "library/NurLesen.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/Gui.h"
#include "library/gui/TextDruck.h"
#include "platform/Befehlszeile.h"
#include "platform/Folders.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <memory>

using namespace dorvex;

// Each test builds its own window through laden, with arguments and print options chosen per test.
// The jobs end up in the recorded auftraege and as PDF files in the data folder.
class DruckenTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
        library::NurLesenSetzen(false);
        library::gui::installieren();
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    }
    void TearDown() override
    {
        // Cleared so that no error-report backend outlives the test.
        library::setFehlerBerichtBackend({});
        platform::setBefehlsArgumente(QStringList());
        DorvexTest::TearDown();
    }

    std::unique_ptr<Main> laden(const QStringList& argumente = {})
    {
        // Set before the window is constructed and loaded, so "/p" and "/n" take effect for this
        // window.
        platform::setBefehlsArgumente(argumente);
        auto fenster = std::make_unique<Main>();
        fenster->Form_Load();
        // The tests run the ticks themselves: a tick while the print options wait would
        // put the day's output in place of the test's text.
        fenster->Zeit->stop();
        fenster->ZeitUhr->stop();
        return fenster;
    }
    QString pdfDatei(int job = 1) const
    {
        // Job 1 gives Dorvex_Ausgabe.pdf, and job 3 gives Dorvex_Ausgabe-3.pdf.
        return dataDir() + "/Dorvex_Ausgabe" + (job > 1 ? QString("-%1").arg(job) : QString()) + ".pdf";
    }
    void optionen(const QStringList& zeilen)
    {
        // Each call rewrites the whole file, so only the lines given now are in force.
        schreibeDatei(winDir() + "/ZedeRod.ini", QStringList{"[Dorvex_Ausgabe]"} + zeilen);
    }
    // Prints, letting `tun` drive the print options once they show.
    static void drucken(Main& f, const std::function<void(library::PrinterSet&)>& tun)
    {
        // The callbacks only run once PulDrucken_Click spins the dialog's event loop. The second
        // hop gives the dialog another turn to become the active modal widget before tun drives
        // it.
        QTimer::singleShot(0, &f, [tun] {
            QTimer::singleShot(0, [tun] {
                auto* d = qobject_cast<library::PrinterSet*>(QApplication::activeModalWidget());
                if (!d) {
                    ADD_FAILURE() << "no print options shown";
                    return;
                }
                tun(*d);
                // A dialog that tun left open is rejected, so the modal loop ends and the test
                // goes on.
                if (d->isVisible()) {
                    ADD_FAILURE() << "the print options are still open";
                    d->done(QDialog::Rejected);
                }
            });
        });
        f.PulDrucken_Click();
    }
    static void markieren(QPlainTextEdit* text, int von, int laenge)
    {
        QTextCursor c = text->textCursor();
        // The positions count through the whole document, with a line break as one character.
        c.setPosition(von);
        c.setPosition(von + laenge, QTextCursor::KeepAnchor);
        text->setTextCursor(c);
    }
};

TEST_F(DruckenTest, TheMessagesMenuPrintsWithCtrlP)
{
    auto f = laden();
    ASSERT_NE(f->PulDrucken, nullptr);
    const QList<QAction*> eintraege = f->PulMeldungen->actions();
    // Four entries: save, print, a separator and end.
    ASSERT_EQ(eintraege.size(), 4);
    EXPECT_EQ(eintraege.mid(0, 2), QList<QAction*>({f->PulSpeichern, f->PulDrucken}));
    EXPECT_TRUE(eintraege[2]->isSeparator());
    EXPECT_EQ(eintraege[3], f->PulEnde);
    EXPECT_EQ(f->PulDrucken->text(), "&Drucken");
    EXPECT_EQ(f->PulDrucken->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(f->findChild<QAction*>("PulDrucken"), f->PulDrucken);
}

TEST_F(DruckenTest, TheWholeOutputPrintsAsAJobOfItsOwn)
{
    auto f = laden();
    f->Text->setPlainText("Meldungen für heute:\n\nZahnarzt um 10 Uhr\n\n*** Ende ***");
    drucken(*f, [](library::PrinterSet& d) {
        EXPECT_EQ(d.windowTitle(), "Drucken - Dorvex, Terminausgabe, Dorvex - Terminausgabe");
        // Nothing is marked, so the marked-part choice is disabled.
        EXPECT_FALSE(d.optBereich[1]->isEnabled());
        d.befOk->click();
    });
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).name, "Dorvex_Ausgabe");
    EXPECT_EQ(auftraege->at(0).seiten, 1);
    // Blank lines are not among the extracted lines, and the footer comes last.
    EXPECT_EQ(pdf::zeilen(pdfDatei()), QStringList({"Meldungen für heute:", "Zahnarzt um 10 Uhr", "*** Ende ***",
                                                    "Dorvex 99 · Ausdruck vom 14.12.2026"}));
    // The empty lines of the text stay.
    const double zeile = pdf::wortBox(pdfDatei(), "Zahnarzt").oben - pdf::wortBox(pdfDatei(), "Meldungen").oben;
    EXPECT_NEAR(pdf::wortBox(pdfDatei(), "***").oben - pdf::wortBox(pdfDatei(), "Zahnarzt").oben, zeile, 0.02);
}

// The marked part is offered from 4 characters on: 2 and 3 characters are not offered, while 4 and
// 5 are.
TEST_F(DruckenTest, AMarkedPartPrintsAloneOnlyWhenChosen)
{
    const struct {
        int laenge;          // characters marked
        bool markierung;     // "&Markierung" chosen
        const char* gespeichert;  // the job's stored Bereich
        bool angeboten;
        QStringList zeilen;
    } faelle[] = {
        {0, false, "0", false, {"Erste Zeile", "Zweite Zeile"}},
        {3, false, "0", false, {"Erste Zeile", "Zweite Zeile"}},
        {4, false, "0", true, {"Erste Zeile", "Zweite Zeile"}},
        {4, true, "0", true, {"Erst"}},
        {18, true, "0", true, {"Zeile", "Zweite Zeile"}},
        // A stored choice of the marked part counts only where the part is offered.
        {2, false, "1", false, {"Erste Zeile", "Zweite Zeile"}},
        {5, false, "1", true, {"Erste"}},
    };
    auto f = laden();
    f->Text->setPlainText("Erste Zeile\nZweite Zeile");
    int job = 0;
    for (const auto& fall : faelle) {
        optionen({QString("Bereich=") + fall.gespeichert});
        // From position 6, 18 characters cover "Zeile", the line break and "Zweite Zeile".
        markieren(f->Text, fall.laenge == 18 ? 6 : 0, fall.laenge);
        drucken(*f, [&fall](library::PrinterSet& d) {
            EXPECT_EQ(d.optBereich[1]->isEnabled(), fall.angeboten) << fall.laenge;
            if (fall.markierung)
                d.optBereich[1]->click();
            d.befOk->click();
        });
        ++job;
        ASSERT_EQ(auftraege->size(), job);
        QStringList text = pdf::zeilen(pdfDatei(job));
        // The footer is removed so that only the printed text is compared.
        text.removeLast();  // the footer
        EXPECT_EQ(text, fall.zeilen) << fall.laenge << " " << fall.gespeichert;
        // The marking stays.
        EXPECT_EQ(f->Text->textCursor().selectedText().size(), fall.laenge);
    }
}

TEST_F(DruckenTest, EachCopyIsAJobWithItsFooter)
{
    // With Automatisch set, printing needs no dialog, and these options give two jobs.
    optionen({"Anzahl=1", "Automatisch=1"});
    auto f = laden();
    f->Text->setPlainText("Zahnarzt");
    f->PulDrucken_Click();
    ASSERT_EQ(auftraege->size(), 2);
    // One printout: the copies are the pages of one file.
    EXPECT_EQ(pdf::seiten(pdfDatei()), 2);
    for (int job = 1; job <= 2; ++job) {
        EXPECT_EQ(auftraege->at(job - 1).seiten, 1);
        EXPECT_EQ(auftraege->at(job - 1).datei, pdfDatei());
        EXPECT_EQ(pdf::seitenZeilen(pdfDatei(), job), QStringList({"Zahnarzt", "Dorvex 99 · Ausdruck vom 14.12.2026"}));
    }
}

TEST_F(DruckenTest, ALongOutputGoesOnOnFurtherPages)
{
    optionen({"Automatisch=1"});
    auto f = laden();
    QStringList zeilen;
    // 120 lines need at least 3 pages, and every page carries the footer.
    for (int i = 1; i <= 120; ++i)
        zeilen << QString("Meldung %1").arg(i);
    f->Text->setPlainText(zeilen.join('\n'));
    f->PulDrucken_Click();
    ASSERT_EQ(auftraege->size(), 1);
    const int seiten = auftraege->at(0).seiten;
    EXPECT_GE(seiten, 3);
    // The filter drops the footers, so the lines must come back whole and in order.
    EXPECT_EQ(pdf::zeilen(pdfDatei()).filter(QRegularExpression("^Meldung \\d+$")), zeilen);
    for (int s = 1; s <= seiten; ++s)
        EXPECT_TRUE(pdf::seitenText(pdfDatei(), s).contains("Ausdruck vom 14.12.2026")) << s;
}

TEST_F(DruckenTest, TheMarginsPlaceTextAndFooter)
{
    optionen({"Automatisch=1", "RandX=20", "RandY=15"});
    auto f = laden();
    f->Text->setPlainText("Zahnarzt");
    f->PulDrucken_Click();
    // On the sheet the printable area begins 0.5 cm inside its edges.
    const pdf::Wort wort = pdf::wortBox(pdfDatei(), "Zahnarzt");
    // The margins are in millimetres from the printable area: 0.5 + 20/10 = 2.5 cm, and 0.5 +
    // 15/10 = 2.0 cm.
    EXPECT_NEAR(wort.links, 2.5, 0.05);
    EXPECT_NEAR(wort.oben, 2.0, 0.15);
    const pdf::Wort fuss = pdf::wortBox(pdfDatei(), "Dorvex");
    EXPECT_NEAR(fuss.links, 2.5, 0.05);
    // The footer keeps the left margin and sits FusszeileOben below the printable area's top.
    EXPECT_NEAR(fuss.oben, 0.5 + library::FusszeileOben(), 0.1);
}

TEST_F(DruckenTest, CancelPrintsNothing)
{
    auto f = laden();
    f->Text->setPlainText("Zahnarzt");
    drucken(*f, [](library::PrinterSet& d) { d.befAbbrechen->click(); });
    EXPECT_TRUE(auftraege->isEmpty());
    // Cancelling leaves neither a job nor a PDF.
    EXPECT_TRUE(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

TEST_F(DruckenTest, TheStartWithPPrintsTheOutputAndGoesOn)
{
    optionen({"Automatisch=1"});
    // Without "/p", a tick prints nothing.
    auto ohne = laden();
    ohne->Zeit_Timer();
    EXPECT_TRUE(auftraege->isEmpty());
    ohne.reset();

    // "/n": a second output on the same day.
    auto f = laden({"/p", "/n"});
    f->Zeit_Timer();
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(pdf::zeilen(pdfDatei()).last(), "Dorvex 99 · Ausdruck vom 14.12.2026");
    EXPECT_TRUE(pdf::zeilen(pdfDatei()).contains("*** Ende ***"));
    // After the print, the status is back to "Bereit".
    EXPECT_EQ(f->panel("Status"), "Bereit");
    // Later ticks print nothing more.
    f->Zeit_Timer();
    EXPECT_EQ(auftraege->size(), 1);
}

TEST_F(DruckenTest, TheRuleUnderTheHeadingIsDrawnToTheWidthOfItsLineAtEveryMargin)
{
    // The day's output with its rule of 80 underscores, in the window's font.
    auto f = laden({"/n"});
    f->Zeit_Timer();
    // The day's output carries its rule of 80 underscores, the line checked at each margin.
    ASSERT_TRUE(f->Text->toPlainText().contains(QString(80, '_')));
    int job = 0;
    for (const char* randX : {"0", "10", "20", "33", "40", "50"}) {
        optionen({"Automatisch=1", QString("RandX=") + randX});
        f->PulDrucken_Click();
        ASSERT_EQ(auftraege->size(), ++job) << randX;
        QList<pdf::Wort> striche;
        for (const pdf::Wort& w : pdf::wortBoxen(pdfDatei(job))) {
            if (pdf::istStrich(w.text))
                striche << w;
        }
        // One rule, not wrapped: from the margin to the column's right edge, 1 cm inside
        // the printable area (1.5 cm inside the sheet), as far as a paragraph's last
        // word may run: short of it by less than a stroke.
        ASSERT_EQ(striche.size(), 1) << randX;
        const pdf::Wort& s = striche.first();
        // The width of one stroke is taken as the box width over the count of characters.
        const double zeichen = (s.rechts - s.links) / s.text.size();
        // For example, RandX=33 puts the rule at 0.5 + 3.3 = 3.8 cm.
        EXPECT_NEAR(s.links, 0.5 + QString(randX).toDouble() / 10, 0.05) << randX;
        EXPECT_LE(s.rechts, s.blattBreite - 1.5 + 0.02) << randX;
        // The rule ends within one stroke of the column's edge, so it is neither cut short nor run
        // over.
        EXPECT_GT(s.rechts, s.blattBreite - 1.5 - zeichen - 0.02) << randX;
    }
}

TEST_F(DruckenTest, NoWordRunsPastThePapersEdge)
{
    optionen({"Automatisch=1", "RandX=30"});
    auto f = laden();
    // A rule wider than the column at the window's size, and a word that no size fits.
    const QString linie = QString(70, '=');
    const QString riesig = "https://example.org/" + QString(400, 'x');
    f->Text->setPlainText(" 14.12.2026 (Mo): Zahnarzt\n" + linie + "\nSiehe " + riesig + " danach");
    f->PulDrucken_Click();
    ASSERT_EQ(auftraege->size(), 1);
    // No word may touch the paper's edge.
    EXPECT_EQ(pdf::amRand(pdfDatei()), QStringList());
    const QStringList woerter = pdf::woerter(pdfDatei());
    // Each goes on over the lines below, nothing of it lost.
    const qsizetype zahnarzt = woerter.indexOf("Zahnarzt");
    const qsizetype von = woerter.indexOf("Siehe");
    const qsizetype bis = woerter.indexOf("danach");
    ASSERT_GT(von, zahnarzt + 1);
    ASSERT_GT(bis, von + 1);
    // Joined again, the pieces between the neighbouring words give back the whole line and
    // address.
    EXPECT_EQ(woerter.mid(zahnarzt + 1, von - zahnarzt - 1).join(""), linie);
    EXPECT_EQ(woerter.mid(von + 1, bis - von - 1).join(""), riesig);
}

TEST_F(DruckenTest, ALongAddressLeavesTheOtherMessagesTheirSize)
{
    optionen({"Automatisch=1", "RandX=20"});
    auto f = laden();
    QFont schrift = f->Text->font();
    // 12 points, so that a shrunken font would show in the heights.
    schrift.setPointSizeF(12);
    f->Text->setFont(schrift);
    QString adresse = "https://www.example.org/veranstaltungen/";
    // Segments are added until at least 160 characters, then cut to exactly 160.
    while (adresse.size() < 160)
        adresse += "dezember_2026/";
    adresse.truncate(160);
    const QString tage = " 14.12.2026 (Mo): Zahnarzt um 10 Uhr\n 15.12.2026 (Di): Müllabfuhr";
    f->Text->setPlainText(tage);
    f->PulDrucken_Click();
    f->Text->setPlainText(tage + "\n 16.12.2026 (Mi): Anmeldung unter " + adresse + " bis Freitag");
    f->PulDrucken_Click();
    ASSERT_EQ(auftraege->size(), 2);
    const auto hoehe = [](const pdf::Wort& wort) { return wort.unten - wort.oben; };
    const pdf::Wort allein = pdf::wortBox(pdfDatei(1), "Zahnarzt");
    const pdf::Wort mitAdresse = pdf::wortBox(pdfDatei(2), "Zahnarzt");
    ASSERT_GT(hoehe(allein), 0.4) << "12 pt";
    // The same height with and without the address shows the long word did not shrink the rest.
    EXPECT_NEAR(hoehe(mitAdresse), hoehe(allein), 0.01);
    EXPECT_EQ(pdf::amRand(pdfDatei(2)), QStringList());
    // The address is broken short of the column's right edge (1 cm inside the printable
    // area) and goes on below at the margin, nothing of it lost.
    const QStringList woerter = pdf::woerter(pdfDatei(2));
    const qsizetype von = woerter.indexOf("unter");
    const qsizetype bis = woerter.indexOf("bis");
    ASSERT_GT(bis, von + 2);
    EXPECT_EQ(woerter.mid(von + 1, bis - von - 1).join(""), adresse);
    for (const pdf::Wort& wort : pdf::wortBoxen(pdfDatei(2))) {
        // Only pieces longer than 3 characters are taken, so that short words of other messages
        // that also occur inside the address are not mistaken for its pieces.
        if (adresse.contains(wort.text) && wort.text.size() > 3) {
            EXPECT_LT(wort.rechts, wort.blattBreite - 1.5 + 0.02) << wort.text.toStdString();
            EXPECT_NEAR(hoehe(wort), hoehe(allein), 0.01) << wort.text.toStdString();
        }
    }
}
