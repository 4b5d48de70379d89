/*
 * Drives the printer returned by Printer() through its public calls, then checks what it leaves
 * behind: the PDFs, the jobs recorded in auftraege and the dialogs recorded in dialoge. The
 * fixture sends PDFs to the test's own data folder and can swap in a fixed list of installed
 * printers. Tests call druckerNeuStarten() to rebuild the printer from that setup and to restart
 * file naming. Output is read back with the pdf helpers and pdfinfo. DruckBefehl scopes show how
 * several jobs are collected and written as one file only when the command ends.
 */
#include "platform/gui/Drucker.h"

#include "platform/Befehlszeile.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/KleinerDatentraeger.h"
#include "tests/support/Pdf.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::gui::Drucker;
using platform::gui::DruckerInfo;
using platform::gui::Printer;

// Fixture with helpers that read back what a test left behind: dialog texts of one kind, the files
// in the data folder, and a replaceable list of installed printers.
class DruckerTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // Each test's PDFs land in its own data folder, unless the test replaces this source, as
        // several below do to point at a file or a small disk.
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
        // Hidden files are included so that leftover dot-named temporaries show up. Name order
        // makes the expected lists fixed: "Probe-2.pdf" sorts before "Probe.pdf" because '-' comes
        // before '.'.
        return QDir(dataDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static void installierteDrucker(const QList<DruckerInfo>& drucker)
    {
        // The lambda holds its own copy of the list. Tests that need the default chosen from a new
        // list call druckerNeuStarten() afterwards; one test swaps the list without doing so, to
        // make the current printer disappear.
        platform::gui::setDruckerQuelle([drucker] { return drucker; });
    }
};

TEST_F(DruckerTest, WithoutAPrinterEachJobBecomesAPdfNamedAfterIt)
{
    Drucker& p = Printer();
    // An empty device name means no printer is in use, so output goes to a PDF. The expected area
    // is A4 (21 x 29.7 cm) less 0.5 cm at each edge: 21 − 1 = 20 and 29.7 − 1 = 28.7.
    EXPECT_EQ(p.DeviceName(), "");
    // A4 portrait, printable from 0.5 cm inside each edge as on a laser printer.
    EXPECT_NEAR(p.ScaleWidth(), 20.0, 0.01);
    EXPECT_NEAR(p.ScaleHeight(), 28.7, 0.01);

    p.setJobName("Probe");
    // The target path is known from the job name alone, before anything has been printed.
    EXPECT_EQ(p.Ausgabeziel(), dataDir() + "/Probe.pdf");
    p.Print("erste Zeile");
    p.Print("zweite Zeile");
    p.NewPage();
    // Page() counts the pages of the open document and goes back to 0 once EndDoc has finished it.
    EXPECT_EQ(p.Page(), 2);
    p.Print("dritte Zeile");
    p.EndDoc();
    EXPECT_EQ(p.Page(), 0);

    const QString pdf = dataDir() + "/Probe.pdf";
    // The whole document counts as one job: two pages, the PDF path and an empty printer name.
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
        // A file just created in the same way gets whatever permissions the user's umask gives, so
        // the PDF is compared with it rather than with fixed bits.
        QFile vergleich(root() + "/vergleich");
        ASSERT_TRUE(vergleich.open(QIODevice::WriteOnly));
        EXPECT_EQ(QFileInfo(pdf).permissions(), vergleich.permissions());
    }

    // Later jobs of the name in this run never overwrite it; outside a printout
    // command each job is a file of its own, and the user learns where each one lies.
    for (const char* text : {"zwei", "drei"}) {
        p.Print(text);
        p.EndDoc();
    }
    // Numbering starts at 2 for the second job of a name, so the three jobs give Probe.pdf,
    // Probe-2.pdf and Probe-3.pdf.
    EXPECT_EQ(dateien(), QStringList({"Probe-2.pdf", "Probe-3.pdf", "Probe.pdf"}));
    EXPECT_EQ(pdf::zeilen(dataDir() + "/Probe-3.pdf"), QStringList({"drei"}));
    // Each finished job adds one notice, which gives three here; the first names both the file and
    // its folder in »« quotes.
    const QStringList hinweise = gezeigt(platform::DialogAnfrage::Hinweis);
    ASSERT_EQ(hinweise.size(), 3);
    EXPECT_TRUE(hinweise[0].contains(pdf));
    EXPECT_TRUE(hinweise[0].contains("»" + dataDir() + "«"));
    EXPECT_TRUE(hinweise[2].contains(dataDir() + "/Probe-3.pdf"));
    EXPECT_TRUE(dialoge->meldungen() == hinweise) << "no message box waits for an answer";

    // A new run starts the names again; an unnamed job takes the program's name.
    platform::gui::druckerNeuStarten();
    // Once the printer has been restarted, an unnamed job gets the plain Kalvomir.pdf again, with
    // no number.
    Printer().Print("neu");
    Printer().EndDoc();
    EXPECT_EQ(auftraege->last().datei, dataDir() + "/Kalvomir.pdf");
}

