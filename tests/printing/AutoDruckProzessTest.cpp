// The program itself started with "/autoprint", as the output program starts it on a
// day of automatic printing: it prints the appointment list and ends by itself.

#include "platform/Runtime.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>

class AutoDruckProzessTest : public DorvexTest {
protected:
    // Runs Kalvomir with the arguments; its exit code, -1 when it did not end in time.
    int starten(const QStringList& argumente)
    {
        QProcess p;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("QT_QPA_PLATFORM", "offscreen");
        umgebung.insert("LANG", "de_DE.UTF-8");
        umgebung.insert("LC_ALL", "de_DE.UTF-8");
        p.setProcessEnvironment(umgebung);
        p.setWorkingDirectory(curDir());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DORVEX_PROGRAM_DIR "/kalvomir"), argumente);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitCode();
    }
    // The program runs on the real clock.
    static QString tag(int abHeute) { return QDate::currentDate().addDays(abHeute).toString("dd.MM.yyyy"); }
    static QString satz(int abHeute, const QString& meldung)
    {
        return store::TerminSatzBilden({tag(abHeute), "-", "-", "-", "-", "Alle", meldung});
    }
};

TEST_F(AutoDruckProzessTest, TheListIsPrintedToPdfAndTheProgramEnds)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the printout would go to paper";
    ASSERT_TRUE(QFile::exists(DORVEX_PROGRAM_DIR "/kalvomir"));
    const QString datei = dataDir() + "/Dorvex.DzD";
    schreibeDatei(datei, {"..Kalvomir 99.090388", satz(0, "Zahnarzt"),
                          satz(3, "Noch {diff:" + tag(10) + "} bis zum Urlaub"), satz(5, "Preis [2*3;0] Euro"),
                          satz(6, "#nicht gedruckt"), satz(40, "Zu spät für die Liste")});
    const QByteArray vorher = leseBytes(datei);
    // Three note-line pairs on every day make more than two pages; two are printed.
    schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "AutoTip=0", "Lieblingsausdruck=0",
                              "DruckenMaxSeiten=2", "DruckenLeerzeilen=3", "[Allgemein]", "LänderHinweis=0"});
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Terminliste]", "Automatisch=1"});

    ASSERT_EQ(starten({"/autoprint"}), 0);

    EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files),
              QStringList({"Dorvex_Terminliste-2.pdf", "Dorvex_Terminliste.pdf"}));
    const QString kopf = "Termine vom " + tag(0) + " bis " + tag(21) + ", Seite ";
    const QStringList eins = pdf::zeilen(dataDir() + "/Dorvex_Terminliste.pdf");
    const QStringList zwei = pdf::zeilen(dataDir() + "/Dorvex_Terminliste-2.pdf");
    ASSERT_FALSE(eins.isEmpty());
    ASSERT_FALSE(zwei.isEmpty());
    EXPECT_EQ(eins.first(), kopf + "1");
    EXPECT_EQ(zwei.first(), kopf + "2");
    const QString fuss = "Dorvex 99 · Ausdruck vom " + tag(0);
    EXPECT_EQ(eins.last(), fuss);
    EXPECT_EQ(zwei.last(), fuss);
    const QString text = pdf::text(dataDir() + "/Dorvex_Terminliste.pdf")
                         + pdf::text(dataDir() + "/Dorvex_Terminliste-2.pdf");
    EXPECT_TRUE(eins.value(1).startsWith(tag(0) + " (")) << eins.value(1).toStdString();
    EXPECT_TRUE(eins.value(1).endsWith(") Zahnarzt")) << eins.value(1).toStdString();
    EXPECT_TRUE(text.contains(") Noch 7 Tage bis zum Urlaub"));
    EXPECT_TRUE(text.contains(tag(5) + " (")) << "the fifth day is on the two pages";
    EXPECT_TRUE(text.contains(") Preis 6 Euro"));
    EXPECT_FALSE(text.contains("nicht gedruckt"));
    EXPECT_FALSE(text.contains("Zu spät"));

    // The printout stands for the day; the appointments were not written.
    EXPECT_TRUE(leseDatei(iniPfad()).contains("AutoPrintZuletzt=" + tag(0)));
    EXPECT_EQ(leseBytes(datei), vorher);
}

TEST_F(AutoDruckProzessTest, TheFavouriteCalendarSheetPrintsThisMonthWithoutStoredOptions)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the printout would go to paper";
    const QString datei = dataDir() + "/Dorvex.DzD";
    // One appointment whose time has passed: a save would archive it.
    schreibeDatei(datei, {"..Kalvomir 99.090388", satz(0, "Zahnarzt"), satz(-40, "Vorbei")});
    const QByteArray vorher = leseBytes(datei);
    schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "AutoTip=0", "Lieblingsausdruck=1", "[Allgemein]",
                              "LänderHinweis=0"});

    // No print options stored: the run confirms them itself.
    ASSERT_EQ(starten({"/autoprint"}), 0);

    EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files), QStringList({"Dorvex_Terminblatt.pdf"}));
    const QString blatt = dataDir() + "/Dorvex_Terminblatt.pdf";
    EXPECT_EQ(pdf::seiten(blatt), 1);
    const QStringList zeilen = pdf::zeilen(blatt);
    const char* monate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                            "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(zeilen.value(0), QString::fromUtf8(monate[heute.month() - 1]) + " " + QString::number(heute.year()));
    EXPECT_TRUE(pdf::text(blatt).contains("* Zahnarzt"));
    EXPECT_EQ(zeilen.last(), "Dorvex 99 · Ausdruck vom " + tag(0));
    EXPECT_TRUE(leseDatei(iniPfad()).contains("AutoPrintZuletzt=" + tag(0)));
    EXPECT_EQ(leseBytes(datei), vorher);
}
