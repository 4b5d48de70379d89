/*
 * Exercises the print-options dialog PrinterSet and its helper DruckOptionenErfragen. Each job's
 * settings live in a section of ZedeRod.ini in the folder winDir() gives. The dialog fills its
 * margin, copies and orientation lists from that section. On confirmation it sets the state read
 * through Printer() and, if the save box is ticked, writes the section back. A stored
 * Automatisch=1 starts TimerAutoJob so the dialog confirms itself unless Shift is held. The
 * helpers fake installed printers and the Shift key, and drive the modal dialog from timers or
 * from an application-wide filter that waits for its Show event.
 */
#include "library/Ini.h"
#include "library/NurLesen.h"
#include "library/forms/PrinterSet.h"
#include "platform/Keys.h"
#include "platform/Profile.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "platform/gui/Drucker.h"
#include "tests/support/DorvexTest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

using library::DruckAnfrage;
using library::DruckOptionen;
using library::DruckOptionenErfragen;
using library::PrinterSet;
using platform::gui::Printer;

class PrinterSetTest : public DorvexTest {
protected:
    // From now on the Shift key is held down.
    static void umschaltGehalten()
    {
        // Every later query of the key state reports Shift down, including the dialog's own check.
        platform::setTastenQuelle([] {
            platform::TastenZustand z;
            z.umschalt = true;
            return z;
        });
    }
    void SetUp() override
    {
        DorvexTest::SetUp();
        // The user name is set so that LastUser has a value when a job is saved.
        library::IniSchreiben("", "Allgemein", "User", "Anna");
    }
    void TearDown() override
    {
        // Read-only mode is global, so it is switched off again after
        // ReadOnlyAllowsSavingOnlyThroughSkipping.
        library::NurLesenSetzen(false);
        DorvexTest::TearDown();
    }

    static constexpr const char* kJob = "Dorvex_EinTermin";

    QString zedeRod() const { return winDir() + "/ZedeRod.ini"; }
    // Writes the whole file with only this job's section, discarding earlier content.
    void job(const QStringList& zeilen) { schreibeDatei(zedeRod(), QStringList{"[Dorvex_EinTermin]"} + zeilen); }
    // The job's keys in the order of the file.
    QStringList gespeichert() const
    {
        QStringList z;
        // The pairs come back in file order, which lets the confirming test check the order in
        // which keys are saved.
        for (const auto& [schluessel, wert] : platform::profilEintraege(zedeRod(), "Dorvex_EinTermin"))
            z << schluessel + "=" + wert;
        return z;
    }
    static void druckerInstallieren()
    {
        platform::gui::setDruckerQuelle([] {
            // Two printers; the true flag on the second is what makes "Tinte" the preselected
            // current printer.
            return QList<platform::gui::DruckerInfo>{{"Laser", "Flur, 2. Stock", false}, {"Tinte", "Büro", true}};
        });
        // Called after the source is set so the printer state starts from this list.
        platform::gui::druckerNeuStarten();
    }

    // Shows the dialog modally and lets `tun` drive it once it is shown; a dialog still
    // open afterwards is a failure and is cancelled. Returns what exec() returned.
    static int modal(PrinterSet& d, const std::function<void(PrinterSet&)>& tun)
    {
        // The first zero timer fires once exec() runs and the second one a pass later, after
        // whatever the dialog queues when shown.
        QTimer::singleShot(0, &d, [&d, tun] {
            QTimer::singleShot(0, &d, [&d, tun] {
                tun(d);
                if (d.isVisible()) {
                    ADD_FAILURE() << "the dialog is still open";
                    d.done(QDialog::Rejected);
                }
            });
        });
        return d.exec();
    }
    // Runs `tun` on the next print-options dialog once it shows, as DruckOptionenErfragen
    // shows it; a dialog still open afterwards is a failure and is cancelled.
    class BeimZeigen : public QObject {
    public:
        explicit BeimZeigen(std::function<void(PrinterSet&)> tun) : m_tun(std::move(tun))
        {
            // Filtering the whole application catches the Show of a dialog created inside
            // DruckOptionenErfragen, which the test has no other handle on.
            QCoreApplication::instance()->installEventFilter(this);
        }
        bool eventFilter(QObject* objekt, QEvent* ereignis) override
        {
            auto* d = qobject_cast<PrinterSet*>(objekt);
            if (d && ereignis->type() == QEvent::Show && m_tun) {
                // std::exchange empties m_tun, so only the first dialog shown runs it; the zero
                // timer lets the show finish before tun acts.
                QTimer::singleShot(0, d, [d, tun = std::exchange(m_tun, {})] {
                    tun(*d);
                    if (d->isVisible()) {
                        ADD_FAILURE() << "the dialog is still open";
                        // A stuck dialog is cancelled through its button so the ask returns.
                        d->befAbbrechen->click();
                    }
                });
            }
            // Returning false passes every event on unchanged.
            return false;
        }

