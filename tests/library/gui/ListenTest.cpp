/*
 * Checks the list helpers on Qt models: joining a model's strings into one separated text and
 * splitting it back, dropping duplicates, keeping an edit history in a combo box, adding a file's
 * lines, and printing a list. The fixture sends every PDF into the test's data directory under a
 * fixed job name, so pdfDatei can name the file of each job. The printing tests then read text,
 * word boxes, font names and sizes back from those files through the pdf helpers, and count the
 * jobs and their pages in auftraege.
 */
#include "library/gui/Listen.h"
#include "library/gui/TextDruck.h"
#include "platform/gui/Drucker.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStringListModel>

using namespace library;

namespace {

// Collects every item text of the combo box in order, so a test can compare the whole list in one
// check.
QStringList eintraege(const QComboBox& kombi)
{
    QStringList l;
    for (int i = 0; i < kombi.count(); ++i)
        l << kombi.itemText(i);
    return l;
}

}  // namespace

class ListenTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // The lambda reads dataDir() each time it is called, so PDFs land in this test's own data
        // directory.
        platform::gui::setPdfOrdnerQuelle([this] { return dataDir(); });
        // This job name must match the prefix that pdfDatei builds, or the printed files would not
        // be found.
        platform::gui::Printer().setJobName("Dorvex_Abgelaufenes");
    }
    QString pdfDatei(int job) const
    {
        // Job 1 has no suffix and later jobs add "-N" before ".pdf"; job 3, for example, ends in
        // "-3.pdf".
        return dataDir() + "/Dorvex_Abgelaufenes" + (job > 1 ? QString("-%1").arg(job) : QString()) + ".pdf";
    }
};

TEST_F(ListenTest, ItemsJoinIntoASeparatedTextAndSplitBack)
{
    QStringListModel liste;
    // An empty model joins to an empty string, not to a lone separator.
    EXPECT_EQ(ListeZuText(&liste), "");
    liste.setStringList({"a", "b", "c"});
    // The separator follows every item, the last one included, and is a semicolon when none is
    // passed.
    EXPECT_EQ(ListeZuText(&liste), "a;b;c;");
    liste.setStringList({"a", "b"});
    EXPECT_EQ(ListeZuText(&liste, "|"), "a|b|");

    struct Fall {
        const char* text;
        const char* trenner;
        QStringList ergebnis;
    };
    // An empty separator falls back to the semicolon. Empty parts are dropped, so "a;;b;" gives 2
    // items. The return value is the new item count.
    const Fall faelle[] = {
        {"a;;b;", "", {"a", "b"}},
        {"", "", {}},
        {"x|y", "|", {"x", "y"}},
        {" a ;b", ";", {" a ", "b"}},  // parts are not trimmed
    };
    for (const Fall& f : faelle) {
        // Each case starts from a model that is not empty, which shows that TextZuListe replaces
        // the content rather than adding to it.
        liste.setStringList({"alt"});
        EXPECT_EQ(TextZuListe(&liste, f.text, f.trenner), f.ergebnis.size()) << f.text;
        EXPECT_EQ(liste.stringList(), f.ergebnis) << f.text;
    }
}

TEST_F(ListenTest, DuplicatesGoTheFirstOfEachStays)
{
    QComboBox kombi;
    // Duplicates are matched exactly, case included: "B" stays beside "b", and only the first "A"
    // and the first "b" are kept.
    kombi.addItems({"A", "b", "A", "B", "b"});
    ListeDoppelteEntfernen(kombi.model());
    EXPECT_EQ(eintraege(kombi), QStringList({"A", "b", "B"}));
}

