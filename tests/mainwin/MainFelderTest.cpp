/*
 * Drives the main window's edit fields with simulated keys and mouse clicks. It checks when each
 * field commits to the record, what the list line and status panels show, and how the date and
 * reminder fields use the Monatsblatt calendar. The reminder combos commit on every key, while the
 * date field commits only when it is left. Invalid dates and characters the cp1252 file cannot
 * hold are refused with a message box or a status text. Dialogs are answered by callbacks given to
 * imNaechstenDialog before the action that opens them, and shown boxes are read from
 * dialoge->gezeigt.
 */
#include "tests/mainwin/MainFixture.h"

#include "library/forms/Monatsblatt.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kalvomir;

// Needs nothing beyond MainFixture; each test writes its own records.
class MainFelderTest : public MainFixture {};

TEST_F(MainFelderTest, TypingCommitsAsEachFieldDoes)
{
    // The first record already has melden ab 3T, so the edits below change values that are set.
    const QString a = satz("17.12.2026", "Zahnarzt", "3T");
    const QString b = satz("18.12.2026", "Markt");
    termineSchreiben({a, b});
    auto& w = starten();

    // melden bis: committed and shown again after every key.
    w.SKBis->setFocus();
    EXPECT_EQ(w.panel("Status"), "Wie lange soll die Meldung ausgegeben werden?");
    w.SKBis->lineEdit()->selectAll();
    // Keys go to the combo, and the field shows the text upper-cased at once.
    QTest::keyClicks(w.SKBis, "2w");
    EXPECT_EQ(w.SKBis->currentText(), "2W");
    // The record changes with each key. The bis date is the appointment plus two weeks: 17.12.2026
    // + 14 days = 31.12.2026, a Thursday like the appointment.
    EXPECT_EQ(w.ListeTermine()[0], satz("17.12.2026", "Zahnarzt", "3T", "2W"));
    EXPECT_TRUE(w.Liste->AenderungOffen());
    EXPECT_EQ(w.SBBis->text(), "31.12.2026");
    EXPECT_EQ(w.Bezeichnung[2]->text(), "melden bis Do");
    EXPECT_EQ(w.panel("Unsaved"), " * ");

    // melden ab: committed, the typed text stays until the record is shown again.
    w.SKVon->setFocus();
    EXPECT_EQ(w.panel("Status"), "Wie früh soll die Meldung ausgegeben werden?");
    EXPECT_EQ(w.SKVon->toolTip(), "Wie früh soll die Meldung ausgegeben werden?");
    w.SKVon->lineEdit()->selectAll();
    // Here the field keeps the lower-case "1w" while the record holds "1W". The shown date is
    // 17.12.2026 − 7 = 10.12.2026.
    QTest::keyClicks(w.SKVon, "1w");
    EXPECT_EQ(w.SKVon->currentText(), "1w");
    EXPECT_EQ(w.ListeTermine()[0], satz("17.12.2026", "Zahnarzt", "1W", "2W"));
    EXPECT_EQ(w.SBVon->text(), "10.12.2026");
    EXPECT_EQ(w.Bezeichnung[1]->text(), "melden ab Do");

    // The message: its line breaks are stored as "°°" and the display line follows.
    w.STMeldung->setFocus();
    EXPECT_EQ(w.panel("Status"), "Wie lautet die Meldung?");
    w.STMeldung->moveCursor(QTextCursor::End);
    // Return in the message adds a line break, which the record stores as "\r\n".
    QTest::keyClick(w.STMeldung, Qt::Key_Return);
    QTest::keyClicks(w.STMeldung, "9 Uhr");
    EXPECT_EQ(w.ListeTermine()[0], satz("17.12.2026", "Zahnarzt\r\n9 Uhr", "1W", "2W"));
    EXPECT_EQ(zeile(0), "17.12.2026 Do: Zahnarzt°°9 Uhr");

    // Selecting another record shows it; the edits stay in the first.
    QTest::mouseClick(w.ListeAnzeige->viewport(), Qt::LeftButton, {},
                      w.ListeAnzeige->visualRect(w.Liste->index(1)).center());
    // Clicking the second row's centre selects it. The status goes back to Bereit while the
    // unsaved mark stays.
    EXPECT_EQ(w.AktuellerIndex(), 1);
    EXPECT_EQ(w.panel("Status"), "Bereit");
    EXPECT_EQ(w.panel("Position"), " Termin 2 von 2 ");
    EXPECT_EQ(w.panel("Unsaved"), "*");
    EXPECT_EQ(w.STMeldung->toPlainText(), "Markt");
    // The fields now show the second record, whose melden ab is the default "-".
    EXPECT_EQ(w.SKVon->currentText(), "-");
    EXPECT_EQ(w.ListeTermine()[0], satz("17.12.2026", "Zahnarzt\r\n9 Uhr", "1W", "2W"));
}

