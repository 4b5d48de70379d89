#include "library/FehlerMelden.h"
#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/Sound.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace library;

class FehlerMeldenTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        setFehlerBerichtBackend({[this] { ++zeigerZurueck; }, [this](const QString& m) { gedruckt << m; }});
    }
    void TearDown() override
    {
        setFehlerBerichtBackend({});
        setInIDE(std::nullopt);
        DorvexTest::TearDown();
    }
    QString fehlerWert(const char* schluessel) const
    {
        return platform::profilLesen(iniPfad(), "Fehler", schluessel, "<fehlt>");
    }

    int zeigerZurueck = 0;
    QStringList gedruckt;
};

TEST_F(FehlerMeldenTest, NumberZeroReportsNothing)
{
    EXPECT_EQ(FehlerMelden(0, "Es ist ein Fehler aufgetreten."), FehlerAntwort::NichtsGemeldet);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_TRUE(klaenge->isEmpty());
    EXPECT_EQ(fehlerWert("Programm"), "<fehlt>");
    EXPECT_EQ(zeigerZurueck, 0);
}

TEST_F(FehlerMeldenTest, ALoadFailureShowsMessageErrorLineTipAndQuestion)
{
    dialoge->knopf(platform::vbNo);
    EXPECT_EQ(FehlerMelden(53, "Es ist ein Fehler beim Laden der Termine aufgetreten."), FehlerAntwort::Weiter);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    const auto& box = dialoge->gezeigt[0];
    EXPECT_EQ(box.text, "Es ist ein Fehler im Programm Kalvomir aufgetreten.\r\n\r\n"
                        "Es ist ein Fehler beim Laden der Termine aufgetreten.\r\n\r\n"
                        "Datei nicht gefunden (53).\r\n\r\n"
                        "Tip: Ist der Dateiname in Ordnung?\r\n\r\n"
                        "Möchten Sie die Meldung ausdrucken?");
    EXPECT_EQ(box.titel, "Fehler im Programm Kalvomir");
    EXPECT_EQ(box.stil, 4371);
    EXPECT_EQ(platform::vorgabeKnopf(box.stil), platform::vbNo);
    EXPECT_TRUE(klaenge->contains("piep:16"));
    EXPECT_EQ(zeigerZurueck, 1);
    EXPECT_TRUE(gedruckt.isEmpty());

    EXPECT_EQ(fehlerWert("Programm"), "Kalvomir");
    EXPECT_EQ(fehlerWert("Wann"), "14.12.2026 09:30:00");
    EXPECT_EQ(fehlerWert("Nummer"), "53, Datei nicht gefunden");
    EXPECT_EQ(fehlerWert("Pos"), "0");
    EXPECT_EQ(fehlerWert("Txt1"), "Es ist ein Fehler beim Laden der Termine aufgetreten.~~");
    EXPECT_EQ(fehlerWert("Txt2"), "Datei nicht gefunden (53).~~");
}

// A failure that names its file by its path alone: the report names it, once.
TEST_F(FehlerMeldenTest, TheReportNamesTheFileThatFailed)
{
    const QString pfad = "/daten/Dorvex.DzD";
    EXPECT_EQ(FehlerMeldungText(75, "Es ist ein Fehler beim Laden der Termine aufgetreten.", pfad),
              "Es ist ein Fehler im Programm Kalvomir aufgetreten.~~Es ist ein Fehler beim Laden der Termine "
              "aufgetreten.~~Datei: »/daten/Dorvex.DzD«~~Fehler beim Zugriff auf Pfad/Datei (75).~~"
                  + FehlerTip(75) + (FehlerTip(75).isEmpty() ? "" : "~~"));
    EXPECT_FALSE(FehlerMeldungText(75, "Kann »" + pfad + "« nicht lesen.", pfad).contains("Datei: »"));
}