TEST_F(DruckerTest, LandscapeTurnsThePrintableArea)
{
    Drucker& p = Printer();
    // Orientation 2 is landscape, and the printable width and height swap.
    p.setOrientation(2);
    EXPECT_EQ(p.Orientation(), 2);
    EXPECT_NEAR(p.ScaleWidth(), 28.7, 0.01);
    EXPECT_NEAR(p.ScaleHeight(), 20.0, 0.01);
    p.Print("quer");
    p.EndDoc();
    // "Page size: 841.89 x 595.276 pts (A4)"
    const auto groesse = QRegularExpression("Page size: *([0-9.]+) x ([0-9.]+)")
                             .match(pdf::ausgabe("pdfinfo", {dataDir() + "/Kalvomir.pdf"}));
    ASSERT_TRUE(groesse.hasMatch());
    EXPECT_NEAR(groesse.captured(1).toDouble(), 841.89, 0.5);
    EXPECT_NEAR(groesse.captured(2).toDouble(), 595.28, 0.5);
}

TEST_F(DruckerTest, ThePrintableAreaBeginsExactlyHalfACentimetreInsideTheSheet)
{
    // 72 points per inch over 2.54 cm per inch gives about 28.35. Both sides are scaled by it, so
    // the 0.05 tolerance is in points, about 0.0018 cm.
    const double punkteProZentimeter = 72 / 2.54;
    for (int ausrichtung : {1, 2}) {
        // Each pass rebuilds the printer so the orientation and file name start fresh. The file is
        // removed at the end so that wortBox reads only this pass's output.
        platform::gui::druckerNeuStarten();
        Drucker& p = Printer();
        p.setOrientation(ausrichtung);
        p.setCurrentX(0);
        p.setCurrentY(0);
        p.Print("Ecke");
        p.EndDoc();
        // A word's box begins at its origin and, for this font, at the top of its line.
        const pdf::Wort ecke = pdf::wortBox(dataDir() + "/Kalvomir.pdf", "Ecke");
        EXPECT_NEAR(ecke.links * punkteProZentimeter, 0.5 * punkteProZentimeter, 0.05) << ausrichtung;
        EXPECT_NEAR(ecke.oben * punkteProZentimeter, 0.5 * punkteProZentimeter, 0.05) << ausrichtung;
        QFile::remove(dataDir() + "/Kalvomir.pdf");
    }
}

