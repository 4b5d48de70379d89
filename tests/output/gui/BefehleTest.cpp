// The output window's commands: saving the output, the start of the entry program at
// a message, the double click into the text, the pictures, dialing and the tool
// buttons.

#include "output/gui/Main.h"

#include "library/Ini.h"
#include "library/NurLesen.h"
#include "output/gui/Bild.h"
#include "output/gui/Telewahl.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/gui/StatusPanel.h"

#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace dorvex;

// Each test gets a freshly loaded window whose text is replaced by four fixed lines, with its
// clock stopped and the record of shown dialogs emptied.
class BefehleTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
        library::NurLesenSetzen(false);
        // Written before the window is created and loaded, so the load already finds it.
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
        // "/n" allows a second output on the same day; it is set before the window is built, since
        // construction follows right after.
        platform::setBefehlsArgumente(QStringList{"/n"});
        fenster = std::make_unique<Main>();
        fenster->Form_Load();
        // A tick would put the day's output in place of the test's text, so the tests run any
        // ticks themselves.
        fenster->Zeit->stop();
        fenster->Text->setPlainText(QStringLiteral("Heute, Montag\nZahnarzt Dr. Brinkmann, Tel. 0521 / 98 76-54\n"
                                                   "Infos auf http://www.beispiel.example/seite.htm\n*** Ende ***"));
        // Forgets whatever dialogs the load recorded, so each test counts only its own.
        dialoge->leeren();
    }
    void TearDown() override
    {
        // The window goes first, while the arguments and the base fixture it was built with are
        // still in place.
        fenster.reset();
        platform::setBefehlsArgumente(QStringList());
        DorvexTest::TearDown();
    }
    // Selects the text of the line from the column, n characters long.
    void waehlen(int zeile, int spalte, int n)
    {
        // The block number is the line and positions count from the block's start; with n = 0 the
        // cursor only moves and nothing is selected.
        QTextCursor c(fenster->Text->document()->findBlockByNumber(zeile));
        c.setPosition(c.position() + spalte);
        c.setPosition(c.position() + n, QTextCursor::KeepAnchor);
        fenster->Text->setTextCursor(c);
    }
    // Double-clicks the text at the column of the line.
    void doppelklick(int zeile, int spalte)
    {
        QTextCursor c(fenster->Text->document()->findBlockByNumber(zeile));
        c.setPosition(c.position() + spalte);
        // cursorRect is the thin caret between two characters, so 2 pixels to the right put the
        // click inside the character at the column.
        const QPoint punkt = fenster->Text->cursorRect(c).center() + QPoint(2, 0);
        QMouseEvent ereignis(QEvent::MouseButtonDblClick, punkt, fenster->Text->viewport()->mapToGlobal(punkt),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // QPlainTextEdit takes its mouse input on the viewport; sendEvent delivers at once, so the
        // next line can check the result.
        QApplication::sendEvent(fenster->Text->viewport(), &ereignis);
    }
    std::unique_ptr<Main> fenster;
};

// Checks each action's caption, with its & mnemonic, and its shortcut; the case's text is printed
// so a failing shortcut can be told apart.
TEST_F(BefehleTest, MenusCarryTheirCaptionsAndShortcuts)
{
    Main& f = *fenster;
    const struct {
        QAction* aktion;
        const char* text;
        QKeySequence taste;
    } faelle[] = {{f.PulSpeichern, "&Speichern...", QKeySequence(Qt::CTRL | Qt::Key_S)},
                  {f.PulDrucken, "&Drucken", QKeySequence(Qt::CTRL | Qt::Key_P)},
                  {f.PulEnde, "Be&enden", QKeySequence(Qt::Key_F12)},
                  {f.mnuTeleWaehlen, "Telefonnummer per Modem &wählen...", QKeySequence(Qt::CTRL | Qt::Key_W)},
                  {f.mnuPrgKalvomir, "&Termineingabe starten....", QKeySequence(Qt::CTRL | Qt::Key_E)}};
    for (const auto& fall : faelle) {
        EXPECT_EQ(fall.aktion->text(), QString::fromUtf8(fall.text));
        EXPECT_EQ(fall.aktion->shortcut(), fall.taste) << fall.text;
    }
    EXPECT_EQ(f.PulMeldungen->actions().first(), f.PulSpeichern);
    EXPECT_EQ(f.mnuWeiteres->actions().mid(0, 2), QList<QAction*>({f.mnuTeleWaehlen, f.mnuPrgKalvomir}));
    // The object name is spelled with the umlaut while the member uses "ae", and lookup by that
    // name must still find the same action.
    EXPECT_EQ(f.findChild<QAction*>(QStringLiteral("mnuTeleWählen")), f.mnuTeleWaehlen);
}

