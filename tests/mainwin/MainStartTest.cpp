/*
 * Drives the main window's start and end: starten() loads the file that termineSchreiben wrote,
 * and each test checks the window, the list, the settings read through ini() and the bytes on
 * disk. At the start repeating records are rolled forward, expired one-time records go to the
 * archive, a missing or foreign file gives the sample record, and the "readonly" switch or a
 * foreign file makes the run read-only. EXPECT_PROGRAMM_ENDE wraps the ending calls; afterwards
 * the file must be either unchanged or saved, and the settings either written or absent.
 */
#include "tests/mainwin/MainFixture.h"

#include "library/forms/Tips.h"
#include "platform/DateiSchreiben.h"
#include "platform/gui/Gui.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

using namespace kalvomir;

class MainStartTest : public MainFixture {};

TEST_F(MainStartTest, StartUpLoadsRollsAndShowsTheFirstRecord)
{
    // A weekly record dated 07.12.2026; with the day shown as Monday 14.12.2026 it is rolled one
    // week on, to 14.12.2026.
    const QString woche = satz("07.12.2026", "18:00 Chor", "-", "-", "1W");
    const QString zahnarzt = satz("17.12.2026", "Zahnarzt", "3T");
    // A one-time record already in the past: it goes to the archive, so three written records
    // leave two rows.
    const QString vorbei = satz("01.12.2026", "Vorbei");
    termineSchreiben({zahnarzt, woche, vorbei});
    auto& w = starten();

    EXPECT_EQ(w.windowTitle(), "Kalvomir - Termineingabe");
    EXPECT_EQ(w.ListeAnzeige->model()->rowCount(), 2);
    // Sorted by date, so the rolled 14.12 record comes before the 17.12 one.
    EXPECT_EQ(w.ListeTermine(), (QStringList{satz("14.12.2026", "18:00 Chor", "-", "-", "1W"), zahnarzt}));
    EXPECT_EQ(zeile(0), "14.12.2026 Mo: 18:00 Chor");
    EXPECT_EQ(zeile(1), "17.12.2026 Do: Zahnarzt");
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.12.2026 Vorbei"});
    EXPECT_EQ(w.AktuellerIndex(), 0);
    EXPECT_EQ(w.ListeAnzeige->currentIndex().row(), 0);
    EXPECT_FALSE(w.Liste->AenderungOffen());
    EXPECT_EQ(w.UndoSatz, w.ListeTermine()[0]);
    EXPECT_EQ(w.UndoZeile, zeile(0));
    EXPECT_EQ(w.HilfeDatei, appDir() + "/Dorvex.hlp");

    EXPECT_EQ(w.STDatum->text(), "14.12.2026");
    EXPECT_EQ(w.SKZyklus->currentText(), "1W");
    EXPECT_EQ(w.SKAdresse->currentText(), "Alle");
    EXPECT_EQ(w.STMeldung->toPlainText(), "18:00 Chor");
    EXPECT_EQ(w.Bezeichnung[0]->text(), "Am Montag");
    EXPECT_EQ(w.SBVon->text(), "14.12.2026");
    EXPECT_EQ(w.Bezeichnung[1]->text(), "melden ab Mo");
    // The record's date is today's, so the label says "heute" along with the week number, 51.
    EXPECT_EQ(w.BezIn->text(), "heute\n51. Woche");

    EXPECT_EQ(w.panel("Status"), "Bereit");
    EXPECT_EQ(w.panel("Position"), " Termin 1 von 2 ");
    EXPECT_EQ(w.panel("Unsaved"), "");
    EXPECT_EQ(w.panel("Datum"), " Montag, 14. Dezember 2026, 51. Woche ");
    EXPECT_EQ(w.panel("Zeit"), " 09:30 ");
    EXPECT_EQ(w.StatusBar->findChild<QLabel*>("Unsaved")->toolTip(), "* für nicht gespeichert");
    EXPECT_EQ(w.Zeit->interval(), 5000);
    EXPECT_TRUE(w.Zeit->isActive());
    // ini() returns a text beginning with "<" for a missing key, so this checks that the start
    // wrote the key.
    EXPECT_FALSE(ini("Stat_StartLast").startsWith("<"));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
    // Nothing was saved by the start.
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, zahnarzt, woche, vorbei}));
}

