#include "tests/mainwin/MainFixture.h"

#include "library/gui/Gui.h"
#include "platform/Clock.h"
#include "platform/DateiSchreiben.h"
#include "platform/Deskriptor.h"
#include "platform/FremdeEintraege.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/Runtime.h"
#include "store/TerminDatei.h"
#include "tests/support/KleinerDatentraeger.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include <iostream>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalvomir;

namespace {

// Tells each text that a label paints, as it paints it.
class Maler : public QObject {
public:
    Maler(QLabel* label, std::function<void(const QString&)> gemalt) : m_label(label), m_gemalt(std::move(gemalt))
    {
        label->installEventFilter(this);
    }
    ~Maler() override { m_label->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt == m_label && ereignis->type() == QEvent::Paint)
            m_gemalt(m_label->text());
        return false;
    }

private:
    QLabel* m_label;
    std::function<void(const QString&)> m_gemalt;
};

// A line of the older fixed layout with the date and the message only.
QString alteZeile(const QString& datum, const QString& meldung)
{
    return datum.leftJustified(10) + QString(59, ' ') + meldung;
}

}  // namespace

class MainTermineTest : public MainFixture {
protected:
    // Ends the window of the last start, so that the next one may start.
    void schliessen()
    {
        fenster.reset();
        library::InstanzFreigeben();
        library::NurLesenSetzen(false);
    }
};

TEST_F(MainTermineTest, OldDosVersionAsksAndNoEndsTheProgram)
{
    struct Fall {
        QString kopf;
        QString titel;
    } const faelle[] = {{"..Kalvomir 2.10.0000", "Dorvex 0,02"}, {"..Kalvomir 1", "Dorvex 0,01"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.kopf.toStdString());
        schreibeDatei(datei(), {f.kopf, satz("05.01.2027", "Termin")});
        const QByteArray vorher = leseBytes(datei());
        QFile::remove(datei() + ".alt");
        dialoge->leeren();
        klaenge->clear();
        dialoge->knopf(platform::vbYes);
        auto& w = starten();
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
        const auto& frage = dialoge->gezeigt[0];
        EXPECT_EQ(frage.text, "Oh, die Termine stammen aus einer ziemlich alten DOS-Version. Wenden Sie sich bitte "
                              "an den Programmautor, wenn die alten Termine konvertiert werden sollen. Soll eine "
                              "neue (leere) Terminliste erstellt werden?");
        EXPECT_EQ(frage.stil, platform::vbYesNo | platform::vbExclamation);
        EXPECT_EQ(frage.titel, f.titel);
        EXPECT_EQ(klaenge->filter("piep"), QStringList{"piep:48"});
        // Yes: an empty list, and the old file is kept aside by the first save.
        EXPECT_EQ(w.ListeTermine(), QStringList{store::BeispielSatz});
        EXPECT_TRUE(w.PulSpeichern_Click());
        EXPECT_EQ(leseBytes(datei() + ".alt"), vorher);
        schliessen();

        schreibeDatei(datei(), {f.kopf, satz("05.01.2027", "Termin")});
        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        EXPECT_PROGRAMM_ENDE(starten());
        EXPECT_EQ(dialoge->gezeigt.size(), 1);
        schliessen();
    }
}

TEST_F(MainTermineTest, OlderLayoutLinesWithAnInvalidDateAreToldOneByOne)
{
    schreibeDatei(datei(), {"..Kalvomir 3.50.0000", alteZeile("31.02.2027", "falsch"), alteZeile("01.03.2027", "eins"),
                            alteZeile("32.01.2027", "auch falsch"), alteZeile("02.03.2027", "zwei"),
                            alteZeile("03.03.2027", "drei")});
    auto& w = starten();
    EXPECT_EQ(w.ListeTermine().size(), 3);
    const QString nachsatz = "« enthält ein ungültiges Datum und wird nicht übernommen!";
    EXPECT_EQ(dialoge->meldungen(), (QStringList{"Der Termin »31.02.2027 falsch" + nachsatz,
                                                 "Der Termin »32.01.2027 auch falsch" + nachsatz}));
    for (const auto& box : dialoge->gezeigt) {
        EXPECT_EQ(box.titel, "Dorvex 0,04");
        EXPECT_EQ(box.stil, platform::vbExclamation | platform::vbOKOnly);
    }
    EXPECT_EQ(klaenge->filter("piep"), (QStringList{"piep:48", "piep:48"}));
    EXPECT_FALSE(w.Liste->AenderungOffen());
}

TEST_F(MainTermineTest, RecordsWithoutDateAreReportedOnceAfterTheLoad)
{
    const QString kopf = "Diese Termine haben kein gültiges Datum. Sie bleiben unverändert in der Liste, werden aber "
                         "weder fortgeschrieben noch archiviert:\r\n";
    const QString ohneDatum = "20261331-   -   -         -   Alle   kein Datum";
    const QString gut = satz("05.01.2027", "gut");
    termineSchreiben({gut, ohneDatum, ""});
    auto& w = starten();
    EXPECT_EQ(w.ListeTermine().size(), 3);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, kopf + "\r\n»" + ohneDatum + "«\r\n»(leere Zeile)«");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Termine laden");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
    EXPECT_EQ(klaenge->filter("piep"), QStringList{"piep:48"});
    schliessen();

    // Ten are named, each with its first 70 characters; the rest are counted.
    QStringList viele{gut};
    QString erwartet = kopf;
    for (int i = 0; i < 12; ++i) {
        const QString s = "20261331-   -   -         -   Alle   " + QString(40, QChar('a' + i));
        viele.append(s);
        if (i < 10)
            erwartet += "\r\n»" + s.left(70) + "«";
    }
    termineSchreiben(viele);
    dialoge->leeren();
    starten();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, erwartet + "\r\nund 2 weitere.");
}

