#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "store/Austauschdatei.h"
#include "store/TerminSatz.h"
#include "tests/support/DorvexTest.h"

#include <QFile>

#include <algorithm>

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

// A file of random bytes without line breaks is no list of records: its lines are
// refused without being held, however long, and the records around them are taken
// with their Windows-1252 characters.
TEST_F(AustauschdateiTest, OverlongLinesAreRefusedWithoutBeingHeld)
{
    const QString laengste = satz(QString(MaxMeldungsLaenge, QChar(0xE4)));
    QByteArray bytes = platform::nachCp1252(satz(QString::fromUtf8("Grüße € °C")) + "\r\n");
    // Looks like a record at its start, but goes on for megabytes.
    bytes += "20261224";
    for (qsizetype i = 0; i < AustauschZeileHoechstens + (1 << 20); ++i)
        bytes += char(0x20 + (qint64(i) * 7919) % 0xD0);
    bytes += "\r\n" + platform::nachCp1252(laengste) + "\n";
    QFile f(datei());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    platform::zeilenPufferHoechststand();
    const AustauschInhalt inhalt = AustauschDateiLesen(datei(), 30000);
    EXPECT_EQ(inhalt.saetze, (QStringList{satz(QString::fromUtf8("Grüße € °C")), laengste}));
    EXPECT_EQ(inhalt.abgewiesen, 1);
    EXPECT_LT(platform::zeilenPufferHoechststand(), AustauschZeileHoechstens + (1 << 20));
}

// A message has no length of its own: a record that the main window saved with a long
// message, and one of a megabyte, are taken again; the progress grows to 100 percent.
TEST_F(AustauschdateiTest, RecordsWithLongMessagesAreTakenAgain)
{
    const QStringList lang{satz(QString(4420, QLatin1Char('x'))), satz(QString(1 << 20, QChar(0xFC))),
                           satz("kurz")};
    for (const QString& s : lang)
        AustauschSatzSpeichern(datei(), s);
    QList<int> prozente;
    const AustauschInhalt inhalt = AustauschDateiLesen(datei(), 30000, [&](int p) { prozente.append(p); });
    EXPECT_EQ(inhalt.saetze, lang);
    EXPECT_EQ(inhalt.abgewiesen, 0);
    ASSERT_FALSE(prozente.isEmpty());
    EXPECT_TRUE(std::is_sorted(prozente.begin(), prozente.end()));
    EXPECT_EQ(prozente.last(), 100);
}
