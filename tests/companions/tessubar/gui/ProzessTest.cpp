// The built program, started as a user starts it: it follows the main program's save
// signal and a second copy for the same user ends at once.

#include "library/Ini.h"
#include "platform/Profile.h"
#include "platform/Runtime.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

#include <QFile>
#include <QProcess>

class TessubarProzessTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        amSelbenTag();
        // No question about the regional settings may wait for an answer.
        library::IniSchreiben("", "Allgemein", "LänderHinweis", "0");
    }
    void TearDown() override
    {
        for (QProcess* p : {&m_erster, &m_zweiter}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        DorvexTest::TearDown();
    }
    void starte(QProcess& prozess)
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("QT_QPA_PLATFORM", "offscreen");
        umgebung.insert("DORVEX_WINDIR", winDir());
        umgebung.insert("DORVEX_SYSDIR", sysDir());
        umgebung.insert("DORVEX_APPDIR", appDir());
        umgebung.remove("DORVEX_IDE");
        prozess.setProcessEnvironment(umgebung);
        prozess.setWorkingDirectory(appDir());
        prozess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prozess.setStandardOutputFile(QProcess::nullDevice());
        prozess.start(QStringLiteral(DORVEX_PROGRAM_DIR "/tessubar"), {});
        ASSERT_TRUE(prozess.waitForStarted(10000));
    }
    // A one-time appointment of yesterday (by the real clock, which the program uses).
    static QString gestern(const QString& meldung)
    {
        return store::TerminSatzBilden(
            {platform::Format(QDate::currentDate().addDays(-1), "dd.mm.yyyy"), "-", "-", "-", "-", "Alle", meldung});
    }
    void schreibeTermine(const QStringList& saetze)
    {
        schreibeDatei(dataDir() + "/Dorvex.DzD.neu", QStringList{"..Kalvomir 99.090388"} + saetze);
        QFile::remove(dataDir() + "/Dorvex.DzD");
        ASSERT_TRUE(QFile::rename(dataDir() + "/Dorvex.DzD.neu", dataDir() + "/Dorvex.DzD"));
    }
    bool archiviert(const QString& meldung) const
    {
        const QString zeile = platform::Format(QDate::currentDate().addDays(-1), "dd.mm.yyyy") + " " + meldung;
        return QFile::exists(dataDir() + "/Dorvex.Old") && leseDatei(dataDir() + "/Dorvex.Old").contains(zeile);
    }
    QString olneu() const { return platform::profilLesen(iniPfad(), "Dorvex", "OLneu", ""); }

    QProcess m_erster;
    QProcess m_zweiter;
};

TEST_F(TessubarProzessTest, ReloadsAfterTheSaveSignalAndASecondCopyEnds)
{
    schreibeTermine({gestern("Erster Stand")});
    starte(m_erster);
    // The start loads the file; its expired appointment goes to the archive.
    ASSERT_TRUE(warteBis([&] { return archiviert("Erster Stand"); }, 20000));

    // A save of the main program: a new file, then the signal.
    schreibeTermine({gestern("Zweiter Stand")});
    library::IniSchreiben("", "", "OLneu", "1");
    ASSERT_TRUE(warteBis([&] { return archiviert("Zweiter Stand"); }, 20000));
    EXPECT_TRUE(warteBis([&] { return olneu() == "0"; }, 10000)) << olneu().toStdString();
    EXPECT_EQ(leseDatei(dataDir() + "/Dorvex.Old").size(), 2);

    starte(m_zweiter);
    ASSERT_TRUE(m_zweiter.waitForFinished(20000));
    EXPECT_EQ(m_zweiter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_zweiter.exitCode(), 0);
    EXPECT_EQ(m_erster.state(), QProcess::Running);
}