TEST_F(MainTermineTest, ForeignFileIsToldWithItsCopy)
{
    const QByteArray fremd("Einkaufsliste\r\nMilch\r\nBrot\r\n");
    struct Fall {
        bool kopieScheitert;
        QString kopie;  // what the message says of the copy
    } const faelle[] = {
        {false, "Eine Kopie liegt unter »" + datei() + ".alt«."},
        {true, "Eine Kopie konnte nicht angelegt werden."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.kopieScheitert);
        QFile::remove(datei() + ".alt");
        QFile d(datei());
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(fremd);
        d.close();
        if (f.kopieScheitert)
            platform::setSchreibFehler([](const QString& p) { return p.endsWith(".alt") ? 61 : 0; });
        dialoge->leeren();
        klaenge->clear();
        starten();
        platform::setSchreibFehler({});
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].text, store::FremdeDateiText(datei()) + "\r\n\r\n" + f.kopie
                                                + "\r\n\r\nKalvomir arbeitet jetzt nur mit Leserechten, damit "
                                                  "nichts die Datei ersetzt.");
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Termine laden");
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbCritical | platform::vbOKOnly);
        EXPECT_EQ(klaenge->filter("piep"), QStringList{"piep:16"});
        EXPECT_EQ(QFile::exists(datei() + ".alt"), !f.kopieScheitert);
        schliessen();
    }
}

TEST_F(MainTermineTest, FailedSaveTellsWhyAndThatTheFileIsUnchanged)
{
    const QString unveraendert = "Die Termindatei »" + datei() + "« ist unverändert geblieben.";
    struct Fall {
        const char* datei;  // the file whose write fails
        int fehler;
        int antwort;     // to the error report
        QString meldung;  // empty: nothing told after the report
    } const faelle[] = {
        {"Dorvex.DzD", 61, platform::vbNo, "Die Termine wurden nicht gespeichert. Der Datenträger ist voll. " + unveraendert},
        {"Dorvex.DzD", 75, platform::vbNo, "Die Termine wurden nicht gespeichert. " + unveraendert},
        {"Dorvex.DzD", 70, platform::vbNo,
         "Die Termine wurden nicht gespeichert: Für die Termindatei oder ihren Ordner fehlen die Schreibrechte. "
             + unveraendert},
        // The backup that may not be replaced is named, not the appointment file.
        {"Dorvex.BAK", 70, platform::vbNo,
         "Die Termine wurden nicht gespeichert: Für die Datei »" + dataDir()
             + "/Dorvex.BAK« oder ihren Ordner fehlen die Schreibrechte. " + unveraendert},
        {"Dorvex.DzD", 61, platform::vbCancel, ""},
    };
    termineSchreiben({satz("05.01.2027", "a")});
    auto& w = starten();
    QTest::keyClicks(w.STMeldung, "b");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.datei) + " " + std::to_string(f.fehler));
        const int fehler = f.fehler;
        const QString datei = f.datei;
        platform::setSchreibFehler([fehler, datei](const QString& p) { return p.endsWith(datei) ? fehler : 0; });
        dialoge->leeren();
        dialoge->knopf(f.antwort);
        EXPECT_FALSE(w.PulSpeichern_Click());
        platform::setSchreibFehler({});
        ASSERT_EQ(dialoge->gezeigt.size(), f.meldung.isEmpty() ? 1 : 2);
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler beim Speichern der Termine aufgetreten."));
        if (!f.meldung.isEmpty()) {
            EXPECT_EQ(dialoge->gezeigt[1].text, f.meldung);
            EXPECT_EQ(dialoge->gezeigt[1].titel, "Termine speichern");
            EXPECT_EQ(dialoge->gezeigt[1].stil, platform::vbExclamation | platform::vbOKOnly);
        }
    }
}

// Another user put an entry at the lock's name that no save may take or replace: the save
// is refused. That is told once, in one box that says that the appointments were not saved,
// what blocks them, whose it is and who may remove it; no report of a fault in the program
// comes before it, and nothing is written.
TEST_F(MainTermineTest, ASaveThatAPlantedEntryRefusesIsToldInOneBoxAsARefusal)
{
    const QString sperre = dataDir() + "/.Dorvex.DzD.lock";
    const QByteArray s = QFile::encodeName(sperre);
    const struct {
        const char* name;
        std::function<int()> anlegen;
        QString art;
    } faelle[] = {
        {"Ordner", [&] { return ::mkdir(s.constData(), 0700); }, "ist ein Ordner von »47990«"},
        {"Pipe", [&] { return ::mkfifo(s.constData(), 0600); }, "ist eine Pipe von »47990«"},
    };
    const QStringList saetze = {satz("05.01.2027", "a")};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        termineSchreiben(saetze);
        const QByteArray vorher = leseBytes(datei());
        ASSERT_EQ(fall.anlegen(), 0);
        ASSERT_EQ(::lchown(s.constData(), 47990, 47990), 0);
        auto& w = starten();
        w.Liste->anfuegenUndWaehlen({satz("06.01.2027", "neu")});
        dialoge->leeren();
        klaenge->clear();
        EXPECT_FALSE(w.PulSpeichern_Click());
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join("|").toStdString();
        const platform::DialogAnfrage& box = dialoge->gezeigt[0];
        EXPECT_EQ(box.titel, "Termine speichern");
        EXPECT_EQ(box.stil, platform::vbExclamation | platform::vbOKOnly);
        EXPECT_TRUE(box.text.startsWith("Die Termine wurden nicht gespeichert: ")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("»" + sperre + "« " + fall.art)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("Entfernen kann den Eintrag")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("\r\n\r\nTip: Den Eintrag hat jemand anderes dorthin gestellt"))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith("\r\n\r\nIhre Änderungen bleiben in diesem Fenster.")) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains("Fehler")) << box.text.toStdString();
        EXPECT_FALSE(klaenge->contains("piep:16")) << klaenge->join(" ").toStdString();
        EXPECT_EQ(platform::profilLesen(iniPfad(), "Fehler", "Programm", "<fehlt>"), "<fehlt>");
        EXPECT_EQ(leseBytes(datei()), vorher);
        schliessen();
        QProcess::execute("rm", {"-rf", sperre});
    }
}

