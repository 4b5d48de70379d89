/*
 * Checks FarbeAusName, which turns a colour word in any letter case, or a number, into a value
 * packed as red + 256·green + 65536·blue. Unknown words, and names with a blank before or after
 * them, give 0. A leading number wins over a word behind it, and "1E20" throws LaufzeitFehler.
 */
#include "platform/Errors.h"
#include "store/Farben.h"
#include "tests/support/DorvexTest.h"

using namespace store;

TEST(Farben, WordsInAnyCaseAndNumbers)
{
    // For example, "HellRot" is 255 + 256·128 + 65536·128 = 8421631, which is red 255 with green
    // and blue at 128.
    const struct {
        const char* farbe;  // UTF-8
        qint32 wert;
    } faelle[] = {
        {"Rot", 255},
        {"ROT", 255},
        {"rot", 255},
        {"HellRot", 255 + 256 * 128 + 65536 * 128},
        {"65280", 65280},
        {"255 Rot", 255},
        {"1E3", 1000},
        {"", 0},
        {"lila", 0},
        {" rot", 0},
        {"rot ", 0},
        {"weiß", 192 + 256 * 192 + 65536 * 192},
        {"WEIß", 192 + 256 * 192 + 65536 * 192},
        {"hellweiß", 0xFFFFFF},
        {"hellblau", 65536 * 255},
        {"blau", 65536 * 255},
        {"Grün", 256 * 255},
        {"hellgrün", 256 * 255},
        {"cyan", 256 * 128 + 65536 * 128},
        {"hellcyan", 256 * 255 + 65536 * 255},
        {"magenta", 128 + 65536 * 128},
        {"mellmagenta", 255 + 65536 * 255},
        {"orange", 255 + 256 * 128},
        {"gelb", 255 + 256 * 255},
        {"grau", 128 + 256 * 128 + 65536 * 128},
        {"schwarz", 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FarbeAusName(QString::fromUtf8(f.farbe)), f.wert) << f.farbe;
    EXPECT_THROW(FarbeAusName("1E20"), platform::LaufzeitFehler);
}