TEST_F(FehlerMeldenTest, TheAnswerDecidesAndYesPrintsTheProtocol)
{
    struct Fall {
        int knopf;
        FehlerAntwort antwort;
        bool druckt;
    } const faelle[] = {
        {platform::vbYes, FehlerAntwort::Weiter, true},
        {platform::vbNo, FehlerAntwort::Weiter, false},
        {platform::vbCancel, FehlerAntwort::Abbrechen, false},
    };
    for (const Fall& f : faelle) {
        gedruckt.clear();
        dialoge->knopf(f.knopf);
        EXPECT_EQ(FehlerMelden(482, "Es ist ein Fehler beim Drucken aufgetreten."), f.antwort) << f.knopf;
        ASSERT_EQ(gedruckt.size(), f.druckt ? 1 : 0) << f.knopf;
    }
    // The protocol gets the message with "~" for its line breaks.
    dialoge->knopf(platform::vbYes);
    FehlerMelden(482, "Es ist ein Fehler beim Drucken aufgetreten.");
    ASSERT_EQ(gedruckt.size(), 1);
    EXPECT_EQ(gedruckt[0], "Es ist ein Fehler im Programm Kalvomir aufgetreten.~~"
                           "Es ist ein Fehler beim Drucken aufgetreten.~~"
                           "Druckerfehler (482).~~Tip: Ist der Drucker angeschaltet?~~");
}

TEST_F(FehlerMeldenTest, TipsByNumber)
{
    struct Fall {
        int nummer;
        const char* tip;
    } const faelle[] = {
        {482, "Tip: Ist der Drucker angeschaltet?"}, {52, "Tip: Ist der Dateiname in Ordnung?"},
        {64, "Tip: Ist der Dateiname in Ordnung?"},  {75, "Tip: Ist der Dateiname in Ordnung?"},
        {76, "Tip: Ist der Dateiname in Ordnung?"},  {70, "Tip: Ist der Schreibschutz entfernt?"},
        {71, "Tip: Ist eine Diskette eingelegt?"},   {380, "Tip: Evtl. andere Schriftart wählen."},
        {424, ""}, {61, ""}, {5, ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(FehlerTip(f.nummer), QString::fromUtf8(f.tip)) << f.nummer;
}

// A write refused because another writer held the lock for the whole wait is no fault of
// the program nor a matter of rights: one box as a refusal, whose tip points to that writer.
TEST_F(FehlerMeldenTest, ALockHeldElsewhereIsARefusalWithItsOwnTip)
{
    const QString datei = dataDir() + "/Dorvex.DzD";
    schreibeDatei(datei, {"alt"});
    const int fremd = ::open(QFile::encodeName(platform::DateiSperre::sperrDatei(datei)).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fremd, 0);
    ASSERT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);
    platform::DateiSperre::setWartezeit(0);
    Fehlerfalle falle("Es ist ein Fehler beim Speichern aufgetreten.");
    EXPECT_TRUE(falle.schritt([&] {
        const platform::DateiSperre sperre(datei);
        platform::dateiBytesSchreiben(datei, "neu\r\n");
    }));
    platform::DateiSperre::setWartezeit(-1);
    ::close(fremd);
    EXPECT_EQ(leseDatei(datei), QStringList{"alt"});
    ASSERT_TRUE(falle.letzteAbweisung());
    EXPECT_EQ(falle.letzteAbweisung()->ursache(), platform::Abweisung::Ursache::SperreGehalten);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    // The box says which lock is held, and for how long.
    const QString sperre = platform::DateiSperre::sperrDatei(datei);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Es ist ein Fehler beim Speichern aufgetreten.\r\n\r\n"
                                        "Die Sperre »" + sperre + "«, die jedes Programm vor dem Schreiben nimmt, "
                                        "hält seit einer Minute ein anderes Programm oder eine andere Station. Ohne die "
                                        "Sperre wird »" + datei + "« nicht geschrieben.\r\n\r\n"
                                        "Tip: Ein anderes Programm oder eine andere Station arbeitet gerade mit der "
                                        "Datei. Versuchen Sie es in einem Moment noch einmal.");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_EQ(fehlerWert("Programm"), "<fehlt>");
}