// While a save waits for the lock that another program holds, the window is blocked and
// its event loop does not run: the status bar says at once what it waits for, and shows
// its text from before when the lock is free.
TEST_F(MainTermineTest, ASaveThatWaitsForTheLockSaysSoInTheStatusBar)
{
    library::gui::installieren();
    termineSchreiben({satz("05.01.2027", "a")});
    starten();
    f().STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(f().STMeldung, "b");
    const QString sperre = platform::DateiSperre::sperrDatei(datei());
    // Held through a descriptor of its own, as another program holds it.
    int fremd = ::open(QFile::encodeName(sperre).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fremd, 0);
    ASSERT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);
    const QString wartet =
        "Warte auf die Sperre »" + QFileInfo(sperre).fileName() + "«, die ein anderes Programm oder eine andere Station hält ...";
    QStringList gemalt;
    {
        // The other program gives the lock back once the window has shown that it waits.
        const Maler maler(f().StatusBar->findChild<QLabel*>("Status"), [&](const QString& text) {
            gemalt << text;
            if (text == wartet && fremd >= 0) {
                ::close(fremd);
                fremd = -1;
            }
        });
        EXPECT_TRUE(f().TermineSpeichern());
    }
    platform::DateiSperre::setWarteMelden({});
    if (fremd >= 0)
        ::close(fremd);
    const qsizetype i = gemalt.indexOf(wartet);
    ASSERT_GE(i, 0) << gemalt.join(" | ").toStdString();
    EXPECT_EQ(gemalt.value(i + 1), "Termine speichern...");
    EXPECT_EQ(f().panel("Status"), "Bereit");
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, satz("05.01.2027", "ab")}));
    EXPECT_TRUE(QFile::exists(dataDir() + "/Dorvex.BAK"));
}

// The appointment file is missing, its backup is there: the start asks whether to load
// the backup's appointments, which a copy keeps whatever the answer; the saves that
// follow the answer keep them.
TEST_F(MainTermineTest, AMissingFileBesideItsBackupAsksWhetherToLoadIt)
{
    const QString sicherung = dataDir() + "/Dorvex.BAK";
    const QString kopie = sicherung + ".alt";
    const QString zahnarzt = satz("05.01.2027", "Zahnarzt");
    for (const int antwort : {platform::vbYes, platform::vbNo}) {
        SCOPED_TRACE(antwort);
        QFile::remove(datei());
        QFile::remove(kopie);
        schreibeDatei(sicherung, {kKopf, zahnarzt});
        const QByteArray gesichert = leseBytes(sicherung);
        const QDateTime stand = QFileInfo(sicherung).lastModified();
        dialoge->leeren();
        dialoge->knopf(antwort);
        starten();
        ASSERT_EQ(gezeigtMit("Sicherungskopie"), 1);
        const auto& frage = dialoge->gezeigt[0];
        EXPECT_EQ(frage.text, "Die Termindatei »" + datei() + "« fehlt, aber ihre Sicherungskopie »" + sicherung
                                  + "« vom " + stand.toString("dd.MM.yyyy") + " um " + stand.toString("HH:mm")
                                  + " Uhr ist da.\r\n\r\nSollen die Termine aus der Sicherungskopie geladen "
                                    "werden?\r\n\r\nMit »Nein« beginnt die Terminliste mit dem Beispieltermin; die Termine der "
                                    "Sicherungskopie bleiben in »"
                                  + kopie + "« erhalten.");
        EXPECT_EQ(frage.titel, "Termine laden");
        EXPECT_EQ(frage.stil, platform::vbYesNo | platform::vbQuestion);
        EXPECT_EQ(leseBytes(kopie), gesichert);
        const bool geladen = antwort == platform::vbYes;
        EXPECT_EQ(f().ListeTermine(), geladen ? QStringList{zahnarzt} : QStringList{store::BeispielSatz});

        f().STMeldung->moveCursor(QTextCursor::End);
        QTest::keyClicks(f().STMeldung, "!");
        ASSERT_TRUE(f().TermineSpeichern());
        EXPECT_EQ(leseBytes(sicherung), gesichert);
        EXPECT_EQ(leseDatei(datei()).contains(satz("05.01.2027", "Zahnarzt!")), geladen);
        schliessen();
    }
}

TEST_F(MainTermineTest, ListsOutOfStepAskAndCancelEndsTheProgram)
{
    termineSchreiben({satz("05.01.2027", "a")});
    auto& w = starten();
    dialoge->knopf(platform::vbOK);
    w.Liste->haken.listenUngleich(2, 3);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Schweres Verwaltungsproblem aufgetreten - 2 : 3");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Kalvomir TerminTest");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbCritical | platform::vbOKCancel);
    dialoge->knopf(platform::vbCancel);
    EXPECT_PROGRAMM_ENDE(w.Liste->haken.listenUngleich(2, 3));
}

// Two stations on one data folder: the window's save merges what the other one saved
// since, asks nothing, shows the merged list and says in one line what came from there.
// The close right after the save writes nothing, and the backup keeps the version before.
TEST_F(MainTermineTest, ASaveMergesAnotherStationsVersionAndSaysWhatCameFromThere)
{
    const QString a = satz("05.01.2027", "a"), fremd = satz("06.01.2027", "von der anderen Station");
    termineSchreiben({a});
    auto& w = starten();
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, "b");
    ASSERT_TRUE(w.Liste->AenderungOffen());
    termineSchreiben({a, fremd});
    const QByteArray anderer = leseBytes(datei());

    dialoge->leeren();
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
    const QByteArray zusammen = dateiBytes({satz("05.01.2027", "ab"), fremd});
    EXPECT_EQ(leseBytes(datei()), zusammen);
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.BAK"), anderer);
    EXPECT_EQ(w.ListeTermine(), (QStringList{satz("05.01.2027", "ab"), fremd}));
    EXPECT_EQ(w.ListeAnzeige->model()->rowCount(), 2);
    EXPECT_EQ(w.panel("Status"), "Gespeichert mit den Terminen einer anderen Station: 1 neu.");
    EXPECT_EQ(w.panel("Unsaved"), "");
    EXPECT_EQ(w.STMeldung->toPlainText(), "ab");

    // Closing right after the save writes nothing: the backup still holds the version
    // before the last written change.
    const QDateTime zeit = QFileInfo(datei()).lastModified();
    EXPECT_PROGRAMM_ENDE(w.PulBeendenUndSpeichern_Click());
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_EQ(leseBytes(datei()), zusammen);
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.BAK"), anderer);
    EXPECT_EQ(QFileInfo(datei()).lastModified(), zeit);
}

