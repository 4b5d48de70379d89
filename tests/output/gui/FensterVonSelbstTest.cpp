// Under a real X server and window manager, as a user meets them: the windows of a
// run that came up by itself take no key, from its start-up question to its last
// notice, and its questions still block their own window, as do the questions that the
// companions' timers raise; what the user asks for during the scheduled output comes
// as by hand; the notice of a printout started by hand has the keyboard, and Escape
// closes only it; a notice of the start stands in front of the main window, by hand and by
// itself, also after a report of the load; the automatic printout beside an open Kalvomir
// prints before the day counts as printed; and the start mark reaches no program that such
// a run opens.

#include "platform/Profile.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/XBildschirm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class FensterVonSelbstTest : public XBildschirmTest {
protected:
    void SetUp() override
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            GTEST_SKIP() << "a printer is installed: the printout would go to paper";
        XBildschirmTest::SetUp();
        amSelbenTag();
        if (IsSkipped() || HasFatalFailure())
            return;
        einstellungen({});
        termine({"Zahnarzt"});
    }

    // The programs run on the real clock.
    static QString heute() { return QDate::currentDate().toString("dd.MM.yyyy"); }
    void termine(const QStringList& meldungen) const
    {
        QStringList zeilen = {"..Kalvomir 99.090388"};
        for (const QString& meldung : meldungen)
            zeilen << store::TerminSatzBilden({heute(), "-", "-", "-", "-", "Alle", meldung});
        schreibeDatei(dataDir() + "/Dorvex.DzD", zeilen);
    }
    // Revuviv.ini with these keys of section Dorvex besides the usual ones.
    void einstellungen(const QStringList& dazu) const
    {
        schreibeDatei(iniPfad(), QStringList{"[Dorvex]", "DirData=" + dataDir(), "AutoTip=0"} + dazu
                                     + QStringList{"[Allgemein]", "LänderHinweis=0"});
    }
    QString ini(const QString& schluessel) const
    {
        const QStringList zeilen = leseDatei(iniPfad()).filter(QRegularExpression("^" + schluessel + "="));
        return zeilen.isEmpty() ? QString() : zeilen.first().section('=', 1);
    }

    // Starts a program of the family on the display, by hand or by itself; the test's
    // end ends it.
    QProcess& starten(const QString& name, const QStringList& argumente, bool vonSelbst,
                      const QProcessEnvironment& dazu = {})
    {
        QProcess& programm = *m_programme.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment umgebung = x.umgebung();
        umgebung.insert(dazu);
        startAusfuehren(programm, {name, argumente, curDir(), vonSelbst}, umgebung);
        x.beiEndeBeenden(&programm);
        return programm;
    }
    // The window of that title (a pattern) once it is on the screen; "" when it did
    // not come.
    QString warteAufFenster(const QString& titel, int millisekunden = 40000) const
    {
        QString id;
        warteBis([&] { return !(id = x.fenster(titel)).isEmpty(); }, millisekunden);
        return id;
    }
    bool wirdAktiv(const QString& id) const
    {
        return warteBis([&] { return x.aktivesFenster() == id; }, 10000);
    }
    void tasten(const QStringList& tasten) const { x.werkzeug("xdotool", QStringList{"key", "--delay", "80"} + tasten); }

    // The user's own window, with the keyboard, and the scheduled output started by
    // itself beside it up to its question before it starts a program; each empty
    // where it did not come.
    struct GeplanteFrage {
        QString eingabe;
        QProcess* ausgabe = nullptr;
        QString frage;
    };
    GeplanteFrage geplanteAusgabeFragt()
    {
        GeplanteFrage lauf;
        lauf.eingabe = x.eingabeStarten(eingabeDatei());
        if (lauf.eingabe.isEmpty())
            return lauf;
        QProcess& ausgabe = starten("dorvex", {"/n"}, true);
        if (!ausgabe.waitForStarted(5000))
            return lauf;
        lauf.ausgabe = &ausgabe;
        lauf.frage = warteAufFenster("Dorvex Programmstart");
        return lauf;
    }

    QString eingabeDatei() const { return root() + "/eingabe.txt"; }
    QString lauftext() const { return x.titel().join(" | "); }

    // A program started by hand whose window is on the screen while the user types in
    // his own window, or in the program's: its timer raises a question by itself once
    // `faelligMachen` has made it due. The question blocks the program's window as one by
    // hand would, and takes no key, also not from the program's own window: a click into
    // the window puts the question above it and gives it the keyboard, and the window
    // manager's close of the window is refused.
    void frageDesZeitgebers(const QString& programm, const QString& fensterTitel, const QString& frageTitel,
                            const std::function<void()>& faelligMachen, bool imProgramm = false)
    {
        const QString eingabe = x.eingabeStarten(eingabeDatei());
        ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
        QProcess& laeuft = starten(programm, {}, false);
        ASSERT_TRUE(laeuft.waitForStarted(5000));
        const QString fenster = warteAufFenster(fensterTitel);
        ASSERT_FALSE(fenster.isEmpty()) << lauftext().toStdString();
        ASSERT_TRUE(x.aktivieren(imProgramm ? fenster : eingabe));
        faelligMachen();

        // The words and blanks typed on after the question came would answer it if it
        // took the keyboard.
        QString frage;
        const QString getippt = x.tippen([&] { return XBildschirm::laeuft(laeuft); },
                                         [&] { return !(frage = x.fenster(frageTitel)).isEmpty(); }, 40000);
        ASSERT_FALSE(frage.isEmpty()) << "Die Frage ist nicht erschienen: " << lauftext().toStdString();
        EXPECT_EQ(x.fenster(frageTitel), frage) << "the question was answered";
        if (imProgramm)
            EXPECT_NE(x.aktivesFenster(), frage) << "the question took the keyboard";
        else
            EXPECT_TRUE(x.allesEingegeben(getippt));

        x.werkzeug("xdotool", {"mousemove", "--window", fenster, "60", "90", "click", "1"});
        EXPECT_TRUE(wirdAktiv(frage)) << "active: " << x.aktivesFenster().toStdString();
        EXPECT_TRUE(x.ueber(frage, fenster)) << x.stapel().toStdString();
        // The question's coming forward shows that the close arrived.
        EXPECT_TRUE(x.aktivieren(eingabe));
        x.schliessen(fenster);
        EXPECT_TRUE(wirdAktiv(frage)) << "active: " << x.aktivesFenster().toStdString();
        EXPECT_TRUE(XBildschirm::laeuft(laeuft)) << "the close ended the program";
        EXPECT_EQ(x.fenster(frageTitel), frage);
        EXPECT_EQ(x.fenster(fensterTitel), fenster);
    }

    std::vector<std::unique_ptr<QProcess>> m_programme;
    static inline const QString kAusgabe = QStringLiteral("Dorvex - Terminausgabe");
    static inline const QString kKalvomir = QStringLiteral("Kalvomir - Termineingabe");
    static inline const QString kHinweis = QStringLiteral("Drucken");
};