    private:
        std::function<void(PrinterSet&)> m_tun;
    };

    // Shows the dialog modally and waits for it to close by itself; after five seconds
    // that is a failure and it is cancelled.
    static int vonSelbst(PrinterSet& d)
    {
        // Five seconds give TimerAutoJob time to fire; the dialog is rejected only if it is still
        // open by then.
        QTimer::singleShot(5000, &d, [&d] {
            if (d.isVisible()) {
                ADD_FAILURE() << "the dialog did not confirm itself";
                d.done(QDialog::Rejected);
            }
        });
        return d.exec();
    }
};

TEST_F(PrinterSetTest, TheDialogOffersItsChoicesUnderTheProgramsTitle)
{
    druckerInstallieren();
    PrinterSet d(kJob);
    EXPECT_EQ(d.windowTitle(), "Drucken - Dorvex");
    // Margins run from 0,0 to 5,0 cm in steps of 0,1 cm, so there are 51 entries and index i means
    // i/10 cm; copies run from 1 to 9.
    ASSERT_EQ(d.ComboRandX->count(), 51);
    ASSERT_EQ(d.ComboRandY->count(), 51);
    EXPECT_EQ(d.ComboRandX->itemText(0), "0,0 cm");
    EXPECT_EQ(d.ComboRandX->itemText(12), "1,2 cm");
    EXPECT_EQ(d.ComboRandY->itemText(50), "5,0 cm");
    ASSERT_EQ(d.ComboAnzahl->count(), 9);
    EXPECT_EQ(d.ComboAnzahl->itemText(0), "1");
    EXPECT_EQ(d.ComboAnzahl->itemText(8), "9");
    // No copies item is selected at first, yet Exemplare reports 1.
    EXPECT_EQ(d.Exemplare(), 1);
    EXPECT_EQ(d.RandLinks(), 0);
    EXPECT_EQ(d.RandOben(), 0);
    ASSERT_EQ(d.ComboDrucker->count(), 2);
    EXPECT_EQ(d.ComboDrucker->itemText(0), "Laser");
    EXPECT_EQ(d.ComboDrucker->currentText(), "Tinte");  // the current printer
    // The description uses CRLF breaks with a blank line between type and place, and follows the
    // printer chosen in the list.
    EXPECT_EQ(d.bezDrucker->text(), "Typ: Tinte\r\n\r\nOrt: Büro");
    d.ComboDrucker->setCurrentIndex(0);
    EXPECT_EQ(d.bezDrucker->text(), "Typ: Laser\r\n\r\nOrt: Flur, 2. Stock");

    EXPECT_TRUE(d.optAusrichtung[0]->isChecked());
    EXPECT_EQ(d.optAusrichtung[1]->text(), "&Querformat");
    EXPECT_TRUE(d.optBereich[0]->isChecked());
    // The marked-part option starts disabled; DruckOptionenErfragen enables it only when asked
    // with markierung.
    EXPECT_FALSE(d.optBereich[1]->isEnabled());
    EXPECT_EQ(d.optBereich[1]->text(), "&Markierung");
    EXPECT_FALSE(d.CheckSichern->isChecked());
    EXPECT_TRUE(d.CheckSichern->isEnabled());
    EXPECT_FALSE(d.CheckAutomatisch->isChecked());
    EXPECT_EQ(d.CheckAutomatisch->text(), "Diesen Dialog künftig übergehen");
    EXPECT_EQ(d.befOk->text(), "&Drucken");
    EXPECT_TRUE(d.befOk->isDefault());
    EXPECT_EQ(d.befAbbrechen->text(), "Abbr&echen");
    EXPECT_FALSE(d.Abbruch->isChecked());
    EXPECT_FALSE(d.Abbruch->isVisibleTo(&d));
    // Without Automatisch=1 in the job, the self-confirm timer stays off.
    EXPECT_FALSE(d.TimerAutoJob->isActive());
    // Array members are named after the array, an underscore and the index.
    EXPECT_EQ(d.findChild<QRadioButton*>("optAusrichtung_1"), d.optAusrichtung[1]);

    // The pictures follow the orientation.
    EXPECT_TRUE(d.imgAusrichtung[0]->isVisibleTo(&d));
    EXPECT_FALSE(d.imgAusrichtung[1]->isVisibleTo(&d));
    d.optAusrichtung[1]->click();
    EXPECT_FALSE(d.imgAusrichtung[0]->isVisibleTo(&d));
    EXPECT_TRUE(d.imgAusrichtung[1]->isVisibleTo(&d));
}

