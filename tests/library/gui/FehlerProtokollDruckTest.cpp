/*
 * Tests the printed error protocol. FehlerMeldungText builds a message from an error code and
 * text, and gui::FehlerProtokollDrucken lays it out as protocol lines. The output goes to a PDF,
 * either through a given Drucker or, without one, into the data folder. FehlerMelden prints the
 * same protocol when the user answers Yes. The fixture sets a user name and a data folder source
 * and installs the gui side. TearDown clears the report backend and the source so later tests
 * start without them.
 */
#include "library/FehlerMelden.h"
#include "library/FehlerProtokoll.h"
#include "library/Ini.h"
#include "library/gui/FehlerProtokollDruck.h"
#include "library/gui/Gui.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

using namespace library;

namespace {

// Runs of blanks read as one, as pdf::text gives them.
QString einBlank(QString text)
{
    // For example, "User:       X" becomes "User: X", matching the extracted PDF text.
    static const QRegularExpression blanks(" {2,}");
    return text.replace(blanks, " ");
}

}  // namespace

class FehlerProtokollDruckTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // This name appears on the protocol's User line.
        IniSchreiben("", "Allgemein", "User", "Anna");
        // Without this source the PDF would go to the program folder instead.
        setDatenOrdnerQuelle([this] { return dataDir(); });
        gui::installieren();
    }
    void TearDown() override
    {
        setFehlerBerichtBackend({});
        setDatenOrdnerQuelle({});
        DorvexTest::TearDown();
    }
};

TEST_F(FehlerProtokollDruckTest, TheProtocolPrintsAsItsLines)
{
    const QString pdf = dataDir() + "/Dorvex_Fehlerprotokoll.pdf";
    platform::gui::Drucker drucker;
    // Code 53 adds both its own text and a matching hint line.
    gui::FehlerProtokollDrucken(FehlerMeldungText(53, "Es ist ein Fehler beim Laden der Termine aufgetreten."),
                                drucker);
    const QString text = pdf::text(pdf);
    for (const QString& zeile : {
             QString("F E H L E R P R O T O K O L L"), QString("============================="),
             QString("Es ist ein Fehler im Programm Kalvomir aufgetreten."),
             QString("Es ist ein Fehler beim Laden der Termine aufgetreten."),
             QString("Datei nicht gefunden (53)."), QString("Tip: Ist der Dateiname in Ordnung?"),
             QString("Datum:      14.12.2026 09:30:00 · 14.Dezember.2026 Montag · (true)"),
             QString("User:       Anna"), QString("Programm:   Kalvomir"), QString("Version:    99.09.0388"),
             QString("Dat-Ordner: " + dataDir()), QString("Num.Format: 3333,333  3.333,3"),
             QString("Drucker:    " + pdf), QString("Ihr Name: ________________________________________"),
             QString("eMail   : ________________________________________")}) {
        // The padded expected lines are collapsed the same way as the extracted text.
        EXPECT_TRUE(text.contains(einBlank(zeile))) << zeile.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_EQ(pdf::seiten(pdf), 1);
    // auftraege records each print job with its name, page count and file.
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).name, "Dorvex_Fehlerprotokoll");
    EXPECT_EQ(auftraege->at(0).seiten, 1);
    EXPECT_EQ(auftraege->at(0).datei, pdf);
}

TEST_F(FehlerProtokollDruckTest, ALongMessageGoesOnOnTheNextPageWithoutLosingText)
{
    QString lang;
    // Each "~" starts a new line, giving 80 lines that cannot fit on one page.
    for (int i = 1; i <= 80; ++i)
        lang += QString("Zeile %1~").arg(i);
    // A 300-character run with no blank forces a hard break inside the word.
    lang += QString(300, 'x') + "ENDE";
    const QString pdf = dataDir() + "/Dorvex_Fehlerprotokoll.pdf";
    platform::gui::Drucker drucker;
    gui::FehlerProtokollDrucken(FehlerMeldungText(5, lang), drucker);
    EXPECT_GE(pdf::seiten(pdf), 2);
    ASSERT_EQ(auftraege->size(), 1);
    // The job's page count must match the pages actually in the PDF.
    EXPECT_EQ(auftraege->at(0).seiten, pdf::seiten(pdf));
    const QString text = pdf::text(pdf);
    EXPECT_TRUE(text.contains("Zeile 1\n"));
    EXPECT_TRUE(text.contains("Zeile 80\n"));
    QString ohneUmbruch = text;
    // Removing the breaks rejoins the wrapped run, which proves no character of it was lost.
    ohneUmbruch.remove('\n');
    EXPECT_TRUE(ohneUmbruch.contains(QString(300, 'x') + "ENDE"));
    // The form lines at the end still follow the overflowing message.
    EXPECT_TRUE(text.contains("eMail : ____"));
}

TEST_F(FehlerProtokollDruckTest, YesInTheReportPrintsTheProtocol)
{
    const QString pdf = dataDir() + "/Dorvex_Fehlerprotokoll.pdf";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Two stacked override cursors stand for a failed operation's busy state.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    dialoge->knopf(platform::vbYes);
    // Yes prints the protocol and still returns Weiter.
    EXPECT_EQ(FehlerMelden(482, "Es ist ein Fehler beim Drucken aufgetreten."), FehlerAntwort::Weiter);
    // Every stacked cursor is removed, not just the top one.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the failed operation's hourglass is gone
    const QString text = pdf::text(pdf);
    EXPECT_TRUE(text.contains("Druckerfehler (482)."));
    EXPECT_TRUE(text.contains("Tip: Ist der Drucker angeschaltet?"));
    // The printing question belongs to the dialog and is not printed.
    EXPECT_FALSE(text.contains("Möchten Sie"));

    // No and Cancel print nothing.
    QFile::remove(pdf);
    // The answers queue up in order: No first, then Cancel.
    dialoge->knopf(platform::vbNo).knopf(platform::vbCancel);
    EXPECT_EQ(FehlerMelden(482, ""), FehlerAntwort::Weiter);
    // Cancel ends with Abbrechen, while No continues.
    EXPECT_EQ(FehlerMelden(482, ""), FehlerAntwort::Abbrechen);
    EXPECT_FALSE(QFile::exists(pdf));
    // Neither answer added a print job.
    EXPECT_EQ(auftraege->size(), 1);
}

TEST_F(FehlerProtokollDruckTest, WithoutAPrinterTheProtocolGoesToAPdfInTheDataFolder)
{
    gui::FehlerProtokollDrucken(FehlerMeldungText(70, ""));
    const QString pdf = dataDir() + "/Dorvex_Fehlerprotokoll.pdf";
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdf::text(pdf);
    EXPECT_TRUE(text.contains("Tip: Ist der Schreibschutz entfernt?"));
    // Without a printer, the Drucker line names the PDF file.
    EXPECT_TRUE(text.contains("Drucker: " + pdf));

    // Without a data folder it goes to the program folder.
    setDatenOrdnerQuelle({});
    gui::FehlerProtokollDrucken(FehlerMeldungText(70, ""));
    EXPECT_TRUE(QFile::exists(appDir() + "/Dorvex_Fehlerprotokoll.pdf"));
}
