/*
 * Checks that a Fehlerfalle runs each step, catches a runtime error raised inside it, and keeps
 * its number. After an error it asks the user whether to go on. The answer vbNo lets later steps
 * run. vbCancel abandons the operation, after which steps no longer run and return false. The
 * static still runs a step without showing any dialog and reports failure as false.
 */
#include "library/Fehlerfalle.h"
#include "platform/Errors.h"
#include "tests/support/DorvexTest.h"

using namespace library;

class FehlerfalleTest : public DorvexTest {};

TEST_F(FehlerfalleTest, TheAnswerDecidesWhetherTheOperationGoesOn)
{
    QStringList lauf;
    auto scheitert = [&] {
        lauf << "scheitert";
        platform::fehler(61);
    };
    dialoge->knopf(platform::vbNo);  // go on
    Fehlerfalle falle("Es ist ein Fehler beim Speichern der Termine aufgetreten.");
    EXPECT_TRUE(falle.schritt(scheitert));
    EXPECT_EQ(falle.letzterFehler(), 61);
    EXPECT_TRUE(falle.schritt([&] { lauf << "weiter"; }));
    dialoge->knopf(platform::vbCancel);  // abandon
    EXPECT_FALSE(falle.schritt(scheitert));
    EXPECT_TRUE(falle.abgebrochen());
    EXPECT_FALSE(falle.schritt([&] { lauf << "nie"; }));
    EXPECT_EQ(lauf, QStringList({"scheitert", "weiter", "scheitert"}));
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Speichern der Termine"));

    EXPECT_FALSE(Fehlerfalle::still(scheitert));
    EXPECT_EQ(dialoge->gezeigt.size(), 2);
}