TEST_F(PrinterSetTest, StoredSettingsSelectWhatTheListsHold)
{
    struct Fall {
        QStringList werte;
        int randX, randY, exemplare;
        bool quer, markierung;
    };
    // Anzahl holds a list index, so the copies are one more: 2 gives 3 and 8 gives 9; any nonzero
    // Ausrichtung, even -3, selects landscape.
    const Fall faelle[] = {
        {{"RandX=12", "RandY=20", "Anzahl=2"}, 12, 20, 3, false, false},
        {{"RandX=2.5", "RandY= 7 ", "Anzahl=8"}, 2, 7, 9, false, false},  // halves go to the even number
        {{"Ausrichtung=1", "Bereich=1"}, 0, 0, 1, true, true},             // Markierung although disabled
        {{"Ausrichtung=-3", "Bereich=0"}, 0, 0, 1, true, false},
        // "-1" leaves a list without a selection; it prints as its first item.
        {{"RandX=-1", "Anzahl=-1"}, -1, 0, 1, false, false},
        // Below "-1" the list keeps what it had: no copies selected, margin 0,0 cm.
        {{"RandY=-5", "Anzahl=-5"}, 0, 0, 1, false, false},
    };
    for (const Fall& f : faelle) {
        job(f.werte);
        PrinterSet d(kJob);
        EXPECT_EQ(d.ComboRandX->currentIndex(), f.randX) << f.werte.join(' ').toStdString();
        EXPECT_EQ(d.ComboRandY->currentIndex(), f.randY) << f.werte.join(' ').toStdString();
        EXPECT_EQ(d.Exemplare(), f.exemplare) << f.werte.join(' ').toStdString();
        // RandLinks is the list index in tenths of a centimetre, and no selection counts as 0.
        EXPECT_EQ(d.RandLinks(), std::max(f.randX, 0) / 10.0);
        EXPECT_EQ(d.optAusrichtung[1]->isChecked(), f.quer) << f.werte.join(' ').toStdString();
        EXPECT_EQ(d.imgAusrichtung[1]->isVisibleTo(&d), f.quer);
        EXPECT_EQ(d.optBereich[1]->isChecked(), f.markierung) << f.werte.join(' ').toStdString();
        EXPECT_FALSE(d.optBereich[1]->isEnabled());
    }
    // None of these values raised a question or message.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(PrinterSetTest, UnusableValuesTakeTheDefaultsWithoutAQuestion)
{
    // Each value is out of range, not a number, below -1 or empty; RandX=70 lies past the 50th
    // entry, and all fall back to the defaults.
    job({"RandX=70", "RandY=abc", "Anzahl=-5", "Ausrichtung=quer", "Automatisch=ja", "Bereich="});
    PrinterSet d(kJob);
    EXPECT_EQ(d.ComboRandX->currentIndex(), 0);
    EXPECT_EQ(d.ComboRandY->currentIndex(), 0);
    EXPECT_EQ(d.ComboAnzahl->currentIndex(), -1);
    EXPECT_EQ(d.Exemplare(), 1);
    EXPECT_TRUE(d.optAusrichtung[0]->isChecked());
    EXPECT_TRUE(d.optBereich[0]->isChecked());
    // Automatisch=ja is not 1, so no self-confirm run starts.
    EXPECT_FALSE(d.TimerAutoJob->isActive());
    // An automatic run that meets such a file prints without waiting for anybody.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    // klaenge records sounds, and none were made.
    EXPECT_TRUE(klaenge->isEmpty());
}

TEST_F(PrinterSetTest, NoSelectionIsSavedAsMinusOne)
{
    job({"RandX=-1", "RandY=3", "Anzahl=-1"});
    PrinterSet d(kJob);
    EXPECT_EQ(d.ComboRandX->currentIndex(), -1);
    EXPECT_EQ(d.ComboAnzahl->currentIndex(), -1);
    // A list without a selection is written back as -1, the same value that produced it.
    d.CheckSichern->click();
    d.befOk->click();
    const QStringList werte = gespeichert();
    EXPECT_TRUE(werte.contains("RandX=-1"));
    EXPECT_TRUE(werte.contains("RandY=3"));
    EXPECT_TRUE(werte.contains("Anzahl=-1"));
}

TEST_F(PrinterSetTest, ConfirmingSetsThePrinterAndStoresTheChoicesWhenAsked)
{
    druckerInstallieren();
    {
        // Without "Einstellungen sichern" nothing is written.
        PrinterSet d(kJob);
        d.ComboRandX->setCurrentIndex(15);
        d.befOk->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Accepting alone does not create the file.
        EXPECT_FALSE(QFile::exists(zedeRod()));
    }
    PrinterSet d(kJob);
    d.ComboDrucker->setCurrentText("Laser");
    d.optAusrichtung[1]->click();
    d.ComboRandX->setCurrentIndex(15);
    d.ComboRandY->setCurrentIndex(20);
    d.ComboAnzahl->setCurrentIndex(2);
    d.CheckSichern->click();
    d.befOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.Abbruch->isChecked());
    // Keys are written in this fixed order, ending with the save day and the user; Anzahl stores
    // the index, not the copies.
    EXPECT_EQ(gespeichert(), QStringList({"Drucker=Laser", "Ausrichtung=1", "RandX=15", "RandY=20", "Anzahl=2",
                                          "Automatisch=0", "LastSave=14.12.2026", "LastUser=Anna"}));
    EXPECT_EQ(Printer().DeviceName(), "Laser");
    // The printer's orientation 2 is landscape and 1 is portrait, while the file stores 1 and 0.
    EXPECT_EQ(Printer().Orientation(), 2);
    EXPECT_EQ(Printer().JobName(), "Dorvex_EinTermin");
    // Index 2 gives 3 copies, and indices 15 and 20 give 1.5 and 2.0 cm.
    EXPECT_EQ(d.Exemplare(), 3);
    EXPECT_EQ(d.RandLinks(), 1.5);
    EXPECT_EQ(d.RandOben(), 2.0);

    // The next call of the job shows them again, and nothing else.
    PrinterSet wieder(kJob);
    EXPECT_EQ(wieder.ComboDrucker->currentText(), "Laser");
    EXPECT_TRUE(wieder.optAusrichtung[1]->isChecked());
    EXPECT_EQ(wieder.RandLinks(), 1.5);
    EXPECT_EQ(wieder.Exemplare(), 3);
    // The save box starts unticked every time, even after a save.
    EXPECT_FALSE(wieder.CheckSichern->isChecked());
    EXPECT_FALSE(wieder.TimerAutoJob->isActive());
}

