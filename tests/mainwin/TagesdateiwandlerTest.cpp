/*
 * Checks that a plain list of dated lines is converted into the "Einmalig" section of a day file.
 * Entries for the same date are merged, blank lines are skipped, the call returns how many entries
 * it added and a repeated run adds nothing. A missing list raises a runtime error.
 */
#include "library/Ini.h"
#include "mainwin/Tagesdateiwandler.h"
#include "platform/Errors.h"

#include "tests/support/DorvexTest.h"

using namespace kalvomir;

class TagesdateiwandlerTest : public DorvexTest {};

TEST_F(TagesdateiwandlerTest, EventsGoIntoTheOneTimeSectionOnce)
{
    const QString liste = root() + "/Ostrim.txt";
    const QString dci = appDir() + "/Ostrim.dci";
    // Upper- and lower-case month names and extra spaces are mixed in, and two of the seven lines
    // are blank, so five entries remain and the call reports 5.
    schreibeDatei(liste, {" 5 Jan 1999 A", " 5 JAN 1999  B ", "", "   ", "15 Dez 2000 Feier",
                          QString::fromUtf8("01 M\u201Er 2001 aus DOS"), QString::fromUtf8("02 Mär 2001 neu")});
    EXPECT_EQ(TagesdateiUmwandeln(liste, dci), 5);
    const auto wert = [&](const char* datum) { return library::IniLesen(dci, "Einmalig", datum, "<fehlt>"); };
    // Both lines dated 5 Jan 1999 end up in one value, and each entry is prefixed with ", ".
    EXPECT_EQ(wert("05.01.1999"), ", A, B");
    EXPECT_EQ(wert("15.12.2000"), ", Feier");
    EXPECT_EQ(wert("01.03.2001"), ", aus DOS");
    EXPECT_EQ(wert("02.03.2001"), ", neu");

    // A second run adds nothing.
    EXPECT_EQ(TagesdateiUmwandeln(liste, dci), 0);
    EXPECT_EQ(wert("05.01.1999"), ", A, B");

    EXPECT_THROW(TagesdateiUmwandeln(root() + "/fehlt.txt", dci), platform::LaufzeitFehler);
}
