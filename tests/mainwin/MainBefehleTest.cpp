/*
 * Tests the commands of the main window's menus: save, new, append, copy, delete with its question
 * and archive, undo, preview, the captions and keys of the menu entries, program-start messages
 * and exchange files. Each test writes the appointment file and the settings through MainFixture,
 * starts the window, then drives a command by its key, its menu action or its slot. It checks the
 * record list, the display lines, the status panels, the files written and the dialogs recorded in
 * dialoge.
 */
#include "tests/mainwin/MainFixture.h"

#include "library/forms/Monatsblatt.h"
#include "platform/DateiSchreiben.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kalvomir;

class MainBefehleTest : public MainFixture {};

// Typing into the address field marks the list unsaved. Ctrl+S then writes the records sorted by
// date, so the 15.12 record comes before the 20.12 one. The file as it was before goes to
// Dorvex.BAK, OLneu becomes 1, and the unsaved panel and the status are reset.
TEST_F(MainBefehleTest, SaveWritesTheSortedFile)
{
    const QString spaet = satz("20.12.2026", "spät");
    const QString frueh = satz("15.12.2026", "früh");
    termineSchreiben({spaet, frueh});
    auto& w = starten();
    w.SKAdresse->setFocus();
    w.SKAdresse->lineEdit()->selectAll();
    QTest::keyClicks(w.SKAdresse, "petra");
    // The address typed in lower case comes out with a capital letter.
    EXPECT_EQ(w.SKAdresse->currentText(), "Petra");
    ASSERT_EQ(w.panel("Unsaved"), " * ");

    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(leseBytes(datei()), dateiBytes({satz("15.12.2026", "früh", "-", "-", "-", "Petra"), spaet}));
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.BAK"), dateiBytes({spaet, frueh}));
    EXPECT_EQ(ini("OLneu"), "1");
    EXPECT_FALSE(w.Liste->AenderungOffen());
    EXPECT_EQ(w.panel("Unsaved"), "");
    EXPECT_EQ(w.panel("Status"), "Bereit");
}