TEST_F(DruckerTest, PrintingMovesThePrintPosition)
{
    Drucker& p = Printer();
    // TextHeight counts lines: "a\r\nb\rc" is three, because "\r\n" and a lone "\r" each end one
    // line. An empty string still counts as one line.
    const double h = p.TextHeight("x");
    EXPECT_GT(h, 0.3);
    EXPECT_NEAR(p.TextHeight("a\r\nb\rc"), 3 * h, 1e-9);
    EXPECT_NEAR(p.TextHeight(""), h, 1e-9);
    // TextWidth is the width of the widest line, so "ab\r\nabcd" measures as "abcd".
    EXPECT_NEAR(p.TextWidth("ab\r\nabcd"), p.TextWidth("abcd"), 1e-9);
    EXPECT_GT(p.TextWidth("abcd"), p.TextWidth("ab"));

    struct Fall {
        const char* text;
        Drucker::Zeilenende ende;
        const char* rest;  // the text on the line where the position stays
        int zeilen;        // lines moved down
    };
    // Every case starts at (2, 3) with ScaleLeft −1. A line break sends X back to the left edge
    // −1, and X then moves on by the text after the last break. Example: "ab\rcd" has one break,
    // so X = −1 + width("cd") and Y = 3 + h.
    const Fall faelle[] = {
        {"abc", Drucker::OhneZeilenende, "abc", 0},
        {"abc", Drucker::MitZeilenende, "", 1},
        {"", Drucker::MitZeilenende, "", 1},
        {"ab\rcd", Drucker::OhneZeilenende, "cd", 1},
        {"ab\r\ncd\r\n", Drucker::OhneZeilenende, "", 2},
        {"ab\ncd", Drucker::MitZeilenende, "", 2},
    };
    // A trailing "\r\n" counts as one break and leaves no rest, so "ab\r\ncd\r\n" moves down two
    // lines and ends at the left edge.
    for (const Fall& f : faelle) {
        p.setScaleLeft(-1);
        p.setCurrentX(2);
        p.setCurrentY(3);
        p.Print(f.text, f.ende);
        const double links = f.zeilen == 0 ? 2 : -1;
        EXPECT_NEAR(p.CurrentX(), links + p.TextWidth(f.rest), 1e-9) << f.text;
        EXPECT_NEAR(p.CurrentY(), 3 + f.zeilen * h, 1e-9) << f.text;
    }
    // Line leaves the print position at its end point, (4, 5).
    p.Line(1, 1, 4, 5);
    EXPECT_EQ(p.CurrentX(), 4);
    EXPECT_EQ(p.CurrentY(), 5);
    // zentimeterSkala puts the scale origin back at the top-left corner of the printable area.
    p.zentimeterSkala();
    EXPECT_EQ(p.ScaleLeft(), 0);
    EXPECT_EQ(p.ScaleTop(), 0);
}

TEST_F(DruckerTest, PositionsCountFromTheScaleOrigin)
{
    Drucker& p = Printer();
    // Negative scale offsets place coordinate (0, 0) 2.5 cm right and 1.5 cm down inside the
    // printable area. That area starts 0.5 cm in, so "Mitte" should appear at 3.0 and 2.0 cm on
    // the sheet.
    p.setScaleLeft(-2.5);
    p.setScaleTop(-1.5);
    p.setCurrentX(0);
    p.setCurrentY(0);
    p.Print("Mitte");
    p.zentimeterSkala();
    // With the centimetre scale back, (10, 20) maps to 10.5 and 20.5 cm on the sheet.
    p.setCurrentX(10);
    p.setCurrentY(20);
    p.Print("Unten");
    p.EndDoc();
    // The printable area begins 0.5 cm inside the sheet.
    const QString datei = dataDir() + "/Kalvomir.pdf";
    const pdf::Wort mitte = pdf::wortBox(datei, "Mitte");
    EXPECT_NEAR(mitte.links, 3.0, 0.1);
    EXPECT_NEAR(mitte.oben, 2.0, 0.15);
    const pdf::Wort unten = pdf::wortBox(datei, "Unten");
    EXPECT_NEAR(unten.links, 10.5, 0.1);
    EXPECT_NEAR(unten.oben, 20.5, 0.15);
}

TEST_F(DruckerTest, NothingPrintedIsNoJobAndKillDocLeavesNothing)
{
    Drucker& p = Printer();
    p.setJobName("Probe");
    // EndDoc with nothing printed records no job. KillDoc then throws the open document away
    // without writing it.
    p.EndDoc();
    p.Print("verworfen");
    p.KillDoc();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(dateien().isEmpty());
    // The discarded document used no name.
    p.Print("gedruckt");
    p.EndDoc();
    // Because the discarded document took no name, this job gets Probe.pdf rather than
    // Probe-2.pdf.
    EXPECT_EQ(dateien(), QStringList({"Probe.pdf"}));
}

