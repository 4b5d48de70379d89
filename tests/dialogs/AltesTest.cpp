/*
 * Tests the dialog of expired appointments against an archive file written before each case: sort
 * order and duplicates, the note filter, deletion with its write failure, preview and copy,
 * reinserting into the main window, printing, and the help key. Each test writes the archive and
 * notes files first and then builds the dialog, which reads them as it opens. Message boxes shown
 * are read back from dialoge->gezeigt, print jobs from auftraege, and opened help targets from
 * geoeffnet. The cases that open the dialog from the main window pass a lambda to
 * imNaechstenDialog before the click or trigger that shows the dialog.
 */
#include "dialogs/Altes.h"

#include "library/TageText.h"
#include "library/forms/PrinterSet.h"
#include "platform/DateiSchreiben.h"
#include "platform/Folders.h"
#include "store/DatenPfade.h"

#include "tests/mainwin/MainFixture.h"
#include "tests/support/Pdf.h"

#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QShortcut>

using namespace dialogs;

class AltesTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // Data paths are set before any dialog is built, because the dialog reads the archive and
        // notes files as it opens.
        store::DatenPfadeSetzen();
        // The main window's Altes entry is set to AltesZeigen; the cases that open the dialog
        // through PulAbgelaufeneZeigen depend on it.
        kalvomir::fenster().Altes = AltesZeigen;
    }
    // The rows are read in the order they are shown, so a comparison checks the sort order as well
    // as the content.
    static QStringList eintraege(const Altes& a)
    {
        QStringList l;
        for (int i = 0; i < a.Liste->count(); ++i)
            l << a.Liste->item(i)->text();
        return l;
    }
    // Enabled: "Wieder einfügen", "Löschen", "Kopieren", "Liste drucken".
    static std::vector<bool> knoepfe(const Altes& a)
    {
        return {a.BefEinfuegen->isEnabled(), a.BefLoeschen->isEnabled(), a.befKopieren->isEnabled(),
                a.befListeDrucken->isEnabled()};
    }
};

TEST_F(AltesTest, OpensInDateOrderWithTheLatestSelectedAndTheNotesAsFilters)
{
    // The archive holds two duplicated lines, a blank line and an unsorted order, but the list
    // expects four entries. Duplicates and blanks are dropped, entries are sorted by date
    // (31.12.1998 first), and on the same date "A" comes before "b".
    schreibeDatei(archiv(), {"01.02.1999 b", "13.12.2026 Zahnarzt", "01.02.1999 A", "31.12.1998 z",
                             "01.02.1999 b", "", "13.12.2026 Zahnarzt"});
    // The notes file has three lines, "Zahnarzt", "" and "Chor", and the filter offers four items
    // starting with an empty one. The notes lines therefore follow a leading empty item, and the
    // blank note stays as an item.
    schreibeDatei(dataDir() + "/Dorvex.Txt", {"Zahnarzt", "", "Chor"});
    Altes a;
    EXPECT_EQ(a.windowTitle(), "Abgelaufene Termine");
    EXPECT_EQ(eintraege(a),
              (QStringList{"31.12.1998 z", "01.02.1999 A", "01.02.1999 b", "13.12.2026 Zahnarzt"}));
    // The latest entry, at row 3 of 0..3, is selected on open.
    EXPECT_EQ(a.Liste->currentRow(), 3);
    EXPECT_EQ(a.panel("Position"), " abgelaufener Termin 4 von 4 ");
    EXPECT_EQ(a.panel("Status"), library::TageRelativText(-1));
    EXPECT_EQ(knoepfe(a), (std::vector<bool>{true, true, true, true}));
    ASSERT_EQ(a.txtFilter->count(), 4);
    EXPECT_EQ(a.txtFilter->itemText(0), "");
    EXPECT_EQ(a.txtFilter->itemText(1), "Zahnarzt");
    EXPECT_EQ(a.txtFilter->itemText(2), "");
    EXPECT_EQ(a.txtFilter->currentText(), "");
    EXPECT_EQ(a.BezUebergabe->text(), "");
    // When the dialog is opened on its own, the label for handing an entry back is empty and
    // hidden.
    EXPECT_FALSE(a.BezUebergabe->isVisibleTo(&a));

    a.Liste->setCurrentRow(0);
    EXPECT_EQ(a.panel("Position"), " abgelaufener Termin 1 von 4 ");
    // The days from 31.12.1998 to 14.12.2026 are negated, because the entry lies in the past.
    EXPECT_EQ(a.panel("Status"), library::TageRelativText(QDate(1998, 12, 31).daysTo(QDate(2026, 12, 14)) * -1.0));
}