TEST_F(ListenTest, TheHistoryPutsTheTextFirstAndKeepsAtMostNEntries)
{
    struct Fall {
        QStringList alt;
        const char* text;
        QStringList neu;
    };
    const QStringList neun = {"x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9"};
    // Traced from the expected lists: the text goes first and the list is cut to 9 entries, then
    // the older copy of the text is removed, so the third case ends with 8 entries and loses x9. A
    // short list comes back padded with empty entries to 8. The copy is matched without regard to
    // case.
    const Fall faelle[] = {
        {{"a", "b", "c"}, "b", {"b", "a", "c", "", "", "", "", ""}},
        {neun, "y", {"y", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8"}},
        {neun, "x5", {"x5", "x1", "x2", "x3", "x4", "x6", "x7", "x8"}},
        {neun, "X5", {"X5", "x1", "x2", "x3", "x4", "x6", "x7", "x8"}},  // any case
    };
    for (const Fall& f : faelle) {
        QComboBox kombi;
        kombi.setEditable(true);
        kombi.addItems(f.alt);
        kombi.setEditText(f.text);
        EXPECT_EQ(ListeVerlaufAktualisieren(&kombi, 9), f.neu.size()) << f.text;
        EXPECT_EQ(eintraege(kombi), f.neu) << f.text;
        // The typed text stays in the edit field and is fully selected, so the next typing
        // replaces it.
        EXPECT_EQ(kombi.currentText(), f.text);
        EXPECT_EQ(kombi.lineEdit()->selectedText(), f.text);
    }
}

TEST_F(ListenTest, AFileAddsItsLinesAtTheEnd)
{
    QStringListModel liste(QStringList{"vorher"});
    // A file that is missing leaves the model as it was and raises no error.
    DateiInListe(&liste, dataDir() + "/fehlt.txt");
    EXPECT_EQ(liste.stringList(), QStringList({"vorher"}));
    // The empty line and the non-ASCII letters come back unchanged, after the item that was
    // already there.
    schreibeDatei(dataDir() + "/Liste.txt", {"Müller", "", "Straße"});
    DateiInListe(&liste, dataDir() + "/Liste.txt");
    EXPECT_EQ(liste.stringList(), QStringList({"vorher", "Müller", "", "Straße"}));
}

TEST_F(ListenTest, OneItemPrintsOnePageWithHeadingItemAndFooter)
{
    QStringListModel liste(QStringList{"24.12.2025 Weihnachten"});
    // The heading's placeholders &[Seite], &[Datum] and &[zeit] are filled with the page number,
    // date and time. The last argument is the left margin in cm, as the check of the left edge
    // shows.
    ListeDrucken(&liste, "Dorvex, abgelaufene Termine, Seite &[Seite] vom &[Datum] &[zeit]", "Arial", 10, 2);
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).seiten, 1);
    // A third line appears that the heading never asked for: ListeDrucken adds a footer of its own
    // below the items.
    EXPECT_EQ(pdf::zeilen(pdfDatei(1)), QStringList({"Dorvex, abgelaufene Termine, Seite 1 vom 14.12.2026 09:30",
                                                     "24.12.2025 Weihnachten", "Dorvex 99 · Ausdruck vom 14.12.2026"}));
    const pdf::Wort kopf = pdf::wortBox(pdfDatei(1), "Dorvex,");
    const pdf::Wort eintrag = pdf::wortBox(pdfDatei(1), "24.12.2025");
    // 2 cm from the printable area, which begins 0.5 cm inside the sheet.
    EXPECT_NEAR(kopf.links, 2.5, 0.05);
    EXPECT_NEAR(eintrag.links, 2.5, 0.05);
    // An empty line between heading and item.
    QFont schrift("Arial");
    schrift.setPointSizeF(10);
    platform::gui::Printer().setFont(schrift);
    // The font is set on the shared printer so the height is measured with the same metrics
    // ListeDrucken used. One line for the heading plus one empty line gives twice the text height.
    EXPECT_NEAR(eintrag.oben - kopf.oben, 2 * platform::gui::Printer().TextHeight("Ay"), 0.02);
}

