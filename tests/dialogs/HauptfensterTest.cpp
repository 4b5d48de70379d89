// The dialogs of this folder as the main window reaches them: by their menu entries
// and keys, with their help topics and their place over the main window.

#include "dialogs/Eintragen.h"
#include "dialogs/ZoomText.h"

#include "tests/mainwin/MainFixture.h"

#include <QDialog>
#include <QScreen>

// Registers the dialogs with the main window before each test so that the menu entries open them.
class HauptfensterTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        dialogs::FensterEintragen(kalvomir::fenster());
    }
};

TEST_F(HauptfensterTest, MenuEntriesOpenTheDialogsWithHelpAndPlacement)
{
    // A help file must exist so that F1 opens a file URL with the dialog's anchor.
    schreibeDatei(appDir() + "/Dorvex.htm", {"<html></html>"});
    termineSchreiben({satz("20.12.2026", "Weihnachtsmarkt")});
    auto& w = starten();
    const QString hilfe = "file://" + appDir() + "/Dorvex.htm";
    // Each case gives the action to trigger, the dialog's objectName, the control on which F1 is
    // pressed and the expected help anchor.
    const struct {
        const char* befehl;
        const char* fenster;
        const char* steuerelement;
        const char* anker;
    } faelle[] = {
        {"mnuFreizeit", "Freizeit", "txtDatum", "#270"},
        {"mnuTageZaehlen", "TageZaehlen", "befOk", "#tagezaehlen"},
        {"mnuFormelAssistent", "FormelAssistent", "Liste", "#9911"},
        {"PulSonderzeichenEinfg", "Sonderzeichen", "Liste", "#1022"},
        {"PulNotizEinfg", "Notizen", "Liste", "#250"},
    };
    for (const auto& f : faelle) {
        auto* befehl = w.findChild<QAction*>(f.befehl);
        ASSERT_NE(befehl, nullptr) << f.befehl;
        EXPECT_TRUE(befehl->isVisible()) << f.befehl;
        // Cleared so that only this dialog's help opening is compared at 644.
        geoeffnet.clear();
        QString name;
        QRect platz, bildschirm;
        imNaechstenDialog<QDialog>([&](QDialog* d) {
            name = d->objectName();
            platz = d->geometry();
            bildschirm = d->screen()->availableGeometry();
            auto* feld = d->findChild<QWidget*>(f.steuerelement);
            // If the control is not found, no F1 is sent, and the check at 644 fails for that
            // dialog.
            if (feld)
                QTest::keyClick(feld, Qt::Key_F1);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        befehl->trigger();
        EXPECT_EQ(name, f.fenster);
        EXPECT_EQ(geoeffnet, QStringList({hilfe + f.anker})) << f.fenster;
        // The dialog must lie within the screen's available area and be centred horizontally over
        // the main window to within 2 pixels.
        EXPECT_TRUE(bildschirm.contains(platz)) << f.fenster;
        EXPECT_LE(std::abs(platz.center().x() - w.geometry().center().x()), 2) << f.fenster;
        // After Escape, no dialog with that name is left as a child of the main window.
        EXPECT_EQ(w.findChild<QDialog*>(f.fenster), nullptr) << f.fenster;
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join("|").toStdString();
}

TEST_F(HauptfensterTest, ZoomFromTheMessageFieldAndTheZoomButton)
{
    termineSchreiben({satz("20.12.2026", "Weihnachtsmarkt")});
    auto& w = starten();
    w.ListeAnzeige_Click();
    ASSERT_TRUE(w.bezZoomMeldung->isVisible());
    // Counts that the zoom dialog opened once per route, two in all.
    int geoeffnetMal = 0;
    for (const bool knopf : {false, true}) {
        imNaechstenDialog<dialogs::ZoomText>([&geoeffnetMal, knopf](dialogs::ZoomText* z) {
            ++geoeffnetMal;
            z->Text->setPlainText(knopf ? "mit dem Knopf" : "mit Strg+F2");
            z->befOk->click();
        });
        if (knopf) {
            w.bezZoomMeldung->click();
        } else {
            w.STMeldung->setFocus();
            // Ctrl+F2 only counts with the message field focused, so focus is set first.
            QTest::keyClick(w.STMeldung, Qt::Key_F2, Qt::ControlModifier);
        }
        EXPECT_EQ(w.STMeldung->toPlainText(), knopf ? "mit dem Knopf" : "mit Strg+F2");
        // The zoom dialog's OK writes its text into both the message field and the stored record.
        EXPECT_TRUE(w.ListeTermine().at(0).endsWith(knopf ? "mit dem Knopf" : "mit Strg+F2"));
    }
    EXPECT_EQ(geoeffnetMal, 2);
}