TEST_F(MainStartTest, ChoiceListsAreReadAndWrittenBack)
{
    termineSchreiben({satz("17.12.2026", "a")});
    // An empty DefZyklen gives an empty cycle box and is written back empty, not replaced by a
    // default.
    setze("DefZyklen", "");
    // 120 entries (within the 249 characters that a value may hold).
    setze("DefVonBis", QStringList(119, "x").join('|') + "|Z");
    auto& w = starten();

    // An unset DefFilter is written back as VorgabeDefFilter, which gives 25 filter entries.
    EXPECT_EQ(ini("DefFilter"), VorgabeDefFilter);
    EXPECT_EQ(w.SKFilter->count(), 25);
    EXPECT_EQ(w.SKFilter->itemText(6), "Sa,So");
    EXPECT_EQ(w.SKFilter->itemText(7), "!Sa;!So");
    EXPECT_EQ(w.SKZyklus->count(), 0);
    EXPECT_EQ(ini("DefZyklen"), "");
    for (QComboBox* k : {w.SKVon, w.SKBis}) {
        // Of the 120 entries only 99 land in each box; the last one, "Z", is kept at index 98,
        // after 98 "x" entries.
        EXPECT_EQ(k->count(), 99);
        EXPECT_EQ(k->itemText(97), "x");
        EXPECT_EQ(k->itemText(98), "Z");
    }
    // An unset DefAdress is written as "Alle|Zentrale", giving two recipients.
    EXPECT_EQ(ini("DefAdress"), "Alle|Zentrale");
    EXPECT_EQ(w.SKAdresse->count(), 2);

    // The recipients stay in alphabetical order, whoever adds one.
    w.SKAdresse->addItem("berta");
    w.SKAdresse->addItem("Ärztin");
    w.SKAdresse->addItem("Anton");
    QStringList eintraege;
    for (int i = 0; i < w.SKAdresse->count(); ++i)
        eintraege.append(w.SKAdresse->itemText(i));
    // Case and umlaut are ignored in the order: "Anton" and "Ärztin" sort next to "Alle", and
    // lower-case "berta" sorts before "Zentrale".
    EXPECT_EQ(eintraege, (QStringList{"Alle", "Anton", "Ärztin", "berta", "Zentrale"}));
    EXPECT_EQ(w.SKAdresse->currentText(), "Alle");
}

TEST_F(MainStartTest, MissingFileStartsWithTheSampleRecord)
{
    // Only a file of another name lies in the data folder; the appointment file itself is absent,
    // and no dialog is expected.
    schreibeDatei(dataDir() + "/Dorvex.Txt", {"Notiz"});
    auto& w = starten();
    EXPECT_EQ(w.ListeTermine(), QStringList{store::BeispielSatz});
    EXPECT_EQ(zeile(0), "31.12.1999 Silvester");
    EXPECT_EQ(w.STMeldung->toPlainText(), "Silvester");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
}

TEST_F(MainStartTest, ReadOnlyStartRestrictsTheWindowAndEndsWithoutWriting)
{
    const QString a = satz("17.12.2026", "a");
    termineSchreiben({a});
    const QByteArray vorher = leseBytes(datei());
    // The upper-case switch gives the same read-only title as "readonly" does elsewhere.
    auto& w = starten({"READONLY"});

    EXPECT_EQ(w.windowTitle(), "Kalvomir - Termineingabe - nur Leserechte");
    EXPECT_FALSE(w.PulTermin->menuAction()->isVisible());
    EXPECT_FALSE(w.PulEingeben->isEnabled());
    // The save stays, to say why it writes nothing.
    EXPECT_TRUE(w.PulSpeichern->isEnabled());
    EXPECT_FALSE(w.PulBeendenUndSpeichern->isEnabled());
    EXPECT_TRUE(w.PulBeenden->isEnabled());
    EXPECT_TRUE(w.STMeldung->isReadOnly());

    // The fields other than the message cannot keep the focus.
    w.SKVon->setFocus();
    // warten() polls until the focus has moved on to the list.
    EXPECT_TRUE(warten([&] { return w.ListeAnzeige->hasFocus(); }));
    w.STMeldung->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.STMeldung->hasFocus());
    QTest::keyClicks(w.STMeldung, "xyz");
    // The typed keys are refused, so the message keeps its loaded text "a".
    EXPECT_EQ(w.STMeldung->toPlainText(), "a");
    // The keys of the hidden menu are gone with it.
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.ListeTermine(), QStringList{a});
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    EXPECT_PROGRAMM_ENDE(w.Form_QueryUnload());
    EXPECT_EQ(leseBytes(datei()), vorher);
    // A read-only end writes neither the font, the window size nor OLneu.
    EXPECT_EQ(ini("SchriftName"), "<fehlt>");
    EXPECT_EQ(ini("KalvomirForm_Höhe"), "<fehlt>");
    EXPECT_EQ(ini("OLneu"), "<fehlt>");
}