// A window open all day without changes of its own shows what another station saved at
// its next look at the file; one with changes, typing in its fields or a dialog open is
// left as it is, and merges at its save.
TEST_F(MainTermineTest, AWindowWithoutChangesOfItsOwnShowsAnotherStationsSave)
{
    const QString a = satz("05.01.2027", "a"), b = satz("06.01.2027", "b"), neu = satz("07.01.2027", "neu");
    termineSchreiben({a, b});
    auto& w = starten();
    w.Liste->anzeigeAuswahlSetzen(1);
    ASSERT_EQ(w.STMeldung->toPlainText(), "b");
    EXPECT_TRUE(w.findChild<QTimer*>("Abgleich")->isActive());

    // Nothing new: the list stays as it is.
    w.anderswoGespeichertZeigen();
    EXPECT_EQ(w.ListeTermine(), (QStringList{a, b}));

    termineSchreiben({a, b, neu});
    w.anderswoGespeichertZeigen();
    EXPECT_EQ(w.ListeTermine(), (QStringList{a, b, neu}));
    EXPECT_EQ(w.ListeAnzeige->model()->rowCount(), 3);
    // The record the user looked at stays the current one.
    EXPECT_EQ(w.AktuellerIndex(), 1);
    EXPECT_EQ(w.STMeldung->toPlainText(), "b");
    EXPECT_TRUE(w.panel("Status").contains("Eine andere Station hat die Termine gespeichert"))
        << w.panel("Status").toStdString();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
    // Loaded as the file is now: no change of the window's own, nothing to write.
    EXPECT_FALSE(w.Liste->Ungeschrieben());

    struct Fall {
        const char* name;
        std::function<void()> vorher, nachher;
    } const faelle[] = {
        {"text typed into the message field",
         [&] {
             w.STMeldung->setPlainText("b, halb getippt");
         },
         [&] { w.STMeldung->setPlainText("b"); }},
        {"a dialog open",
         [&] {
             auto* dialog = new QDialog(&w);
             dialog->setObjectName("offen");
             dialog->setModal(true);
             dialog->show();
         },
         [&] { delete w.findChild<QDialog*>("offen"); }},
        {"a record deleted", [&] { w.Liste->satzEntfernen(0); }, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QStringList vorher = w.ListeTermine();
        f.vorher();
        const QStringList eigene = w.ListeTermine();
        termineSchreiben({a, b, neu, satz("08.01.2027", f.name)});
        w.anderswoGespeichertZeigen();
        EXPECT_EQ(w.ListeTermine(), eigene);
        if (f.nachher)
            f.nachher();
    }
}

// Both stations changed one record: both versions stay, and one box says which.
TEST_F(MainTermineTest, ARecordChangedAtBothStationsIsToldWithBothVersions)
{
    const QString a = satz("05.01.2027", "Zahnarzt"), dort = satz("05.01.2027", "Zahnarzt 9 Uhr");
    termineSchreiben({a});
    auto& w = starten();
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, " 10 Uhr");
    termineSchreiben({dort});
    dialoge->leeren();
    EXPECT_TRUE(w.PulSpeichern_Click());
    const QString hier = satz("05.01.2027", "Zahnarzt 10 Uhr");
    EXPECT_EQ(leseBytes(datei()), dateiBytes({hier, dort}));
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].text,
              "Diese Termine wurden in diesem Fenster und zugleich an einer anderen Station geändert. Keine der "
              "Änderungen ist verloren:\r\n\r\n»05.01.2027 Di: Zahnarzt«: beide Fassungen sind gespeichert, "
              "»05.01.2027 Di: Zahnarzt 10 Uhr« von hier und »05.01.2027 Di: Zahnarzt 9 Uhr« von dort.");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Termine speichern");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation | platform::vbOKOnly);
    EXPECT_EQ(w.panel("Status"), "Gespeichert mit den Terminen einer anderen Station: 1 geändert.");
}

// The window moved a record to a day gone by while the other station deleted it: the
// window's version stays, for the archive, and the box says where it goes.
TEST_F(MainTermineTest, AVersionThatExpiredIsToldAsGoingToTheArchive)
{
    const QString bleibt = satz("06.01.2027", "Bleibt");
    termineSchreiben({satz("05.01.2027", "Zahnarzt"), bleibt});
    auto& w = starten();
    w.STDatum->setFocus();
    w.STDatum->selectAll();
    QTest::keyClicks(w.STDatum, "10.12.2026");
    termineSchreiben({bleibt});
    dialoge->leeren();
    EXPECT_TRUE(w.PulSpeichern_Click());
    EXPECT_EQ(leseBytes(datei()), dateiBytes({bleibt}));
    EXPECT_EQ(leseDatei(dataDir() + "/Dorvex.Old"), QStringList{"10.12.2026 Zahnarzt"});
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].text,
              "Diese Termine wurden in diesem Fenster und zugleich an einer anderen Station geändert. Keine der "
              "Änderungen ist verloren:\r\n\r\n»05.01.2027 Di: Zahnarzt«: dort gelöscht, hier geändert; Ihre "
              "Fassung ist abgelaufen und geht ins Archiv: »10.12.2026 Do: Zahnarzt«.");
}