// The scheduled output asks before it starts a program: a click into its window puts
// the question neither behind it nor lets the window act, the window manager's close
// is refused, the keyboard goes to the question, and the output goes on once it is
// answered.
TEST_F(FensterVonSelbstTest, AClickIntoTheOutputLeavesItsQuestionAboveAndTheWindowDoesNothing)
{
    const QString beruehrt = root() + "/beruehrt";
    termine({"Zahnarzt", "@Jetzt sichern?@/usr/bin/touch " + beruehrt, "Nach der Frage"});
    const auto [eingabe, ausgabe, frage] = geplanteAusgabeFragt();
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    ASSERT_TRUE(ausgabe) << "Dorvex startet nicht";
    ASSERT_FALSE(frage.isEmpty()) << lauftext().toStdString();
    const QString fenster = x.fenster(kAusgabe);
    ASSERT_FALSE(fenster.isEmpty());
    EXPECT_EQ(x.aktivesFenster(), eingabe) << "the question took the keyboard";

    // A click and a double click into the output's text, which would start the
    // appointment entry at that line and end the output.
    x.werkzeug("xdotool", {"mousemove", "--window", fenster, "320", "400", "click", "1"});
    EXPECT_TRUE(wirdAktiv(frage)) << "active: " << x.aktivesFenster().toStdString();
    EXPECT_TRUE(x.ueber(frage, fenster)) << x.stapel().toStdString();
    x.werkzeug("xdotool", {"click", "--repeat", "2", "--delay", "60", "1"});
    EXPECT_TRUE(x.ueber(frage, fenster)) << x.stapel().toStdString();
    // The close of the window manager's title bar is refused, as for a run by hand:
    // the output and its question stay. The question's coming forward shows that the
    // close arrived.
    EXPECT_TRUE(x.aktivieren(eingabe));
    x.schliessen(fenster);
    EXPECT_TRUE(wirdAktiv(frage)) << "active: " << x.aktivesFenster().toStdString();
    EXPECT_TRUE(XBildschirm::laeuft(*ausgabe)) << "the output ended";
    EXPECT_EQ(x.fenster("Dorvex Programmstart"), frage);

    // The question answered "Nein" from the keyboard, after those clicks: the output
    // that did nothing meanwhile goes on.
    EXPECT_TRUE(x.aktivieren(frage));
    tasten({"Tab", "space"});
    EXPECT_TRUE(warteBis([&] { return x.fenster("Dorvex Programmstart").isEmpty(); }, 10000));
    EXPECT_TRUE(XBildschirm::laeuft(*ausgabe)) << "the output ended";
    EXPECT_EQ(x.fenster(kAusgabe), fenster);
    EXPECT_TRUE(warteBis([&] { return !ini("letzte_Ausgabe").isEmpty(); }, 20000));
    EXPECT_FALSE(QFile::exists(beruehrt));
    EXPECT_TRUE(x.fenster(kKalvomir).isEmpty()) << "the appointment entry was started";
}