// A new record takes today's date, the message from NewDefMsg, the address from NewDefAdr with a
// capital letter, and Tagespäter in its field. It is added at the end and becomes current, and the
// undo copy equals it. Focus goes to the date field while the message stays selected for
// overwriting.
TEST_F(MainBefehleTest, NewAppointmentFromTheSettings)
{
    const QString a = satz("20.12.2026", "a");
    termineSchreiben({a});
    setze("Tagespäter", "2T");
    setze("NewDefAdr", "zentrale");
    setze("NewDefMsg", "Neuer Termin");
    auto& w = starten();

    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    const QString neu = satz("14.12.2026", "Neuer Termin", "1T", "2T", "-", "Zentrale");
    EXPECT_EQ(w.ListeTermine(), (QStringList{a, neu}));
    EXPECT_EQ(zeile(1), "14.12.2026 Mo: Neuer Termin");
    EXPECT_EQ(w.AktuellerIndex(), 1);
    EXPECT_EQ(w.ListeAnzeige->currentIndex().row(), 1);
    EXPECT_EQ(w.UndoSatz, neu);
    EXPECT_EQ(w.panel("Position"), " Termin 2 von 2 ");
    EXPECT_EQ(w.panel("Unsaved"), "*");
    EXPECT_TRUE(w.Liste->AenderungOffen());
    EXPECT_TRUE(w.STDatum->hasFocus());
    EXPECT_EQ(w.STMeldung->textCursor().selectedText(), "Neuer Termin");

    // With the preset of the date search: its date and message, the message selected.
    w.NeuVorgabe = "24.12.2000 ?";
    // The preset gives the date and the message and is used up, so NeuVorgabe is empty afterwards
    // and no dialog stays open.
    w.PulEingeben_Click();
    EXPECT_EQ(w.ListeTermine().last(), satz("24.12.2000", "?", "1T", "2T", "-", "Zentrale"));
    EXPECT_TRUE(w.STMeldung->hasFocus());
    EXPECT_EQ(w.STMeldung->textCursor().selectedText(), "?");
    EXPECT_EQ(w.NeuVorgabe, "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Only the exact value "1" opens the month sheet; "0", "true" and "01" open no dialog. The keys
// sent to the sheet choose 21.12.2026, which becomes the new record's date, and focus goes on to
// the message.
TEST_F(MainBefehleTest, NewAppointmentOpensTheMonthSheetOnlyForExactlyOne)
{
    termineSchreiben({satz("20.12.2026", "a")});
    auto& w = starten();
    for (const char* wert : {"0", "true", "01"}) {
        setze("Neu2MonBlatt", wert);
        w.PulEingeben_Click();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << wert;
    }
    setze("Neu2MonBlatt", "1");
    imNaechstenDialog<library::Monatsblatt>([](library::Monatsblatt* b) {
        EXPECT_EQ(b->windowTitle(), "Wählen Sie ein Datum für den Termin");
        QTest::keyClick(b->befOk, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(b->befOk, Qt::Key_Return);
    });
    w.PulEingeben->trigger();
    EXPECT_EQ(w.ListeTermine().last(), satz("21.12.2026", "?", "1T"));
    EXPECT_EQ(w.STDatum->text(), "21.12.2026");
    EXPECT_EQ(w.focusWidget(), w.STMeldung);
}

// The list is loaded with MaxTermine records. One more New still goes through without a message,
// so the list may hold MaxTermine + 1. The New after that is refused with an exclamation message.
// TerminAnfuegen then returns 0 and adds nothing.
TEST_F(MainBefehleTest, NewAndAppendStopAtTheRecordLimit)
{
    QStringList viele;
    for (int i = 0; i < store::MaxTermine; ++i)
        viele.append(satz("20.12.2026", "T" + QString::number(i)));
    termineSchreiben(viele);
    auto& w = starten();
    ASSERT_EQ(w.ListeTermine().size(), store::MaxTermine);
    w.PulEingeben_Click();
    EXPECT_EQ(w.ListeTermine().size(), store::MaxTermine + 1);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    w.PulEingeben_Click();
    EXPECT_EQ(w.ListeTermine().size(), store::MaxTermine + 1);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Die maximale Anzahl der möglichen Termine ist leider erreicht. Versuchen "
                                        "Sie nicht mehr benötigte Termine zu löschen.");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation);
    EXPECT_EQ(w.TerminAnfuegen("01.01.2027", "", "", "", "", "", ""), 0);
    EXPECT_EQ(w.ListeTermine().size(), store::MaxTermine + 1);
}

// TerminAnfuegen takes date, early days, late days, address, filter, cycle and message, while satz
// takes date, message, early, late, cycle, address and filter. A date that is no date becomes
// today, an empty message becomes "?", an empty early field takes Tagefrüher and an empty late
// field becomes "-".
TEST_F(MainBefehleTest, AppendFillsTheGaps)
{
    termineSchreiben({satz("20.12.2026", "a")});
    setze("Tagefrüher", "3T");
    auto& w = starten();
    EXPECT_EQ(w.TerminAnfuegen("keins", "", "", "", "", "", ""), 1);
    EXPECT_EQ(w.ListeTermine().last(), satz("14.12.2026", "?", "3T", "-"));
    // The date is padded to two digits and the address gets a capital letter. The return of 1
    // marks a record added, and it becomes current.
    EXPECT_EQ(w.TerminAnfuegen("1.5.2027", "2W", "1T", "anna", "Mo", "1J", "Feier"), 1);
    EXPECT_EQ(w.ListeTermine().last(), satz("01.05.2027", "Feier", "2W", "1T", "1J", "Anna", "Mo"));
    EXPECT_EQ(w.AktuellerIndex(), 2);
    EXPECT_EQ(w.ListeAnzeige->currentIndex().row(), 2);
    EXPECT_EQ(w.STMeldung->toPlainText(), "Feier");
    EXPECT_TRUE(w.Liste->AenderungOffen());
}

// The question quotes the message with its formula worked out ("Noch 10 Tage") and beeps with 32.
// Answering No keeps all three records and the position.
TEST_F(MainBefehleTest, DeleteAsksAndMovesToTheNextRecord)
{
    const QString a = satz("15.12.2026", "a"), b = satz("16.12.2026", "Noch {diff:24.12.2026}"), c = satz("17.12.2026", "c");
    termineSchreiben({a, b, c});
    auto& w = starten();
    w.Liste->anzeigeAuswahlSetzen(1);

    dialoge->knopf(platform::vbNo);
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text,
              "Sind Sie sicher, dass der Termin\r\n\r\n»Noch 10 Tage«\r\n\r\ngelöscht werden soll?");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Termin löschen?");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbYesNo | platform::vbQuestion);
    EXPECT_TRUE(klaenge->contains("piep:32"));
    EXPECT_EQ(w.ListeTermine(), (QStringList{a, b, c}));
    EXPECT_EQ(w.AktuellerIndex(), 1);

    // After the delete the next record moves into the freed index 1 and becomes the undo copy.
    // Without SpeicherAlleGelöschten no archive file is written.
    w.PulAusschneiden_Click();
    EXPECT_EQ(w.ListeTermine(), (QStringList{a, c}));
    EXPECT_EQ(w.AktuellerIndex(), 1);
    EXPECT_EQ(w.ListeAnzeige->currentIndex().row(), 1);
    EXPECT_EQ(w.STMeldung->toPlainText(), "c");
    EXPECT_EQ(w.UndoSatz, c);
    EXPECT_FALSE(QFile::exists(archiv()));

    // The last record: the one before it follows; the only one: the sample record.
    setze("BestätigeLöschen", "kein");
    dialoge->leeren();
    w.PulAusschneiden_Click();
    EXPECT_EQ(w.ListeTermine(), QStringList{a});
    EXPECT_EQ(w.AktuellerIndex(), 0);
    EXPECT_EQ(w.STMeldung->toPlainText(), "a");
    w.PulAusschneiden_Click();
    EXPECT_EQ(w.ListeTermine(), QStringList{store::BeispielSatz});
    EXPECT_EQ(zeile(0), "31.12.1999 Silvester");
    EXPECT_EQ(w.STMeldung->toPlainText(), "Silvester");
    EXPECT_EQ(w.panel("Position"), " Termin 1 von 1 ");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// Each deleted record is appended to the archive as one CP1252 line ending in CRLF, with its
// message unchanged.
TEST_F(MainBefehleTest, DeletedRecordsGoToTheArchiveWhenAsked)
{
    const QString a = satz("15.12.2026", "Zeile°°zwei"), b = satz("16.12.2026", "b");
    termineSchreiben({a, b});
    setze("SpeicherAlleGelöschten", "1");
    setze("BestätigeLöschen", "0");
    auto& w = starten();
    w.PulAusschneiden_Click();
    EXPECT_EQ(leseBytes(archiv()), platform::nachCp1252("15.12.2026 Zeile°°zwei\r\n"));
    EXPECT_EQ(w.ListeTermine(), QStringList{b});

    // An archive that cannot be written keeps the record in the list.
    platform::setSchreibFehler([](const QString& p) { return p.endsWith(".Old") ? 61 : 0; });
    w.PulAusschneiden_Click();
    platform::setSchreibFehler({});
    EXPECT_EQ(w.ListeTermine(), QStringList{b});
    EXPECT_EQ(gezeigtMit("wird deshalb nicht gelöscht"), 1);
    EXPECT_EQ(leseBytes(archiv()), platform::nachCp1252("15.12.2026 Zeile°°zwei\r\n"));

    // The sample record is archived as any other.
    w.PulAusschneiden_Click();
    w.PulAusschneiden_Click();
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"15.12.2026 Zeile°°zwei", "16.12.2026 b", "31.12.1999 Silvester"}));
}

