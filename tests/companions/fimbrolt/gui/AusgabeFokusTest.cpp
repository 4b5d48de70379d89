// Under a real X server and window manager: the output that the memo's schedule
// starts comes up above the window the user types in and leaves the keyboard there;
// the output started from the memo's menu takes the keyboard as usual.

#include "companions/fimbrolt/Zeitplan.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>


class AusgabeFokusTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        for (const char* werkzeug : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(werkzeug)).isEmpty())
                GTEST_SKIP() << werkzeug << " fehlt: der Test braucht einen X-Server mit Fenstermanager";
        }
        library::IniSchreiben("", "Allgemein", "LänderHinweis", "0");
        library::IniSchreiben("", "Dorvex", "Dir", DORVEX_PROGRAM_DIR);
        const QString heute = platform::Format(QDate::currentDate(), "dd.mm.yyyy");
        schreibeDatei(dataDir() + "/Dorvex.DzD",
                      {"..Kalvomir 99.090388", store::TerminSatzBilden({heute, "-", "-", "-", "-", "Alle", "Zahnarzt"})});
        ASSERT_NO_FATAL_FAILURE(xStarten());
    }
    void TearDown() override
    {
        // The programs on the display first, then the window manager and the server.
        for (QProcess* p : {&m_ausgabe, &m_eingabe, &m_openbox, &m_xvfb}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        DorvexTest::TearDown();
    }

    // Xvfb on a display number it finds free, and openbox on it.
    void xStarten()
    {
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(m_xvfb.waitForStarted(5000));
        QByteArray nummer;
        ASSERT_TRUE(warteBis(
            [&] {
                m_xvfb.waitForReadyRead(50);
                nummer += m_xvfb.readAllStandardOutput();
                return nummer.contains('\n');
            },
            10000))
            << "Xvfb meldet keine Display-Nummer";
        m_display = ":" + QString::fromLatin1(nummer.trimmed());
        m_openbox.setProcessEnvironment(xUmgebung());
        m_openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_openbox.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(m_openbox.waitForStarted(5000));
        ASSERT_TRUE(warteBis([&] { return werkzeug("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); },
                             10000))
            << "openbox läuft nicht";
    }
    QProcessEnvironment xUmgebung() const
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("DISPLAY", m_display);
        umgebung.insert("QT_QPA_PLATFORM", "xcb");
        return umgebung;
    }
    // Runs a tool of the X server's; its output, trimmed.
    QString werkzeug(const QString& name, const QStringList& argumente, int millisekunden = 10000) const
    {
        QProcess p;
        p.setProcessEnvironment(xUmgebung());
        p.start(name, argumente);
        if (!p.waitForFinished(millisekunden)) {
            p.kill();
            p.waitForFinished();
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The id of the window of that exact title, "" while there is none.
    QString fenster(const QString& titel) const
    {
        return werkzeug("xdotool", {"search", "--name", "^" + titel + "$"}).section('\n', 0, 0);
    }
    static QString hexId(const QString& id) { return "0x" + QString::number(id.toULongLong(), 16); }
    QString aktivesFenster() const { return werkzeug("xdotool", {"getactivewindow"}); }

    // The user's window, active, with its text field recording into a file.
    QString eingabeStarten()
    {
        m_eingabe.setProcessEnvironment(xUmgebung());
        m_eingabe.start(DORVEX_EINGABEFENSTER, {eingabeDatei()});
        QString id;
        if (!warteBis([&] { return !(id = fenster("Eingabe des Benutzers")).isEmpty(); }, 10000))
            return {};
        werkzeug("xdotool", {"windowactivate", "--sync", id});
        return warteBis([&] { return aktivesFenster() == id; }, 5000) ? id : QString();
    }
    QString eingabeDatei() const { return root() + "/eingabe.txt"; }
    QString eingegeben() const { return QString::fromUtf8(leseBytes(eingabeDatei())); }

    // Runs the start the memo asked for, on the test's display.
    void ausgabeStarten(const platform::ProgrammStart& start)
    {
        QProcessEnvironment dazu;
        dazu.insert("DISPLAY", m_display);
        dazu.insert("QT_QPA_PLATFORM", "xcb");
        platform::startUmgebungEinrichten(dazu, start);
        programmStarten(m_ausgabe, QFileInfo(start.programm).fileName(), start.argumente, dazu);
        ASSERT_TRUE(m_ausgabe.waitForStarted(5000));
    }

    // Without an event loop the process learns of its end only when asked.
    bool ausgabeLaeuft()
    {
        m_ausgabe.waitForFinished(0);
        return m_ausgabe.state() == QProcess::Running;
    }

    QProcess m_xvfb, m_openbox, m_eingabe, m_ausgabe;
    QString m_display;
    static inline const QString kAusgabeTitel = QStringLiteral("Dorvex - Terminausgabe");
};

TEST_F(AusgabeFokusTest, TheScheduledOutputComesUpInFrontAndEveryKeyReachesTheUsersWindow)
{
    const QString eingabe = eingabeStarten();
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";

    fimbrolt::Zeitplan plan;
    library::IniSchreiben("", "Dorvex", "letzte_Ausgabe", "13.12.2026 09:00:00");
    plan.pruefen("", "1");
    ASSERT_EQ(starts.size(), 1);
    ausgabeStarten(starts[0]);

    // The user types on while the output comes up, and for four seconds after it
    // appeared, past its output run and its bringing to the front.
    QString getippt, ausgabe;
    QDeadlineTimer bisSchluss(20000);
    for (int wort = 1; !bisSchluss.hasExpired() && ausgabeLaeuft(); ++wort) {
        const QString text = QStringLiteral("Satz%1 ").arg(wort);
        werkzeug("xdotool", {"type", "--delay", "20", text});
        getippt += text;
        if (ausgabe.isEmpty() && !(ausgabe = fenster(kAusgabeTitel)).isEmpty())
            bisSchluss.setRemainingTime(4000);
    }

    EXPECT_TRUE(warteBis([&] { return eingegeben() == getippt; }, 3000))
        << "getippt: " << getippt.toStdString() << "\nangekommen: " << eingegeben().toStdString();
    EXPECT_EQ(aktivesFenster(), eingabe);
    EXPECT_TRUE(ausgabeLaeuft()) << "Die Ausgabe wurde geschlossen";
    ASSERT_FALSE(ausgabe.isEmpty()) << "Die Ausgabe ist nicht erschienen";
    EXPECT_EQ(fenster(kAusgabeTitel), ausgabe);
    // Above the user's window: later in the window manager's stacking order.
    const QString stapel = werkzeug("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    EXPECT_GT(stapel.indexOf(hexId(ausgabe)), stapel.indexOf(hexId(eingabe))) << stapel.toStdString();
}

TEST_F(AusgabeFokusTest, TheOutputStartedFromTheMenuTakesTheKeyboard)
{
    const QString eingabe = eingabeStarten();
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";

    fimbrolt::Zeitplan plan;
    ASSERT_TRUE(plan.DorvexStarten());
    ASSERT_EQ(starts.size(), 1);
    ausgabeStarten(starts[0]);
    QString ausgabe;
    ASSERT_TRUE(warteBis([&] { return !(ausgabe = fenster(kAusgabeTitel)).isEmpty(); }, 15000));
    EXPECT_TRUE(warteBis([&] { return aktivesFenster() == ausgabe; }, 5000));
}