// An automatic printout that comes while the scheduled output's question waits puts its
// notice beside that question, which stays in view, and over the window the user types in.
TEST_F(FensterVonSelbstTest, TheAutomaticRunsNoticeLeavesAWaitingQuestionInView)
{
    termine({"Zahnarzt", "@Jetzt sichern?@/usr/bin/true"});
    einstellungen({"Lieblingsausdruck=1"});
    const auto [eingabe, ausgabe, frage] = geplanteAusgabeFragt();
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    ASSERT_TRUE(ausgabe) << "Dorvex startet nicht";
    ASSERT_FALSE(frage.isEmpty()) << lauftext().toStdString();

    QProcess& druck = starten("kalvomir", {"/autoprint"}, true);
    ASSERT_TRUE(druck.waitForStarted(5000));
    const QString hinweis = warteAufFenster(kHinweis);
    ASSERT_FALSE(hinweis.isEmpty()) << "Der Hinweis ist nicht erschienen: " << lauftext().toStdString();
    const auto ort = [this](const QString& id) {
        const QRect r = x.rahmen(id);
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_TRUE(warteBis([&] { return !x.rahmen(hinweis).intersects(x.rahmen(frage)); }, 10000))
        << "the notice at " << ort(hinweis) << " covers the question at " << ort(frage);
    EXPECT_FALSE(x.rahmen(frage).isEmpty()) << "the question went";
    EXPECT_TRUE(x.ueber(hinweis, eingabe)) << x.stapel().toStdString();
}

// In a data folder that everybody may write, the automatic printout says so beside the
// notice of its PDF: neither notice hides the other.
TEST_F(FensterVonSelbstTest, TheAutomaticRunsNoticesStandSideBySide)
{
    termine({"Zahnarzt"});
    einstellungen({"Lieblingsausdruck=1"});
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir()).constData(), 01777), 0);
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    QProcess& druck = starten("kalvomir", {"/autoprint"}, true);
    ASSERT_TRUE(druck.waitForStarted(5000));
    const QString offen = warteAufFenster(QStringLiteral("Daten-Ordner f.+r jeden beschreibbar"));
    const QString hinweis = warteAufFenster(kHinweis);
    ASSERT_FALSE(offen.isEmpty() || hinweis.isEmpty()) << lauftext().toStdString();
    EXPECT_TRUE(warteBis([&] { return !x.rahmen(hinweis).intersects(x.rahmen(offen)); }, 10000))
        << x.stapel().toStdString();
    EXPECT_TRUE(x.aktivieren(hinweis));
    tasten({"Escape"});
    EXPECT_TRUE(x.aktivieren(offen));
    tasten({"Escape"});
    EXPECT_TRUE(druck.waitForFinished(20000)) << "the run still waits";
}

namespace {

// A start on a data folder that everybody may write: the program, its main window, whether
// its load reports first that the appointment file is a link of another user's (which it
// does not follow), whether its title screen is off (as in the first 40 seconds after the
// computer's start), and whether it comes up by itself.
struct StartHinweis {
    const char* name;
    const char* programm;
    QStringList argumente;
    const char* fenster;
    bool bericht;
    bool titelAus;
    bool vonSelbst;
};

void PrintTo(const StartHinweis& start, std::ostream* os)
{
    *os << start.name;
}

}  // namespace

class StartHinweisTest : public FensterVonSelbstTest, public ::testing::WithParamInterface<StartHinweis> {};

