#include "library/Ini.h"
#include "library/Instanz.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "tests/support/DorvexTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QThread>

using namespace library;

class InstanzTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        setFensterHervorholen([this] { ++gerufen; });
    }
    void TearDown() override
    {
        InstanzFreigeben();
        setFensterHervorholen({});
        DorvexTest::TearDown();
    }
    // Handles events until the running copy was asked to come to the front.
    bool gerufenWorden(int anzahl)
    {
        QDeadlineTimer frist(5000);
        while (gerufen < anzahl && !frist.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        return gerufen == anzahl;
    }
    QString lormaskWert() const
    {
        return platform::profilLesen(appDir() + "/Lormask.ini", "Allgemein", "NoInstanceWatch", "<fehlt>");
    }

    int gerufen = 0;
};

TEST_F(InstanzTest, ASecondCopyCallsTheFirstAndEnds)
{
    InstanzPruefen();  // the first copy goes on
    EXPECT_EQ(lormaskWert(), "0");
    EXPECT_EQ(gerufen, 0);
    EXPECT_PROGRAMM_ENDE(InstanzPruefen());
    EXPECT_TRUE(gerufenWorden(1));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    // Once the first copy ended, the next start is the first again.
    InstanzFreigeben();
    InstanzPruefen();
    EXPECT_EQ(gerufen, 1);
}

TEST_F(InstanzTest, OnlyTheNumberOneSwitchesTheGuardOff)
{
    struct Fall {
        const char* wert;
        bool wache;
    } const faelle[] = {{"1", false}, {" 1", false}, {"2", true}, {"ja", true}, {"0", true}};
    for (const Fall& f : faelle) {
        InstanzFreigeben();
        platform::profilSchreiben(appDir() + "/Lormask.ini", "Allgemein", "NoInstanceWatch", f.wert);
        InstanzPruefen();
        if (f.wache)
            EXPECT_PROGRAMM_ENDE(InstanzPruefen()) << f.wert;
        else
            EXPECT_NO_THROW(InstanzPruefen()) << f.wert;
    }
}

TEST_F(InstanzTest, TheLockOfACrashedCopyIsTakenOver)
{
    const QString sperre = winDir() + "/.kalvomir.instanz.lock";
    QFile datei(sperre);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("2147480000\ntest_library\n\n");  // a process that no longer runs
    datei.close();
    EXPECT_NO_THROW(InstanzPruefen());
    EXPECT_PROGRAMM_ENDE(InstanzPruefen());
}

TEST_F(InstanzTest, EachProgramAndEachUserHasItsOwnGuard)
{
    InstanzPruefen();
    platform::setAppName("Dorvex");
    EXPECT_NO_THROW(InstanzPruefen());
    InstanzFreigeben();
    platform::setAppName("Kalvomir");
    // Another user: another Windows folder.
    umgebung.setzen("DORVEX_WINDIR", QFile::encodeName(root() + "/windows2"));
    EXPECT_NO_THROW(InstanzPruefen());
}

// The automatic print run is a copy of its own: beside a copy the user has open it
// runs and learns of it; a second automatic run calls the first and ends.
TEST_F(InstanzTest, TheAutomaticRunPrintsBesideAnOpenCopyAndOnlyOnce)
{
    EXPECT_FALSE(AutoDruckInstanzPruefen());
    InstanzFreigeben();

    // A copy the user works in, as another process holds its lock.
    QLockFile offen(winDir() + "/.kalvomir.instanz.lock");
    ASSERT_TRUE(offen.tryLock(0));
    EXPECT_TRUE(AutoDruckInstanzPruefen());
    EXPECT_EQ(gerufen, 0) << "the open copy is not called to the front";
    EXPECT_TRUE(offen.isLocked());

    // A second automatic run while the first goes on.
    EXPECT_PROGRAMM_ENDE(AutoDruckInstanzPruefen());
    EXPECT_TRUE(gerufenWorden(1));

    // Without the guard the run learns of no copy.
    InstanzFreigeben();
    platform::profilSchreiben(appDir() + "/Lormask.ini", "Allgemein", "NoInstanceWatch", "1");
    EXPECT_FALSE(AutoDruckInstanzPruefen());
    EXPECT_NO_THROW(AutoDruckInstanzPruefen());
}