// A load that could not read the file (here a link of another user, which the programs
// do not follow): the save writes nothing through it nor in its place, and says so in one
// box, which names the link and does not call it a file that is no appointment file; the
// window keeps its records.
TEST_F(MainTermineTest, ASaveAfterALoadThatCouldNotReadTheFileSaysWhyItWritesNothing)
{
    const QString anderswo = root() + "/anderswo/Dorvex.DzD";
    QDir().mkpath(root() + "/anderswo");
    schreibeDatei(anderswo, {kKopf, satz("05.01.2027", "dort")});
    QFile::remove(datei());
    ASSERT_TRUE(QFile::link(anderswo, datei()));
    ASSERT_EQ(::lchown(QFile::encodeName(datei()).constData(), 47990, 47990), 0);
    auto& w = starten();
    ASSERT_GE(gezeigtMit("der das Programm nicht folgt"), 1);
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, "!");
    dialoge->leeren();
    EXPECT_FALSE(w.PulSpeichern_Click());
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
    const QString text = dialoge->gezeigt[0].text;
    EXPECT_TRUE(text.startsWith("Die Termine wurden nicht gespeichert: »" + datei()
                                + "« ist eine Verknüpfung von »47990« auf »" + anderswo
                                + "«, der das Programm nicht folgt"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("als Termindatei")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n\r\nTip: Entfernen Sie die Verknüpfung nicht, denn dort, wohin sie führt, liegen "
                              "die Daten; lassen Sie sie richten, wie oben beschrieben.\r\n\r\nIhre Änderungen "
                              "bleiben in diesem Fenster."))
        << text.toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
    EXPECT_TRUE(QFileInfo(datei()).isSymLink());
    EXPECT_EQ(leseDatei(anderswo), (QStringList{kKopf, satz("05.01.2027", "dort")}));
    EXPECT_EQ(w.STMeldung->toPlainText(), "Silvester!");
    EXPECT_FALSE(QFileInfo::exists(archiv()));
}

// The archive refuses the expired one-time appointment: another user put a folder at its
// name, which no write may replace, or another station holds it (as a file this user may
// not read or write refuses him, which only another user can show). It stays in the list,
// nothing is lost, and the start goes on; the user is told once a day why, not at every
// start, and not as a fault of the program.
TEST_F(MainTermineTest, AnArchiveThatRefusesKeepsTheExpiredRecordsAndIsToldOnce)
{
    const QString archiv = dataDir() + "/Dorvex.Old";
    struct Fall {
        const char* name;
        bool gepflanzt;  // else held by another station
        QString grund;
    } const faelle[] = {
        {"gepflanzter Ordner", true, "»" + archiv + "« ist ein Ordner von »47990«"},
        {"anderswo gehalten", false, "»" + dataDir() + "/.Dorvex.Old.lock«"},
    };
    const QString abgelaufen = satz("01.12.2026", "abgelaufen"), kommt = satz("05.01.2027", "kommt");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(archiv).removeRecursively();
        QFile::remove(archiv);
        QFile::remove(dataDir() + "/.Dorvex.Old.lock");
        library::IniSchreiben("", "Fragen", "Archiv" + platform::appName(), "01.01.1970");
        platform::Deskriptor gehalten;
        if (f.gepflanzt) {
            QDir().mkpath(archiv + "/drin");
            ASSERT_EQ(::chown(QFile::encodeName(archiv).constData(), 47990, 47990), 0);
        } else {
            schreibeDatei(archiv, {"alt"});
            { const platform::DateiSperre machen(archiv); }
            gehalten.setzen(::open(QFile::encodeName(dataDir() + "/.Dorvex.Old.lock").constData(), O_RDONLY));
            ASSERT_EQ(::flock(gehalten.fd(), LOCK_EX), 0);
            platform::DateiSperre::setWartezeit(0);
        }
        termineSchreiben({abgelaufen, kommt});
        for (const int mal : {1, 2}) {
            SCOPED_TRACE(mal);
            dialoge->leeren();
            auto& w = starten();
            EXPECT_EQ(w.Liste->ListeTermine(), (QStringList{abgelaufen, kommt}));
            if (mal == 1) {
                ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join("|").toStdString();
                EXPECT_EQ(dialoge->gezeigt[0].art, platform::DialogAnfrage::Hinweis);
                EXPECT_EQ(dialoge->gezeigt[0].titel, "Archiv nicht geschrieben");
                EXPECT_TRUE(dialoge->gezeigt[0].text.contains(f.grund)) << dialoge->gezeigt[0].text.toStdString();
            } else {
                EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join("|").toStdString();
            }
            schliessen();
        }
        platform::DateiSperre::setWartezeit(-1);
        if (f.gepflanzt) {
            EXPECT_EQ(QDir(archiv).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"drin"});
        } else {
            EXPECT_EQ(leseDatei(archiv), QStringList{"alt"});
        }
    }
}

// In a folder that everybody may write, the archive's notice says what blocks the archive
// and who may remove it; that anybody may write the folder, and how to make it a group
// folder, the folder's own notice has said just before.
TEST_F(MainTermineTest, InAFolderForEverybodyTheArchivesNoticeLeavesTheWayOutToTheFoldersNotice)
{
    const QString archiv = dataDir() + "/Dorvex.Old";
    QDir().mkpath(archiv + "/drin");
    ASSERT_EQ(::chown(QFile::encodeName(archiv).constData(), 47990, 47990), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir()).constData(), 01777), 0);
    termineSchreiben({satz("01.12.2026", "abgelaufen"), satz("05.01.2027", "kommt")});
    starten();
    QStringList titel;
    for (const platform::DialogAnfrage& a : dialoge->gezeigt)
        titel << a.titel;
    ASSERT_EQ(titel, (QStringList{"Daten-Ordner für jeden beschreibbar", "Archiv nicht geschrieben"}));
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("»chmod 2770 " + dataDir() + "«"));
    const QString archivHinweis = dialoge->gezeigt[1].text;
    EXPECT_TRUE(archivHinweis.contains("»" + archiv + "« ist ein Ordner von »47990«")) << archivHinweis.toStdString();
    EXPECT_TRUE(archivHinweis.endsWith("Entfernen kann den Eintrag nur »47990« oder der Besitzer des Ordners, »root«."))
        << archivHinweis.toStdString();
}