// The start tells the folder in a notice, which stands in front of the program's main
// window, also after a report of the load, started by hand or by itself. By itself, beside
// the window the user types in, it takes no key; a click into the main window leaves the
// notice above it, and Escape at the notice closes only the notice.
TEST_P(StartHinweisTest, TheNoticeOfTheStartStandsInFrontOfTheMainWindow)
{
    const StartHinweis& start = GetParam();
    if (start.titelAus)
        einstellungen({"TitelAus=1"});
    if (start.bericht) {
        const QString datei = dataDir() + "/Dorvex.DzD";
        ASSERT_TRUE(QFile::rename(datei, root() + "/termine.DzD"));
        ASSERT_TRUE(QFile::link(root() + "/termine.DzD", datei));
        ASSERT_EQ(::lchown(QFile::encodeName(datei).constData(), 47990, 47990), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir()).constData(), 01777), 0);
    const QString eingabe = start.vonSelbst ? x.eingabeStarten(eingabeDatei()) : QString();
    ASSERT_TRUE(!start.vonSelbst || !eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    QProcess& programm = starten(start.programm, start.argumente, start.vonSelbst);
    ASSERT_TRUE(programm.waitForStarted(5000));
    // By itself the user types on in his own window until the windows have come.
    QString getippt;
    const auto bisDa = [&](const std::function<bool()>& da) {
        if (start.vonSelbst)
            getippt += x.tippen([&] { return XBildschirm::laeuft(programm); }, da, 40000);
        else
            warteBis(da, 40000);
    };

    const QString titel = QString::fromUtf8(start.fenster);
    const QString offenTitel = QStringLiteral("Daten-Ordner f.+r jeden beschreibbar");
    if (start.bericht) {
        QString bericht;
        bisDa([&] { return !(bericht = x.fenster(QStringLiteral("Kalvomir"))).isEmpty(); });
        ASSERT_FALSE(bericht.isEmpty()) << lauftext().toStdString();
        ASSERT_TRUE(x.aktivieren(bericht));
        tasten({"Return"});
        if (start.vonSelbst)
            ASSERT_TRUE(x.aktivieren(eingabe));
    }
    QString fenster, offen;
    bisDa([&] { return !(fenster = x.fenster(titel)).isEmpty() && !(offen = x.fenster(offenTitel)).isEmpty(); });
    ASSERT_FALSE(fenster.isEmpty() || offen.isEmpty()) << lauftext().toStdString();
    if (start.vonSelbst)
        EXPECT_TRUE(x.allesEingegeben(getippt));
    EXPECT_TRUE(warteBis([&] { return x.ueber(offen, fenster); }, 10000)) << x.stapel().toStdString();
    EXPECT_TRUE(x.fenster(QStringLiteral("Kalvomir")).isEmpty()) << "the report came again";

    // A click into the main window's status bar, beside the notice.
    const QPoint klick = x.rahmen(fenster).bottomLeft() + QPoint(15, -15);
    ASSERT_FALSE(x.rahmen(offen).contains(klick)) << x.stapel().toStdString();
    x.werkzeug("xdotool", {"mousemove", QString::number(klick.x()), QString::number(klick.y()), "click", "1"});
    EXPECT_TRUE(wirdAktiv(fenster)) << "active: " << x.aktivesFenster().toStdString();
    EXPECT_TRUE(x.ueber(offen, fenster)) << x.stapel().toStdString();
    EXPECT_TRUE(x.aktivieren(offen));
    tasten({"Escape"});
    EXPECT_TRUE(warteBis([&] { return x.fenster(offenTitel).isEmpty(); }, 10000));
    // A search of the screen fails while a window goes: it is asked again.
    EXPECT_TRUE(warteBis([&] { return x.fenster(titel) == fenster; }, 10000)) << "Escape closed more than the notice";
    EXPECT_TRUE(XBildschirm::laeuft(programm)) << "Escape ended the program";
}