TEST_F(PrinterSetTest, ASkippedDialogConfirmsItselfAtTheNextCall)
{
    {
        PrinterSet d(kJob);
        // Ticking the skip box ticks the save box too and shows the notice.
        d.CheckAutomatisch->click();
        EXPECT_TRUE(d.CheckSichern->isChecked());
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].text,
                  "Dieser Dialog wird künftigt nicht mehr angezeigt.\r\n\r\nWollen Sie dennoch einmal Änderungen "
                  "vornehmen,\r\nso halten Sie beim Aufrufen der Druck-Funktion die Shift-Taste gedrückt.");
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Druck-Optionen übergehen");
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation | platform::vbOKOnly);
        // Unticking it asks nothing more.
        d.CheckAutomatisch->click();
        // The untick is silent and the re-tick shows the notice again, which makes two.
        d.CheckAutomatisch->click();
        EXPECT_EQ(dialoge->gezeigt.size(), 2);
        d.befOk->click();
    }
    EXPECT_TRUE(gespeichert().contains("Automatisch=1"));

    PrinterSet d(kJob);
    // A stored Automatisch=1 has started the timer by the end of the constructor, before any
    // exec().
    EXPECT_TRUE(d.TimerAutoJob->isActive());
    EXPECT_EQ(vonSelbst(d), QDialog::Accepted);
    EXPECT_FALSE(d.Abbruch->isChecked());
    // After confirming itself, the dialog has stopped the timer, so it cannot fire again.
    EXPECT_FALSE(d.TimerAutoJob->isActive());
}