TEST_F(MainStartTest, ForeignFileMakesTheRunReadOnlyAndStaysAsItIs)
{
    // CRLF lines of which none is a record: the start has to treat the file as foreign.
    const QByteArray fremd("Einkaufsliste\r\nMilch\r\nBrot\r\n");
    QFile f(datei());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fremd);
    f.close();
    auto& w = starten();
    EXPECT_EQ(w.windowTitle(), "Kalvomir - Termineingabe - nur Leserechte");
    EXPECT_EQ(w.ListeTermine(), QStringList{store::BeispielSatz});
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("ist keine Termindatei"));
    EXPECT_PROGRAMM_ENDE(w.Form_QueryUnload());
    // Ending the read-only run leaves the foreign bytes exactly as they were.
    EXPECT_EQ(leseBytes(datei()), fremd);
}

TEST_F(MainStartTest, TipOfTheDayOnceAtTheFirstPaint)
{
    kopiereDatenDatei("Tips.Bot");
    termineSchreiben({satz("17.12.2026", "a")});
    setze("AutoTip", "1");
    int tipps = 0;
    // The handler counts each tip dialog and cancels it, so the test never blocks on it.
    imNaechstenDialog<library::Tips>([&](library::Tips* t) {
        ++tipps;
        t->befAbbrechen->click();
    });
    auto& w = starten({}, false);
    EXPECT_TRUE(warten([&] { return tipps == 1; }));
    EXPECT_TRUE(w.ErsterPaint);
    // Showing the window again is no first paint.
    w.hide();
    w.show();
    QTest::qWait(50);
    EXPECT_EQ(tipps, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainStartTest, NoTipWithASearchTextOrSwitchedOff)
{
    termineSchreiben({satz("17.12.2026", "Zahnarzt")});
    setze("AutoTip", "1");
    // The trailing blanks are dropped, so "Zahnarzt" becomes the last search text and GeheZuText
    // is emptied.
    auto& w = starten({"/GeheZu:Zahnarzt       "});
    QTest::qWait(50);
    // The first paint took the search text over as the last search text, once.
    EXPECT_EQ(w.GeheZuText, "");
    EXPECT_EQ(w.LetzterSuchtext, "Zahnarzt");
    EXPECT_TRUE(w.ErsterPaint);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Drops the window and releases the single-instance claim so that the second starten() can
    // run.
    fenster.reset();
    library::InstanzFreigeben();

    setze("AutoTip", "0");
    auto& z = starten();
    QTest::qWait(50);
    EXPECT_TRUE(z.ErsterPaint);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainStartTest, ExitWithoutSavingWritesTheSettings)
{
    termineSchreiben({satz("17.12.2026", "a")});
    const QByteArray vorher = leseBytes(datei());
    auto& w = starten();
    w.SKBis->setFocus();
    // Typing into SKBis leaves a change open; PulBeenden must still end without writing the file.
    QTest::keyClicks(w.SKBis, "2w");
    ASSERT_TRUE(w.Liste->AenderungOffen());
    w.showNormal();
    // A fixed size and position, so that the stored twips values below can be compared with
    // inTwips().
    w.resize(700, 520);
    w.move(30, 40);
    QCoreApplication::processEvents();

    EXPECT_PROGRAMM_ENDE(w.PulBeenden_Click());
    EXPECT_EQ(leseBytes(datei()), vorher);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_EQ(ini("SchriftName"), "Courier New");
    EXPECT_EQ(ini("SchriftGröße"), "12");
    EXPECT_EQ(ini("SchriftFett"), "False");
    EXPECT_EQ(ini("SchriftKursiv"), "False");
    // The list starts in the system's colours, which stay system colours.
    EXPECT_EQ(ini("SchriftVordergrundFarbe"), "-2147483640");
    EXPECT_EQ(ini("SchriftHintergrundFarbe"), "-2147483643");
    EXPECT_EQ(ini("KalvomirForm_Weite"), QString::number(platform::gui::inTwips(w.width())));
    EXPECT_EQ(ini("KalvomirForm_Höhe"), QString::number(platform::gui::inTwips(w.height())));
    EXPECT_EQ(ini("KalvomirForm_Links"), QString::number(platform::gui::inTwips(w.x())));
    EXPECT_EQ(ini("KalvomirForm_Oben"), QString::number(platform::gui::inTwips(w.y())));
    // The recipient list is written back with a trailing separator.
    EXPECT_EQ(ini("DefAdress"), "Alle|Zentrale|");
    EXPECT_FALSE(ini("Stat_RunMinutes").startsWith("<"));
}

TEST_F(MainStartTest, ClosingSavesAndEnds)
{
    const QString a = satz("17.12.2026", "a");
    termineSchreiben({a});
    auto& w = starten();
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, "bc");
    EXPECT_PROGRAMM_ENDE(w.Form_QueryUnload());
    // "bc" typed after "a" gives "abc", which the close saves.
    EXPECT_EQ(leseBytes(datei()), dateiBytes({satz("17.12.2026", "abc")}));
    EXPECT_EQ(ini("OLneu"), "1");
    EXPECT_EQ(ini("SchriftName"), "Courier New");
}

