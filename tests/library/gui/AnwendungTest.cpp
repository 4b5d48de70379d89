/*
 * Runs callables through gui::sicherZustellen, which returns the callable's result. It returns
 * false when a failure escapes the callable, after reporting it in the error dialog with a
 * question about printing. A program end passes through without a dialog.
 */
#include "library/FehlerMelden.h"
#include "library/gui/Anwendung.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "tests/support/DorvexTest.h"

#include <type_traits>

using namespace library;

class AnwendungTest : public DorvexTest {};

TEST_F(AnwendungTest, AFailureThatNoTrapCaughtIsReportedAndTheLoopGoesOn)
{
    static_assert(std::is_base_of_v<QApplication, gui::Anwendung>);
    // The queued No answer declines printing.
    dialoge->knopf(platform::vbNo);
    // The dialog text combines the program line, the generic message and the code's own text.
    EXPECT_FALSE(gui::sicherZustellen([]() -> bool { platform::fehler(11); }));
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Es ist ein Fehler im Programm Kalvomir aufgetreten.\r\n\r\n"
                                        "Es ist ein Fehler aufgetreten.\r\n\r\n"
                                        "Division durch Null (11).\r\n\r\n"
                                        "Möchten Sie die Meldung ausdrucken?");
    // A foreign failure counts as an invalid procedure call.
    EXPECT_FALSE(gui::sicherZustellen([]() -> bool { throw std::runtime_error("x"); }));
    // The second dialog carries code 5.
    EXPECT_TRUE(dialoge->gezeigt[1].text.contains("(5)."));
    // What was handled stays handled; the program's end passes.
    EXPECT_TRUE(gui::sicherZustellen([] { return true; }));
    EXPECT_PROGRAMM_ENDE(gui::sicherZustellen([]() -> bool { platform::End(0); }));
    // End(0) added no third dialog.
    EXPECT_EQ(dialoge->gezeigt.size(), 2);
}