TEST_F(DruckerTest, ThePrinterListComesFromTheSystemWithItsDefault)
{
    // Each entry is a name, a port and a default flag. The flagged printer becomes current after
    // the restart, and Printers() keeps the given order.
    installierteDrucker({{"Laser", "Flur", false}, {"Tinte", "Büro", true}});
    platform::gui::druckerNeuStarten();
    Drucker& p = Printer();
    EXPECT_EQ(p.DeviceName(), "Tinte");
    EXPECT_EQ(p.Ausgabeziel(), "Tinte");
    // An unknown name is refused and leaves the current printer unchanged.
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
    // The list is emptied after the printer was chosen, so the printer is gone by the first
    // EndDoc.
    installierteDrucker({});
    // Two runs are made, yet only one message is expected: the loss is reported once, and neither
    // run produces a job or a file.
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
    // Three failing jobs, each of two pages, yet the expected message list holds one message.
    for (int kopie = 1; kopie <= 3; ++kopie) {
        p.Print("Text");
        p.NewPage();
        p.EndDoc();
    }
    EXPECT_EQ(dialoge->meldungen(),
              QStringList({"Der Ausdruck »Probe« konnte nicht als PDF-Datei »" + ordner
                           + "/Probe.pdf« gespeichert werden: Pfad nicht gefunden (Fehler 76).\r\n\r\nEs wurde "
                             "nichts gedruckt."}));
    // The failure stays readable through Gescheitert once the jobs are over.
    EXPECT_TRUE(p.Gescheitert());
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_EQ(dateien(), QStringList({"weg"}));
}

namespace {

// The orientation of each page of a PDF: 'h' portrait, 'q' landscape.
QString ausrichtungen(const QString& datei)
{
    QString seiten;
    const QRegularExpression groesse("Page +[0-9]+ size: *([0-9.]+) x ([0-9.]+)");
    auto treffer = groesse.globalMatch(pdf::ausgabe("pdfinfo", {"-f", "1", "-l", "999", datei}));
    while (treffer.hasNext()) {
        const auto t = treffer.next();
        seiten += t.captured(1).toDouble() > t.captured(2).toDouble() ? 'q' : 'h';
    }
    return seiten;
}

}  // namespace

