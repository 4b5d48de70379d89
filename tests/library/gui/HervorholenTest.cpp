#include "library/Instanz.h"
#include "library/gui/Gui.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

class HervorholenTest : public DorvexTest {
protected:
    void TearDown() override
    {
        library::setFensterHervorholen({});
        DorvexTest::TearDown();
    }
};

// A second start brings the running copy forward; the user's typing stays where it is.
TEST_F(HervorholenTest, ASecondStartShowsTheWindowsWithoutTakingTheKeyboard)
{
    library::gui::installieren();
    QMainWindow laufend;
    laufend.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(laufend.isMinimized());
    // Stands for the other program's window: the forward call passes over windows of this kind.
    QWidget eingabe(nullptr, Qt::Tool);
    eingabe.show();
    eingabe.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&eingabe));

    const auto hervorholen = library::fensterHervorholen();
    ASSERT_TRUE(hervorholen);
    hervorholen();
    QCoreApplication::processEvents();
    EXPECT_FALSE(laufend.isMinimized());
    EXPECT_TRUE(laufend.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &eingabe);
}
