#include "platform/Sound.h"
#include "platform/gui/Gui.h"
#include "platform/gui/WaveSpieler.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QLibrary>

using namespace platform;

namespace {

// Logs each call as a line instead of playing, so the test can compare both the calls and their
// order.
struct Aufnahme : gui::WaveSpieler {
    QStringList protokoll;
    void abspielen(const QString& datei) override { protokoll << "spielt " + datei; }
    void stoppen() override { protokoll << "stopp"; }
};

}  // namespace

class WaveSpielerTest : public DorvexTest {
protected:
    void TearDown() override
    {
        // Clears the player so no later test calls into this test's local Aufnahme once it is
        // gone.
        gui::setWaveSpieler(nullptr);
        DorvexTest::TearDown();
    }
};

TEST_F(WaveSpielerTest, TheInstalledBackendPlaysExistingFilesThroughThePlayer)
{
    gui::installieren();
    Aufnahme spieler;
    gui::setWaveSpieler(&spieler);
    const QString wave = QStringLiteral(DORVEX_SHIPPED_DATA "/Tessubar.wav");
    EXPECT_TRUE(waveAbspielen(wave));
    // The missing file gives false and adds nothing to the log: the expected list holds one
    // "spielt" entry only.
    EXPECT_FALSE(waveAbspielen(appDir() + "/fehlt.wav"));
    waveStoppen();
    EXPECT_EQ(spieler.protokoll, QStringList({"spielt " + wave, "stopp"}));
}

// The test programs lie apart from the module, so nothing can play there.
TEST_F(WaveSpielerTest, WithoutTheModuleNothingPlays)
{
    gui::installieren();
    EXPECT_FALSE(waveAbspielen(QStringLiteral(DORVEX_SHIPPED_DATA "/Tessubar.wav")));
    waveStoppen();
}

TEST_F(WaveSpielerTest, TheModuleBesideTheProgramsGivesAPlayer)
{
    QLibrary modul(QStringLiteral(DORVEX_PROGRAM_DIR "/") + QLatin1String(gui::kWaveModul));
    // resolve gives null when the library or the symbol cannot be loaded; errorString then says
    // why.
    const auto anlegen = reinterpret_cast<gui::WaveSpielerAnlegen>(modul.resolve(gui::kWaveSpielerAnlegen));
    ASSERT_NE(anlegen, nullptr) << modul.errorString().toStdString();
    QObject eltern;
    gui::WaveSpieler* spieler = anlegen(&eltern);
    ASSERT_NE(spieler, nullptr);
    spieler->abspielen(QStringLiteral(DORVEX_SHIPPED_DATA "/Tessubar.wav"));
    spieler->stoppen();
    delete spieler;
}