TEST_F(BefehleTest, SavingWritesTheOutputUnderTheConfirmedName)
{
    Main& f = *fenster;
    // The file holds CRLF after every line, the last included, though the widget keeps plain line
    // breaks.
    const QByteArray inhalt = "Heute, Montag\r\nZahnarzt Dr. Brinkmann, Tel. 0521 / 98 76-54\r\n"
                              "Infos auf http://www.beispiel.example/seite.htm\r\n*** Ende ***\r\n";
    // The proposal, saved twice on one day: the second save replaces the first.
    f.PulSpeichern_Click();
    // No answer is queued here, so the prompt's proposal is taken, as the file found under that
    // name below shows.
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Unter welchem Namen sollen die Meldungen gespeichert werden?");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Meldungen speichern");
    EXPECT_EQ(dialoge->gezeigt[0].vorgabe, "Dorvex-20261214.txt");
    // The line added between the two saves must appear in the file, so the second save overwrote
    // the first rather than being skipped.
    f.Text->appendPlainText(QStringLiteral("Nachtrag"));
    f.PulSpeichern_Click();
    // A name without a folder is saved in the data folder, and the status bar says so.
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex-20261214.txt"), QByteArray(inhalt).replace("*** Ende ***\r\n", "*** Ende ***\r\nNachtrag\r\n"));
    EXPECT_FALSE(QFile::exists(curDir() + "/Dorvex-20261214.txt"));
    EXPECT_EQ(f.panel("Status"), "Meldungen gespeichert in " + dataDir() + "/Dorvex-20261214.txt");

    // Another name is proposed next time; an empty answer writes nothing.
    dialoge->leeren();
    dialoge->eingabe(root() + "/Heute.txt");
    f.PulSpeichern_Click();
    dialoge->eingabe(QString());
    f.PulSpeichern_Click();
    // The second prompt proposes the name given to the first. Its empty answer leaves the
    // remembered name, the file and the status as they were.
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_EQ(dialoge->gezeigt[1].vorgabe, root() + "/Heute.txt");
    EXPECT_EQ(f.SpeicherDateiName, root() + "/Heute.txt");
    EXPECT_TRUE(QFile::exists(root() + "/Heute.txt"));
    EXPECT_EQ(f.panel("Status"), "Meldungen gespeichert in " + root() + "/Heute.txt");
}

TEST_F(BefehleTest, TheSavedFilesPathStaysInTheStatusBarWhileTheClockTicks)
{
    Main& f = *fenster;
    // With the output marked done, a tick replaces the text of a running operation by "Bereit".
    f.AusgabeErledigt = true;
    // The text of a running operation gives way to "Bereit" at the next tick.
    f.panelSetzen("Status", "Terminausgabe läuft...");
    f.Zeit_Timer();
    EXPECT_EQ(f.panel("Status"), "Bereit");
    f.PulSpeichern_Click();
    // The saved path is not such a running text, so it outlasts three ticks.
    for (int tick = 0; tick < 3; ++tick)
        f.Zeit_Timer();
    EXPECT_EQ(f.panel("Status"), "Meldungen gespeichert in " + dataDir() + "/Dorvex-20261214.txt");
}