TEST_F(MainFelderTest, LeavingAFieldUnchangedChangesNothing)
{
    termineSchreiben({satz("17.12.2026", "a"), satz("18.12.2026", "b")});
    auto& w = starten();
    // Each field gets the focus and is left with Tab, without a key typed.
    for (QWidget* feld : {static_cast<QWidget*>(w.STDatum), static_cast<QWidget*>(w.SKVon),
                          static_cast<QWidget*>(w.SKAdresse), static_cast<QWidget*>(w.STMeldung)}) {
        feld->setFocus();
        QTest::keyClick(feld, Qt::Key_Tab);
    }
    // Leaving a field untouched neither opens a change nor brings up a message.
    EXPECT_FALSE(w.Liste->AenderungOffen());
    EXPECT_EQ(w.panel("Status"), "Bereit");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(MainFelderTest, EnterMovesOnExceptInTheMessage)
{
    termineSchreiben({satz("17.12.2026", "a")});
    auto& w = starten();
    w.STDatum->setFocus();
    // Return in the date field passes the focus on to the next field.
    QTest::keyClick(w.STDatum, Qt::Key_Return);
    EXPECT_TRUE(w.SKVon->hasFocus());
    // In each of the four combos Return passes the focus on, so after SKZyklus it lands on
    // SKAdresse.
    for (QComboBox* k : {w.SKVon, w.SKBis, w.SKFilter, w.SKZyklus}) {
        QTest::keyClick(k, Qt::Key_Return);
        EXPECT_FALSE(k->hasFocus()) << k->objectName().toStdString();
    }
    EXPECT_TRUE(w.SKAdresse->hasFocus());
    // Key_Enter, the keypad key, does the same there.
    QTest::keyClick(w.SKAdresse, Qt::Key_Enter);
    EXPECT_TRUE(w.STMeldung->hasFocus());
    // SKVon still holds 16 entries after Return was pressed in it.
    EXPECT_EQ(w.SKVon->count(), 16);
    w.STMeldung->moveCursor(QTextCursor::End);
    // Only in the message does Return type a line break and keep the focus.
    QTest::keyClick(w.STMeldung, Qt::Key_Return);
    EXPECT_TRUE(w.STMeldung->hasFocus());
    EXPECT_EQ(w.STMeldung->toPlainText(), "a\n");
}

TEST_F(MainFelderTest, DateCheckWhenTheDateFieldIsLeft)
{
    termineSchreiben({satz("17.12.2026", "a")});
    auto& w = starten();
    // Each case gives the typed text, the field's text after leaving, and the expected message or
    // null. "morgen" and 31.4.2027, a day April lacks, are replaced by today, 14.12.2026 here.
    // "1.2.2000" is padded to 01.02.2000, and the two-digit year in "5.1.27" becomes 2027.
    const struct {
        const char* eingabe;
        const char* feld;
        const char* meldung;
    } faelle[] = {{"morgen", "14.12.2026", "»morgen« ist kein gültiges Datum. Setze Datum auf heute!"},
                  {"31.4.2027", "14.12.2026", "»31.4.2027« ist kein gültiges Datum. Setze Datum auf heute!"},
                  {"1.2.2000", "01.02.2000", nullptr},
                  {"5.1.27", "05.01.2027", nullptr}};
    for (const auto& fall : faelle) {
        // Message and sound records are cleared so that each case is checked on its own.
        dialoge->leeren();
        klaenge->clear();
        w.STDatum->setFocus();
        EXPECT_EQ(w.panel("Status"), "Wann ist der Termin? Doppelklick aktiviert das Kalenderblatt.");
        w.STDatum->selectAll();
        const QString vorher = w.ListeTermine()[0];
        QTest::keyClicks(w.STDatum, fall.eingabe);
        // Until the field is left, nothing is taken over.
        EXPECT_EQ(w.ListeTermine()[0], vorher);
        // Tab leaves the field, which runs the check and the commit.
        QTest::keyClick(w.STDatum, Qt::Key_Tab);
        EXPECT_EQ(w.STDatum->text(), fall.feld) << fall.eingabe;
        EXPECT_EQ(w.ListeTermine()[0], satz(fall.feld, "a")) << fall.eingabe;
        if (fall.meldung) {
            // An invalid date brings exactly one exclamation box and a beep.
            ASSERT_EQ(dialoge->gezeigt.size(), 1) << fall.eingabe;
            EXPECT_EQ(dialoge->gezeigt[0].text, QString::fromUtf8(fall.meldung));
            EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation);
            EXPECT_TRUE(klaenge->contains("piep:48"));
        } else {
            EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << fall.eingabe;
        }
    }
    // An invalid date is never saved, even when saving while the field still holds it.
    w.STDatum->setFocus();
    w.STDatum->selectAll();
    QTest::keyClicks(w.STDatum, "99.99.9999");
    dialoge->leeren();
    // Saving with the invalid text still in the field runs the check and reports once. It writes
    // today's date 14.12.2026, not the 05.01.2027 the record held from the last case.
    EXPECT_TRUE(w.PulSpeichern_Click());
    EXPECT_EQ(gezeigtMit("»99.99.9999« ist kein gültiges Datum."), 1);
    EXPECT_EQ(leseBytes(datei()), dateiBytes({satz("14.12.2026", "a")}));
}

