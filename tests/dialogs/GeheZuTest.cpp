// The hand-over from the output window to the entry program: a word selected in the
// output starts Kalvomir, which selects the appointment that holds it.

#include "dialogs/Eintragen.h"
#include "output/gui/Main.h"
#include "platform/Folders.h"

#include "tests/mainwin/MainFixture.h"

#include <QPlainTextEdit>
#include <QTextBlock>

TEST_F(MainFixture, TheOutputStartsTheEntryProgramAtTheSelectedMessage)
{
    termineSchreiben({satz("15.12.2026", "Gelbe Tonne"), satz("16.12.2026", "Zahnarzt Dr. Brinkmann, 10 Uhr"),
                      satz("17.12.2026", "Brinkmanns Geburtstag")});
    platform::setAppName(QStringLiteral("Dorvex"));
    platform::setBefehlsArgumente(QStringList{"/n"});
    auto ausgabe = std::make_unique<dorvex::Main>();
    ausgabe->Form_Load();
    ausgabe->Zeit->stop();
    ausgabe->Text->setPlainText(QStringLiteral("Übermorgen\nZahnarzt Dr. Brinkmann, 10 Uhr"));
    QTextCursor c(ausgabe->Text->document()->findBlockByNumber(1));
    c.setPosition(c.position() + 13);
    c.setPosition(c.position() + 9, QTextCursor::KeepAnchor);
    ausgabe->Text->setTextCursor(c);
    // The menu entry records a program start and ends the output program.
    EXPECT_PROGRAMM_ENDE(ausgabe->mnuPrgKalvomir_Click());
    ausgabe.reset();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].programm, appDir() + "/kalvomir");

    platform::setAppName(QStringLiteral("Kalvomir"));
    dialogs::FensterEintragen(kalvomir::fenster());
    // Kalvomir gets exactly the arguments the output passed.
    auto& w = starten(starts[0].argumente);
    // Index 1 is the first record holding the word; "Brinkmanns Geburtstag" at index 2 also holds
    // it.
    EXPECT_TRUE(warten([&] { return w.AktuellerIndex() == 1; }));
    EXPECT_EQ(w.LetzterSuchtext, "Brinkmann");
    EXPECT_EQ(w.STMeldung->toPlainText(), "Zahnarzt Dr. Brinkmann, 10 Uhr");
}
