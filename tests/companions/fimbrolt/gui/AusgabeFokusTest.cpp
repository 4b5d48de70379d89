// Under a real X server and window manager: the output that the memo's schedule
// starts, and a question of its output run, come up above the window the user types
// in and leave the keyboard there; the output started from the memo's menu takes the
// keyboard as usual.

#include "companions/fimbrolt/Zeitplan.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/XBildschirm.h"

#include <QProcess>


class AusgabeFokusTest : public XBildschirmTest {
protected:
    void SetUp() override
    {
        XBildschirmTest::SetUp();
        amSelbenTag();
        if (IsSkipped() || HasFatalFailure())
            return;
        library::IniSchreiben("", "Allgemein", "LänderHinweis", "0");
        library::IniSchreiben("", "Dorvex", "Dir", DORVEX_PROGRAM_DIR);
        termine({"Zahnarzt"});
        x.beiEndeBeenden(&m_ausgabe);
    }

    // Today's appointments with these messages.
    void termine(const QStringList& meldungen)
    {
        const QString heute = platform::Format(QDate::currentDate(), "dd.mm.yyyy");
        QStringList zeilen = {"..Kalvomir 99.090388"};
        for (const QString& meldung : meldungen)
            zeilen << store::TerminSatzBilden({heute, "-", "-", "-", "-", "Alle", meldung});
        schreibeDatei(dataDir() + "/Dorvex.DzD", zeilen);
    }

    // Runs the output that the memo's schedule starts, an hour after the last one.
    void geplantStarten()
    {
        fimbrolt::Zeitplan plan;
        library::IniSchreiben("", "Dorvex", "letzte_Ausgabe", "13.12.2026 09:00:00");
        plan.pruefen("", "1");
        ASSERT_EQ(starts.size(), 1);
        ausgabeStarten(starts[0]);
    }

    QString eingabeDatei() const { return root() + "/eingabe.txt"; }

    // Runs the start the memo asked for, on the test's display.
    void ausgabeStarten(const platform::ProgrammStart& start)
    {
        startAusfuehren(m_ausgabe, start, x.umgebung());
        ASSERT_TRUE(m_ausgabe.waitForStarted(5000));
    }

    bool ausgabeLaeuft() { return XBildschirm::laeuft(m_ausgabe); }

    QProcess m_ausgabe;
    static inline const QString kAusgabeTitel = QStringLiteral("Dorvex - Terminausgabe");
};

TEST_F(AusgabeFokusTest, TheScheduledOutputComesUpInFrontAndEveryKeyReachesTheUsersWindow)
{
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";

    ASSERT_NO_FATAL_FAILURE(geplantStarten());

    // The user types on while the output comes up, and for four seconds after it
    // appeared, past its output run and its bringing to the front.
    QString ausgabe;
    const QString getippt = x.tippen([&] { return ausgabeLaeuft(); },
                                     [&] { return !(ausgabe = x.fenster(kAusgabeTitel)).isEmpty(); }, 20000);

    EXPECT_TRUE(x.allesEingegeben(getippt));
    EXPECT_TRUE(ausgabeLaeuft()) << "Die Ausgabe wurde geschlossen";
    ASSERT_FALSE(ausgabe.isEmpty()) << "Die Ausgabe ist nicht erschienen";
    EXPECT_EQ(x.fenster(kAusgabeTitel), ausgabe);
    EXPECT_TRUE(x.ueber(ausgabe, eingabe)) << x.stapel().toStdString();
}

TEST_F(AusgabeFokusTest, TheOutputStartedFromTheMenuTakesTheKeyboard)
{
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";

    fimbrolt::Zeitplan plan;
    ASSERT_TRUE(plan.DorvexStarten());
    ASSERT_EQ(starts.size(), 1);
    ausgabeStarten(starts[0]);
    QString ausgabe;
    ASSERT_TRUE(warteBis([&] { return !(ausgabe = x.fenster(kAusgabeTitel)).isEmpty(); }, 15000));
    EXPECT_TRUE(warteBis([&] { return x.aktivesFenster() == ausgabe; }, 5000));
}

TEST_F(AusgabeFokusTest, AQuestionOfTheScheduledOutputWaitsInFrontAndEveryKeyReachesTheUsersWindow)
{
    // A message that starts a program asks first; a blank typed into the question
    // would answer it.
    termine({"@Jetzt sichern?@true"});
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    ASSERT_NO_FATAL_FAILURE(geplantStarten());

    const QString titel = QStringLiteral("Dorvex Programmstart");
    QString frage;
    const QString getippt = x.tippen([&] { return ausgabeLaeuft(); },
                                     [&] { return !(frage = x.fenster(titel)).isEmpty(); }, 20000);

    EXPECT_TRUE(x.allesEingegeben(getippt));
    ASSERT_FALSE(frage.isEmpty()) << "Die Frage ist nicht erschienen";
    EXPECT_FALSE(x.fenster(titel).isEmpty()) << "Die Frage wurde beantwortet";
    EXPECT_TRUE(x.ueber(frage, eingabe)) << x.stapel().toStdString();
}
