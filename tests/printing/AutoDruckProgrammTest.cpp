// Kalvomir itself, started by the output program's automatic print run with the
// calendar sheet as the favourite printout.

#include "platform/TextFile.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QFile>
#include <QPrinterInfo>
#include <QProcess>

class AutoDruckProgrammTest : public DorvexTest {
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
        p.start(QStringLiteral(DORVEX_PROGRAM_DIR "/kalvomir"), argumente);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitCode();
    }
};

TEST_F(AutoDruckProgrammTest, PrintsThisMonthsSheetAndEndsWithoutSaving)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the printout would go to paper";
    ASSERT_TRUE(QFile::exists(DORVEX_PROGRAM_DIR "/kalvomir"));
    // The program reads the system's clock.
    const QDate heute = QDate::currentDate();
    const QString schluessel = heute.toString("yyyyMMdd");
    // One appointment whose time has passed: a save would archive it.
    schreibeDatei(dataDir() + "/Dorvex.DzD",
                  {"..Kalvomir 99.090388", schluessel + "-   -   -         -   Alle   Zahnarzt",
                   heute.addDays(-40).toString("yyyyMMdd") + "-   -   -         -   Alle   Vorbei"});
    const QByteArray vorher = leseBytes(dataDir() + "/Dorvex.DzD");
    schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "Lieblingsausdruck=1", "AutoTip=0",
                              "Neu2MonBlatt=0", "[Allgemein]", "LänderHinweis=0", "User=Zentrale"});

    // No stored print options: the run confirms them itself.
    EXPECT_EQ(starten({"/autoprint"}), 0);
    const QString pdf = dataDir() + "/Dorvex_Terminblatt.pdf";
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(dataDir() + "/Dorvex_Terminblatt-2.pdf"));
    EXPECT_EQ(pdf::seiten(pdf), 1);
    const QStringList zeilen = pdf::zeilen(pdf);
    const char* monate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                            "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    EXPECT_EQ(zeilen.value(0), QString::fromUtf8(monate[heute.month() - 1]) + " " + QString::number(heute.year()));
    const QString text = pdf::text(pdf);
    EXPECT_TRUE(text.contains("* Zahnarzt")) << text.toStdString();
    EXPECT_TRUE(zeilen.last().startsWith("Dorvex 99 · Ausdruck vom ")) << text.toStdString();
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.DzD"), vorher);
    EXPECT_TRUE(leseDatei(iniPfad()).contains("AutoPrintZuletzt=" + heute.toString("dd.MM.yyyy")));
}