TEST_F(MainStartTest, AFailedSaveOnClosingKeepsTheWindowOpen)
{
    const QString a = satz("17.12.2026", "a");
    termineSchreiben({a});
    const QByteArray vorher = leseBytes(datei());
    auto& w = starten();
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, "b");
    // Every write to a path ending in ".DzD" fails with 61, which the save reports as a full disk;
    // other paths are written normally.
    platform::setSchreibFehler([](const QString& p) { return p.endsWith(".DzD") ? 61 : 0; });

    // The failed save refuses the close, so close() returns false and the typed change stays open.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(gezeigtMit("Die Termine wurden nicht gespeichert."), 1);
    EXPECT_EQ(leseBytes(datei()), vorher);
    EXPECT_TRUE(w.Liste->AenderungOffen());
    EXPECT_EQ(w.ListeTermine(), QStringList{satz("17.12.2026", "ab")});
    // Exit-and-save returns without ending while the save fails, and no settings are written yet.
    EXPECT_NO_THROW(w.PulBeendenUndSpeichern_Click());
    EXPECT_EQ(ini("SchriftName"), "<fehlt>");

    // Once the disk takes it again, the exit saves and ends.
    platform::setSchreibFehler({});
    EXPECT_PROGRAMM_ENDE(w.PulBeendenUndSpeichern_Click());
    EXPECT_EQ(leseBytes(datei()), dateiBytes({satz("17.12.2026", "ab")}));
}

TEST_F(MainStartTest, DemoAppointmentsAreInTheStoredFormat)
{
    // DORVEX_SHIPPED_DATA is the folder of the data shipped with the program; its demo file
    // replaces the appointment file.
    QFile::copy(QStringLiteral(DORVEX_SHIPPED_DATA "/demo/Dorvex.DzD"), datei());
    const QByteArray demo = leseBytes(datei());
    ASSERT_FALSE(demo.isEmpty());
    auto& w = starten();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
    EXPECT_GE(w.ListeTermine().size(), 30);
    // The demo records are saved byte for byte as they were read and nothing goes to the archive,
    // so none of them has expired.
    EXPECT_TRUE(w.PulSpeichern_Click());
    EXPECT_EQ(leseBytes(datei()), demo);
    EXPECT_FALSE(QFile::exists(archiv()));
}
