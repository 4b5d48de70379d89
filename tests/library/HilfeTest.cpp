#include "library/Hilfe.h"
#include "tests/support/DorvexTest.h"

using namespace library;

class HilfeAnzeigenTest : public DorvexTest {};

TEST_F(HilfeAnzeigenTest, AMissingHelpFileIsReported)
{
    HilfeAnzeigen("Dorvex.Hlp", 12);
    EXPECT_TRUE(geoeffnet.isEmpty());
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Kann die Hilfe »dorvex.hlp« nicht finden.");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex");
    EXPECT_EQ(*klaenge, QStringList({"piep:48", "stop"}));
}

TEST_F(HilfeAnzeigenTest, TheHelpOpensAsItsHtmlPageAtTheTopic)
{
    // Found beside the help file, or on its own in the folders searched.
    schreibeDatei(winDir() + "/Dorvex.html", {"<html></html>"});
    HilfeAnzeigen("Dorvex.Hlp", 12);
    schreibeDatei(appDir() + "/Tessubar.hlp", {"x"});
    schreibeDatei(appDir() + "/Tessubar.htm", {"<html></html>"});
    HilfeAnzeigen("Tessubar.hlp", 0);
    EXPECT_EQ(geoeffnet, QStringList({"file://" + winDir() + "/Dorvex.html#12", "file://" + appDir() + "/Tessubar.htm"}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_EQ(HilfeDateiSuchen("Tessubar.hlp"), appDir() + "/Tessubar.hlp");
    EXPECT_EQ(HilfeDateiSuchen("Fehlt.hlp"), "");
}