// Closing saves, but a window without changes of the user's own leaves what another
// station saved since the load alone; one with changes merges them into it. Neither asks.
// The roll-forward at the load is no change of the user's.
TEST_F(MainTermineTest, ClosingMergesIntoAnotherStationsVersionOnlyWithOwnChanges)
{
    const QString a = satz("05.01.2027", "a"), b = satz("06.01.2027", "b"),
                  fremd = satz("07.01.2027", "von der anderen Station"),
                  woechentlich = satz("01.12.2026", "jede Woche", "-", "-", "1W");
    setze("BestaetigeLoeschen", "0");
    struct Fall {
        const char* name;
        std::function<void(kalvomir::Main&)> aendern;
        bool fragt;
    } const faelle[] = {
        {"nothing changed", [](kalvomir::Main&) {}, false},
        {"a record edited",
         [](kalvomir::Main& w) {
             w.STMeldung->setFocus();
             w.STMeldung->moveCursor(QTextCursor::End);
             QTest::keyClicks(w.STMeldung, "x");
         },
         true},
        {"a record deleted", [](kalvomir::Main& w) { w.PulAusschneiden_Click(); }, true},
        {"a record copied", [](kalvomir::Main& w) { w.PulKopieren_Click(); }, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        termineSchreiben({a, b, woechentlich});
        auto& w = starten();
        ASSERT_FALSE(w.Liste->EigeneAenderungen());
        f.aendern(w);
        EXPECT_EQ(w.Liste->EigeneAenderungen(), f.fragt);
        termineSchreiben({a, b, woechentlich, fremd});
        const QByteArray anderer = leseBytes(datei());
        const QStringList eigene = w.ListeTermine();
        setze("SchriftName", "");
        dialoge->leeren();
        EXPECT_PROGRAMM_ENDE(w.Form_QueryUnload());
        EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
        // The settings are saved at closing as ever.
        EXPECT_NE(ini("SchriftName"), "");
        if (f.fragt) {
            // The other station's record and the window's own ones, each once.
            const QStringList gespeichert = leseDatei(datei());
            EXPECT_EQ(gespeichert.count(fremd), 1);
            for (const QString& s : eigene)
                EXPECT_EQ(gespeichert.count(s), eigene.count(s)) << s.toStdString();
            EXPECT_EQ(gespeichert.size(), 1 + eigene.size() + 1);
        } else {
            EXPECT_EQ(leseBytes(datei()), anderer);
        }
        schliessen();
    }
}

// The output uses up the day's messages: it starts only once the save has succeeded.
TEST_F(MainTermineTest, TheOutputStartsOnlyAfterASuccessfulSave)
{
    const QString a = satz("05.01.2027", "a");
    struct Fall {
        const char* name;
        bool fremdGespeichert;  // another station saved since the load
        int schreibFehler;
        int antwort;            // to the question or the error report
        bool startet;
    } const faelle[] = {
        {"saved", false, 0, 0, true},
        {"another station saved since", true, 0, 0, true},
        {"the save failed", false, 61, platform::vbNo, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        termineSchreiben({a});
        auto& w = starten();
        w.STMeldung->setFocus();
        w.STMeldung->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.STMeldung, "b");
        if (f.fremdGespeichert)
            termineSchreiben({a, satz("06.01.2027", "fremd")});
        const int fehler = f.schreibFehler;
        platform::setSchreibFehler([fehler](const QString& p) { return p.endsWith("Dorvex.DzD") ? fehler : 0; });
        dialoge->leeren();
        if (f.antwort)
            dialoge->knopf(f.antwort);
        starts.clear();
        w.PulGoDorvex_Click();
        platform::setSchreibFehler({});
        EXPECT_EQ(starts.size(), f.startet ? 1 : 0);
        QStringList gespeichert{satz("05.01.2027", "ab")};
        if (f.fremdGespeichert)
            gespeichert.append(satz("06.01.2027", "fremd"));
        EXPECT_EQ(leseBytes(datei()) == dateiBytes(gespeichert), f.startet);
        schliessen();
    }
}

// The window is open with a typed record when the file's owner puts the file away (a
// year's file, straight in the group folder or behind his link). Ctrl+S asks first, and
// the question says what happened, what "Ja" writes and what "Nein" keeps. "Nein" writes
// nothing; "Ja" writes the window's records in the file's place, which in the group
// folder takes the folder's group.
TEST_F(MainTermineTest, AFileMovedAsideSinceTheLoadIsAskedAboutAtCtrlS)
{
    const QString a = satz("05.01.2027", "a"), anderer = satz("06.01.2027", "anderer");
    const QString ziel = dataDir() + "/2026/Dorvex.DzD";
    const QString beiseite = dataDir() + "/2026/Dorvex.alt";
    const gid_t gruppe = 47990;
    const QString verschwunden =
        " gibt es seit dem Laden nicht mehr: sie wurde verschoben, umbenannt oder gelöscht.\r\n\r\nMit »Ja« wird an "
        "ihrer Stelle eine neue Termindatei mit den Terminen dieses Fensters geschrieben. Die bisherige Datei bleibt, "
        "wo sie jetzt liegt, unverändert; was dort hinzukommt, fehlt in der neuen Datei.\r\n\r\nMit »Nein« wird "
        "nichts gespeichert und an ihrer Stelle keine Datei angelegt; Ihre Änderungen bleiben in diesem "
        "Fenster.\r\n\r\nSoll eine neue Termindatei geschrieben werden?";
    struct Fall {
        const char* name;
        bool verknuepft;
    } const faelle[] = {
        {"moved aside", false},
        {"moved aside behind the link", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir() + "/2026");
        const bool alsRoot = ::geteuid() == 0;
        if (alsRoot) {
            for (const QString& ordner : {dataDir(), dataDir() + "/2026"}) {
                ASSERT_EQ(::chown(QFile::encodeName(ordner).constData(), 0, gruppe), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(ordner).constData(), 02770), 0);
            }
        }
        if (f.verknuepft) {
            schreibeDatei(ziel, {kKopf, a});
            ASSERT_TRUE(QFile::link(ziel, datei()));
        } else {
            termineSchreiben({a});
        }
        const QString echt = f.verknuepft ? ziel : datei();
        const QByteArray geladen = leseBytes(echt);
        auto& w = starten();
        w.STMeldung->setFocus();
        w.STMeldung->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.STMeldung, "b");
        ASSERT_TRUE(QFile::rename(echt, beiseite));

        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        const QString name = "Die Termindatei »" + datei() + "«"
                             + (f.verknuepft ? " (eine Verknüpfung auf »" + ziel + "«)" : QString());
        EXPECT_EQ(dialoge->gezeigt[0].text, name + verschwunden);
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Termine speichern");
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2);
        EXPECT_FALSE(QFileInfo::exists(echt));
        EXPECT_EQ(leseBytes(beiseite), geladen);
        EXPECT_TRUE(w.Liste->AenderungOffen());

        dialoge->knopf(platform::vbYes);
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(dialoge->gezeigt.size(), 2) << dialoge->meldungen().join('|').toStdString();
        EXPECT_EQ(leseBytes(echt), dateiBytes({satz("05.01.2027", "ab")}));
        EXPECT_EQ(QFileInfo(datei()).isSymLink(), f.verknuepft);
        if (alsRoot) {
            EXPECT_EQ(QFileInfo(echt).groupId(), gruppe);
        }
        EXPECT_EQ(leseBytes(beiseite), geladen);
        EXPECT_EQ(w.panel("Unsaved"), "");
        // The new file is the window's own: closing asks nothing.
        EXPECT_PROGRAMM_ENDE(w.PulBeendenUndSpeichern_Click());
        EXPECT_EQ(dialoge->gezeigt.size(), 2);
        schliessen();
    }
}