TEST_F(PrinterSetTest, ShiftHeldKeepsASkippedDialogOpenAndEndsTheSkipping)
{
    job({"Automatisch=1", "RandX=5"});
    umschaltGehalten();
    PrinterSet d(kJob);
    const int ergebnis = modal(d, [this](PrinterSet& d) {
        // The Shift check takes effect after the dialog shows, so the test waits for it: the save
        // box ticked, the skip box cleared and a beep recorded, with the dialog still open.
        ASSERT_TRUE(QTest::qWaitFor([&d] { return d.CheckSichern->isChecked(); }, 5000));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.CheckAutomatisch->isChecked());
        EXPECT_TRUE(klaenge->contains("piep:48"));
        d.befOk->click();
    });
    EXPECT_EQ(ergebnis, QDialog::Accepted);
    // Saving writes Automatisch=0, which ends the skipping, while other stored values such as
    // RandX are kept.
    EXPECT_TRUE(gespeichert().contains("Automatisch=0"));
    EXPECT_TRUE(gespeichert().contains("RandX=5"));
}

TEST_F(PrinterSetTest, UntickingSaveUntickesSkip)
{
    PrinterSet d(kJob);
    d.CheckAutomatisch->click();
    // Unticking save clears skip as well, so skip is never left ticked without save.
    d.CheckSichern->click();
    EXPECT_FALSE(d.CheckSichern->isChecked());
    EXPECT_FALSE(d.CheckAutomatisch->isChecked());
}

TEST_F(PrinterSetTest, ReadOnlyAllowsSavingOnlyThroughSkipping)
{
    library::NurLesenSetzen(true);
    PrinterSet d(kJob);
    // In read-only mode the save box is disabled, but ticking skip still ticks it and Ok writes
    // the file.
    EXPECT_FALSE(d.CheckSichern->isEnabled());
    d.CheckAutomatisch->click();
    EXPECT_TRUE(d.CheckSichern->isChecked());
    d.befOk->click();
    EXPECT_TRUE(gespeichert().contains("Automatisch=1"));
}