TEST_F(ListenTest, EachPageIsAJobOfItsOwnAndOnlyTheLastHasTheFooter)
{
    QStringList zeilen;
    // 130 items are more than one page holds at 10 pt, so the list must run across several jobs.
    for (int i = 1; i <= 130; ++i)
        zeilen << QString("Eintrag %1").arg(i);
    QStringListModel liste(zeilen);
    ListeDrucken(&liste, "Seite &[Seite]", "Arial", 10, 1.5);
    ASSERT_GE(auftraege->size(), 2);
    QStringList gedruckt;
    for (int job = 1; job <= auftraege->size(); ++job) {
        const QString datei = pdfDatei(job);
        EXPECT_EQ(auftraege->at(job - 1).seiten, 1);
        const QStringList z = pdf::zeilen(datei);
        ASSERT_FALSE(z.isEmpty());
        EXPECT_EQ(z.first(), QString("Seite %1").arg(job));
        const bool letzte = job == auftraege->size();
        EXPECT_EQ(z.last().startsWith("Dorvex 99"), letzte) << job;
        for (const QString& zeile : z) {
            if (zeile.startsWith("Eintrag"))
                gedruckt << zeile;
        }
        // No item reaches into the footer's line.
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (w.text == "Eintrag") {
                // FusszeileOben is measured from the printable area, so the 0.5 cm between that
                // area and the sheet's edge is added before comparing with word boxes on the
                // paper.
                EXPECT_LT(w.unten, 0.5 + FusszeileOben()) << job;
            }
        }
    }
    // Across all jobs every item is printed once and in order, so none is lost or repeated at a
    // page break.
    EXPECT_EQ(gedruckt, zeilen);
}

TEST_F(ListenTest, TheTopMarginOfTheCallerHoldsOnEveryPage)
{
    QStringList zeilen;
    for (int i = 1; i <= 130; ++i)
        zeilen << QString("Eintrag %1").arg(i);
    QStringListModel liste(zeilen);
    // The top of each page's heading, in cm from the paper's edge.
    const auto kopfOben = [&] {
        QList<double> oben;
        for (const auto& auftrag : *auftraege)
            oben << pdf::wortBox(auftrag.datei, "Seite").oben;
        auftraege->clear();
        return oben;
    };
    ListeDrucken(&liste, "Seite &[Seite]", "Arial", 10, 1.5);
    const QList<double> ohneRand = kopfOben();
    ASSERT_GE(ohneRand.size(), 2);

    platform::gui::Printer().zentimeterSkala();
    // In centimetres a scale top of -3 moves the drawing 3 cm down. The heading of the second page
    // must move as much as the first, so ListeDrucken keeps the caller's offset on every page.
    platform::gui::Printer().setScaleTop(-3);
    ListeDrucken(&liste, "Seite &[Seite]", "Arial", 10, 1.5);
    const QList<double> mitRand = kopfOben();
    ASSERT_GE(mitRand.size(), 2);
    for (int seite : {0, 1})
        EXPECT_NEAR(mitRand[seite] - ohneRand[seite], 3, 0.05) << seite;
}

TEST_F(ListenTest, TheFontFallsBackToArialAndTenPoints)
{
    struct Fall {
        const char* name;
        double groesse;
    };
    // Each printed as a job of its own; the fonts and sizes compared below.
    const Fall faelle[] = {{"Arial", 10}, {"", 10}, {"Courier New", 10}, {"Arial", 4}, {"Arial", 14}};
    QStringListModel liste(QStringList{"Hoehe"});
    for (const Fall& f : faelle)
        ListeDrucken(&liste, "Kopf", f.name, f.groesse, 2);
    ASSERT_EQ(auftraege->size(), 5);
    const auto schrift = [this](int job) {
        const QString fonts = pdf::ausgabe("pdffonts", {pdfDatei(job)});
        // pdffonts lists the fonts in the file; a monospace face there marks the Courier New job,
        // and anything else counts as sans.
        return fonts.contains("DejaVuSansMono") ? QString("mono") : QString("sans");
    };
    EXPECT_EQ(schrift(1), "sans");
    EXPECT_EQ(schrift(2), "sans");
    EXPECT_EQ(schrift(3), "mono");
    const auto hoehe = [this](int job) {
        const pdf::Wort w = pdf::wortBox(pdfDatei(job), "Hoehe");
        return w.unten - w.oben;
    };
    // 4 pt is refused and falls back to 10 pt, so its word height equals that of job 1.
    EXPECT_NEAR(hoehe(4), hoehe(1), 0.01);
    EXPECT_GT(hoehe(5), hoehe(1) * 1.3);
}

