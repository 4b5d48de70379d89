// The day counter of the calendar-sheet cells.

#include "printing/Tageszaehler.h"

#include "platform/Runtime.h"

#include "tests/support/DorvexTest.h"

class TageszaehlerTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        kopiereDatenDatei("Feiertag.dci");
    }
};

TEST_F(TageszaehlerTest, TheFourKinds)
{
    const struct {
        const char* datum;
        int art;
        const char* text;
    } faelle[] = {
        {"01.01.2026", 0, ""},
        {"01.01.2026", 1, "1-30"},
        {"31.01.2026", 1, "31-0"},
        {"29.02.2024", 1, "29-0"},
        {"01.01.2026", 2, "1-364"},
        {"31.12.2024", 2, "366-0"},
        {"14.12.2026", 3, "10-12"},  // Monday; Christmas Day on a Friday is no working day
        {"31.12.2026", 3, "22-0"},
        {"12.12.2026", 3, ""},  // Saturday
        {"13.12.2026", 3, ""},  // Sunday
        {"25.12.2026", 3, ""},  // holiday on a Friday
        {"02.01.2026", 4, "1-253"},
        {"01.01.2026", 4, ""},  // New Year's Day
        {"14.12.2026", 5, ""},
        {"14.12.2026", -1, ""},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(printing::TageszaehlerText(platform::CDate(f.datum).date(), f.art), f.text)
            << f.datum << " kind " << f.art;
    }
}