TEST_F(MainFelderTest, DatePickerOnTheDateField)
{
    termineSchreiben({satz("17.12.2026", "a")});
    auto& w = starten();
    // The callback runs on the calendar that the double click below opens. Shift+Right on the OK
    // button moves one day, to 18.12.2026, and Return confirms.
    imNaechstenDialog<library::Monatsblatt>([](library::Monatsblatt* b) {
        EXPECT_EQ(b->windowTitle(), "Wählen Sie ein Datum für den Termin");
        // The calendar's befSwitch[1] shows the field's date as its start.
        EXPECT_EQ(b->befSwitch[1]->text(), "17.12.2026");
        QTest::keyClick(b->befOk, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(b->befOk, Qt::Key_Return);
    });
    QTest::mouseDClick(w.STDatum, Qt::LeftButton);
    EXPECT_EQ(w.STDatum->text(), "18.12.2026");
    EXPECT_EQ(w.ListeTermine()[0], satz("18.12.2026", "a"));
    // The list line follows with the new date's weekday, Fr.
    EXPECT_EQ(zeile(0), "18.12.2026 Fr: a");
    EXPECT_EQ(w.focusWidget(), w.STMeldung);
    // The message field has the focus once the window is active again.
    w.activateWindow();
    // Waits up to five seconds for the real focus, which comes only once the window is active
    // again.
    EXPECT_TRUE(warten([&] { return w.STMeldung->hasFocus(); }));
    EXPECT_EQ(w.panel("Status"), "Wie lautet die Meldung?");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(MainFelderTest, ReminderLimitsPickedInTheCalendar)
{
    // Both reminder limits start as "-", so the first calendar opens on the appointment day.
    termineSchreiben({satz("16.12.2026", "a", "-", "-")});
    auto& w = starten();

    // melden bis, five days after the appointment.
    imNaechstenDialog<library::Monatsblatt>([](library::Monatsblatt* b) {
        EXPECT_EQ(b->windowTitle(), "Termin melden bis?");
        EXPECT_EQ(b->Datum->text(), "16.12.2026");
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(b->befOk, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(b->befOk, Qt::Key_Return);
    });
    // A click on the SBBis label opens the calendar. Five days after 16.12.2026 is 21.12.2026,
    // stored as "5T", and the focus goes to the combo.
    QTest::mouseClick(w.SBBis, Qt::LeftButton);
    EXPECT_EQ(w.SKBis->currentText(), "5T");
    EXPECT_EQ(w.ListeTermine()[0], satz("16.12.2026", "a", "-", "5T"));
    EXPECT_EQ(w.SBBis->text(), "21.12.2026");
    EXPECT_EQ(w.focusWidget(), w.SKBis);

    // melden ab on the wrong side.
    imNaechstenDialog<library::Monatsblatt>([](library::Monatsblatt* b) {
        EXPECT_EQ(b->windowTitle(), "Termin melden ab?");
        QTest::keyClick(b->befOk, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(b->befOk, Qt::Key_Return);
    });
    // A day after the appointment is no valid melden ab. An information box comes up, the field
    // stays "-", and the focus goes to SKVon.
    QTest::mouseClick(w.SBVon, Qt::LeftButton);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Bitte wählen Sie einen Tag, der vor dem Termin liegt.");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Termin melden ab");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation);
    EXPECT_EQ(w.SKVon->currentText(), "-");
    EXPECT_EQ(w.focusWidget(), w.SKVon);

    // melden ab three days before; the appointment day itself gives "-".
    imNaechstenDialog<library::Monatsblatt>([](library::Monatsblatt* b) {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(b->befOk, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(b->befOk, Qt::Key_Return);
    });
    // Three days back from 16.12.2026 gives 13.12.2026, stored as "3T".
    QTest::mouseClick(w.SBVon, Qt::LeftButton);
    EXPECT_EQ(w.SKVon->currentText(), "3T");
    // The bis calendar opens on the shown 21.12.2026. Five days back is the appointment day, which
    // sets bis to "-".
    imNaechstenDialog<library::Monatsblatt>([](library::Monatsblatt* b) {
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(b->befOk, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(b->befOk, Qt::Key_Return);
    });
    QTest::mouseClick(w.SBBis, Qt::LeftButton);
    EXPECT_EQ(w.SKBis->currentText(), "-");
    EXPECT_EQ(w.ListeTermine()[0], satz("16.12.2026", "a", "3T", "-"));
}

TEST_F(MainFelderTest, SeparatorAndMessageLimit)
{
    termineSchreiben({satz("17.12.2026", "ab")});
    auto& w = starten();
    w.STMeldung->setFocus();
    auto c = w.STMeldung->textCursor();
    // Position 1 lies between "a" and "b".
    c.setPosition(1);
    w.STMeldung->setTextCursor(c);
    // Ctrl+T inserts a line of 80 dashes on a line of its own, with a break before and after.
    QTest::keyClick(w.STMeldung, Qt::Key_T, Qt::ControlModifier);
    const QString strich(80, '-');
    EXPECT_EQ(w.STMeldung->toPlainText(), "a\n" + strich + "\nb");
    EXPECT_EQ(w.ListeTermine()[0], satz("17.12.2026", "a\r\n" + strich + "\r\nb"));

    // At most 1024 characters come from the keyboard; a line break counts two.
    w.STMeldung->setPlainText(QString(1022, 'x'));
    w.STMeldung->moveCursor(QTextCursor::End);
    // 1022 characters plus "yz" fill the 1024, so the "w" is refused.
    QTest::keyClicks(w.STMeldung, "yzw");
    EXPECT_EQ(w.STMeldung->toPlainText(), QString(1022, 'x') + "yz");
    QTest::keyClick(w.STMeldung, Qt::Key_Backspace);
    // After Backspace the text has 1023 characters. Return would add two and make 1025, so it is
    // refused.
    QTest::keyClick(w.STMeldung, Qt::Key_Return);
    EXPECT_EQ(w.STMeldung->toPlainText(), QString(1022, 'x') + "y");
    QTest::keyClick(w.STMeldung, Qt::Key_Backspace);
    // At 1022 characters the line break's two fit exactly into 1024.
    QTest::keyClick(w.STMeldung, Qt::Key_Return);
    EXPECT_EQ(w.STMeldung->toPlainText(), QString(1022, 'x') + "\n");
    // A longer stored message is shown whole.
    w.STMeldung->setPlainText(QString(1100, 'z'));
    EXPECT_EQ(w.STMeldung->toPlainText().size(), 1100);
}

TEST_F(MainFelderTest, CharactersTheFileCannotHoldAreRefusedWhereTheyComeIn)
{
    termineSchreiben({satz("17.12.2026", "Arzt")});
    auto& w = starten();
    w.STMeldung->setFocus();
    w.STMeldung->moveCursor(QTextCursor::End);
    // The pasted text mixes characters cp1252 holds, the euro sign among them, with two it does
    // not.
    QApplication::clipboard()->setText(QString::fromUtf8(" \xF0\x9F\x98\x80 um 9 Uhr \xCE\xA9 5 €"));
    QTest::keyClick(w.STMeldung, Qt::Key_V, Qt::ControlModifier);
    // The paste keeps everything else, spaces included, and drops only those two.
    EXPECT_EQ(w.STMeldung->toPlainText(), "Arzt  um 9 Uhr  5 €");
    // The status panel names the dropped characters instead of opening a box.
    EXPECT_EQ(w.panel("Status"), QString::fromUtf8("Nicht übernommen: »\xF0\x9F\x98\x80\xCE\xA9« – diese Zeichen kann "
                                                   "die Termindatei nicht speichern."));
    EXPECT_EQ(w.ListeTermine()[0], satz("17.12.2026", "Arzt  um 9 Uhr  5 €"));

    w.SKFilter->setFocus();
    w.SKFilter->lineEdit()->selectAll();
    QTest::keyClicks(w.SKFilter, "Mo");
    // A key that types a character outside the code page.
    QKeyEvent omega(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xCE\xA9"));
    QApplication::sendEvent(w.SKFilter->lineEdit(), &omega);
    // The combo keeps "Mo", and the status again names the refused character.
    EXPECT_EQ(w.SKFilter->currentText(), "Mo");
    EXPECT_TRUE(w.panel("Status").startsWith(QString::fromUtf8("Nicht übernommen: »\xCE\xA9«")));

    ASSERT_TRUE(w.PulSpeichern_Click());
    // The saved bytes hold no '?', so no character reached the file as a replacement.
    EXPECT_FALSE(leseBytes(datei()).contains('?'));
}
