#include "platform/Errors.h"
#include "store/Austauschdatei.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

using namespace store;

class AustauschdateiTest : public DorvexTest {
protected:
    QString datei() const { return dataDir() + "/Dorvex.pe$"; }
    static QString satz(const QString& meldung)
    {
        return TerminSatzBilden({"24.12.2026", "1T", "-", "-", "-", "Alle", meldung});
    }
};

TEST_F(AustauschdateiTest, RecordsAreTakenAndEverythingElseIsCounted)
{
    schreibeDatei(datei(), {satz("Heiligabend"), "", "Einkaufsliste: Milch, Brot", satz("@notepad Brief.txt"),
                            "2026122", satz("#Hinweis"), satz("Silvester")});
    const AustauschInhalt alle = AustauschDateiLesen(datei(), 30000);
    EXPECT_EQ(alle.saetze, (QStringList{satz("Heiligabend"), satz("???@notepad Brief.txt"), satz("#Hinweis"),
                                        satz("Silvester")}));
    EXPECT_EQ(alle.abgewiesen, 3);
    EXPECT_EQ(alle.ohnePlatz, 0);

    const AustauschInhalt zwei = AustauschDateiLesen(datei(), 2);
    EXPECT_EQ(zwei.saetze.size(), 2);
    EXPECT_EQ(zwei.ohnePlatz, 2);
    EXPECT_EQ(zwei.abgewiesen, 3);
}

TEST_F(AustauschdateiTest, SavingAppendsOneLineEachTime)
{
    AustauschSatzSpeichern(datei(), satz("eins"));
    AustauschSatzSpeichern(datei(), satz("eins"));
    EXPECT_EQ(leseDatei(datei()), (QStringList{satz("eins"), satz("eins")}));
    EXPECT_EQ(leseBytes(datei()).count("\r\n"), 2);
    EXPECT_THROW(AustauschDateiLesen(dataDir() + "/fehlt.pe$", 10), platform::LaufzeitFehler);
}