TEST_F(AltesTest, TheFilterActsOnEnterOrAChoiceNotOnTyping)
{
    schreibeDatei(archiv(), {"24.12.1998 Weihnachten", "01.02.1999 Zahnarzt", "05.05.2005 Chor"});
    schreibeDatei(dataDir() + "/Dorvex.Txt", {"Zahnarzt"});
    for (const bool nurLesen : {false, true}) {
        library::NurLesenSetzen(nurLesen);
        Altes a;
        a.show();
        // Typing alone does not filter; all 3 rows remain until Return. The upper-case "WEIH" then
        // matches "Weihnachten", so matching ignores case.
        QTest::keyClicks(a.txtFilter, "WEIH");
        EXPECT_EQ(a.Liste->count(), 3);
        QTest::keyClick(a.txtFilter, Qt::Key_Return);
        EXPECT_EQ(eintraege(a), QStringList{"24.12.1998 Weihnachten"});
        // Return applies the filter without closing the dialog.
        EXPECT_TRUE(a.isVisible());

        a.txtFilter->setEditText("nirgends");
        a.befListeLesen->click();
        EXPECT_EQ(a.Liste->count(), 0);
        EXPECT_EQ(a.panel("Status"), "Keine abgelaufenen Termine gefunden!");
        // An empty result disables all four buttons.
        EXPECT_EQ(knoepfe(a), (std::vector<bool>{false, false, false, false}));

        a.txtFilter->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal a user's choice would send is
        // emitted by hand.
        emit a.txtFilter->activated(1);
        EXPECT_EQ(eintraege(a), QStringList{"01.02.1999 Zahnarzt"});
        EXPECT_EQ(knoepfe(a), (std::vector<bool>{!nurLesen, !nurLesen, !nurLesen, true})) << nurLesen;

        // Spaces around the text are ignored, and "1998" matches the date part of the entry.
        a.txtFilter->setEditText("  1998 ");
        a.befListeLesen->click();
        EXPECT_EQ(eintraege(a), QStringList{"24.12.1998 Weihnachten"});
    }
}