TEST_F(BefehleTest, AtTheDefaultWidthALongSavedPathKeepsItsFileNameInView)
{
    Main& f = *fenster;
    // Shown so that the status label gets a real width to shorten the text against.
    f.show();
    const QString ordner = root() + "/Eigene Dateien/Terminplanung/Ausgaben des Jahres 2026/Dezember";
    ASSERT_TRUE(QDir().mkpath(ordner));
    dialoge->eingabe(ordner + "/Meldungen-Montag.txt");
    f.PulSpeichern_Click();
    // Lets the layout settle before widths are measured.
    QCoreApplication::processEvents();
    const auto* status = f.StatusBar->findChild<platform::gui::StatusPanelLabel*>("Status");
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->text(), "Meldungen gespeichert in " + ordner + "/Meldungen-Montag.txt");
    // Too long for the panel: its middle gives way, the file's name stays whole.
    const QString sichtbar = status->sichtbarerText();
    EXPECT_NE(sichtbar, status->text());
    EXPECT_TRUE(sichtbar.startsWith("Meldungen")) << sichtbar.toStdString();
    EXPECT_TRUE(sichtbar.endsWith("/Meldungen-Montag.txt")) << sichtbar.toStdString();
    // The visible text must fit the label's usable width: its contents less margin and indent on
    // both sides.
    EXPECT_LE(status->fontMetrics().horizontalAdvance(sichtbar),
              status->contentsRect().width() - 2 * status->margin() - 2 * status->indent());

    // Other texts are cut at their end as before.
    f.panelSetzen("Status", "Terminausgabe läuft... " + ordner);
    // The head of this text is kept, so only the saved message has its middle dropped.
    EXPECT_TRUE(status->sichtbarerText().startsWith("Terminausgabe läuft... ")) << status->sichtbarerText().toStdString();
}

TEST_F(BefehleTest, ASaveThatCannotBeCreatedIsReportedAndTheOutputStays)
{
    Main& f = *fenster;
    const QString text = f.Text->toPlainText();
    // The folder "fehlt" is never created, so the file cannot be opened.
    const QString name = root() + "/fehlt/Meldungen.txt";
    dialoge->eingabe(name);
    f.PulSpeichern_Click();
    const QStringList meldungen = dialoge->meldungen();
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].contains("Datei »" + name + "« konnte leider nicht angelegt werden.")) << meldungen[0].toStdString();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_FALSE(f.panel("Status").contains("gespeichert"));
    EXPECT_EQ(f.Text->toPlainText(), text);
    // The name stays remembered, although nothing was written.
    EXPECT_EQ(f.SpeicherDateiName, name);
}

TEST_F(BefehleTest, TheEntryProgramStartsWithFifteenCharactersOfTheSelection)
{
    // An 8-character selection "Zahnarzt" is padded with 7 blanks to 15. A 20-character selection
    // from column 9 is cut to its first 15 characters. An empty selection passes no argument at
    // all.
    const struct {
        int zeile, spalte, laenge;
        QStringList argumente;
    } faelle[] = {
        {1, 0, 8, {"/GeheZu:Zahnarzt       "}},
        {1, 9, 20, {"/GeheZu:Dr. Brinkmann, "}},
        {0, 0, 0, {}},
    };
    for (const auto& fall : faelle) {
        // The record of launches is emptied per case, so each case must start exactly one program.
        starts.clear();
        waehlen(fall.zeile, fall.spalte, fall.laenge);
        EXPECT_PROGRAMM_ENDE(fenster->mnuPrgKalvomir_Click());
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0].programm, appDir() + "/kalvomir");
        EXPECT_EQ(starts[0].argumente, fall.argumente);
    }
}

TEST_F(BefehleTest, AFailedStartOfTheEntryProgramKeepsTheOutput)
{
    // The starter reports failure, and the handler is called plainly: it returns instead of ending
    // and shows one message.
    platform::setStarter([](const platform::ProgrammStart&) { return false; });
    fenster->mnuPrgKalvomir_Click();
    EXPECT_EQ(dialoge->meldungen(), QStringList({"Die Termineingabe (Kalvomir) konnte nicht gestartet werden."}));
}