// A run that came up "nur Leserechte" writes nothing, and each save says why: Ctrl+S, the
// menu's save, the save button, and "Terminausgabe starten", which then starts the output
// on the file as it is. The reason is the one that made the run read-only.
TEST_F(MainTermineTest, AReadOnlyRunSaysWhyASaveWritesNothing)
{
    const QString a = satz("05.01.2027", "a");
    std::optional<KleinerDatentraeger> platte;
    struct Fall {
        const char* name;
        QStringList argumente;
        std::function<bool()> anlegen;  // false: the case cannot be made here
        QString grund;                  // with DATEN for the data folder
    } const faelle[] = {
        {"the switch", {"readonly"}, [] { return true; },
         "Das Programm wurde mit »readonly« schreibgeschützt gestartet."},
        {"the marker file", {}, [this] {
             schreibeDatei(curDir() + "/READONLY.TXT", {});
             return true;
         },
         "Die Datei »" + curDir() + "/READONLY.TXT« schaltet das Speichern ab."},
        {"another user's reservation", {}, [this] {
             platform::profilSchreiben(appDir() + "/Lormask.ini", "UserJetzt_", "User", "Anna");
             platform::profilSchreiben(appDir() + "/Lormask.ini", "UserJetzt_", "Seit", "14.12.2026 09:00:00");
             dialoge->knopf(platform::vbOK);
             return true;
         },
         "Dorvex wird von Anna genutzt; das Programm wurde deshalb schreibgeschützt geöffnet."},
        {"a file of another program", {}, [this] {
             schreibeDatei(datei(), {"Einkaufsliste", "Milch", "Brot"});
             return true;
         },
         "Die Datei »DATEN/Dorvex.DzD« ist keine Termindatei oder sie ist beschädigt: die meisten ihrer Zeilen sind "
         "keine Termine. Sie wird weder umgewandelt noch überschrieben."},
        {"a data folder on a disk that is only read", {}, [&] {
             platte.emplace(dataDir());
             if (!platte->eingehaengt()) {
                 // Only a machine that cannot mount at all passes the case over.
                 EXPECT_TRUE(platte->unmoeglich()) << "Nicht eingehängt: " << platte->grund();
                 return false;
             }
             termineSchreiben({a});
             const bool geschuetzt = platte->schreibschuetzen();
             EXPECT_TRUE(geschuetzt) << "Der Datenträger lässt sich nicht schreibschützen.";
             return geschuetzt;
         },
         "Der Daten-Ordner »DATEN« liegt auf einem Datenträger, der nur gelesen werden kann."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(curDir() + "/READONLY.TXT");
        QFile::remove(appDir() + "/Lormask.ini");
        termineSchreiben({a});
        dialoge->leeren();
        if (!f.anlegen()) {
            platte.reset();
            std::cout << "übergangen: " << f.name << "\n";
            continue;
        }
        const QByteArray vorher = leseBytes(datei());
        auto& w = starten(f.argumente);
        ASSERT_TRUE(w.windowTitle().endsWith(" - nur Leserechte")) << w.windowTitle().toStdString();
        const QString text = "Die Termine werden nicht gespeichert: Kalvomir arbeitet nur mit Leserechten.\r\n\r\n"
                             + QString(f.grund).replace("DATEN", dataDir()) + "\r\n\r\nDie Termindatei »" + datei()
                             + "« bleibt, wie sie ist.";
        const std::function<void()> befehle[] = {
            [&] { QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier); },
            [&] { w.PulSpeichern->trigger(); },
            [&] { w.befSymbol[2]->click(); },
            [&] { w.PulGoDorvex_Click(); },
        };
        starts.clear();
        for (const auto& befehl : befehle) {
            dialoge->leeren();
            befehl();
            ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
            EXPECT_EQ(dialoge->gezeigt[0].text, text);
            EXPECT_EQ(dialoge->gezeigt[0].titel, "Termine speichern");
            EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
        }
        EXPECT_EQ(starts.size(), 1);
        EXPECT_EQ(leseBytes(datei()), vorher);
        EXPECT_FALSE(QFileInfo::exists(dataDir() + "/Dorvex.BAK"));
        EXPECT_PROGRAMM_ENDE(w.Form_QueryUnload());
        schliessen();
        platte.reset();
    }
}

// A window left alone while colleagues save: its look at the file loads their version
// without a word. The records without a date were told at the start; a colleague's save
// of an unrelated record raises no box of the load in the idle window.
TEST_F(MainTermineTest, AnotherStationsSaveRaisesNoBoxInTheIdleWindow)
{
    const QString ohneDatum = "20261331-   -   -         -   Alle   kein Datum";
    const QString a = satz("05.01.2027", "a");
    termineSchreiben({a, ohneDatum});
    auto& w = starten();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    dialoge->leeren();

    termineSchreiben({a, ohneDatum, satz("06.01.2027", "von der Kollegin")});
    w.anderswoGespeichertZeigen();
    EXPECT_EQ(w.ListeTermine().size(), 3);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
}