TEST_F(ListenTest, LongItemsAreNeverCutAtThePapersEdge)
{
    const QString lang = "12.03.2025 Anruf bei der Hausverwaltung wegen der Nebenkostenabrechnung, Rückruf erbeten "
                         "unter der Nummer im Büro, bis Freitag 16:30";
    const QString riesig = "13.03.2025 " + QStringList(QList<QString>(60, "Wort")).join(' ') + " Ende";
    const struct {
        QString eintrag;
        bool kleiner;  // the list takes a smaller size
        bool umbrochen;  // even the smallest size is too large: it goes on below
    } faelle[] = {{"24.12.2025 Weihnachten", false, false}, {lang, true, true}, {riesig, true, true}};
    double hoehe = 0;  // of the first item's date at the list's own size
    for (const auto& f : faelle) {
        auftraege->clear();
        platform::gui::druckerNeuStarten();
        QStringListModel liste(QStringList{"24.12.2025 Weihnachten", f.eintrag});
        ListeDrucken(&liste, "Seite &[Seite]", "Arial", 14, 2);
        ASSERT_EQ(auftraege->size(), 1);
        const QString datei = auftraege->at(0).datei;
        // amRand is expected to find no word at the paper's edge, so nothing was cut off.
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << f.eintrag.toStdString();
        // Every word of the item, in order.
        const QStringList woerter = pdf::woerter(datei);
        // lastIndexOf is needed because in the first case the item itself begins with the first
        // item's date; the last match is the item under test.
        const qsizetype anfang = woerter.lastIndexOf(f.eintrag.left(10));
        ASSERT_GE(anfang, 0);
        EXPECT_EQ(woerter.mid(anfang, f.eintrag.split(' ').size()), f.eintrag.split(' ')) << f.eintrag.toStdString();
        const pdf::Wort erstes = pdf::wortBox(datei, "24.12.2025");
        if (hoehe == 0)
            hoehe = erstes.unten - erstes.oben;
        // The first case sets hoehe at the list's own size, and a later height more than 5% below
        // it counts as a smaller size.
        EXPECT_EQ(erstes.unten - erstes.oben < 0.95 * hoehe, f.kleiner) << f.eintrag.toStdString();
        // Its last word is on its first line unless it goes on below, at the margin.
        const double oben = pdf::wortBox(datei, f.eintrag.left(10)).oben;
        const pdf::Wort ende = pdf::wortBox(datei, f.eintrag.split(' ').last());
        EXPECT_EQ(ende.oben > oben + 0.05, f.umbrochen) << f.eintrag.toStdString();
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (f.umbrochen && w.oben > oben + 0.05) {
                // 0.5 cm to the printable area, plus 2 cm of margin, plus 1 cm of indent gives 3.5
                // cm.
                EXPECT_NEAR(w.links, 3.5, 0.05) << "the line below begins 1 cm inside the margin";
                break;
            }
        }
        // The file is removed so that a later case cannot read this case's words from a leftover
        // file.
        QFile::remove(datei);
    }
}