// Only what a failure is decides whether it is a refusal, never what its words happen to
// say: a fault whose detail reads like a refusal is reported as a fault, with its number.
TEST_F(FehlerMeldenTest, AFaultWhoseWordsReadLikeARefusalIsReportedAsAFault)
{
    const QString laden = "Es ist ein Fehler beim Laden der Termine aufgetreten.";
    for (const QString& ursache :
         {QString("»/d/Dorvex.Old« ist ein Ordner von »hans«. Entfernen kann den Eintrag jeder, der in den Ordner "
                  "»/d« schreiben darf."),
          QString("»/d/Dorvex.DzD« ist eine Verknüpfung von »hans« auf »/e«, der das Programm nicht folgt."),
          QString("»/d/Dorvex.DzD« wird nicht gelesen: Sie dürfen die Datei schreiben, aber nicht lesen.")}) {
        SCOPED_TRACE(ursache.toStdString());
        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        Fehlerfalle falle(laden);
        EXPECT_TRUE(falle.schritt([&] { platform::fehler(70, ursache); }, "Die Termine wurden nicht geladen."));
        EXPECT_FALSE(falle.letzteAbweisung());
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Es ist ein Fehler im Programm Kalvomir aufgetreten."));
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Zugriff verweigert (70)."));
        EXPECT_EQ(fehlerWert("Programm"), "Kalvomir");
    }
}

// A refusal, an entry that another user put in the way, is no fault of the program: one box
// says what blocks the operation and who may remove it, without the words of a fault, the
// offer of a printout or a record in the protocol. A caller that tells the refusal in its
// own words collects it: the report then shows nothing, and what the caller did not take
// is told at the collector's end, each once.
TEST_F(FehlerMeldenTest, ARefusalIsToldAsARefusalOnceOrByTheCallerThatCollectsIt)
{
    const auto eintrag = [](const char* name) {
        return platform::Abweisung(platform::Abweisung::Ursache::FremderEintrag,
                                   QString("»/d/") + name + "« ist ein Ordner von »hans«. Entfernen kann den Eintrag "
                                                            "jeder, der in den Ordner »/d« schreiben darf.");
    };
    const QString tip = "Tip: Den Eintrag hat jemand anderes dorthin gestellt; lassen Sie ihn entfernen, wie oben "
                        "beschrieben.";
    const QString laden = "Es ist ein Fehler beim Laden der Termine aufgetreten.";
    const auto istAbweisung = [&](const platform::DialogAnfrage& box, const platform::Abweisung& a) {
        EXPECT_EQ(box.text, laden + "\r\n\r\n" + a.text() + "\r\n\r\n" + tip);
        EXPECT_EQ(box.titel, "Kalvomir");
        EXPECT_EQ(box.stil, platform::vbOKOnly | platform::vbExclamation);
    };

    EXPECT_EQ(AbweisungMelden(laden, eintrag(".Dorvex.DzD.lock")), FehlerAntwort::Weiter);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    istAbweisung(dialoge->gezeigt[0], eintrag(".Dorvex.DzD.lock"));
    EXPECT_FALSE(klaenge->contains("piep:16"));
    EXPECT_EQ(fehlerWert("Programm"), "<fehlt>");
    EXPECT_EQ(zeigerZurueck, 1);

    // Collected: the one taken is left to the caller, the other told at the end; a fault
    // is reported at once as ever.
    dialoge->leeren();
    {
        AbweisungenSammeln sammeln;
        Fehlerfalle falle(laden);
        EXPECT_TRUE(falle.schritt([&] { platform::abweisen(70, eintrag(".Dorvex.DzD.lock")); }));
        EXPECT_TRUE(falle.schritt([&] { platform::abweisen(75, eintrag("Notizen.txt")); }));
        EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join("|").toStdString();
        EXPECT_EQ(falle.letzterFehler(), 75);
        EXPECT_EQ(falle.letzteAbweisung(), eintrag("Notizen.txt"));
        EXPECT_TRUE(sammeln.nehmen(eintrag(".Dorvex.DzD.lock")));
        EXPECT_FALSE(sammeln.nehmen(eintrag(".Dorvex.DzD.lock")));
        dialoge->knopf(platform::vbNo);
        EXPECT_EQ(FehlerMelden(53, laden), FehlerAntwort::Weiter);
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Es ist ein Fehler im Programm Kalvomir aufgetreten."));
        dialoge->leeren();
    }
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join("|").toStdString();
    istAbweisung(dialoge->gezeigt[0], eintrag("Notizen.txt"));
}

