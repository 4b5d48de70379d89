/*
 * Checks the colour-depth, processor-name and memory queries against replaceable platform sources.
 * The helper tiefe installs a display backend whose third slot answers the colour depth. The
 * helper proc installs a /proc source that hands back the given cpuinfo text or meminfo text by
 * name. TearDown resets both sources to empty before the base teardown, so later tests are back on
 * the real system. The last test asks the real machine.
 */
#include "library/SystemInfo.h"
#include "platform/Bildschirm.h"
#include "platform/Errors.h"
#include "platform/SystemInfo.h"
#include "tests/support/DorvexTest.h"

#include <limits>

using namespace library;

class SystemInfoTest : public DorvexTest {
protected:
    void TearDown() override
    {
        platform::setBildschirmBackend({});
        platform::setProcQuelle({});
        DorvexTest::TearDown();
    }
    // Only the third member of the backend is set. The other two stay empty.
    void tiefe(std::function<std::optional<int>()> f) { platform::setBildschirmBackend({{}, {}, std::move(f)}); }
    void proc(const QString& cpuinfo, const QString& meminfo = {})
    {
        platform::setProcQuelle([=](const QString& name) { return name == "cpuinfo" ? cpuinfo : meminfo; });
    }
};

TEST_F(SystemInfoTest, FarbtiefeUndFarbanzahl)
{
    struct Fall {
        std::optional<int> bits;
        qint16 tiefe;
        float anzahl;
    };
    // Each depth of 8 bits or more gives 2^bits colours, and 4 bits or 1 bit both give 16. No
    // answer counts as 32 bits.
    const Fall faelle[] = {
        {32, 32, 4294967296.0f}, {24, 24, 16777216.0f}, {16, 16, 65536.0f}, {8, 8, 256.0f},
        {4, 4, 16.0f},           {1, 1, 16.0f},         {std::nullopt, 32, 4294967296.0f},
    };
    for (const Fall& f : faelle) {
        tiefe([&] { return f.bits; });
        EXPECT_EQ(FarbtiefeBits(), f.tiefe);
        EXPECT_EQ(FarbAnzahl(), f.anzahl);
    }
    // A display that cannot be asked leaves the starting values.
    tiefe([]() -> std::optional<int> { platform::fehler(platform::ErrUngueltigerAufruf); });
    EXPECT_EQ(FarbtiefeBits(), 32);
    EXPECT_EQ(FarbAnzahl(), 4294967296.0f);
}

TEST_F(SystemInfoTest, ProzessorName)
{
    // Intel family 6 or higher and any AMD entry give "Pentium", while families 4 and 3 give "486"
    // and "386". A PowerPC "cpu" line keeps only its three digits ("603e" gives "PPC 603"). MIPS
    // models are read with or without their prefix. A listing with none of the known keys, or no
    // text at all, gives an empty name.
    const std::pair<QString, QString> faelle[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n", "Pentium"},
        {"vendor_id\t: AuthenticAMD\ncpu family\t: 25\n", "Pentium"},
        {"vendor_id\t: GenuineIntel\ncpu family\t: 5\n", "Pentium"},
        {"vendor_id\t: GenuineIntel\ncpu family\t: 4\n", "486"},
        {"vendor_id\t: GenuineIntel\ncpu family\t: 3\n", "386"},
        {"processor\t: 0\ncpu\t\t: 604r\nclock\t\t: 350MHz\n", "PPC 604"},
        {"cpu\t\t: 601\n", "PPC 601"},
        {"cpu\t\t: 603e\n", "PPC 603"},
        {"cpu\t\t: POWER9 (raw), altivec supported\n", ""},
        {"system type\t: SGI\ncpu model\t: R3000 V2.0\n", "MIPS R3000"},
        {"cpu model\t: R4000SC V3.0\n", "MIPS R4000"},
        {"cpu model\t: MIPS R2000\n", "MIPS R2000"},
        {"cpu\t\t\t: Alpha\ncpu model\t\t: EV4\n", "ALPHA 21064"},
        {"processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n", ""},
        {"", ""},
    };
    for (const auto& [cpuinfo, name] : faelle) {
        proc(cpuinfo);
        EXPECT_EQ(ProzessorName(), name) << cpuinfo.toStdString();
    }
}

TEST_F(SystemInfoTest, ArbeitsspeicherPasstIn32Bit)
{
    // Arguments 1 and -1 return MemTotal in bytes (65024 · 1024), and 0 returns MemAvailable.
    proc({}, "MemTotal:       65024 kB\nMemFree:         1000 kB\nMemAvailable:   32512 kB\n");
    EXPECT_EQ(Arbeitsspeicher(1), 65024 * 1024);
    EXPECT_EQ(Arbeitsspeicher(-1), 65024 * 1024);
    EXPECT_EQ(Arbeitsspeicher(0), 32512 * 1024);
    // More than the 32-bit result holds is clamped, never negative.
    proc({}, "MemTotal:       16318576 kB\nMemFree:         4096 kB\n");
    EXPECT_EQ(Arbeitsspeicher(1), std::numeric_limits<qint32>::max());
    EXPECT_EQ(Arbeitsspeicher(0), 4096 * 1024);
    // An empty listing yields 0 rather than failing.
    proc({}, "");
    EXPECT_EQ(Arbeitsspeicher(1), 0);
}

TEST_F(SystemInfoTest, DieserRechnerAntwortet)
{
    // No proc source is installed here, so the real system must report a positive total at least
    // as large as the available memory.
    EXPECT_GT(Arbeitsspeicher(1), 0);
    EXPECT_GE(Arbeitsspeicher(1), Arbeitsspeicher(0));
}