TEST_F(PrinterSetTest, WithoutPrinterChoiceThePrinterIsNeitherReadNorWrittenNorChanged)
{
    druckerInstallieren();
    // Druckerauswahl=0 in [Allgemein] of the same file switches the printer choice off.
    schreibeDatei(zedeRod(), {"[Allgemein]", "Druckerauswahl=0", "[Dorvex_EinTermin]", "Drucker=Laser"});
    PrinterSet d(kJob);
    EXPECT_FALSE(d.Frame4->isEnabled());
    EXPECT_FALSE(d.ComboDrucker->isEnabled());
    EXPECT_EQ(d.ComboDrucker->count(), 0);
    EXPECT_EQ(d.bezDrucker->text(), "Keine Drucker-Auswahl möglich.");
    d.optAusrichtung[1]->click();
    d.CheckSichern->click();
    d.befOk->click();
    // The current printer stays although the job names Laser, while the orientation is still
    // applied.
    EXPECT_EQ(Printer().DeviceName(), "Tinte");
    EXPECT_EQ(Printer().Orientation(), 2);
    // The job's Drucker line is neither rewritten nor removed.
    EXPECT_EQ(gespeichert().filter("Drucker=").size(), 1);  // the old line, untouched
    EXPECT_TRUE(gespeichert().contains("Ausrichtung=1"));
}

TEST_F(PrinterSetTest, AStoredPrinterThatIsGoneLeavesTheCurrentOne)
{
    druckerInstallieren();
    job({"Drucker=Matrix"});
    PrinterSet d(kJob);
    // A stored printer missing from the list is ignored, and the current one stays selected and in
    // use.
    EXPECT_EQ(d.ComboDrucker->currentText(), "Tinte");
    d.befOk->click();
    EXPECT_EQ(Printer().DeviceName(), "Tinte");
}

TEST_F(PrinterSetTest, WithNoPrinterInstalledTheListStaysEmpty)
{
    // No printer source is installed here, so the list is empty but enabled, the description is
    // blank, and the orientation is still set.
    PrinterSet d(kJob);
    EXPECT_TRUE(d.ComboDrucker->isEnabled());
    EXPECT_EQ(d.ComboDrucker->count(), 0);
    EXPECT_EQ(d.bezDrucker->text(), "");
    d.optAusrichtung[1]->click();
    d.befOk->click();
    EXPECT_EQ(Printer().DeviceName(), "");
    EXPECT_EQ(Printer().Orientation(), 2);
}