TEST_F(BefehleTest, ADoubleClickOpensAnAddressOrStartsTheEntryProgram)
{
    // The whole address between blanks is the word, and the output stays.
    doppelklick(2, 20);
    // Column 20 lies inside the address. The selection grows to the whole address between blanks,
    // which is opened, and no program is started.
    EXPECT_EQ(fenster->Text->textCursor().selectedText(), "http://www.beispiel.example/seite.htm");
    EXPECT_EQ(geoeffnet, QStringList({"http://www.beispiel.example/seite.htm"}));
    EXPECT_TRUE(starts.isEmpty());

    // Any other word starts the entry program with it and ends the output (the
    // handler is called directly, as the end unwinds the test).
    waehlen(1, 0, 9);
    EXPECT_PROGRAMM_ENDE(fenster->Text_DblClick());
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].argumente, QStringList({"/GeheZu:Zahnarzt       "}));
}

TEST_F(BefehleTest, TheMoonShowsItsLastDetailsAndTheSunDialHides)
{
    Main& f = *fenster;
    // "~" separates the lines of the details, which the message shows joined by CRLF.
    f.BildMond->setProperty("Tag", QStringLiteral("Zunehmender Mond~Beleuchtung 40 %"));
    f.MondNeuZeichnen = 1;
    // Showing the details sets MondNeuZeichnen back to 0.
    f.BildMond_Click();
    EXPECT_EQ(f.MondNeuZeichnen, 0);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Mondinfos zum 14.12.2026");
    EXPECT_EQ(dialoge->gezeigt[0].text, "Zunehmender Mond\r\nBeleuchtung 40 %");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbOKOnly);

    // The window must be shown, as isVisible is false for every widget of a hidden window.
    f.show();
    f.SonnenzeitenBerechnen();
    ASSERT_TRUE(f.BildSonne->isVisible());
    // The signal is emitted directly in place of a real double click.
    emit f.BildSonne->doppelGeklickt();
    EXPECT_FALSE(f.BildSonne->isVisible());
    // A later drawing of the dial leaves it hidden.
    f.SonnenzeitenBerechnen();
    EXPECT_FALSE(f.BildSonne->isVisible());
}

TEST_F(BefehleTest, DialingTakesTheDigitsOfTheSelection)
{
    // Column 29 is where the number starts, and 15 characters reach its end; keeping only the
    // digits gives ten digits.
    waehlen(1, 29, 15);
    QString nummer;
    // The dial dialog is modal, so befSymbol_Click blocks. The zero timer fires inside its loop,
    // reads the number and cancels so the call returns; if the active modal widget is no Telewahl,
    // nummer stays empty.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<Telewahl*>(QApplication::activeModalWidget())) {
            nummer = dialog->txtNummer->text();
            dialog->befAbbrechen_Click();
        }
    });
    fenster->befSymbol_Click(65);
    EXPECT_EQ(nummer, "0521987654");
    // Dialing left COM2 stored under Allgemein/COM2Dial; "<fehlt>" would come back if the key were
    // missing.
    EXPECT_EQ(library::IniLesen("", "Allgemein", "COM2Dial", "<fehlt>"), "COM2");
}

TEST_F(BefehleTest, ToolButtonsRunTheirCommands)
{
    Main& f = *fenster;
    // Button 2 opens the save prompt, and the empty answer keeps it from writing anything.
    dialoge->eingabe(QString());
    f.befSymbol_Click(2);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Meldungen speichern");
    // Button 54 starts the entry program once and ends; button 0 and Escape (27) each end as well.
    EXPECT_PROGRAMM_ENDE(f.befSymbol_Click(54));
    EXPECT_EQ(starts.size(), 1);
    EXPECT_PROGRAMM_ENDE(f.befSymbol_Click(0));
    EXPECT_PROGRAMM_ENDE(f.Form_KeyPress(27));
    f.befSymbol_Click(7);  // no command
}