TEST_F(AltesTest, DeletingRemovesEveryCopyAndSelectsTheNeighbour)
{
    // The latest entry, selected on open, is "03.03.2003 c", which appears three times. One click
    // removes every copy from the file but keeps the blank line and the file's own order.
    schreibeDatei(archiv(), {"03.03.2003 c", "01.01.2001 a", "", "03.03.2003 c", "02.02.2002 b", "03.03.2003 c"});
    Altes a;
    a.BefLoeschen->click();
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"01.01.2001 a", "", "02.02.2002 b"}));
    EXPECT_EQ(eintraege(a), (QStringList{"01.01.2001 a", "02.02.2002 b"}));
    // After the last row is deleted, the selection moves to the new last row, the neighbour above.
    EXPECT_EQ(a.Liste->currentRow(), 1);
    EXPECT_EQ(a.panel("Position"), " abgelaufener Termin 2 von 2 ");

    a.Liste->setCurrentRow(0);
    a.BefLoeschen->click();
    EXPECT_EQ(eintraege(a), QStringList{"02.02.2002 b"});
    EXPECT_EQ(a.Liste->currentRow(), 0);
    EXPECT_EQ(a.panel("Position"), " abgelaufener Termin 1 von 1 ");

    a.BefLoeschen->click();
    EXPECT_EQ(a.Liste->count(), 0);
    // Deleting the only entry leaves the file with one empty line, and no message box appears at
    // any step.
    EXPECT_EQ(leseDatei(archiv()), QStringList{""});
    EXPECT_EQ(a.panel("Status"), "Keine abgelaufenen Termine gefunden!");
    EXPECT_EQ(knoepfe(a), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(AltesTest, ADeletionThatCannotWriteIsToldAndLosesNothing)
{
    schreibeDatei(archiv(), {"01.01.2001 a", "02.02.2002 b"});
    const QByteArray vorher = leseBytes(archiv());
    Altes a;
    // Writes to any path ending in Dorvex.Old fail with code 75. The fault is cleared right after
    // the click so that later steps write normally.
    platform::setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Old") ? 75 : 0; });
    a.BefLoeschen->click();
    platform::setSchreibFehler({});
    // The failed delete leaves the archive byte for byte as it was, and both rows stay in the
    // list.
    EXPECT_EQ(leseBytes(archiv()), vorher);
    EXPECT_EQ(a.Liste->count(), 2);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Der Termin konnte nicht aus dem Archiv gelöscht werden"));
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
}

TEST_F(AltesTest, PreviewWorksOutTheMessageAndCopyTakesTheEntry)
{
    // The entry stores a line break as "°°".
    schreibeDatei(archiv(), {"24.12.1998 Geschenke°°kaufen"});
    Altes a;
    a.Liste_DblClick();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex-Terminvorschau 24.12.1998");
    // The preview puts the message after a leading space and turns "°°" into CRLF, while the title
    // carries the date.
    EXPECT_EQ(dialoge->gezeigt[0].text, " Geschenke\r\nkaufen");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation | platform::vbOKOnly);

    QGuiApplication::clipboard()->setText("vorher");
    a.befKopieren->click();
    // Copying puts the raw archive line on the clipboard, "°°" included, replacing "vorher".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("24.12.1998 Geschenke°°kaufen"));
}

TEST_F(AltesTest, ReinsertStartsANewAppointmentAndClosingHandsNothingBack)
{
    schreibeDatei(archiv(), {"24.12.1998 Weihnachten", "13.12.2026 Zahnarzt 9 Uhr"});
    termineSchreiben({satz("15.12.2026", "Markt")});
    auto& w = starten();
    ASSERT_TRUE(w.PulAbgelaufeneZeigen->isVisible());
    // The queued lambda selects the oldest entry and reinserts it; afterwards the main list has
    // grown from 1 to 2 and the editor holds the entry's date and message.
    imNaechstenDialog<Altes>([](Altes* a) {
        a->Liste->setCurrentRow(0);
        a->BefEinfuegen->click();
    });
    w.PulAbgelaufeneZeigen_Click();
    ASSERT_EQ(w.ListeTermine().size(), 2);
    EXPECT_EQ(w.STDatum->text(), "24.12.1998");
    EXPECT_EQ(w.STMeldung->toPlainText(), "Weihnachten");

    // Closing the window (art 0) and pressing Escape (art 1) both hand nothing back, so the main
    // list stays at 2.
    for (const int art : {0, 1}) {
        imNaechstenDialog<Altes>([art](Altes* a) {
            a->Liste->setCurrentRow(1);
            if (art == 0)
                a->close();
            else
                QTest::keyClick(a->Liste, Qt::Key_Escape);
        });
        w.PulAbgelaufeneZeigen_Click();
        EXPECT_EQ(w.ListeTermine().size(), 2) << art;
    }
}