TEST_F(PrinterSetTest, TheCloseBoxAndEscapeCancel)
{
    // Both the close box and Escape cancel, and the changes made before, ticking save included,
    // are dropped.
    for (const bool schliessen : {true, false}) {
        PrinterSet d(kJob);
        const int ergebnis = modal(d, [schliessen](PrinterSet& d) {
            d.CheckSichern->click();
            d.optAusrichtung[1]->click();
            if (schliessen)
                d.close();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(ergebnis, QDialog::Rejected);
        // Abbruch, a hidden check box, records the cancel.
        EXPECT_TRUE(d.Abbruch->isChecked());
    }
    EXPECT_FALSE(QFile::exists(zedeRod()));
    // The printer keeps portrait, so nothing from the cancelled dialog reached it.
    EXPECT_EQ(Printer().Orientation(), 1);
}

TEST_F(PrinterSetTest, TheCallerMayTakeCopiesAndPortraitAway)
{
    job({"Anzahl=4"});
    PrinterSet d(kJob);
    // The caller disables controls before showing; on show their label and image follow, and the
    // stored four copies are ignored.
    d.ComboAnzahl->setEnabled(false);
    d.optAusrichtung[0]->setEnabled(false);
    modal(d, [](PrinterSet& d) {
        EXPECT_FALSE(d.bezAnzahl->isEnabled());
        EXPECT_FALSE(d.ImageAnzahl->isEnabled());
        EXPECT_EQ(d.Exemplare(), 1);
        // With portrait disabled, landscape is disabled as well, so the orientation cannot change.
        EXPECT_FALSE(d.optAusrichtung[1]->isEnabled());
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_FALSE(d.Abbruch->isChecked());
}

TEST_F(PrinterSetTest, AnEmptyJobNameLoadsAndSavesNothing)
{
    // The section "[]" has an empty name; a job name made only of spaces counts as empty and reads
    // nothing, not even this section.
    schreibeDatei(zedeRod(), {"[]", "RandX=20", "Automatisch=1"});
    const QByteArray vorher = leseBytes(zedeRod());
    PrinterSet d("  ");
    EXPECT_EQ(d.RandLinks(), 0);
    // The initial state: no copies selected, which prints one.
    EXPECT_EQ(d.ComboAnzahl->currentIndex(), -1);
    EXPECT_EQ(d.Exemplare(), 1);
    EXPECT_FALSE(d.TimerAutoJob->isActive());
    d.CheckSichern->click();
    d.befOk->click();
    // The file's bytes are unchanged even with the save box ticked.
    EXPECT_EQ(leseBytes(zedeRod()), vorher);
}

TEST_F(PrinterSetTest, ASaveThatFailsIsToldAndThePrintGoesOn)
{
    // The faked write fails with this code only for the job file; other paths write normally.
    platform::setSchreibFehler([this](const QString& pfad) { return pfad == zedeRod() ? 70 : 0; });
    PrinterSet d(kJob);
    d.CheckSichern->click();
    d.optAusrichtung[1]->click();
    d.befOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Printer().Orientation(), 2);
    // The message names the file and the error with its code, and the orientation still reaches
    // the printer.
    EXPECT_EQ(dialoge->meldungen(), QStringList({"Die Druck-Einstellungen konnten nicht in der Datei »" + zedeRod()
                                                 + "« gesichert werden: Zugriff verweigert (Fehler 70)."}));
    EXPECT_FALSE(QFile::exists(zedeRod()));
}

TEST_F(PrinterSetTest, AJobsOptionsAreAskedForAndHandedBack)
{
    // Three job sections share one file; Dorvex_Terminliste has no section of its own and gets the
    // defaults.
    schreibeDatei(zedeRod(), {"[Dorvex_Ausgabe]", "RandX=30", "Bereich=1", "[Dorvex_EinTermin]", "RandX=12",
                              "RandY=20", "Anzahl=2", "Ausrichtung=1", "[Dorvex_Tageszaehler]", "RandX=-1",
                              "Anzahl=-1", "Bereich=1"});
    const struct {
        const char* job;
        const char* fenster;
        DruckAnfrage anfrage;
        const char* titel;
        DruckOptionen erwartet;
    } faelle[] = {
        {"Dorvex_EinTermin", "", {}, "Drucken - Dorvex", {3, 1.2, 2.0, 2, false}},
        // "-1" leaves a list without a selection, which counts as its first item; a stored
        // choice of the marked part counts only where a part is marked.
        {"Dorvex_Tageszaehler", "Tage zählen", {}, "Drucken - Dorvex, Tage zählen", {1, 0, 0, 1, false}},
        {"Dorvex_Ausgabe", "Ausgabe", {.markierung = true}, "Drucken - Dorvex, Ausgabe", {1, 3.0, 0, 1, true}},
        {"Dorvex_Terminliste", "Liste", {.markierung = true}, "Drucken - Dorvex, Liste", {1, 0, 0, 1, false}},
    };
    for (const auto& fall : faelle) {
        // Each case restarts the printer state, so the checked orientation comes from this ask
        // only.
        platform::gui::druckerNeuStarten();
        QString titel;
        bool markierungAngeboten = false;
        // The filter lives for one iteration and goes away with the object at its end.
        BeimZeigen zeigen([&](PrinterSet& d) {
            titel = d.windowTitle();
            markierungAngeboten = d.optBereich[1]->isEnabled();
            d.befOk->click();
        });
        // The window name is appended to the title after a comma; the marked-part option is
        // enabled only when anfrage.markierung is set, and a stored Bereich=1 counts only then.
        const std::optional<DruckOptionen> o = DruckOptionenErfragen(nullptr, fall.job, fall.fenster, fall.anfrage);
        ASSERT_TRUE(o.has_value()) << fall.job;
        EXPECT_EQ(titel, fall.titel);
        EXPECT_EQ(markierungAngeboten, fall.anfrage.markierung) << fall.job;
        EXPECT_EQ(o->exemplare, fall.erwartet.exemplare) << fall.job;
        EXPECT_DOUBLE_EQ(o->randLinks, fall.erwartet.randLinks) << fall.job;
        EXPECT_DOUBLE_EQ(o->randOben, fall.erwartet.randOben) << fall.job;
        EXPECT_EQ(o->ausrichtung, fall.erwartet.ausrichtung) << fall.job;
        EXPECT_EQ(o->nurMarkierung, fall.erwartet.nurMarkierung) << fall.job;
        // On confirmation the printer takes the chosen orientation and the job's name.
        EXPECT_EQ(Printer().Orientation(), fall.erwartet.ausrichtung) << fall.job;
        EXPECT_EQ(Printer().JobName(), fall.job);
    }
}

TEST_F(PrinterSetTest, ACancelledAskHandsBackNothingAndLeavesThePrinter)
{
    job({"Ausrichtung=1", "Automatisch=0"});
    // A job name is set first to show that the cancelled ask leaves it untouched.
    Printer().setJobName("Vorher");
    BeimZeigen zeigen([](PrinterSet& d) { d.befAbbrechen->click(); });
    // A cancel yields an empty optional.
    EXPECT_FALSE(DruckOptionenErfragen(nullptr, kJob).has_value());
    EXPECT_EQ(Printer().Orientation(), 1);
    EXPECT_EQ(Printer().JobName(), "Vorher");
}

TEST_F(PrinterSetTest, AnAutomaticRunConfirmsByItselfUnlessShiftIsHeld)
{
    job({"Ausrichtung=1", "Anzahl=1"});
    {
        // With automatisch set, the dialog closes by itself although the job stores no
        // Automatisch=1; the callback only waits for that.
        BeimZeigen zeigen([](PrinterSet& d) { EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 5000)); });
        const auto o = DruckOptionenErfragen(nullptr, kJob, {}, {.automatisch = true});
        ASSERT_TRUE(o.has_value());
        // Anzahl=1 is index 1, so two copies, and Ausrichtung=1 becomes printer orientation 2.
        EXPECT_EQ(o->exemplare, 2);
        EXPECT_EQ(o->ausrichtung, 2);
    }
    umschaltGehalten();
    bool offen = false;
    // With Shift held the automatic run stops as the stored one does: the test waits for the save
    // box to be ticked, sees the dialog open and cancels, so no options come back.
    BeimZeigen zeigen([&offen](PrinterSet& d) {
        ASSERT_TRUE(QTest::qWaitFor([&d] { return d.CheckSichern->isChecked(); }, 5000));
        offen = d.isVisible();
        d.befAbbrechen->click();
    });
    EXPECT_FALSE(DruckOptionenErfragen(nullptr, kJob, {}, {.automatisch = true}).has_value());
    EXPECT_TRUE(offen);
}

// The user types in another window while the run's dialog comes up: the Shift key
// held for that window leaves the dialog to confirm itself.
TEST_F(PrinterSetTest, AShiftHeldForAnotherWindowLeavesTheAutomaticRunRunning)
{
    job({"Ausrichtung=1", "Anzahl=1"});
    umschaltGehalten();
    QWidget anderes;
    BeimZeigen zeigen([&anderes](PrinterSet& d) {
        // An application-modal window takes the focus while the dialog is up, and the held Shift
        // then does not keep the dialog from confirming itself.
        anderes.setWindowModality(Qt::ApplicationModal);
        anderes.show();
        anderes.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &anderes; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 5000));
        // The other window is hidden only after the dialog has closed.
        anderes.hide();
    });
    const auto o = DruckOptionenErfragen(nullptr, kJob, {}, {.automatisch = true});
    ASSERT_TRUE(o.has_value());
    // The options come back as from an unattended run, with two copies from Anzahl=1.
    EXPECT_EQ(o->exemplare, 2);
}