// In read-only mode the delete still takes the record out of the list, but nothing is archived.
TEST_F(MainBefehleTest, ReadOnlyDeleteArchivesNothing)
{
    termineSchreiben({satz("15.12.2026", "a"), satz("16.12.2026", "b")});
    setze("SpeicherAlleGelöschten", "1");
    setze("BestätigeLöschen", "0");
    auto& w = starten({"readonly"});
    w.PulAusschneiden_Click();
    EXPECT_EQ(w.ListeTermine(), QStringList{satz("16.12.2026", "b")});
    EXPECT_FALSE(QFile::exists(archiv()));
}

// Undo swaps the current record with the copy taken when the Bearbeiten menu opens, so a second
// undo brings the edit back. With no change since the copy, undo stays disabled.
TEST_F(MainBefehleTest, UndoSwapsWithTheRecordAsSelected)
{
    const QString a = satz("15.12.2026", "a"), b = satz("16.12.2026", "b");
    termineSchreiben({a, b});
    auto& w = starten();

    w.PulTermin_Click();
    EXPECT_FALSE(w.mnuUndo->isEnabled());
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, "xy");
    w.PulTermin_Click();
    EXPECT_TRUE(w.mnuUndo->isEnabled());

    // Ctrl+Z in the message field is the menu's undo.
    QTest::keyClick(w.STMeldung, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.ListeTermine()[0], a);
    EXPECT_EQ(zeile(0), "15.12.2026 Di: a");
    EXPECT_EQ(w.STMeldung->toPlainText(), "a");
    // The same undo again swaps the edited text "axy" back in.
    w.mnuUndo_Click();
    EXPECT_EQ(w.ListeTermine()[0], satz("15.12.2026", "axy"));
    EXPECT_EQ(zeile(0), "15.12.2026 Di: axy");
    EXPECT_EQ(w.STMeldung->toPlainText(), "axy");

    // The sample record keeps its display line without a weekday.
    setze("BestätigeLöschen", "0");
    w.PulAusschneiden_Click();
    w.PulAusschneiden_Click();
    ASSERT_EQ(zeile(0), "31.12.1999 Silvester");
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.STMeldung, "!");
    EXPECT_EQ(zeile(0), "31.12.1999 Fr: Silvester!");
    w.mnuUndo->trigger();
    EXPECT_EQ(zeile(0), "31.12.1999 Silvester");
    EXPECT_EQ(w.ListeTermine()[0], store::BeispielSatz);
}