TEST_F(ListenTest, ALongItemGoesOnIndentedAndLeavesTheOthersReadable)
{
    const struct {
        int zeichen;
        double punkte;     // the size asked for
        bool schmaler;     // the list takes a smaller size
        bool umbrochen;    // the item goes on below
    } faelle[] = {{20, 10, false, false}, {112, 10, true, false}, {300, 10, true, true},
                  {762, 10, true, true},  {762, 6, false, true}};
    for (const auto& f : faelle) {
        const QString fall = QString("%1 Zeichen, %2 pt").arg(f.zeichen).arg(f.punkte);
        auftraege->clear();
        platform::gui::druckerNeuStarten();
        // The date and its blank take 11 characters, so the whole item comes to f.zeichen
        // characters.
        const QString eintrag = "13.03.2025 " + pdf::langerText(f.zeichen - 11);
        QStringListModel liste(QStringList{"24.12.2025 Zahnarzt", eintrag, "25.12.2025 Ende"});
        ListeDrucken(&liste, "Seite &[Seite]", "Arial", f.punkte, 2);
        ASSERT_EQ(auftraege->size(), 1) << fall.toStdString();
        const QString datei = auftraege->at(0).datei;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall.toStdString();
        // Every word of the item, in order, and the item after it.
        const QStringList woerter = pdf::woerter(datei);
        const QStringList erwartet = eintrag.split(' ');
        const qsizetype anfang = woerter.indexOf("13.03.2025");
        ASSERT_GE(anfang, 0) << fall.toStdString();
        EXPECT_EQ(woerter.mid(anfang, erwartet.size() + 1), erwartet + QStringList{"25.12.2025"})
            << fall.toStdString();

        // The other items at the size asked for, or at one still readable.
        QFont schrift("Arial");
        schrift.setPointSizeF(f.punkte);
        const double gewaehlt = gedruckteHoehe(schrift);
        schrift.setPointSizeF(8);
        // The readable floor is 8 pt, or the size asked for if that is smaller; the other items
        // may shrink, but not below it.
        const double lesbar = std::min(gewaehlt, gedruckteHoehe(schrift));
        const pdf::Wort zahnarzt = pdf::wortBox(datei, "Zahnarzt");
        const double gedruckt = zahnarzt.unten - zahnarzt.oben;
        EXPECT_EQ(gedruckt < gewaehlt - 0.01, f.schmaler) << fall.toStdString();
        EXPECT_GT(gedruckt, lesbar - 0.01) << fall.toStdString();
        // As the PDF keeps it, no text is set below 8 pt but in a font chosen smaller.
        ASSERT_FALSE(pdf::schriftGroessen(datei).isEmpty()) << fall.toStdString();
        // kleinereSchrift is expected to list no size below that bound, so only a font chosen
        // below 8 pt may print smaller.
        EXPECT_EQ(pdf::kleinereSchrift(datei, std::min(f.punkte, 8.0)), QList<double>()) << fall.toStdString();

        // The item's further lines stand 1 cm inside the margin, 0.5 cm inside the sheet.
        const QList<pdf::Wort> boxen = pdf::wortBoxen(datei);
        const double oben = pdf::wortBox(datei, "13.03.2025").oben;
        const double unten = pdf::wortBox(datei, "25.12.2025").oben;
        int weitere = 0;
        // A box more than 0.05 cm lower than the box before it starts a new line. Only lines
        // between the item's date and the next item count, and each must begin at the 3.5 cm
        // indent.
        for (qsizetype i = 1; i < boxen.size(); ++i) {
            const bool imEintrag = boxen[i].oben > oben + 0.05 && boxen[i].oben < unten - 0.05;
            if (imEintrag && boxen[i].oben > boxen[i - 1].oben + 0.05) {
                ++weitere;
                EXPECT_NEAR(boxen[i].links, 3.5, 0.05) << fall.toStdString();
            }
        }
        EXPECT_EQ(weitere > 0, f.umbrochen) << fall.toStdString();
        QFile::remove(datei);
    }
}