// The record the user selected was changed by a colleague: after the window's reload the
// selection is not moved to another record, which a Delete or an edit would then hit.
TEST_F(MainTermineTest, TheReloadLeavesNoOtherRecordSelected)
{
    const QString a = satz("05.01.2027", "a"), b = satz("06.01.2027", "b"), c = satz("07.01.2027", "c");
    termineSchreiben({a, b, c});
    auto& w = starten();
    w.Liste->anzeigeAuswahlSetzen(1);
    ASSERT_EQ(w.STMeldung->toPlainText(), "b");

    termineSchreiben({a, satz("06.01.2027", "b, 10 Uhr"), c});
    w.anderswoGespeichertZeigen();
    ASSERT_EQ(w.ListeTermine().size(), 3);
    EXPECT_NE(w.STMeldung->toPlainText(), "a");
    EXPECT_NE(w.AktuellerIndex(), 0);
}

// Another user put a file that is no appointment file in place of the one loaded: the
// save's refusal says, beside what was not done and why, whose file it is and who can
// put it right, as the other refusals of a planted entry do.
TEST_F(MainTermineTest, TheRefusalOfAForeignFilePutInPlaceNamesWhoseItIs)
{
    termineSchreiben({satz("05.01.2027", "a")});
    auto& w = starten();
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, "!");
    schreibeDatei(datei(), {"Einkaufsliste", "Milch", "Brot"});
    ASSERT_EQ(::chown(QFile::encodeName(datei()).constData(), 47990, 47990), 0);
    dialoge->leeren();
    EXPECT_FALSE(w.PulSpeichern_Click());
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
    const QString text = dialoge->gezeigt[0].text;
    EXPECT_TRUE(text.contains("»47990«")) << text.toStdString();
    EXPECT_EQ(leseDatei(datei()), (QStringList{"Einkaufsliste", "Milch", "Brot"}));
}

// Three records of one date and columns; a colleague edits the one the idle window shows.
// After its look the window shows that record's new version, and a Delete takes that one.
// Where the colleague deleted it, or where two new records could each be its new version,
// the window shows none and says so: never another record.
TEST_F(MainTermineTest, TheReloadShowsTheRecordShownInItsNewVersionOrNone)
{
    const QString arzt = satz("05.01.2027", "Arzt"), bank = satz("05.01.2027", "Bank"),
                  messe = satz("05.01.2027", "Messe"), zahnarzt = satz("05.01.2027", "Zahnarzt 10 Uhr"),
                  nachsorge = satz("05.01.2027", "Nachsorge");
    struct Fall {
        const char* name;
        QStringList dort;
        QString gezeigt;  // "" for none
    } const faelle[] = {
        {"edited there", {zahnarzt, bank, messe}, "Zahnarzt 10 Uhr"},
        {"deleted there", {bank, messe}, ""},
        {"edited and another added there", {zahnarzt, nachsorge, bank, messe}, ""},
        {"unchanged, another added", {arzt, bank, messe, nachsorge}, "Arzt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        termineSchreiben({arzt, bank, messe});
        auto& w = starten();
        const qsizetype i = w.ListeTermine().indexOf(arzt);
        ASSERT_GE(i, 0);
        w.Liste->anzeigeAuswahlSetzen(int(i));
        ASSERT_EQ(w.STMeldung->toPlainText(), "Arzt");

        termineSchreiben(f.dort);
        w.anderswoGespeichertZeigen();
        ASSERT_EQ(w.ListeTermine().size(), f.dort.size());
        EXPECT_EQ(w.STMeldung->toPlainText(), f.gezeigt);
        if (f.gezeigt.isEmpty()) {
            EXPECT_EQ(w.AktuellerIndex(), -1);
            EXPECT_TRUE(w.ListeAnzeige->selectionModel()->selectedIndexes().isEmpty());
            EXPECT_TRUE(w.panel("Status").contains("Der angezeigte Termin wurde an einer anderen Station geändert "
                                                   "oder gelöscht."))
                << w.panel("Status").toStdString();
            // Nothing counts from the day of a record no longer shown.
            w.Zeit_Timer();
            EXPECT_EQ(w.BezIn->text(), "");
            EXPECT_EQ(w.SBVon->text(), "");
            EXPECT_EQ(w.Bezeichnung[1]->text(), "melden ab");
        } else {
            ASSERT_GE(w.AktuellerIndex(), 0);
            EXPECT_EQ(store::SatzMeldung(w.ListeTermine()[w.AktuellerIndex()]).trimmed(), f.gezeigt);
        }

        // Ctrl+Y takes the record shown, and none where none is.
        dialoge->leeren();
        dialoge->knopf(platform::vbYes);
        const QStringList vorher = w.ListeTermine();
        w.ListeAnzeige->setFocus();
        QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
        QStringList erwartet = vorher;
        if (!f.gezeigt.isEmpty())
            erwartet.removeOne(f.gezeigt == "Arzt" ? arzt : zahnarzt);
        EXPECT_EQ(w.ListeTermine(), erwartet);
        schliessen();
    }

    // Left open overnight: the one-time record shown expired, and a colleague's load archived it.
    platform::setUhrFest(QDateTime(QDate(2027, 1, 5), QTime(23, 59)));
    termineSchreiben({arzt, satz("06.01.2027", "Bank")});
    auto& w = starten();
    w.Liste->anzeigeAuswahlSetzen(int(w.ListeTermine().indexOf(arzt)));
    ASSERT_EQ(w.STMeldung->toPlainText(), "Arzt");
    platform::setUhrFest(QDateTime(QDate(2027, 1, 6), QTime(8, 0)));
    termineSchreiben({satz("06.01.2027", "Bank")});
    w.anderswoGespeichertZeigen();
    EXPECT_EQ(w.AktuellerIndex(), -1);
    EXPECT_TRUE(w.panel("Status").contains("Der angezeigte Termin ist abgelaufen; eine andere Station hat ihn ins "
                                           "Archiv übernommen."))
        << w.panel("Status").toStdString();
    schliessen();
    platform::setUhr({});
}