TEST_F(InstanzTest, ACopyInAnotherProcessCallsTheRunningOne)
{
    InstanzPruefen();
    QProcess kopie;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DORVEX_INSTANZ_WINDIR", winDir());
    kopie.setProcessEnvironment(env);
    kopie.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=DISABLED_InstanzKopie.EndsAfterCallingTheRunningCopy"});
    ASSERT_TRUE(kopie.waitForStarted(5000));
    QDeadlineTimer frist(20000);
    while (kopie.state() != QProcess::NotRunning && !frist.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        kopie.waitForFinished(20);
    }
    const QByteArray ausgabe = kopie.readAllStandardOutput();
    EXPECT_EQ(kopie.exitCode(), 0) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains("[  PASSED  ] 1 test")) << ausgabe.toStdString();
    EXPECT_TRUE(gerufenWorden(1));
}

// A copy that the user starts while the automatic run looks whether one is open (it
// holds that copy's lock for the moment) waits for the look and comes up.
TEST_F(InstanzTest, ACopyStartedDuringTheAutomaticRunsLookComesUp)
{
    // The automatic run in the middle of its decision, as another process.
    QLockFile entscheidung(winDir() + "/.kalvomir-start.instanz.lock");
    ASSERT_TRUE(entscheidung.tryLock(0));
    QLockFile blick(winDir() + "/.kalvomir.instanz.lock");
    ASSERT_TRUE(blick.tryLock(0));

    const QString angekommen = root() + "/angekommen";
    QProcess kopie;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DORVEX_INSTANZ_WINDIR", winDir());
    env.insert("DORVEX_INSTANZ_MARKE", angekommen);
    kopie.setProcessEnvironment(env);
    kopie.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_InstanzKopie.ComesUpAfterTheLook"});
    ASSERT_TRUE(kopie.waitForStarted(5000));
    // The copy has come to its decision; then the look ends.
    QDeadlineTimer frist(20000);
    while (!QFile::exists(angekommen) && kopie.state() != QProcess::NotRunning && !frist.hasExpired())
        kopie.waitForFinished(20);
    blick.unlock();
    entscheidung.unlock();
    ASSERT_TRUE(kopie.waitForFinished(20000));
    const QByteArray ausgabe = kopie.readAllStandardOutput();
    EXPECT_TRUE(ausgabe.contains("[  PASSED  ] 1 test")) << ausgabe.toStdString();
}

// Run only as the second process of the tests above.
class DISABLED_InstanzKopie : public DorvexTest {};

TEST_F(DISABLED_InstanzKopie, ComesUpAfterTheLook)
{
    const QByteArray ordner = qgetenv("DORVEX_INSTANZ_WINDIR");
    const QString marke = QFile::decodeName(qgetenv("DORVEX_INSTANZ_MARKE"));
    ASSERT_FALSE(ordner.isEmpty());
    umgebung.setzen("DORVEX_WINDIR", ordner);
    setVorDerEntscheidung([marke] {
        QFile datei(marke);
        EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
    });
    EXPECT_NO_THROW(InstanzPruefen());
    setVorDerEntscheidung({});
    InstanzFreigeben();
}

TEST_F(DISABLED_InstanzKopie, EndsAfterCallingTheRunningCopy)
{
    const QByteArray ordner = qgetenv("DORVEX_INSTANZ_WINDIR");
    ASSERT_FALSE(ordner.isEmpty());
    umgebung.setzen("DORVEX_WINDIR", ordner);
    EXPECT_PROGRAMM_ENDE(InstanzPruefen());
}