// Each kind of refusal is one box with the tip that fits it: an entry in the way is to be
// removed, a link that leads to the data must stay, a file that may only be written or that
// another user keeps to himself needs the right to read it, a lock held is waited for;
// where the words say what to do, no tip repeats it.
TEST_F(FehlerMeldenTest, EveryKindOfRefusalIsOneBoxWithTheTipThatFitsIt)
{
    using Ursache = platform::Abweisung::Ursache;
    struct Fall {
        Ursache ursache;
        QString tip;  // "" for none
    } const faelle[] = {
        {Ursache::FremderEintrag, "lassen Sie ihn entfernen"},
        {Ursache::Verknuepfung, "Entfernen Sie die Verknüpfung nicht"},
        {Ursache::NurSchreibrecht, "das Recht geben, die Datei zu lesen"},
        {Ursache::NichtLesbar, "das Recht geben, die Datei zu lesen"},
        {Ursache::NichtBeschreibbar, "Lassen Sie die Rechte richten"},
        {Ursache::FremdeSperre, "Lassen Sie die Rechte richten"},
        {Ursache::SperreGehalten, "Versuchen Sie es in einem Moment noch einmal"},
        {Ursache::DatentraegerFehlt, ""},
        {Ursache::KeineTermindatei, ""},
        {Ursache::ImmerGeaendert, ""},
    };
    const QString worte = "»/d/Dorvex.DzD« wird nicht gelesen.";
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.ursache));
        dialoge->leeren();
        EXPECT_EQ(AbweisungMelden("Die Termine wurden nicht geladen.", platform::Abweisung(f.ursache, worte)),
                  FehlerAntwort::Weiter);
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        const QString& text = dialoge->gezeigt[0].text;
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKOnly | platform::vbExclamation);
        EXPECT_TRUE(text.startsWith("Die Termine wurden nicht geladen.\r\n\r\n" + worte));
        if (f.tip.isEmpty())
            EXPECT_EQ(text, "Die Termine wurden nicht geladen.\r\n\r\n" + worte);
        else
            EXPECT_TRUE(text.contains("\r\n\r\nTip: ") && text.contains(f.tip)) << text.toStdString();
        for (const char* fehler : {"Schreibschutz", "(70)", "ausdrucken"})
            EXPECT_FALSE(text.contains(fehler)) << text.toStdString();
    }
    EXPECT_EQ(fehlerWert("Programm"), "<fehlt>");
}