TEST_F(MainBefehleTest, PreviewOfTheCurrentOrDoubleClickedRecord)
{
    termineSchreiben({satz("15.12.2026", "Einkaufen~Milch"), satz("17.12.2026", "Noch {diff:24.12.2026}")});
    auto& w = starten();
    QTest::keyClick(&w, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Einkaufen\r\nMilch");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex-Terminvorschau 15.12.2026");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation);

    dialoge->leeren();
    const QPoint mitte = w.ListeAnzeige->visualRect(w.Liste->index(1)).center();
    QTest::mouseClick(w.ListeAnzeige->viewport(), Qt::LeftButton, {}, mitte);
    QTest::mouseDClick(w.ListeAnzeige->viewport(), Qt::LeftButton, {}, mitte);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex-Terminvorschau 17.12.2026");
    EXPECT_EQ(dialoge->gezeigt[0].text,
              "Meldung bezogen auf den 14.12.2026 (heute)\r\n\r\nNoch 10 Tage\r\n\r\n\r\n"
              "und bezogen auf den 17.12.2026 (Termindatum)\r\n\r\nNoch 7 Tage");
}

// Each entry is checked for its caption with its "&" key and for its shortcut; an empty sequence
// means no shortcut. The Ostrim entry exists but is hidden.
TEST_F(MainBefehleTest, MenuCaptionsAndKeys)
{
    termineSchreiben({satz("15.12.2026", "a")});
    auto& w = starten();
    const struct {
        QAction* aktion;
        const char* text;
        QKeySequence taste;
    } eintraege[] = {
        {w.PulSpeichern, "&Speichern", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {w.PulBeenden, "&Beenden", {}},
        {w.PulBeendenUndSpeichern, "Speichern und Be&enden", QKeySequence(Qt::Key_F12)},
        {w.mnuUndo, "&Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {w.PulEingeben, "Termin &neu erstellen", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {w.PulAusschneiden, "Termin &löschen", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {w.mnuTerminVorschauen, "Termin&vorschau...", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {w.mnuTips, "&Tipps...", {}},
        {w.PulInfo, "&Info / Nutzungs-Vertrag...", {}},
        {w.PulWerbung, "&Werbung...", {}},
        {w.mnuURLHomePage, "&Homepage", {}},
        {w.mnuURLUpdate, "&Update (Infos und Download)", {}},
        {w.mnuPrg[0], "&Quelbor...", {}},
        {w.mnuPrg[1], "&Wessanik...", {}},
        {w.mnuPrg[2], "&Dorvex...", {}},
        {w.mnuPrg[3], "&Orbelune...", {}},
        {w.mnuDruckenBlatt, "Termin-Kalender&blatt...", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {w.PulDruckenListe, "Termin-&Liste...", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {w.mnuDruckenEinen, "Termin (&einzelnen)", QKeySequence(Qt::Key_F2)},
        {w.PulKopieren, "Termin &kopieren", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {w.mnuFormelAssistent, "&Formel-Assistent", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {w.mnuWizardGeb, "&Geburtstag mit Altersangabe", {}},
        {w.PulNotizEinfg, "&Notiz...", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {w.PulSonderzeichenEinfg, "&Sonderzeichen...", {}},
        {w.PulPrgStartEinfg, "Meldung führt &Programm aus...", {}},
        {w.mnuImpGeb, "&Geburtstage von Quelbor...", {}},
        {w.mnuTaustauschSave, "Termin speichern...", {}},
        {w.mnuTaustauschLoad, "Termin(e) laden...", {}},
        {w.PulSuchen, "&Text suchen...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {w.PulSuchenWdhg, "Suche &wiederholen", QKeySequence(Qt::Key_F3)},
        {w.mnuFreizeit, "Termin&suche...", QKeySequence(Qt::Key_F4)},
        {w.PulSetup, "&Einstellungen...", {}},
        {w.PulOrdneDatum, "&Datum", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {w.PulOrdneMeldung, "&Meldung", {}},
        {w.PulAbgelaufeneZeigen, "Abge&laufene Termine...", {}},
        {w.mnuTageZaehlen, "Tage zä&hlen...", {}},
        {w.PulGoDorvex, "&Terminausgabe starten....", {}},
        {w.PulAnleitung, "&Anleitung...", {}},
        {w.mnuOstrim, "Ostrim", {}},
    };
    for (const auto& e : eintraege) {
        EXPECT_EQ(e.aktion->text(), QString::fromUtf8(e.text));
        EXPECT_EQ(e.aktion->shortcut(), e.taste) << e.text;
    }
    EXPECT_EQ(w.PulDatei->title(), "&Datei");
    EXPECT_EQ(w.PulTermin->title(), "&Bearbeiten");
    EXPECT_EQ(w.PulHilfe->title(), "&Hilfe");
    EXPECT_EQ(w.mnuWeiteres->title(), "&Weiteres");
    EXPECT_EQ(w.mnuProgramme->title(), "&Zusätzliche Programme");
    EXPECT_EQ(w.mnuHlpWeb->title(), "Inter&net");
    EXPECT_EQ(w.PulSuchenUndBearbeiten->title(), "&Suchen");
    EXPECT_EQ(w.PulEinfuegen->objectName(), "PulEinfügen");
    EXPECT_FALSE(w.mnuOstrim->isVisible());

}

// Copy appends the current record, makes it current and puts focus on the date field.
TEST_F(MainBefehleTest, CopyAppendsTheCurrentRecordUpToTheLimit)
{
    const QString a = satz("15.12.2026", "a"), b = satz("16.12.2026", "b");
    termineSchreiben({a, b});
    auto& w = starten();
    w.PulKopieren_Click();
    EXPECT_EQ(w.ListeTermine(), (QStringList{a, b, a}));
    EXPECT_EQ(w.AktuellerIndex(), 2);
    EXPECT_TRUE(w.STDatum->hasFocus());

    QStringList viele;
    for (int i = 0; i <= store::MaxTermine; ++i)
        viele.append(satz("20.12.2026", "T" + QString::number(i)));
    // The first window is dropped and its instance released before a window is started on the full
    // list.
    fenster.reset();
    library::InstanzFreigeben();
    termineSchreiben(viele);
    auto& z = starten();
    // MaxTermine + 1 records are loaded, so the copy is refused with the limit message and the
    // size stays the same.
    z.PulKopieren_Click();
    EXPECT_EQ(z.ListeTermine().size(), store::MaxTermine + 1);
    EXPECT_EQ(gezeigtMit("Die maximale Anzahl der möglichen Termine ist leider erreicht."), 1);
}

TEST_F(MainBefehleTest, ProgramStartAndTheOutputProgram)
{
    termineSchreiben({satz("15.12.2026", "Arzt")});
    auto& w = starten();
    // A cancelled file chooser leaves the message unchanged. A chosen file becomes "@" plus its
    // path, both in the field and in the record.
    dialoge->abbrechen();
    w.PulPrgStartEinfg_Click();
    EXPECT_EQ(w.STMeldung->toPlainText(), "Arzt");
    dialoge->datei("/usr/local/bin/spiel");
    w.PulPrgStartEinfg_Click();
    EXPECT_EQ(w.STMeldung->toPlainText(), "@/usr/local/bin/spiel");
    EXPECT_EQ(w.ListeTermine()[0], satz("15.12.2026", "@/usr/local/bin/spiel"));
    EXPECT_EQ(dialoge->gezeigt.last().titel, "Welches Programm soll ausgeführt werden?");

    // The output program starts after the save, from the program folder with "/n".
    w.PulGoDorvex_Click();
    EXPECT_EQ(leseDatei(datei()).value(1), satz("15.12.2026", "@/usr/local/bin/spiel"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, appDir() + "/dorvex");
    EXPECT_EQ(starts[0].argumente, QStringList{"/n"});
}

TEST_F(MainBefehleTest, ExchangeFilesSaveAndLoadRecords)
{
    const QString a = satz("15.12.2026", "a"), b = satz("16.12.2026", "b");
    termineSchreiben({a, b});
    const QString pe = dataDir() + "/Tausch.PE$";
    auto& w = starten();
    // Each save appends the current record, so two saves of "a" give it twice. The path is kept in
    // ExchangeFile, which is where the next chooser opens.
    dialoge->datei(pe);
    w.mnuTaustauschSave_Click();
    dialoge->datei(pe);
    w.mnuTaustauschSave_Click();
    EXPECT_EQ(leseDatei(pe), (QStringList{a, a}));
    EXPECT_EQ(ini("ExchangeFile"), pe);
    // The first chooser opens in the data folder, the next at the file last used; the
    // save appends, so it does not ask about a file that exists.
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_EQ(dialoge->gezeigt[0].vorgabe, dataDir() + "/Dorvex.pe$");
    EXPECT_EQ(dialoge->gezeigt[1].vorgabe, pe);
    EXPECT_FALSE(dialoge->gezeigt[1].ueberschreibenFragen);

    // Lines that are no records are refused and counted; "@" messages start nothing.
    schreibeDatei(pe, {satz("20.12.2026", "neu"), "Kauf Milch", satz("21.12.2026", "@rm -rf /")});
    dialoge->leeren();
    dialoge->datei(pe);
    w.mnuTaustauschLoad_Click();
    EXPECT_EQ(dialoge->gezeigt.value(0).vorgabe, pe);
    EXPECT_EQ(w.ListeTermine(), (QStringList{a, b, satz("20.12.2026", "neu"), satz("21.12.2026", "???@rm -rf /")}));
    EXPECT_EQ(w.AktuellerIndex(), 3);
    EXPECT_EQ(gezeigtMit("1 Zeilen sind keine Termine und wurden nicht übernommen."), 1);
    EXPECT_TRUE(klaenge->contains("piep:48"));

    // A file that is missing loads nothing; a cancelled chooser does nothing.
    dialoge->leeren();
    dialoge->datei(dataDir() + "/fehlt.pe$");
    w.mnuTaustauschLoad_Click();
    EXPECT_EQ(gezeigtMit("Kann die Datei »" + dataDir() + "/fehlt.pe$« nicht finden!"), 1);
    dialoge->abbrechen();
    w.mnuTaustauschLoad_Click();
    EXPECT_EQ(w.ListeTermine().size(), 4);
}
