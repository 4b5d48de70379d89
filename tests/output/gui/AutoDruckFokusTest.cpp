// Under a real X server and window manager: the automatic printout that the output
// program starts on a print day runs to its notice of where the PDF lies while the
// user types in another window; every key reaches that window, the notice stays on
// the screen above it.

#include "output/AutoDruck.h"
#include "platform/Folders.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/XBildschirm.h"

#include <QFile>
#include <QPrinterInfo>
#include <QProcess>

#include <ostream>
#include <string>

namespace {

struct Ausdruck {
    const char* lieblingsausdruck;
    const char* pdf;
};

void PrintTo(const Ausdruck& ausdruck, std::ostream* os)
{
    *os << ausdruck.pdf;
}

}  // namespace

class AutoDruckFokusTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        amSelbenTag();
        if (const QString fehlt = XBildschirm::fehlendesWerkzeug(); !fehlt.isEmpty())
            GTEST_SKIP() << fehlt.toStdString() << " fehlt: der Test braucht einen X-Server mit Fenstermanager";
        if (!QPrinterInfo::availablePrinters().isEmpty())
            GTEST_SKIP() << "a printer is installed: the printout would go to paper";
        platform::setAppName(QStringLiteral("Dorvex"));
        const QString fehler = x.starten();
        ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        x.beiEndeBeenden(&m_druck);
    }
    void TearDown() override
    {
        x.beenden();
        DorvexTest::TearDown();
    }

    // A data folder whose favourite printout prints on the test's day, and the start
    // of the automatic printout that the output program asks for on it.
    platform::ProgrammStart druckTag(const char* lieblingsausdruck)
    {
        // The program runs on the real clock; the output decides on the test's.
        const QString heute = QDate::currentDate().toString("dd.MM.yyyy");
        schreibeDatei(dataDir() + "/Dorvex.DzD",
                      {"..Kalvomir 99.090388", store::TerminSatzBilden({heute, "-", "-", "-", "-", "Alle", "Zahnarzt"})});
        // No print options stored: the options dialog comes up and confirms itself.
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "AutoTip=0",
                                  QStringLiteral("Lieblingsausdruck=") + lieblingsausdruck, "TerminAutoPrint2=14",
                                  "[Allgemein]", "LänderHinweis=0"});
        // 14.12.2026 on the test's clock is a print day.
        starts.clear();
        EXPECT_TRUE(dorvex::AutoDruckPruefen());
        return starts.value(0);
    }

    QString eingabeDatei() const { return root() + "/eingabe.txt"; }
    bool druckLaeuft() { return XBildschirm::laeuft(m_druck); }

    QProcess m_druck;
    XBildschirm x;
    static inline const QString kHinweisTitel = QStringLiteral("Drucken");
};

class AutoDruckVonSelbstTest : public AutoDruckFokusTest, public ::testing::WithParamInterface<Ausdruck> {};

TEST_P(AutoDruckVonSelbstTest, TheRunComesUpToItsNoticeAndEveryKeyReachesTheUsersWindow)
{
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";

    const platform::ProgrammStart start = druckTag(GetParam().lieblingsausdruck);
    ASSERT_FALSE(start.programm.isEmpty());
    startAusfuehren(m_druck, start, x.umgebung());
    ASSERT_TRUE(m_druck.waitForStarted(5000));

    // The user types on while the splash, the main window and the print dialogs come
    // and go, and for five seconds after the notice appeared.
    QString hinweis;
    const QString getippt = x.tippen([&] { return druckLaeuft(); },
                                     [&] { return !(hinweis = x.fenster(kHinweisTitel)).isEmpty(); }, 40000, 5000);

    EXPECT_TRUE(x.allesEingegeben(getippt));
    ASSERT_FALSE(hinweis.isEmpty()) << "Der Hinweis ist nicht erschienen, zu sehen: "
                                    << x.titel().join(" | ").toStdString();
    EXPECT_TRUE(QFile::exists(dataDir() + "/" + GetParam().pdf));
    EXPECT_TRUE(druckLaeuft()) << "Der Hinweis wurde geschlossen";
    hinweis = x.fenster(kHinweisTitel);
    ASSERT_FALSE(hinweis.isEmpty()) << "Der Hinweis ist nicht mehr zu sehen";
    EXPECT_TRUE(x.ueber(hinweis, eingabe)) << x.stapel().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lieblingsausdrucke, AutoDruckVonSelbstTest,
                         ::testing::Values(Ausdruck{"0", "Dorvex_Terminliste.pdf"},
                                           Ausdruck{"1", "Dorvex_Terminblatt.pdf"}),
                         [](const auto& info) {
                             return std::string(info.param.lieblingsausdruck) == "0" ? "Liste" : "Kalenderblatt";
                         });

// The same run started by hand from a terminal is the user's own: it takes the keyboard.
TEST_F(AutoDruckFokusTest, TheRunStartedByHandTakesTheKeyboard)
{
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    platform::ProgrammStart start = druckTag("0");
    ASSERT_FALSE(start.programm.isEmpty());
    start.vonSelbst = false;
    startAusfuehren(m_druck, start, x.umgebung());
    ASSERT_TRUE(m_druck.waitForStarted(5000));
    EXPECT_TRUE(warteBis([&] { return !x.aktivesFenster().isEmpty() && x.aktivesFenster() != eingabe; }, 20000));
}