// Inside a DruckBefehl, each EndDoc adds its pages to one pending file. A nested command joins the
// outer one, and KillDoc drops only its own document. The pages are eins portrait, zwei and drei
// landscape, vier portrait again, hence "hqqh".
TEST_F(DruckerTest, OneCommandGivesOnePdfWithAllItsJobsInOrder)
{
    using platform::gui::DruckBefehl;
    Drucker& p = Printer();
    {
        DruckBefehl befehl;
        p.setJobName("Liste");
        p.Print("eins");
        p.EndDoc();
        p.setOrientation(2);
        p.Print("zwei");
        p.NewPage();
        p.Print("drei");
        p.EndDoc();
        p.setOrientation(1);
        // The name set here, before the nested command, is the one its job is recorded under.
        p.setJobName("Anderer");
        {
            // A command inside another one is part of it.
            DruckBefehl innen;
            p.Print("vier");
            p.EndDoc();
        }
        p.Print("verworfen");
        p.KillDoc();
        // Nothing is written before the command ends; it names its file after its first job.
        EXPECT_TRUE(dateien().isEmpty());
        EXPECT_TRUE(auftraege->isEmpty());
        EXPECT_EQ(p.Ausgabeziel(), dataDir() + "/Liste.pdf");
        // abschliessen writes the file. Calling it a second time, and then leaving the scope, adds
        // no further file or notice: one notice is expected in total.
        befehl.abschliessen();
        EXPECT_FALSE(p.Gescheitert());
        befehl.abschliessen();
    }
    const QString datei = dataDir() + "/Liste.pdf";
    EXPECT_EQ(dateien(), QStringList({"Liste.pdf"}));
    EXPECT_EQ(pdf::zeilen(datei), QStringList({"eins", "zwei", "drei", "vier"}));
    EXPECT_EQ(ausrichtungen(datei), "hqqh");
    // Three jobs point at the same file; the landscape job counted both of its pages.
    ASSERT_EQ(auftraege->size(), 3);
    const struct {
        const char* name;
        int seiten;
    } jobs[] = {{"Liste", 1}, {"Liste", 2}, {"Anderer", 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(auftraege->at(i).name, jobs[i].name);
        EXPECT_EQ(auftraege->at(i).seiten, jobs[i].seiten);
        EXPECT_EQ(auftraege->at(i).datei, datei);
    }
    EXPECT_EQ(gezeigt(platform::DialogAnfrage::Hinweis).size(), 1);

    // The next command of the name gets a file of its own.
    {
        // This command is never closed with abschliessen, so leaving the scope finishes it. It
        // gets Liste-2.pdf because Liste.pdf already came from this run.
        DruckBefehl befehl;
        p.setJobName("Liste");
        for (const char* text : {"a", "b"}) {
            p.Print(text);
            p.EndDoc();
        }
    }
    EXPECT_EQ(dateien(), QStringList({"Liste-2.pdf", "Liste.pdf"}));
    EXPECT_EQ(pdf::zeilen(dataDir() + "/Liste-2.pdf"), QStringList({"a", "b"}));
    const QStringList hinweise = gezeigt(platform::DialogAnfrage::Hinweis);
    ASSERT_EQ(hinweise.size(), 2);
    EXPECT_TRUE(hinweise[1].contains(dataDir() + "/Liste-2.pdf"));
    EXPECT_TRUE(dialoge->meldungen() == hinweise);
}

TEST_F(DruckerTest, AFullDiskLeavesNoFileKeepsTheOlderOneAndIsReported)
{
    const QString ordner = dataDir() + "/klein";
    // A 64 KiB filesystem mounted at the PDF folder, so writing a large document runs out of
    // space.
    const KleinerDatentraeger platte(ordner, 64 * 1024);
    EINHAENGUNG_PRUEFEN(platte);
    platform::gui::setPdfOrdnerQuelle([ordner] { return ordner; });
    const QString alt = ordner + "/Probe.pdf";
    // An older Probe.pdf exists first, so a failed write must leave its bytes as they were.
    schreibeDatei(alt, {"%PDF früherer Ausdruck"});
    const QByteArray vorher = leseBytes(alt);

    Drucker& p = Printer();
    {
        platform::gui::DruckBefehl befehl;
        p.setJobName("Probe");
        // Far more than the 64 KiB of the disk.
        for (int seite = 0; seite < 300; ++seite) {
            for (int zeile = 0; zeile < 40; ++zeile)
                p.Print(QStringLiteral("Seite %1 Zeile %2 mit etwas Text %3").arg(seite).arg(zeile).arg(seite * zeile * 7919));
            p.EndDoc();
        }
        befehl.abschliessen();
    }
    EXPECT_TRUE(p.Gescheitert());
    EXPECT_EQ(dialoge->meldungen(), QStringList({"Der Ausdruck »Probe« konnte nicht als PDF-Datei »" + alt
                                                 + "« gespeichert werden: Datenträger voll (Fehler 61).\r\n\r\nEs "
                                                   "wurde nichts gedruckt."}));
    // The failure is the last dialog shown, and its kind is Meldung, not Hinweis.
    EXPECT_EQ(dialoge->gezeigt.last().art, platform::DialogAnfrage::Meldung);
    EXPECT_TRUE(auftraege->isEmpty());
    // Only the old file is in the folder, with no temporary left over from the failed write.
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList({"Probe.pdf"}));
    EXPECT_EQ(leseBytes(alt), vorher);

    // A printout that fits is written whole.
    p.setJobName("Probe");
    p.Print("kurz");
    p.EndDoc();
    EXPECT_FALSE(p.Gescheitert());
    EXPECT_EQ(pdf::zeilen(alt), QStringList({"kurz"}));
}

TEST_F(DruckerTest, TemporariesOfKilledJobsAreRemovedAtTheNextJob)
{
    // Makes a fake half-written temporary and sets its modification time back by the given number
    // of seconds.
    const auto anlegen = [this](const QString& name, int alterSekunden) {
        const QString pfad = dataDir() + "/" + name;
        schreibeDatei(pfad, {"%PDF halb"});
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-alterSekunden), QFileDevice::FileModificationTime);
        return pfad;
    };
    // The one-hour-old and two-minute-old temporaries are expected to be removed; the locked one
    // and the brand-new one stay.
    anlegen(".druck-Ab12Cd.pdf", 3600);
    anlegen(".druck-Ef34Gh.pdf", 120);
    // A job of another program writes this one now, and that one has just begun.
    const QString offen = anlegen(".druck-Ij56Kl.pdf", 3600);
    anlegen(".druck-Mn78Op.pdf", 0);
    // A pipe that somebody put there under such a name is neither waited on nor removed.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dataDir() + "/.druck-Qr90St.pdf").constData(), 0666), 0);
    const int fd = ::open(QFile::encodeName(offen).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The exclusive flock stands for another process writing that file. It is held until after
    // EndDoc.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    Printer().setJobName("Probe");
    Printer().Print("Text");
    Printer().EndDoc();
    ::close(fd);
    EXPECT_EQ(dateien(), QStringList({".druck-Ij56Kl.pdf", ".druck-Mn78Op.pdf", "Probe.pdf"}));
    // The pipe is not part of the Files listing, so it is checked for separately.
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/.druck-Qr90St.pdf"));
}