INSTANTIATE_TEST_SUITE_P(
    Start, StartHinweisTest,
    ::testing::Values(
        StartHinweis{"KalvomirNachBerichtVonHand", "kalvomir", {}, "Kalvomir - Termineingabe", true, false, false},
        StartHinweis{"KalvomirNachBerichtVonSelbst", "kalvomir", {}, "Kalvomir - Termineingabe", true, false, true},
        StartHinweis{"KalvomirOhneTitelVonHand", "kalvomir", {}, "Kalvomir - Termineingabe", false, true, false},
        StartHinweis{"KalvomirOhneTitelVonSelbst", "kalvomir", {}, "Kalvomir - Termineingabe", false, true, true},
        StartHinweis{"DorvexVonHand", "dorvex", {"/n"}, "Dorvex - Terminausgabe", false, false, false},
        StartHinweis{"DorvexVonSelbst", "dorvex", {"/n"}, "Dorvex - Terminausgabe", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The resident reminder finds at its scan that the appointment file is of an old version.
TEST_F(FensterVonSelbstTest, TheRemindersQuestionAtItsScanBlocksItsWindow)
{
    frageDesZeitgebers("tessubar", "Dorvex Online.*", "Alte Termine", [&] {
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 3.50"});
        platform::profilSchreiben(iniPfad(), "Dorvex", "OLneu", "1");
    });
}

class MemoBerichtTest : public FensterVonSelbstTest, public ::testing::WithParamInterface<bool> {};

// The memo's schedule becomes due, and the output it starts is not where `Dir` says;
// the user types in his own window, or in the memo's fields.
TEST_P(MemoBerichtTest, TheMemosReportOfAFailedScheduledStartBlocksItsWindow)
{
    const auto zeit = [](int sekunden) {
        return QDateTime::currentDateTime().addSecs(sekunden).toString("dd.MM.yyyy hh:mm:ss");
    };
    einstellungen({"Dir=" + root() + "/fehlt", "MemoStartAsSym=0", "MemoNextAbs=", "MemoNextRel=1",
                   "letzte_Ausgabe=" + zeit(0)});
    frageDesZeitgebers(
        "fimbrolt", "Dorvex Memo.*", "Fehler im Programm Fimbrolt",
        [&] { platform::profilSchreiben(iniPfad(), "Dorvex", "letzte_Ausgabe", zeit(-7200)); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Tippen, MemoBerichtTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ImMemo" : "ImEigenenFenster"); });

// On two stations sharing the program folder, the automatic printout finds the file
// reserved: its question and every window after it leave the keyboard where the user
// types, and the run answered "OK" prints read-only and shows its notice.
TEST_F(FensterVonSelbstTest, TheAutomaticRunFromItsStartUpQuestionToItsNoticeTakesNoKey)
{
    schreibeDatei(appDir() + "/Lormask.ini", {"[UserJetzt_]", "User=Fremder",
                                              "Seit=" + QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss")});
    einstellungen({"Lieblingsausdruck=1"});
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    QProcess& druck = starten("kalvomir", {"/autoprint"}, true);
    ASSERT_TRUE(druck.waitForStarted(5000));

    const QString titel = QStringLiteral("Dorvex Datei-Reservierung");
    QString frage;
    QString getippt = x.tippen([&] { return XBildschirm::laeuft(druck); },
                               [&] { return !(frage = x.fenster(titel)).isEmpty(); }, 40000);
    EXPECT_TRUE(x.allesEingegeben(getippt));
    ASSERT_FALSE(frage.isEmpty()) << "Die Frage ist nicht erschienen: " << lauftext().toStdString();
    ASSERT_EQ(x.fenster(titel), frage) << "Die Frage wurde beantwortet";

    // The user answers "OK" and goes back to typing while the read-only run prints.
    EXPECT_TRUE(x.aktivieren(frage));
    tasten({"Return"});
    EXPECT_TRUE(x.aktivieren(eingabe));
    QString hinweis;
    getippt += x.tippen([&] { return XBildschirm::laeuft(druck); },
                        [&] { return !(hinweis = x.fenster(kHinweis)).isEmpty(); }, 40000);
    EXPECT_TRUE(x.allesEingegeben(getippt));
    ASSERT_FALSE(hinweis.isEmpty()) << "Der Hinweis ist nicht erschienen: " << lauftext().toStdString();
    EXPECT_TRUE(QFile::exists(dataDir() + "/Dorvex_Terminblatt.pdf"));
    EXPECT_TRUE(x.ueber(hinweis, eingabe)) << x.stapel().toStdString();

    // Once the user closes the notice, the run ends.
    EXPECT_TRUE(x.aktivieren(hinweis));
    tasten({"Escape"});
    EXPECT_TRUE(druck.waitForFinished(20000)) << "the run still waits";
}

namespace {

// What the user asks for in the output's window (its keys), whether he then goes back
// to typing in his own window, and the windows that then come, each with the keys that
// answer it.
struct Verlangt {
    const char* name;
    QStringList tasten;
    bool zurueck;
    QList<std::pair<QString, QStringList>> fenster;
};

void PrintTo(const Verlangt& verlangt, std::ostream* os)
{
    *os << verlangt.name;
}

// A printout started by hand: the program, its window, how the window is brought to
// print (its keys, one window to wait for after each), and the window that stays.
struct DruckVonHand {
    const char* name;
    const char* programm;
    QStringList argumente;
    const char* fenster;
    QList<std::pair<QStringList, QString>> oeffnen;
    QList<std::pair<QStringList, QString>> drucken;
    const char* bleibt;
    int mal;
};

void PrintTo(const DruckVonHand& druck, std::ostream* os)
{
    *os << druck.name;
}

}  // namespace

class DruckVonHandTest : public FensterVonSelbstTest, public ::testing::WithParamInterface<DruckVonHand> {
protected:
    // Presses the keys of each step in the active window, then waits for the step's
    // window to have the keyboard; a step without a title waits for one more window
    // of the program (a menu that opened).
    // How many windows of the program are on the screen.
    qsizetype fensterDes(const QProcess& programm) const
    {
        return x.werkzeug("xdotool", {"search", "--onlyvisible", "--pid", QString::number(programm.processId())})
            .split('\n', Qt::SkipEmptyParts)
            .size();
    }
    QString schritte(const QList<std::pair<QStringList, QString>>& liste, const QProcess& programm)
    {
        QString id;
        for (const auto& [keys, titel] : liste) {
            const qsizetype vorher = fensterDes(programm);
            tasten(keys);
            if (titel.isEmpty()) {
                if (!warteBis([&] { return fensterDes(programm) > vorher; }, 20000))
                    return {};
                continue;
            }
            id = warteAufFenster(titel, 20000);
            if (id.isEmpty() || !wirdAktiv(id))
                return {};
        }
        return id;
    }
};

TEST_P(DruckVonHandTest, TheNoticeOfEveryPrintoutHasTheKeyboardAndEscapeClosesOnlyIt)
{
    const DruckVonHand& druck = GetParam();
    QProcess& programm = starten(druck.programm, druck.argumente, false);
    ASSERT_TRUE(programm.waitForStarted(5000));
    const QString fenster = warteAufFenster(druck.fenster);
    ASSERT_FALSE(fenster.isEmpty()) << lauftext().toStdString();
    ASSERT_TRUE(wirdAktiv(fenster));
    // The title screen has gone.
    ASSERT_TRUE(warteBis([&] { return fensterDes(programm) == 1; }, 20000)) << lauftext().toStdString();
    if (!druck.oeffnen.isEmpty())
        ASSERT_FALSE(schritte(druck.oeffnen, programm).isEmpty()) << lauftext().toStdString();
    const QString bleibt = warteAufFenster(druck.bleibt);
    ASSERT_FALSE(bleibt.isEmpty()) << lauftext().toStdString();

    for (int mal = 1; mal <= druck.mal; ++mal) {
        SCOPED_TRACE(mal);
        ASSERT_TRUE(x.aktivieren(bleibt));
        ASSERT_FALSE(schritte(druck.drucken, programm).isEmpty()) << lauftext().toStdString();
        tasten({"Return"});
        const QString hinweis = warteAufFenster(kHinweis, 20000);
        ASSERT_FALSE(hinweis.isEmpty()) << "Der Hinweis ist nicht erschienen: " << lauftext().toStdString();
        EXPECT_TRUE(wirdAktiv(hinweis)) << "the notice has no keyboard";
        tasten({"Escape"});
        EXPECT_TRUE(warteBis([&] { return x.fenster(kHinweis).isEmpty(); }, 10000)) << "the notice stayed";
        ASSERT_TRUE(XBildschirm::laeuft(programm)) << "Escape ended the program";
        ASSERT_EQ(x.fenster(druck.bleibt), bleibt) << "Escape closed " << druck.bleibt;
    }
}

class WaehrendDesLaufsTest : public FensterVonSelbstTest, public ::testing::WithParamInterface<Verlangt> {
protected:
    // Holds the content of a file as a program that rewrites it in place does: every
    // reader of the family waits until it is given back.
    class InhaltGehalten {
    public:
        explicit InhaltGehalten(const QString& datei)
            : m_fd(::open(QFile::encodeName(datei).constData(), O_RDWR | O_CLOEXEC))
        {
            if (m_fd >= 0 && !inhaltHalten(m_fd, true, false)) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
        ~InhaltGehalten()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        InhaltGehalten(const InhaltGehalten&) = delete;
        InhaltGehalten& operator=(const InhaltGehalten&) = delete;
        bool gehalten() const { return m_fd >= 0; }

    private:
        int m_fd;
    };
};

// During the scheduled output the user clicks into its window and asks for its printout,
// a save or both, then goes back to typing while the run is still at work (another
// program is writing the template of its HTML export, which the run waits for before it
// reads it); or he opens the about box there. What he asked for comes as by hand, with
// the keyboard, the printout and the save after the run, the printout's notice last:
// Escape closes only it, the output stays.
TEST_P(WaehrendDesLaufsTest, WhatTheUserAsksForDuringTheScheduledRunComesWithTheKeyboard)
{
    termine({"Zahnarzt", "@Jetzt sichern?@/usr/bin/true", "Nach der Frage"});
    ASSERT_TRUE(QDir().mkpath(appDir() + "/Ausgabe"));
    schreibeDatei(appDir() + "/Ausgabe/Ausgabe.ini", {"[Allgemein]", "Aktiviert=1"});
    const QString vorlage = appDir() + "/Ausgabe/Vorlage.htm";
    schreibeDatei(vorlage, {"<html>{MeldungenHeute}</html>"});
    // The run's question shows that it is at work; once it is answered, the run waits
    // to read the export's template, and what the user asks for meanwhile waits for the run.
    const auto [eingabe, ausgabe, frage] = geplanteAusgabeFragt();
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";
    ASSERT_TRUE(ausgabe) << "Dorvex startet nicht";
    ASSERT_FALSE(frage.isEmpty()) << lauftext().toStdString();
    const QString fenster = x.fenster(kAusgabe);
    std::optional<InhaltGehalten> export_(std::in_place, vorlage);
    ASSERT_TRUE(export_->gehalten());
    EXPECT_TRUE(x.aktivieren(frage));
    tasten({"Tab", "space"});
    ASSERT_TRUE(warteBis([&] { return x.fenster("Dorvex Programmstart").isEmpty(); }, 10000));
    ASSERT_TRUE(x.aktivieren(fenster));
    tasten(GetParam().tasten);
    if (GetParam().zurueck)
        ASSERT_TRUE(x.aktivieren(eingabe));
    export_.reset();

    for (const auto& [titel, antwort] : GetParam().fenster) {
        SCOPED_TRACE(titel.toStdString());
        const QString id = warteAufFenster(titel, 40000);
        ASSERT_FALSE(id.isEmpty()) << lauftext().toStdString();
        EXPECT_TRUE(wirdAktiv(id)) << "it has no keyboard";
        tasten(antwort);
        EXPECT_TRUE(warteBis([&] { return x.fenster(titel) != id; }, 10000)) << "it stayed";
    }
    EXPECT_TRUE(XBildschirm::laeuft(*ausgabe)) << "Escape ended the output";
    EXPECT_EQ(x.fenster(kAusgabe), fenster);
}

INSTANTIATE_TEST_SUITE_P(
    Befehle, WaehrendDesLaufsTest,
    ::testing::Values(Verlangt{"Drucken", {"ctrl+p"}, true, {{"Drucken - .*", {"Return"}}, {"Drucken", {"Escape"}}}},
                      Verlangt{"Speichern", {"ctrl+s"}, true, {{"Meldungen speichern", {"Escape"}}}},
                      Verlangt{"DruckenUndSpeichern",
                               {"ctrl+p", "ctrl+s"},
                               true,
                               {{"Meldungen speichern", {"Escape"}}, {"Drucken - .*", {"Return"}}, {"Drucken", {"Escape"}}}},
                      Verlangt{"Info", {"alt+h", "i"}, false, {{"Infos [^ ]* .*", {"Escape"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Ausdrucke, DruckVonHandTest,
    ::testing::Values(
        DruckVonHand{"Ausgabe", "dorvex", {"/n"}, "Dorvex - Terminausgabe", {},
                     {{{"ctrl+p"}, "Drucken - .*"}}, "Dorvex - Terminausgabe", 3},
        DruckVonHand{"Kalenderblatt", "kalvomir", {}, "Kalvomir - Termineingabe", {},
                     {{{"ctrl+p"}, "Kalenderblatt drucken"}, {{"Return"}, "Drucken - .*"}},
                     "Kalvomir - Termineingabe", 5},
        DruckVonHand{"TageZaehlen", "kalvomir", {}, "Kalvomir - Termineingabe",
                     {{{"alt+w"}, ""}, {{"h"}, "Tage z[^ ]*hlen"}, {{"Return"}, "Tage z[^ ]*hlen: .*"}},
                     {{{"alt+d"}, "Drucken - .*"}}, "Tage z[^ ]*hlen: .*", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// On a print day with Kalvomir open, the output starts the automatic printout: it is
// printed, the day counts as printed only once the PDF is there, and the open
// Kalvomir stays where it was, behind the window the user types in.
TEST_F(FensterVonSelbstTest, TheAutomaticRunBesideAnOpenKalvomirPrintsBeforeTheDayIsNoted)
{
    // The output starts the automatic printout from its program folder.
    ASSERT_TRUE(QFile::link(DORVEX_PROGRAM_DIR "/kalvomir", appDir() + "/kalvomir"));
    einstellungen({"Lieblingsausdruck=1", "TerminAutoPrint2=" + QString::number(QDate::currentDate().day())});
    QProcess& offen = starten("kalvomir", {}, false);
    ASSERT_TRUE(offen.waitForStarted(5000));
    const QString kalvomir = warteAufFenster(kKalvomir);
    ASSERT_FALSE(kalvomir.isEmpty()) << lauftext().toStdString();
    ASSERT_TRUE(wirdAktiv(kalvomir));
    const QString eingabe = x.eingabeStarten(eingabeDatei());
    ASSERT_FALSE(eingabe.isEmpty()) << "Das Fenster des Benutzers hat den Fokus nicht bekommen";

    QProcess& ausgabe = starten("dorvex", {"/n"}, true);
    ASSERT_TRUE(ausgabe.waitForStarted(5000));
    const QString pdf = dataDir() + "/Dorvex_Terminblatt.pdf";
    bool vorDemDruckNotiert = false;
    QString hinweis;
    const QString getippt = x.tippen([&] { return XBildschirm::laeuft(ausgabe); },
                                     [&] {
                                         if (ini("AutoPrintZuletzt") == heute() && !QFile::exists(pdf))
                                             vorDemDruckNotiert = true;
                                         return !(hinweis = x.fenster(kHinweis)).isEmpty();
                                     },
                                     60000);

    EXPECT_TRUE(x.allesEingegeben(getippt));
    EXPECT_FALSE(vorDemDruckNotiert) << "the day counted as printed before its PDF was there";
    ASSERT_FALSE(hinweis.isEmpty()) << "Der Hinweis ist nicht erschienen: " << lauftext().toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(ini("AutoPrintZuletzt"), heute());
    EXPECT_TRUE(XBildschirm::laeuft(offen));
    EXPECT_TRUE(x.ueber(eingabe, kalvomir)) << "the open Kalvomir came to the front: " << x.stapel().toStdString();

    // The notice goes with the user's Escape, and with it the run; the open Kalvomir
    // keeps the file's reservation, which the run beside it never took.
    EXPECT_TRUE(x.aktivieren(hinweis));
    tasten({"Escape"});
    EXPECT_TRUE(warteBis([&] { return x.fenster(kHinweis).isEmpty(); }, 10000));
    EXPECT_TRUE(warteBis([&] { return !QFile::exists(winDir() + "/.kalvomir-autoprint.instanz.lock"); }, 10000));
    EXPECT_FALSE(platform::profilLesen(appDir() + "/Lormask.ini", "UserJetzt_", "User", "").isEmpty());
}

// The output started by itself shows its HTML export in the desktop's browser: the
// browser, like every program the run opens, does not bear the start mark.
TEST_F(FensterVonSelbstTest, TheStartMarkReachesNoProgramThatTheRunOpens)
{
    const QString bin = root() + "/bin";
    const QString protokoll = root() + "/geoeffnet.txt";
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile oeffner(bin + "/xdg-open");
    ASSERT_TRUE(oeffner.open(QIODevice::WriteOnly));
    oeffner.write("#!/bin/sh\nprintf 'Marke=%s %s\\n' \"$DORVEX_VON_SELBST\" \"$1\" > \"" + protokoll.toUtf8()
                  + ".neu\" && mv \"" + protokoll.toUtf8() + ".neu\" \"" + protokoll.toUtf8() + "\"\n");
    oeffner.close();
    QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir().mkpath(appDir() + "/Ausgabe"));
    schreibeDatei(appDir() + "/Ausgabe/Ausgabe.ini", {"[Allgemein]", "Aktiviert=1", "ZeigeExport=1"});
    schreibeDatei(appDir() + "/Ausgabe/Vorlage.htm", {"<html>{MeldungenHeute}</html>"});

    QProcessEnvironment pfad;
    pfad.insert("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    pfad.insert("XDG_CURRENT_DESKTOP", "");
    QProcess& ausgabe = starten("dorvex", {"/n"}, true, pfad);
    ASSERT_TRUE(ausgabe.waitForStarted(5000));
    ASSERT_TRUE(warteBis([&] { return QFile::exists(protokoll); }, 40000)) << "the browser was not opened";
    const QString zeile = leseDatei(protokoll).value(0);
    EXPECT_TRUE(zeile.startsWith("Marke= file://")) << zeile.toStdString();
    EXPECT_TRUE(zeile.endsWith("/Ausgabe/Ausgabe.htm")) << zeile.toStdString();
}
