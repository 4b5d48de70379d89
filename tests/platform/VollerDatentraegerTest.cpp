// The writers on a really full disk (a small tmpfs): nothing is reported as written
// that is not whole on disk, and the old file stays as it was.

#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/Profile.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/KleinerDatentraeger.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace platform;

class VollerDatentraegerTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platte = std::make_unique<KleinerDatentraeger>(ordner());
        EINHAENGUNG_PRUEFEN(*platte);
    }
    void TearDown() override
    {
        platte.reset();
        DorvexTest::TearDown();
    }

    QString ordner() const { return root() + "/klein"; }
    // What lies in the folder besides the filling and the lock files.
    QStringList dateien() const
    {
        QStringList namen;
        for (const QString& name : QDir(ordner()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name != platte->fuellungsName() && !name.endsWith(".lock"))
                namen.append(name);
        }
        return namen;
    }
    // Expects the call to fail with "Datenträger voll" naming the file.
    static void erwarteVoll(const std::function<void()>& schreiben, const QString& datei, const std::string& fall)
    {
        try {
            schreiben();
            ADD_FAILURE() << fall << ": reported as written";
        } catch (const LaufzeitFehler& e) {
            EXPECT_EQ(e.nummer(), ErrDatentraegerVoll) << fall;
            EXPECT_EQ(e.text(), QString::fromUtf8("Datenträger voll: ") + datei) << fall;
        }
    }

    std::unique_ptr<KleinerDatentraeger> platte;
};

TEST_F(VollerDatentraegerTest, ReplacingWriteFailsWholeAndKeepsTheOldFile)
{
    const QString datei = ordner() + "/Dorvex.DzD";
    const QByteArray alt = "..Kalvomir 99.090388\r\nalter Termin\r\n";
    dateiBytesSchreiben(datei, alt);
    // Sizes below and above the buffers of the writers, on a disk with no room and on
    // one with room for a part only.
    struct Fall {
        qint64 frei;
        qsizetype groesse;
    } const faelle[] = {{0, 100}, {0, 5000}, {0, 20000}, {8192, 5000 + 8192}, {8192, 40000}};
    for (const Fall& f : faelle) {
        const std::string fall = std::to_string(f.frei) + " frei, " + std::to_string(f.groesse) + " Bytes";
        platte->fuellen(f.frei);
        const QByteArray neu(f.groesse, 'n');
        erwarteVoll([&] { dateiBytesSchreiben(datei, neu); }, datei, fall);
        erwarteVoll([&] { dateiTextSchreiben(datei, QString(f.groesse, QLatin1Char('t'))); }, datei, fall);
        EXPECT_EQ(leseBytes(datei), alt) << fall;
        EXPECT_EQ(dateien(), QStringList{"Dorvex.DzD"}) << fall;
        platte->leeren();
    }
    // With room again, the same write goes through.
    dateiBytesSchreiben(datei, QByteArray(20000, 'n'));
    EXPECT_EQ(leseBytes(datei), QByteArray(20000, 'n'));
    EXPECT_EQ(dateien(), QStringList{"Dorvex.DzD"});
}

TEST_F(VollerDatentraegerTest, AppendLeavesNoPartOfItsLines)
{
    const QString archiv = ordner() + "/Dorvex.Old";
    dateiZeilenAnhaengen(archiv, {"01.12.2026 alt"});
    const QByteArray vorher = leseBytes(archiv);
    for (const qint64 frei : {qint64(0), qint64(4096)}) {
        platte->fuellen(frei);
        erwarteVoll([&] { dateiZeilenAnhaengen(archiv, {QString(10000, QLatin1Char('z'))}); }, archiv,
                    std::to_string(frei));
        EXPECT_EQ(leseBytes(archiv), vorher);
        // A file that the failed append would have made is not left behind.
        erwarteVoll([&] { dateiZeilenAnhaengen(ordner() + "/neu.txt", {QString(10000, QLatin1Char('z'))}); },
                    ordner() + "/neu.txt", std::to_string(frei));
        EXPECT_EQ(dateien(), QStringList{"Dorvex.Old"});
        platte->leeren();
    }
}

TEST_F(VollerDatentraegerTest, CopyOfALinkedFileAndIniWriteKeepTheirFiles)
{
    // The copy of a symbolic link's content needs room, unlike a hard link.
    const QString ziel = root() + "/anderswo.DzD";
    schreibeDatei(ziel, {"..Kalvomir 99.090388", QString(6000, QLatin1Char('a'))});
    const QString link = ordner() + "/Dorvex.DzD";
    ASSERT_TRUE(QFile::link(ziel, link));
    const QString sicherung = ordner() + "/Dorvex.BAK";
    dateiBytesSchreiben(sicherung, "alte Sicherung\r\n");

    const QString ini = ordner() + "/Revuviv.ini";
    dateiZeilenSchreiben(ini, {"[Dorvex]", "DirData=" + ordner(), "Tagefrüher=3T"});
    const QByteArray iniVorher = leseBytes(ini);
    // The INI's lock as its earlier writes made it: a new one would need room too.
    { const DateiSperre sperre(ini); }

    platte->fuellen();
    erwarteVoll([&] { dateiKopieren(link, sicherung); }, sicherung, "Kopie");
    EXPECT_EQ(leseBytes(sicherung), "alte Sicherung\r\n");
    erwarteVoll([&] { profilSchreiben(ini, "Dorvex", "OLneu", QString(5000, QLatin1Char('1'))); }, ini, "INI");
    EXPECT_EQ(leseBytes(ini), iniVorher);
    EXPECT_EQ(profilLesen(ini, "Dorvex", "DirData", ""), ordner());
    EXPECT_EQ(dateien(), (QStringList{"Dorvex.BAK", "Dorvex.DzD", "Revuviv.ini"}));
}
