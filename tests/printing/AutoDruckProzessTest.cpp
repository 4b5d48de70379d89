// The program itself started with "/autoprint", as the output program starts it on a
// day of automatic printing: it prints its favourite printout into one PDF, gives way
// to other copies and keeps only the notice of where the PDF lies on the screen.

#include "platform/Runtime.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>

class AutoDruckProzessTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        amSelbenTag();
    }
    // Runs the program with "/autoprint" until its printout is done: the PDF is written,
    // the day counts as printed and the program has given way to any other copy. Then
    // only the notice of where the PDF lies keeps it, which nobody closes here: the
    // test ends it. True when it came so far and was still waiting for the notice.
    bool autoDruck(const QString& pdf)
    {
        QProcess p;
        programmStarten(p, "kalvomir", {"/autoprint"});
        const QString sperre = winDir() + "/.kalvomir.instanz.lock";
        QElapsedTimer uhr;
        uhr.start();
        bool fertig = false;
        while (p.state() != QProcess::NotRunning && uhr.elapsed() < 60000) {
            fertig = QFile::exists(pdf) && !QFile::exists(sperre)
                     && leseDatei(iniPfad()).filter("AutoPrintZuletzt=").size() == 1;
            if (fertig)
                break;
            p.waitForFinished(100);
        }
        const bool wartet = fertig && p.state() != QProcess::NotRunning;
        p.kill();
        p.waitForFinished();
        return wartet;
    }
    // The program runs on the real clock.
    static QString tag(int abHeute) { return QDate::currentDate().addDays(abHeute).toString("dd.MM.yyyy"); }
    static QString satz(int abHeute, const QString& meldung)
    {
        return store::TerminSatzBilden({tag(abHeute), "-", "-", "-", "-", "Alle", meldung});
    }
};

TEST_F(AutoDruckProzessTest, TheListIsPrintedToOnePdfAndOnlyItsNoticeStays)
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

    const QString liste = dataDir() + "/Dorvex_Terminliste.pdf";
    ASSERT_TRUE(autoDruck(liste));

    // The two pages are one file.
    EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files), QStringList({"Dorvex_Terminliste.pdf"}));
    EXPECT_EQ(pdf::seiten(liste), 2);
    const QString kopf = "Termine vom " + tag(0) + " bis " + tag(21) + ", Seite ";
    const QStringList eins = pdf::seitenZeilen(liste, 1);
    const QStringList zwei = pdf::seitenZeilen(liste, 2);
    ASSERT_FALSE(eins.isEmpty());
    ASSERT_FALSE(zwei.isEmpty());
    EXPECT_EQ(eins.first(), kopf + "1");
    EXPECT_EQ(zwei.first(), kopf + "2");
    const QString fuss = "Dorvex 99 · Ausdruck vom " + tag(0);
    EXPECT_EQ(eins.last(), fuss);
    EXPECT_EQ(zwei.last(), fuss);
    const QString text = pdf::text(liste);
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
    ASSERT_TRUE(autoDruck(dataDir() + "/Dorvex_Terminblatt.pdf"));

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

TEST_F(AutoDruckProzessTest, TheFavouriteListPrintsWithPrintOptionsOfRandomBytes)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the printout would go to paper";
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388", satz(0, "Zahnarzt")});
    schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "AutoTip=0", "Lieblingsausdruck=0", "[Allgemein]",
                              "LänderHinweis=0"});
    QByteArray muell;
    for (int i = 0; i < 600; ++i)
        muell += char((i * 167 + 13) % 256);
    QFile optionen(winDir() + "/ZedeRod.ini");
    ASSERT_TRUE(optionen.open(QIODevice::WriteOnly));
    optionen.write(muell);
    optionen.close();

    const QString liste = dataDir() + "/Dorvex_Terminliste.pdf";
    ASSERT_TRUE(autoDruck(liste));
    EXPECT_TRUE(pdf::text(liste).contains(") Zahnarzt"));
    EXPECT_TRUE(leseDatei(iniPfad()).contains("AutoPrintZuletzt=" + tag(0)));
}
