/*
 * Tests the companion-program menu. BegleitMenueAnlegen adds four actions to a menu, in a fixed
 * order. Given a window and a member handler, it also wires each action to call that handler with
 * its index. BegleitProgrammMenueAktualisieren hides the entry that matches the running app name,
 * and meanwhile shows a search message in the window's "Status" panel if one exists.
 */
#include "library/gui/Begleitmenue.h"
#include "platform/Folders.h"
#include "platform/gui/Gui.h"
#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

using namespace library::gui;

class BegleitmenueTest : public DorvexTest {
protected:
    // Records the text of the "Status" panel each time it is painted.
    struct PanelZeuge : QObject {
        QStringList gemalt;
        bool eventFilter(QObject* objekt, QEvent* ereignis) override
        {
            if (ereignis->type() == QEvent::Paint)
                gemalt << static_cast<QLabel*>(objekt)->text();
            // Returning false lets the label still paint itself.
            return false;
        }
    };
};

TEST_F(BegleitmenueTest, OneEntryPerCompanionProgram)
{
    QMenu menue;
    const auto eintraege = BegleitMenueAnlegen(&menue);
    ASSERT_EQ(eintraege.size(), 4u);
    const char* texte[] = {"&Quelbor...", "&Wessanik...", "&Dorvex...", "&Orbelune..."};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(eintraege[size_t(i)]->text(), texte[i]);
        // Object names carry the index 0 to 3 in list order.
        EXPECT_EQ(eintraege[size_t(i)]->objectName(), QStringLiteral("mnuPrg_%1").arg(i));
        // The menu holds the actions in the same order as the returned list.
        EXPECT_EQ(menue.actions().value(i), eintraege[size_t(i)]);
    }
}

TEST_F(BegleitmenueTest, ChoosingAnEntryRunsTheWindowsHandlerWithItsIndex)
{
    struct Fenster : QMainWindow {
        QList<int> gewaehlt;
        // The handler receives the entry's index, not the action.
        void mnuPrg_Click(int index) { gewaehlt << index; }
    } fenster;
    const auto eintraege = BegleitMenueAnlegen(fenster.menuBar()->addMenu("&Zusätzliche Programme"), &fenster,
                                               &Fenster::mnuPrg_Click);
    ASSERT_EQ(eintraege.size(), 4u);
    eintraege[2]->trigger();
    eintraege[0]->trigger();
    // Handlers run in trigger order, each with its own index.
    EXPECT_EQ(fenster.gewaehlt, QList<int>({2, 0}));
}

TEST_F(BegleitmenueTest, TheRunningProgramHidesItsOwnEntryAndSaysWhatItDoes)
{
    QMainWindow fenster;
    // The panel named "Status" is where the search message appears.
    platform::gui::statusLeisteAnlegen(&fenster, {{"Status", "Allgemeiner Hinweis", "Noch 2 Termine."}});
    QMenu* weiteres = fenster.menuBar()->addMenu("&Weiteres");
    const auto mnuPrg = BegleitMenueAnlegen(weiteres->addMenu("&Zusätzliche Programme"));
    fenster.show();
    // Waiting for exposure makes the panel paint, so the message shown during the search is
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    auto* status = fenster.statusBar()->findChild<QLabel*>("Status");
    PanelZeuge zeuge;
    status->installEventFilter(&zeuge);

    // This app name matches no entry, so all four stay visible.
    platform::setAppName("Dorvex");
    BegleitProgrammMenueAktualisieren(&fenster, mnuPrg);
    for (QAction* a : mnuPrg)
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    // The search is on the screen while it runs.
    EXPECT_EQ(zeuge.gemalt.value(0), "Suche Programme...");
    // After the search the panel returns to "Bereit".
    EXPECT_EQ(status->text(), "Bereit");

    platform::setAppName("Kalvomir");
    // This app name matches the third entry.
    BegleitProgrammMenueAktualisieren(&fenster, mnuPrg);
    EXPECT_FALSE(mnuPrg[2]->isVisible());
    EXPECT_TRUE(mnuPrg[0]->isVisible() && mnuPrg[1]->isVisible() && mnuPrg[3]->isVisible());
    // A hidden entry stays hidden.
    platform::setAppName("Dorvex");
    // Switching back to an app name that matches nothing does not show the entry again.
    BegleitProgrammMenueAktualisieren(&fenster, mnuPrg);
    EXPECT_FALSE(mnuPrg[2]->isVisible());
}

TEST_F(BegleitmenueTest, AWindowWithoutStatusBarStillHidesItsEntry)
{
    QMainWindow fenster;
    QMenu menue;
    const auto mnuPrg = BegleitMenueAnlegen(&menue);
    // The call works without a status bar and does not create one.
    BegleitProgrammMenueAktualisieren(&fenster, mnuPrg);
    EXPECT_FALSE(mnuPrg[2]->isVisible());
    EXPECT_EQ(fenster.findChild<QStatusBar*>(), nullptr);
}
