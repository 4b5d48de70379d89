/*
 * Checks the lines the error protocol is built from. The expected lines are a header, then the
 * message with each "~~"-separated part on its own line, then an environment block, then a list of
 * runtime library paths padded to a fixed width with a file date where the file exists, and
 * finally a footer of blank form fields. The fixture plugs in its own data folder source and /proc
 * source and resets both in TearDown. The last test checks that the date text drops a midnight
 * time.
 */
#include "library/FehlerProtokoll.h"
#include "library/Ini.h"
#include "platform/SystemInfo.h"
#include "tests/support/DorvexTest.h"

#include <QFile>
#include <QFileInfo>

using namespace library;

class FehlerProtokollTest : public DorvexTest {
protected:
    void TearDown() override
    {
        // Empty functions restore the default lookups, so no later test calls the lambda that
        // captured this fixture.
        setDatenOrdnerQuelle({});
        platform::setProcQuelle({});
        DorvexTest::TearDown();
    }
};

TEST_F(FehlerProtokollTest, TheProtocolPageLineByLine)
{
    // The name is stored in lower case, while the header expects "Anna Berg", so the protocol
    // capitalises each word.
    IniSchreiben("", "Allgemein", "User", "anna berg");
    setDatenOrdnerQuelle([this] { return dataDir(); });
    // MemTotal of 1000000 kB is expected as "RAM: 977 MB", since 1000000 / 1024 = 976.56 rounds to
    // 977. MemAvailable is not shown at all. The cpuinfo text with family 6 and GenuineIntel is
    // expected as "Pentium".
    platform::setProcQuelle([](const QString& name) {
        return name == "meminfo" ? QStringLiteral("MemTotal:        1000000 kB\nMemAvailable:    1048576 kB\n")
                                 : QStringLiteral("vendor_id\t: GenuineIntel\ncpu family\t: 6\n");
    });
    // One runtime library present: its padded path is followed by its date.
    const QString vorhanden = sysDir() + "/" + LaufzeitBibliotheken()[1];
    schreibeDatei(vorhanden, {"x"});
    QFile f(vorhanden);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // This modification time is what the list expects after the second library's padded path, as
    // "04.03.2025 05:06:07".
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    f.close();

    ProtokollUmgebung u;
    u.bildschirmSchriften = 42;
    u.druckerSchriften = 17;
    u.bildschirmBreite = 1920;
    u.bildschirmHoehe = 1080;
    u.drucker = "Laser";
    u.bibliotheksOrdner = sysDir();
    const QStringList z = FehlerProtokollZeilen("Es ist ein Fehler im Programm Kalvomir aufgetreten.~~"
                                                "Datei nicht gefunden (53).~~",
                                                u);
    const QStringList kopf = {
        "", "", "F E H L E R P R O T O K O L L", "=============================", "",
        "Es ist ein Fehler im Programm Kalvomir aufgetreten.", "", "Datei nicht gefunden (53).", "", "", "",
        "Datum:      14.12.2026 09:30:00 · 14.Dezember.2026 Montag · (true)",
        "User:       Anna Berg",
        "Programm:   Kalvomir",
        "Version:    99.09.0388",
        "Prg-Ordner: " + appDir(),
        "Dat-Ordner: " + dataDir(),
        "Akt-Ordner: " + curDir(),
        "Num.Format: 3333,333  3.333,3",
        "Fonts:      42 Scr  17 Prn",
        "CPU:        Pentium",
        "RAM:        977 MB",
        "Video:      1920 x 1080 Pixel, 32-Bit Farbe",
        "Drucker:    Laser",
        "",
    };
    ASSERT_GE(z.size(), kopf.size());
    EXPECT_EQ(z.mid(0, kopf.size()), kopf);

    const QStringList bibliotheken = LaufzeitBibliotheken();
    ASSERT_EQ(bibliotheken.size(), 18);
    // The 18 library lines follow the header block directly, with no separator.
    const QStringList liste = z.mid(kopf.size(), 18);
    for (qsizetype i = 0; i < 18; ++i) {
        // leftJustified with truncation pads each path to exactly 35 characters and cuts off the
        // end of a longer one. Only index 1, the file written above, carries a date.
        const QString pfad = (sysDir() + "/" + bibliotheken[i]).leftJustified(35, ' ', true);
        EXPECT_EQ(liste[i], i == 1 ? pfad + "04.03.2025 05:06:07" : pfad) << i;
    }

    const QString linie(40, '_');
    const QStringList fuss = {"", "", "", "", "Ihr Name: " + linie, "", "", "Fax Nr. : " + linie, "", "",
                              "Fon Nr. : " + linie, "", "", "eMail   : " + linie};
    // Everything after the list is the footer: four blank lines, then four form lines of 40
    // underscores, each pair separated by two blank lines.
    EXPECT_EQ(z.mid(kopf.size() + 18), fuss);
}

TEST_F(FehlerProtokollTest, StandardTextOfDatesLeavesOutMidnight)
{
    // An exact midnight gives only the date; one second later the full time is shown.
    EXPECT_EQ(DatumZeitText(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), "02.01.2026");
    EXPECT_EQ(DatumZeitText(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1))), "02.01.2026 00:00:01");
}
