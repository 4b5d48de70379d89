#include "library/Programmangaben.h"
#include "platform/Folders.h"
#include "tests/support/DorvexTest.h"

using namespace library;

class ProgrammangabenTest : public DorvexTest {};

TEST_F(ProgrammangabenTest, CopyrightTextInsertsTheFirstYearOnce)
{
    const struct {
        const char* text;
        const char* ergebnis;
    } faelle[] = {
        {"Copyright © 2026, Mulvars Software", "Copyright © 1996-2026, Mulvars Software"},
        {"Copyright © 2026\r\nMulvars Software", "Copyright © 1996-2026\r\nMulvars Software"},
        // Already complete, or naming the first year alone.
        {"Copyright © 1996-2026, Mulvars Software", "Copyright © 1996-2026, Mulvars Software"},
        {"Copyright © 1996", "Copyright © 1996"},
        // Without the prefix, in another case, or empty: unchanged.
        {"Mulvars Software 2026", "Mulvars Software 2026"},
        {"copyright © 2026", "copyright © 2026"},
        {"", ""},
    };
    // Only a text that starts with the prefix in exactly this case gets the first year, and only
    // once. A year that already is 1996, or already a range, is left alone.
    for (const auto& f : faelle)
        EXPECT_EQ(CopyrightText(QString::fromUtf8(f.text)), QString::fromUtf8(f.ergebnis)) << f.text;
    EXPECT_EQ(CopyrightText(Urheberhinweis), "Copyright © 1996-2026, Mulvars Software, Alle Rechte vorbehalten");
}

TEST_F(ProgrammangabenTest, TitleOfEachProgram)
{
    const struct {
        const char* programm;
        const char* titel;
    } faelle[] = {
        {"Kalvomir", "Dorvex"},
        {"Dorvex", "Dorvex, Terminausgabe"},
        {"Tessubar", "Dorvex Memo"},
        {"Fimbrolt", "Dorvex Memo"},
        {"Fremd", "Fremd"},
    };
    // Each name is checked both passed directly and set as the running program's name. An unknown
    // name is its own title.
    for (const auto& f : faelle) {
        EXPECT_EQ(ProgrammTitel(f.programm), QString::fromUtf8(f.titel)) << f.programm;
        platform::setAppName(f.programm);
        EXPECT_EQ(ProgrammTitel(), QString::fromUtf8(f.titel)) << f.programm;
    }
}

TEST_F(ProgrammangabenTest, AnApplicationTitleSetAtStartHolds)
{
    platform::setAppName("Dorvex");
    platform::setAppTitle("Dorvex, Terminausgabe (Test)");
    EXPECT_EQ(ProgrammTitel(), "Dorvex, Terminausgabe (Test)");
    // An empty title falls back to the title mapped from the program name.
    platform::setAppTitle(QString());
    EXPECT_EQ(ProgrammTitel(), "Dorvex, Terminausgabe");
}