// A folder in the place of the PDF: nothing is printed, and the notice says what is in
// the way.
TEST_F(DruckerTest, APdfWhosePlaceIsTakenSaysWhatTakesIt)
{
    // A directory is created at the exact path the PDF would take.
    ASSERT_TRUE(QDir().mkpath(dataDir() + "/Probe.pdf"));
    Drucker& p = Printer();
    p.setJobName("Probe");
    p.Print("Text");
    p.EndDoc();
    ASSERT_EQ(dialoge->meldungen().size(), 1);
    // Only the leading part of the message is fixed: the quoted path followed by the words that
    // begin the description of what is there.
    EXPECT_TRUE(dialoge->meldungen().first().contains("»" + dataDir() + "/Probe.pdf« ist ein Ordner von »"))
        << dialoge->meldungen().first().toStdString();
    EXPECT_TRUE(p.Gescheitert());
}

TEST_F(DruckerTest, AFontShrinksUntilItsLinesFit)
{
    Drucker& p = Printer();
    // A monospace font, so widths grow evenly with the number of characters.
    QFont courier("Courier New");
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(12);
    // 16 x's and 83 underscores make 99 characters. At 12 pt a Courier character is 0.6 × 12 = 7.2
    // pt, about 0.254 cm, so the line is about 25 cm: wider than 20.
    const QString lang = QString(16, 'x') + QString(83, '_');
    const struct {
        QStringList zeilen;
        double breite;
        bool kleiner;
    } faelle[] = {
        {{"kurz", "auch kurz"}, 20, false},
        {{"kurz", lang}, 20, true},
        {{lang}, 12.5, true},
        {{lang}, 0.5, true},  // no size fits: the smallest one
        {{}, 1, false},
    };
    for (const auto& f : faelle) {
        // The size is kept when every line fits the width. Otherwise the result is the largest
        // size whose widest line fits, to within 0.1 pt; if even kKleinsteSchrift is too wide, it
        // is a size within 0.1 pt above that minimum. An empty list keeps the size.
        const QFont passend = p.passendeSchrift(courier, f.zeilen, f.breite);
        // TextWidth measures with the printer's current font, so the lambda sets the font before
        // measuring.
        const auto breite = [&](double groesse) {
            QFont s = courier;
            s.setPointSizeF(groesse);
            p.setFont(s);
            double b = 0;
            for (const QString& z : f.zeilen)
                b = std::max(b, p.TextWidth(z));
            return b;
        };
        EXPECT_EQ(passend.family(), courier.family());
        if (!f.kleiner) {
            EXPECT_EQ(passend.pointSizeF(), 12) << f.breite;
            continue;
        }
        EXPECT_LT(passend.pointSizeF(), 12) << f.breite;
        const double kleinste = platform::gui::kKleinsteSchrift;
        if (passend.pointSizeF() >= kleinste + 0.1) {
            EXPECT_LE(breite(passend.pointSizeF()), f.breite);
            EXPECT_GT(breite(passend.pointSizeF() + 0.1), f.breite) << "the largest size that fits";
        } else {
            // No size fits: the smallest one that still prints at 8 pt, a dot of the
            // printer above it at most.
            EXPECT_GE(passend.pointSizeF(), kleinste) << f.breite;
            EXPECT_LT(passend.pointSizeF(), kleinste + 0.1) << f.breite;
            EXPECT_GT(breite(kleinste + 0.1), f.breite) << f.breite;
        }
    }
}