TEST_F(FehlerMeldenTest, EmptyTextAndNumbersWithoutAPositiveValue)
{
    FehlerMelden(71, "");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Es ist ein Fehler im Programm Kalvomir aufgetreten.\r\n\r\n"
                                        "Datenträger nicht bereit (71).\r\n\r\n"
                                        "Tip: Ist eine Diskette eingelegt?\r\n\r\n"
                                        "Möchten Sie die Meldung ausdrucken?");
    EXPECT_EQ(fehlerWert("Txt1"), "");
    EXPECT_EQ(fehlerWert("Txt2"), "Datenträger nicht bereit (71).~~");

    // A negative number: no error line, no tip, empty Txt2; the later report replaces the first.
    FehlerMelden(-3, "Es ist ein Fehler aufgetreten.");
    EXPECT_EQ(dialoge->gezeigt[1].text, "Es ist ein Fehler im Programm Kalvomir aufgetreten.\r\n\r\n"
                                        "Es ist ein Fehler aufgetreten.\r\n\r\n"
                                        "Möchten Sie die Meldung ausdrucken?");
    EXPECT_EQ(fehlerWert("Txt2"), "");
    EXPECT_EQ(fehlerWert("Txt1"), "Es ist ein Fehler aufgetreten.~~");
    EXPECT_EQ(fehlerWert("Nummer"), "-3, Anwendungs- oder objektdefinierter Fehler");

    // A number without a text of its own gets the general one.
    FehlerMelden(1234, "");
    EXPECT_TRUE(dialoge->gezeigt[2].text.contains("Anwendungs- oder objektdefinierter Fehler (1234)."));
}

TEST_F(FehlerMeldenTest, MultiLineTextsAreStoredWithStars)
{
    IniLesen("", "Dorvex", "", "x");  // the INI access reports the empty key as 424
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Segmentierungsfehler beim Ini-Lesen\r\n|"));
    EXPECT_TRUE(fehlerWert("Txt1").startsWith("Segmentierungsfehler beim Ini-Lesen**|"));
    EXPECT_EQ(fehlerWert("Txt2"), "Objekt erforderlich (424).~~");
}

TEST_F(FehlerMeldenTest, FailuresInsideTheReportAreSkippedAndStartNoFurtherReport)
{
    platform::setSchreibFehler([](const QString&) { return 70; });
    platform::setKlangBackend({[](int) { platform::fehler(70); }, {}, {}});
    std::optional<FehlerAntwort> innen;
    setFehlerBerichtBackend({{}, [&](const QString&) {
                                 innen = FehlerMelden(61, "innen");
                                 platform::fehler(482);
                             }});
    dialoge->knopf(platform::vbYes);
    EXPECT_EQ(FehlerMelden(53, "Es ist ein Fehler beim Laden der Termine aufgetreten."), FehlerAntwort::Weiter);
    EXPECT_EQ(innen, FehlerAntwort::NichtsGemeldet);
    EXPECT_EQ(dialoge->gezeigt.size(), 1);  // neither the sound's failure nor the inner report showed a box
    EXPECT_EQ(fehlerWert("Programm"), "<fehlt>");
    // The report is ready for the next failure.
    platform::setSchreibFehler({});
    dialoge->knopf(platform::vbCancel);
    EXPECT_EQ(FehlerMelden(53, "zwei"), FehlerAntwort::Abbrechen);
    EXPECT_EQ(fehlerWert("Txt1"), "zwei~~");
}

TEST_F(FehlerMeldenTest, OtherProgramsNameThemselves)
{
    platform::setAppName("Fimbrolt");
    FehlerMelden(6, "");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Fehler im Programm Fimbrolt");
    EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Es ist ein Fehler im Programm Fimbrolt aufgetreten."));
    EXPECT_EQ(fehlerWert("Programm"), "Fimbrolt");
}

TEST_F(FehlerMeldenTest, TheDeveloperSwitchLeavesTrapsUnset)
{
    auto scheitert = [] { platform::fehler(11); };
    EXPECT_FALSE(InIDE());
    setInIDE(true);
    EXPECT_TRUE(InIDE());
    EXPECT_THROW(Fehlerfalle::still(scheitert), platform::LaufzeitFehler);
    EXPECT_THROW(Fehlerfalle("x").schritt(scheitert), platform::LaufzeitFehler);
    // A trap set always (saving the appointments) still catches.
    dialoge->knopf(platform::vbCancel);
    EXPECT_FALSE(Fehlerfalle("x", Fehlerfalle::Immer).schritt(scheitert));
    setInIDE(false);
    EXPECT_FALSE(Fehlerfalle::still(scheitert));
}