TEST_F(AltesTest, PrintingRunsTheListOncePerCopyAndCancelPrintsNothing)
{
    schreibeDatei(archiv(), {"24.12.1998 Weihnachten", "01.02.1999 Zahnarzt"});
    Altes a;
    a.show();
    // Cancel in the printer dialog creates no job.
    imNaechstenDialog<library::PrinterSet>([](library::PrinterSet* d) { d->befAbbrechen->click(); });
    a.befListeDrucken->click();
    EXPECT_TRUE(auftraege->isEmpty());

    imNaechstenDialog<library::PrinterSet>([](library::PrinterSet* d) {
        EXPECT_EQ(d->windowTitle(), "Drucken - " + platform::appTitle() + ", Abgelaufene Termine");
        // Copy count index 1 yields two jobs, and each renders the whole list on one page with its
        // header.
        d->ComboAnzahl->setCurrentIndex(1);
        d->befOk->click();
    });
    a.befListeDrucken->click();
    ASSERT_EQ(auftraege->size(), 2);
    for (const auto& job : *auftraege) {
        EXPECT_EQ(job.seiten, 1);
        const QString text = pdf::text(job.datei);
        EXPECT_TRUE(text.contains("Dorvex, abgelaufene Termine, Seite 1")) << text.toStdString();
        EXPECT_TRUE(text.contains("24.12.1998 Weihnachten"));
        EXPECT_TRUE(text.contains("01.02.1999 Zahnarzt"));
    }
    EXPECT_EQ(a.panel("Position"), " abgelaufener Termin 2 von 2 ");
}

TEST_F(AltesTest, F1OpensTheTopicOfTheWindow)
{
    schreibeDatei(appDir() + "/Dorvex.html", {"<html></html>"});
    Altes a;
    a.show();
    a.activateWindow();
    // The F1 key is sent only after the window is active, so the shortcut can reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    QTest::keyClick(a.Liste, Qt::Key_F1);
    ASSERT_EQ(geoeffnet.size(), 1);
    // The help file written into appDir is opened at anchor 240, this dialog's topic.
    EXPECT_TRUE(geoeffnet[0].endsWith("Dorvex.html#240")) << geoeffnet[0].toStdString();
}

// The list printed from the main window's menu, as the user prints it: never below the
// smallest readable size, however its items and the print options lay it out.
TEST_F(AltesTest, ThePrintedListIsNeverSetBelowEightPoints)
{
    QStringList archivZeilen = {"24.12.1998 Weihnachten", "01.02.1999 Zahnarzt"};
    const QString lang = "13.03.2025 " + pdf::langerText(300);
    const struct {
        double rand;
        int ausrichtung;  // 0 portrait, 1 landscape
        bool langerEintrag;
    } faelle[] = {{0, 0, false}, {2, 0, false}, {3.5, 1, false}, {0, 1, true}, {2, 0, true}, {3.5, 0, true}};
    termineSchreiben({satz("15.12.2026", "Markt")});
    auto& w = starten();
    for (const auto& f : faelle) {
        const QString fall = QString("%1 cm, %2, %3").arg(f.rand).arg(f.ausrichtung).arg(f.langerEintrag);
        schreibeDatei(archiv(), f.langerEintrag ? archivZeilen + QStringList{lang} : archivZeilen);
        auftraege->clear();
        imNaechstenDialog<Altes>([&f](Altes* a) {
            imNaechstenDialog<library::PrinterSet>([&f](library::PrinterSet* d) {
                d->optAusrichtung[size_t(f.ausrichtung)]->setChecked(true);
                // The margin combos are indexed in tenths of a centimetre, so 3.5 cm is index 35
                // and 0 cm is index 0.
                d->ComboRandX->setCurrentIndex(int(f.rand * 10));
                d->ComboRandY->setCurrentIndex(int(f.rand * 10));
                d->befOk->click();
            });
            a->befListeDrucken->click();
            // Closing with BefZurueck lets trigger() return before the job is checked.
            a->BefZurueck->click();
        });
        w.PulAbgelaufeneZeigen->trigger();
        ASSERT_EQ(auftraege->size(), 1) << fall.toStdString();
        const QString datei = auftraege->at(0).datei;
        EXPECT_TRUE(pdf::text(datei).contains("01.02.1999 Zahnarzt")) << fall.toStdString();
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall.toStdString();
        ASSERT_FALSE(pdf::schriftGroessen(datei).isEmpty()) << fall.toStdString();
        EXPECT_EQ(pdf::kleinereSchrift(datei, 8), QList<double>()) << fall.toStdString();
        QFile::remove(datei);
    }
}