// The size a font prints at, as the PDF keeps it: a font chosen at the smallest size
// never prints below it, whether its lines fit or not; one chosen smaller keeps its size.
TEST_F(DruckerTest, AFontChosenAtTheSmallestSizeNeverPrintsBelowIt)
{
    // A font given at the minimum, or just above it, prints within 0.1 pt of the minimum whatever
    // the width. A smaller one, 7.5, keeps its size even when it is too wide; 9 pt at a generous
    // width stays 9.
    const double kleinste = platform::gui::kKleinsteSchrift;
    const struct {
        double punkte;
        double breite;
        double mindestens;  // the size it prints at, at least
        double hoechstens;
    } faelle[] = {
        {8, 20, kleinste, kleinste + 0.1},     {8, 0.5, kleinste, kleinste + 0.1},
        {8.02, 20, kleinste, kleinste + 0.1},  {7.5, 20, 7.4, 7.5},
        {7.5, 0.5, 7.4, 7.5},                  {9, 20, 8.9, 9.05},
    };
    for (const auto& f : faelle) {
        // Cleared on each pass so that the single recorded job belongs to this pass. The file is
        // removed at the end so that Probe.pdf is free again.
        auftraege->clear();
        Drucker& p = Printer();
        QFont arial("Arial");
        arial.setPointSizeF(f.punkte);
        p.setJobName("Probe");
        p.setFont(p.passendeSchrift(arial, {"Zahnarzt um 10 Uhr"}, f.breite));
        p.Print("Zahnarzt");
        p.EndDoc();
        ASSERT_EQ(auftraege->size(), 1) << f.punkte;
        // Exactly one font size is expected in the PDF, since a single word is printed with one
        // font.
        const QList<double> groessen = pdf::schriftGroessen(auftraege->at(0).datei);
        ASSERT_EQ(groessen.size(), 1) << f.punkte << " " << f.breite;
        EXPECT_GE(groessen.first(), f.mindestens - 1e-9) << f.punkte << " " << f.breite;
        EXPECT_LE(groessen.first(), f.hoechstens + 1e-9) << f.punkte << " " << f.breite;
        QFile::remove(auftraege->at(0).datei);
    }
}

TEST_F(DruckerTest, InAnAutomaticRunAFailureIsANoticeThatWaitsForNobody)
{
    const QString ordner = dataDir() + "/weg";
    schreibeDatei(ordner, {"kein Ordner"});
    platform::gui::setPdfOrdnerQuelle([ordner] { return ordner; });
    // Running with /autoprint turns the write failure into a Hinweis instead of a Meldung.
    platform::setBefehlsArgumente(QStringList{"/autoprint"});
    Printer().setJobName("Probe");
    Printer().Print("Text");
    Printer().EndDoc();
    EXPECT_TRUE(gezeigt(platform::DialogAnfrage::Meldung).isEmpty());
    const QStringList hinweise = gezeigt(platform::DialogAnfrage::Hinweis);
    ASSERT_EQ(hinweise.size(), 1);
    EXPECT_TRUE(hinweise[0].startsWith("Der Ausdruck »Probe« konnte nicht als PDF-Datei »" + ordner + "/Probe.pdf«"));
}

TEST_F(DruckerTest, NoticesAreAwaitedUntilTheyCloseOrTheTimeIsUp)
{
    // Nothing on the screen: nothing to wait for.
    platform::gui::hinweiseAbwarten(600);

    auto* hinweis = new QMessageBox(QMessageBox::Information, "Drucken", "Der Ausdruck steht in der PDF-Datei …");
    hinweis->setAttribute(Qt::WA_DeleteOnClose);
        // Non-modal, so show() returns and the test goes on while the box stays open.
        hinweis->setWindowModality(Qt::NonModal);
    hinweis->show();
    const QPointer<QMessageBox> offen(hinweis);
    // The time is up: the notice stays, the program goes on.
    platform::gui::hinweiseAbwarten(0);
    ASSERT_FALSE(offen.isNull());
    EXPECT_TRUE(offen->isVisible());
    // Closed by the user: the waiting ends.
    QTimer::singleShot(0, hinweis, &QWidget::close);
    platform::gui::hinweiseAbwarten(600);
    EXPECT_TRUE(offen.isNull() || !offen->isVisible());
}
