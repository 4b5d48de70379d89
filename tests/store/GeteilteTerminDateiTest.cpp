// The appointment file in a folder that a group shares: a member's save while the file's
// owner puts the file away. The members run as users of their own through a helper
// program; the tests need root for that and skip where the change of user is refused.

#include "tests/support/GeteilterOrdner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

class GeteilteTerminDateiTest : public GeteilterOrdnerTest {
protected:
    static QProcessEnvironment warten(const QString& signal)
    {
        QProcessEnvironment e;
        e.insert(QStringLiteral("FREMDER_SCHREIBER_WARTEN"), signal);
        return e;
    }
};

// A member loaded the file; before he saves, the file's owner renames it aside (as a
// year's file is put away), straight in the group folder or behind his link into a
// subfolder. The member's save writes no new file in its place: it replaces nothing, and
// his window asks first.
TEST_F(GeteilteTerminDateiTest, AMembersSaveWritesNoNewFileWhereTheOwnerMovedTheFileAside)
{
    const QByteArray inhalt = "..Kalvomir 99.090388\r\nerster\r\n";
    const QString signale = root() + "/signale";
    QDir().mkpath(signale);
    besitzUndRechte(signale, 0, 0, 0777);
    for (const bool verknuepft : {false, true}) {
        SCOPED_TRACE(verknuepft ? "behind root's link" : "in the group folder");
        const QString ordner = root() + (verknuepft ? "/verknuepft" : "/buero");
        QString datei = ordnerMitDatei(ordner, kGruppe, 02770, kGruppe, 0660, inhalt);
        const QString name = datei;
        if (verknuepft) {
            QDir().mkpath(ordner + "/2026");
            besitzUndRechte(ordner + "/2026", 0, kGruppe, 02770);
            datei = ordner + "/2026/Dorvex.DzD";
            ASSERT_TRUE(QFile::rename(name, datei));
            ASSERT_TRUE(QFile::link(datei, name));
        }
        const QString beiseite = QFileInfo(datei).absolutePath() + "/Dorvex.2026";
        const QString signal = signale + (verknuepft ? "/verknuepft" : "/buero");

        QProcess station;
        starten(station, kMitglied, {"speichern", name, "neu"}, warten(signal));
        ASSERT_TRUE(warteBis(
            [&] { return QFile::exists(signal + ".geladen") || station.state() == QProcess::NotRunning; }, 60000));
        ASSERT_TRUE(QFile::exists(signal + ".geladen")) << station.readAllStandardOutput().toStdString();
        ASSERT_TRUE(QFile::rename(datei, beiseite));
        // A write that should not happen does not wait for the test either.
        QFile(signal + ".los").open(QIODevice::WriteOnly);
        QFile(signal + ".weiter").open(QIODevice::WriteOnly);
        const Ergebnis e = beenden(station);

        EXPECT_EQ(e.code, 4) << e.ausgabe.toStdString();
        EXPECT_EQ(e.ausgabe, "nicht ersetzt");
        EXPECT_FALSE(QFileInfo::exists(datei));
        EXPECT_EQ(QFileInfo(name).isSymLink(), verknuepft);
        EXPECT_EQ(leseBytes(beiseite), inhalt);
    }
}
