/*
 * Tests the telephone dialling helpers: pulling digits out of text, filtering dial characters,
 * cutting comments off modem dial strings, reading port numbers, mapping ports to serial devices
 * through the INI, and the fixed lists of modem and dial-string entries.
 */
#include "output/Telewahl.h"

#include "library/Ini.h"

#include "tests/support/DorvexTest.h"

using namespace dorvex;

class TelewahlTest : public DorvexTest {};

TEST_F(TelewahlTest, NumbersPortsAndDialStrings)
{
    // Only the digits are kept, and text without digits gives an empty string.
    EXPECT_EQ(NummerAusText("Tel. 0 30 / 12 34-56"), "030123456");
    EXPECT_EQ(NummerAusText("keine"), "");
    const struct {
        const char* eingabe;
        const char* gewaehlt;
    } nummern[] = {{"0301w234", "0301234"}, {"030,1234", "030,1234"}, {"*31#0abc", "*31#0ABC"},
                   {"$^ 12-3", "$^123"}, {"Tel.", "E"}};
    for (const auto& n : nummern)
        EXPECT_EQ(WaehlZeichen(n.eingabe), n.gewaehlt) << n.eingabe;

    // Everything from ";" on is a comment, and surrounding blanks are trimmed.
    EXPECT_EQ(WaehlString("AT X3 DT0, ; Tonwahl mit einer 0 fürs Amt"), "AT X3 DT0,");
    EXPECT_EQ(WaehlString("  AT DT  "), "AT DT");
    EXPECT_EQ(WaehlString("; nur Kommentar"), "");

    EXPECT_EQ(PortNummer("COM2"), 2);
    EXPECT_EQ(PortNummer("Com9"), 9);
    // A name that does not begin with "COM" in any case, and an empty name, give port 0.
    EXPECT_EQ(PortNummer("windows-wählhilfe"), 0);
    EXPECT_EQ(PortNummer(""), 0);

    EXPECT_TRUE(SerielleSchnittstelle(1).startsWith("/dev/tty"));
    // An entry in "Schnittstellen" overrides the default device for that port number.
    library::IniSchreiben("", "Schnittstellen", "COM3", "/dev/ttyUSB7");
    EXPECT_EQ(SerielleSchnittstelle(3), "/dev/ttyUSB7");

    // The list has ten entries: index 1 is the second COM port and index 8 is the dial-helper
    // entry.
    EXPECT_EQ(ModemEintraege().size(), 10);
    EXPECT_EQ(ModemEintraege()[1], "COM2");
    EXPECT_EQ(ModemEintraege()[8], kWaehlhilfe);
    EXPECT_EQ(WaehlStringEintraege().first(), "AT DT ; Tonwahl");
}
