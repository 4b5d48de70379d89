/*
 * Tests how the settings dialog, opened from the main window's settings command, acts on the
 * running main window. The command is greyed in a read-only start. A chosen font, its size (capped
 * at 25), its colours, the message height and a new address reach the window at once and are
 * stored in the settings. A font that is not installed leaves the list font unchanged and is
 * reported. Closing with OK keeps the same dialog for the next opening, which still reads the keys
 * again. Closing through the close box makes the next opening start fresh on the first tab.
 */
#include "dialogs/Eintragen.h"
#include "dialogs/Setup.h"

#include "tests/mainwin/MainFixture.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QSlider>
#include <QTabWidget>

using Einstellungen = dialogs::Setup;

class SetupHauptfensterTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        dialogs::FensterEintragen(kalvomir::fenster());
    }
};

TEST_F(SetupHauptfensterTest, TheSettingsCommandIsGreyedInAReadOnlyStart)
{
    {
        auto& w = starten();
        EXPECT_TRUE(w.PulSetup->isVisible());
        EXPECT_TRUE(w.PulSetup->isEnabled());
    }
    // The first window is dropped and the instance released before a second start within the same
    // test.
    fenster.reset();
    library::InstanzFreigeben();
    auto& w = starten({"readonly"});
    EXPECT_FALSE(w.PulSetup->isEnabled());
}

TEST_F(SetupHauptfensterTest, ChangesReachTheMainWindowAtOnce)
{
    auto& w = starten();
    // "Alle" is the address shown before the dialog opens; it must still be the current one after
    // "Bernd" is added.
    w.SKAdresse->setEditText("Alle");
    const int meldungVorher = w.STMeldung->height();
    const QString schrift = QFontDatabase::families().value(0);
    ASSERT_FALSE(schrift.isEmpty());
    platform::SchriftWahl wahl;
    wahl.name = schrift;
    // This size is above the dialog's limit, so the list font is expected at 25.
    wahl.groesse = 30;  // beyond the dialog's limit of 25
    wahl.kursiv = true;
    wahl.farbe = 0x0000FF;  // red
    // Colour values come in blue-green-red order: 0x0000FF is expected as red (255, 0, 0) and
    // 0xFFFF00 as cyan (0, 255, 255).
    dialoge->schrift(wahl).farbe(0xFFFF00);  // cyan background

    imNaechstenDialog<Einstellungen>([&](Einstellungen* s) {
        s->oSliderMeldSize->setValue(45);
        s->KSetAdresse->setEditText("Bernd");
        // After this click "Bernd" appears in the main window's address box and in the DefAdress
        // key, without becoming the current address there.
        s->BefAdrEdit[1]->click();
        s->BefSchrift->click();
        s->befHintergrund->click();
        s->befOk->click();
    });
    w.PulSetup_Click();

    EXPECT_EQ(w.ListeAnzeige->font().family(), schrift);
    EXPECT_DOUBLE_EQ(w.ListeAnzeige->font().pointSizeF(), 25);
    EXPECT_TRUE(w.ListeAnzeige->font().italic());
    EXPECT_EQ(w.ListeAnzeige->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(w.ListeAnzeige->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_EQ(ini("SchriftName"), schrift);
    EXPECT_EQ(ini("TxtEingabeGr"), "45");
    // A slider value of 45 makes the message field taller than it was before the dialog opened.
    EXPECT_GT(w.STMeldung->height(), meldungVorher);
    EXPECT_NE(w.SKAdresse->findText("Bernd"), -1);
    EXPECT_EQ(w.SKAdresse->currentText(), "Alle");
    EXPECT_TRUE(ini("DefAdress").contains("Bernd|"));
}

TEST_F(SetupHauptfensterTest, AFontThatIsNotInstalledChangesNothing)
{
    auto& w = starten();
    const QFont vorher = w.ListeAnzeige->font();
    platform::SchriftWahl wahl;
    wahl.name = "Gibtsnicht Grotesk";
    wahl.groesse = 12;
    dialoge->schrift(wahl);
    imNaechstenDialog<Einstellungen>([&](Einstellungen* s) {
        s->BefSchrift->click();
        s->befOk->click();
    });
    w.PulSetup_Click();
    EXPECT_EQ(w.ListeAnzeige->font(), vorher);
    EXPECT_TRUE(dialoge->meldungen().join('\n').contains("Die Schrift »Gibtsnicht Grotesk« ist auf diesem Rechner "
                                                         "nicht installiert."));
}

TEST_F(SetupHauptfensterTest, TheDialogIsKeptUntilItsCloseBoxButReadsTheKeysAgain)
{
    auto& w = starten();
    Einstellungen* erster = nullptr;
    imNaechstenDialog<Einstellungen>([&](Einstellungen* s) {
        erster = s;
        // Tab 4 is left selected before OK, to see whether the next opening keeps it.
        s->SSTab->setCurrentIndex(4);
        s->befOk->click();
    });
    w.PulSetup_Click();
    ASSERT_NE(erster, nullptr);

    // The key changes between the two openings, so the reused dialog has to read it again rather
    // than show its old state.
    setze("Sonnenzeit", "0");  // changed elsewhere in between
    Einstellungen* zweiter = nullptr;
    imNaechstenDialog<Einstellungen>([&](Einstellungen* s) {
        zweiter = s;
        EXPECT_EQ(s->SSTab->currentIndex(), 4);
        EXPECT_EQ(s->OSetSonne->checkState(), Qt::Unchecked);
        // Closing through the close box instead of OK ends this dialog, so the next opening builds
        // a new one.
        s->close();
    });
    w.PulSetup_Click();
    EXPECT_EQ(zweiter, erster);
    EXPECT_EQ(ini("Sonnenzeit"), "0");

    imNaechstenDialog<Einstellungen>([&](Einstellungen* s) {
        EXPECT_EQ(s->SSTab->currentIndex(), 0);  // loaded afresh
        s->befOk->click();
    });
    w.PulSetup_Click();
}
