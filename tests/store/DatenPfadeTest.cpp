#include "library/Ini.h"
#include "library/NurLesen.h"
#include "platform/Clock.h"
#include "store/DatenOrdnerVerlegen.h"
#include "store/DatenPfade.h"
#include "store/TerminListe.h"
#include "store/TerminSatz.h"
#include "tests/support/Dateisysteme.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/EinhaengungPruefen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>

using namespace store;

class DatenPfadeTest : public DorvexTest {};

TEST_F(DatenPfadeTest, DataFolderRules)
{
    schreibeDatei(appDir() + "/kalvomir", {"x"});
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"x"});
    schreibeDatei(appDir() + "/Daten/Dorvex.DzD", {"x"});
    struct Fall {
        const char* lormask;  // nullptr: no Lormask.ini
        const char* revuviv;  // nullptr: no key DirData
        QString erwartet;
    } const faelle[] = {
        {nullptr, nullptr, appDir()},
        {nullptr, "", appDir()},  // an empty DirData counts as missing
        {nullptr, "DATEN", dataDir()},
        {"{AppDir}/Daten", "DATEN", appDir() + "/Daten"},
        {"", "DATEN", dataDir()},
        {"DATEN/", nullptr, dataDir()},
        {"DATEN//", nullptr, dataDir() + "/"},
    };
    for (const Fall& f : faelle) {
        QFile::remove(iniPfad());
        QFile::remove(appDir() + "/Lormask.ini");
        auto ersetzt = [this](const char* t) { return QString::fromUtf8(t).replace("DATEN", dataDir()); };
        if (f.revuviv)
            library::IniSchreiben("", "", "DirData", ersetzt(f.revuviv));
        if (f.lormask)
            library::IniSchreiben(appDir() + "/Lormask.ini", "Ordner", "DirData", ersetzt(f.lormask));
        DatenPfadeSetzen();
        EXPECT_EQ(DatenOrdner(), f.erwartet) << (f.lormask ? f.lormask : "-") << " " << (f.revuviv ? f.revuviv : "-");
        EXPECT_EQ(TerminDatei(), f.erwartet + "/Dorvex.DzD");
        EXPECT_EQ(ArchivDatei(), f.erwartet + "/Dorvex.Old");
        EXPECT_EQ(NotizDatei(), f.erwartet + "/Dorvex.Txt");
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// A folder without a file of its own is told, with the disk that may not be mounted as
// the tip: setting the folder anew would split the data.
TEST_F(DatenPfadeTest, AnEmptyFolderIsReportedAndStillUsed)
{
    schreibeDatei(dataDir() + "/.versteckt", {"x"});
    library::IniSchreiben("", "", "DirData", dataDir());
    EXPECT_EQ(DatenPfadeSetzen(), "Kann den Daten-Ordner »" + dataDir() + "« nicht finden.\r\rLiegt er auf einem "
                                  "Datenträger oder einer Netzfreigabe, die nicht eingehängt ist, hängen Sie den "
                                  "Datenträger ein oder lassen Sie die Freigabe vom Verwalter des Rechners verbinden, "
                                  "und starten Sie das Programm dann neu.");
    EXPECT_EQ(TerminDatei(), dataDir() + "/Dorvex.DzD");
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"x"});
    EXPECT_EQ(DatenPfadeSetzen(), "");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// A data folder where this station found the appointment file before and now finds
// neither it nor its backup is no new start, nor is a folder that is not there: its disk
// or share may not be mounted. Nothing may be written there, and the start leaves the
// telling to the program's load, in one box. A first start, a folder set anew and a
// missing file beside its backup are none of these.
TEST_F(DatenPfadeTest, AFolderWhoseDiskMayBeMissingIsNoNewStart)
{
    const QString anderer = root() + "/anderer";
    const QString weg = root() + "/weg";
    const QString tip = " Vermutlich ist der Datenträger oder die Netzfreigabe mit den Terminen nicht eingehängt. "
                        "Hängen Sie den Datenträger ein oder lassen Sie die Freigabe vom Verwalter des Rechners "
                        "verbinden.";
    struct Fall {
        const char* name;
        QString ordner;
        QString gefunden;  // where the station last found the file; "" for nowhere
        bool sicherung;    // Dorvex.BAK lies in the folder
        QString fehlt;     // what DatentraegerFehlt says
    } const faelle[] = {
        {"found there before, neither the file nor its backup now", dataDir(), dataDir(), false,
         "Im Daten-Ordner »" + dataDir() + "« liegt weder die Termindatei noch ihre Sicherungskopie, obwohl diese "
                                           "Station die Termindatei dort zuletzt gefunden hat." + tip},
        {"found there before, its backup is there", dataDir(), dataDir(), true, ""},
        {"never found anywhere: a first start", dataDir(), "", false, ""},
        {"found in another folder: a folder set anew", dataDir(), anderer, false, ""},
        {"a folder that is not there", weg, "", false, "Der Daten-Ordner »" + weg + "« ist nicht da." + tip},
        {"a folder that is not there any more", weg, weg, false, "Der Daten-Ordner »" + weg + "« ist nicht da." + tip},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
        if (f.sicherung)
            schreibeDatei(dataDir() + "/Dorvex.BAK", {"..Kalvomir 99.090388"});
        library::IniSchreiben("", "Dorvex", "DirData", f.ordner);
        library::IniSchreiben("", "Dorvex", "TermineGefundenIn", f.gefunden);
        const QString setzen = DatenPfadeSetzen();
        EXPECT_EQ(DatentraegerFehlt(), f.fehlt);
        EXPECT_EQ(DatenSchreibschutz(), f.fehlt);
        if (f.fehlt.isEmpty()) {
            EXPECT_EQ(setzen.isEmpty(), f.sicherung);
        } else {
            EXPECT_EQ(setzen, "");
        }
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  f.sicherung ? QStringList{"Dorvex.BAK"} : QStringList{});
        EXPECT_FALSE(QFileInfo::exists(weg));
        EXPECT_EQ(library::IniLesen("", "Dorvex", "TermineGefundenIn", "<fehlt>"), f.gefunden);
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// Where the file is found, the station notes its folder; a move by the program's own
// data-folder move leads it to the new folder, and the folder it left behind empty is a
// new start again, not a disk that is missing.
TEST_F(DatenPfadeTest, AFolderMovedByTheProgramIsNoMissingDisk)
{
    const QString neu = root() + "/neu";
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    library::IniSchreiben("", "Dorvex", "DirData", dataDir());
    EXPECT_EQ(DatenPfadeSetzen(), "");
    EXPECT_EQ(library::IniLesen("", "Dorvex", "TermineGefundenIn", ""), dataDir());
    ASSERT_TRUE(DatenOrdnerVerlegen(dataDir(), neu).verlegt);
    EXPECT_EQ(DatenPfadeSetzen(), "");
    EXPECT_EQ(DatenOrdner(), neu);
    EXPECT_EQ(DatentraegerFehlt(), "");
    EXPECT_EQ(library::IniLesen("", "Dorvex", "TermineGefundenIn", ""), neu);
    ASSERT_FALSE(QFileInfo::exists(dataDir() + "/Dorvex.DzD"));
    QFile::remove(LormaskDatei());
    library::IniSchreiben("", "Dorvex", "DirData", dataDir());
    DatenPfadeSetzen();
    ASSERT_EQ(DatenOrdner(), dataDir());
    EXPECT_EQ(DatentraegerFehlt(), "");
}

TEST_F(DatenPfadeTest, OldNamesMoveOnlyWhenNoCurrentFileExists)
{
    schreibeDatei(dataDir() + "/Dorvex.Dat", {"alt"});
    schreibeDatei(dataDir() + "/notizen.txt", {"alte notiz"});
    schreibeDatei(dataDir() + "/Dorvex.Txt", {"neue notiz"});
    DatenPfadeSetzen();
    EXPECT_EQ(leseDatei(TerminDatei()), QStringList{"alt"});
    EXPECT_FALSE(QFile::exists(dataDir() + "/Dorvex.Dat"));
    // The current notes file is never deleted.
    EXPECT_EQ(leseDatei(NotizDatei()), QStringList{"neue notiz"});
    EXPECT_TRUE(QFile::exists(dataDir() + "/notizen.txt"));
}

// Old names that somebody planted as links, into a folder of another user: the notes of
// the old name move only where they are a file of the folder's own and nothing has the
// current name, not even a link that leads nowhere; nothing is copied through a link.
TEST_F(DatenPfadeTest, OldNamesThatAreLinksLeadNothingOutOfTheFolder)
{
    const QString anderswo = root() + "/anderswo";
    QDir().mkpath(anderswo);
    schreibeDatei(anderswo + "/geheim", {"geheim"});
    schreibeDatei(dataDir() + "/Notizen.Txt", {"echo gesetzt"});
    ASSERT_TRUE(QFile::link(anderswo + "/.bash_aliases", dataDir() + "/Dorvex.Txt"));
    DatenPfadeSetzen();
    EXPECT_EQ(QDir(anderswo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"geheim"});
    EXPECT_TRUE(QFile::exists(dataDir() + "/Notizen.Txt"));

    ASSERT_TRUE(QFile::remove(dataDir() + "/Dorvex.Txt") && QFile::remove(dataDir() + "/Notizen.Txt"));
    ASSERT_TRUE(QFile::link(anderswo + "/geheim", dataDir() + "/Notizen.Txt"));
    DatenPfadeSetzen();
    EXPECT_FALSE(QFileInfo(dataDir() + "/Dorvex.Txt").exists() || QFileInfo(dataDir() + "/Dorvex.Txt").isSymLink());
    EXPECT_EQ(leseDatei(anderswo + "/geheim"), QStringList{"geheim"});
}

// A data folder that everybody may write is no place for shared appointments: each
// program says so once a day, naming the folder and how to make it a group folder, in a
// notice that it does not wait for, and uses the folder all the same.
TEST_F(DatenPfadeTest, AFolderThatEverybodyMayWriteIsToldOnceADay)
{
    schreibeDatei(dataDir() + "/Dorvex.DzD", {"x"});
    library::IniSchreiben("", "", "DirData", dataDir());
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir()).constData(), 01777), 0);
    const auto hinweise = [this] {
        int n = 0;
        for (const platform::DialogAnfrage& a : dialoge->gezeigt) {
            if (a.art == platform::DialogAnfrage::Hinweis && a.text.contains("»chmod 2770 " + dataDir() + "«")
                && a.text.startsWith("In den Ordner »" + dataDir() + "« darf jeder schreiben"))
                ++n;
        }
        return n;
    };
    for (const auto& [tag, erwartet] : {std::pair{14, 1}, {14, 1}, {15, 2}}) {
        platform::setUhrFest(QDateTime(QDate(2026, 12, tag), QTime(9, 0)));
        EXPECT_EQ(DatenPfadeSetzen(), "");
        EXPECT_EQ(hinweise(), erwartet) << tag;
        EXPECT_EQ(DatenOrdner(), dataDir());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir()).constData(), 0770), 0);
    platform::setUhrFest(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    DatenPfadeSetzen();
    EXPECT_EQ(hinweise(), 2);
}

namespace {

const QString kEinhaengen =
    " Hängen Sie den Datenträger ein oder lassen Sie die Freigabe vom Verwalter des Rechners verbinden.";

// Every entry of the folder, the hidden ones (locks, temporaries, leftovers) too.
QStringList eintraege(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// The machine's files that name mount points, read from a folder of the test's own.
class EinhaengepunktTest : public DatenPfadeTest {
protected:
    void SetUp() override
    {
        DatenPfadeTest::SetUp();
        umgebung.setzen("DORVEX_SYSTEMWURZEL", QFile::encodeName(wurzel()));
    }
    QString wurzel() const { return root() + "/wurzel"; }
    void systemDatei(const QString& pfad, const QByteArray& inhalt)
    {
        QDir().mkpath(QFileInfo(wurzel() + pfad).path());
        QFile f(wurzel() + pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }
    // What is mounted is what this process sees.
    void echteEinhaengungen()
    {
        QDir().mkpath(wurzel() + "/proc/self");
        QFile::remove(wurzel() + "/proc/self/mountinfo");
        ASSERT_TRUE(QFile::link("/proc/self/mountinfo", wurzel() + "/proc/self/mountinfo"));
    }
};

// A folder that the machine names as a mount point, with nothing mounted there, is a disk
// that is not there for every station, also one that never found the file there: no
// "cannot find" tip, one refusal naming the point and the file that names it, and nothing
// in the folder touched, not even what an earlier version left there. Mounted, it is the
// folder of a new start as before.
TEST_F(EinhaengepunktTest, AnEmptyMountPointIsADiskThatIsNotThere)
{
    const QString punkt = root() + "/platte";
    const QByteArray p = QFile::encodeName(punkt);
    // A place that is nowhere on this machine, as an office's share may be.
    const QString anderswo = "/mnt/dorvex-termine";
    const QString einheit = "/etc/systemd/system/mnt-dorvex\\x2dtermine.mount";
    struct Fall {
        const char* name;
        QString fstab;          // "" for none
        QString gefunden;       // TermineGefundenIn
        QString ordner;         // the data folder
        QStringList vorher;     // what lies in the mount point beforehand
        bool eingehaengt;       // mountinfo names the point
        QString fehlt;
    } const faelle[] = {
        {"a new station, the folder itself", "/dev/sdb1 " + punkt + " ext4 noauto 0 0", "", punkt, {}, false,
         "Der Daten-Ordner »" + punkt + "« liegt unter dem Einhängepunkt »" + punkt
             + "«, den /etc/fstab nennt, und dort ist nichts eingehängt." + kEinhaengen},
        {"a new station, a folder below it", "/dev/sdb1 " + punkt + " ext4 noauto 0 0", "", punkt + "/termine", {},
         false,
         "Der Daten-Ordner »" + punkt + "/termine« liegt unter dem Einhängepunkt »" + punkt
             + "«, den /etc/fstab nennt, und dort ist nichts eingehängt." + kEinhaengen},
        {"a station that found the file there", "/dev/sdb1 " + punkt + " ext4 noauto 0 0", punkt, punkt, {}, false,
         "Der Daten-Ordner »" + punkt + "« liegt unter dem Einhängepunkt »" + punkt
             + "«, den /etc/fstab nennt, und dort ist nichts eingehängt." + kEinhaengen},
        {"what an earlier version left in the mount point", "/dev/sdb1 " + punkt + " ext4 noauto 0 0", "", punkt,
         {"Dorvex.Dat", "Notizen.Txt", ".Dorvex.DzD.verlegen", ".Dorvex.DzD.lock", "Dorvex.Old"}, false,
         "Der Daten-Ordner »" + punkt + "« liegt unter dem Einhängepunkt »" + punkt
             + "«, den /etc/fstab nennt, und dort ist nichts eingehängt." + kEinhaengen},
        {"a stale appointment file there", "/dev/sdb1 " + punkt + " ext4 noauto 0 0", "", punkt,
         {"Dorvex.DzD"}, false,
         "Der Daten-Ordner »" + punkt + "« liegt unter dem Einhängepunkt »" + punkt
             + "«, den /etc/fstab nennt, und dort ist nichts eingehängt." + kEinhaengen},
        {"a systemd unit names it", "", "", anderswo + "/büro", {}, false,
         "Der Daten-Ordner »" + anderswo + "/büro« liegt unter dem Einhängepunkt »" + anderswo
             + "«, den die systemd-Einheit »" + einheit + "« nennt, und dort ist nichts eingehängt." + kEinhaengen},
        {"mounted: a new start", "/dev/sdb1 " + punkt + " ext4 noauto 0 0", "", punkt, {}, true, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(wurzel()).removeRecursively();
        QDir(punkt).removeRecursively();
        QDir().mkpath(punkt);
        for (const QString& name : f.vorher)
            schreibeDatei(punkt + "/" + name, {"..Kalvomir 99.090388"});
        QDir().mkpath(wurzel() + "/run/systemd/system");
        if (f.fstab.isEmpty())
            systemDatei(einheit, "[Mount]\nWhere=" + QFile::encodeName(anderswo) + "\nWhat=//nas/termine\n");
        else
            systemDatei("/etc/fstab", f.fstab.toUtf8() + "\n");
        systemDatei("/proc/self/mountinfo", "27 1 0:30 / / rw - ext4 /dev/sda1 rw\n"
                                                + (f.eingehaengt ? "40 27 8:17 / " + p + " rw - ext4 /dev/sdb1 rw\n"
                                                                 : QByteArray()));
        library::IniSchreiben("", "Dorvex", "DirData", f.ordner);
        library::IniSchreiben("", "Dorvex", "TermineGefundenIn", f.gefunden);
        const QString setzen = DatenPfadeSetzen();
        EXPECT_EQ(DatentraegerFehlt(), f.fehlt);
        EXPECT_EQ(DatenSchreibschutz(), f.fehlt);
        EXPECT_EQ(DatentraegerNichtEingehaengt(), !f.fehlt.isEmpty());
        if (f.fehlt.isEmpty()) {
            EXPECT_TRUE(setzen.startsWith("Kann den Daten-Ordner »" + punkt + "« nicht finden.")) << setzen.toStdString();
        } else {
            EXPECT_EQ(setzen, "");
        }
        // A stale file that the mount will hide is none of the appointments: the load takes
        // nothing of it.
        if (!f.fehlt.isEmpty() && f.vorher.contains("Dorvex.DzD")) {
            schreibeDatei(punkt + "/Dorvex.DzD", {"..Kalvomir 99.090388", TerminSatzBilden({"05.01.2027", "-", "-", "-", "-", "Alle", "alt"})});
            library::NurLesenSetzen(true, f.fehlt);
            TerminListe liste;
            ASSERT_TRUE(liste.TermineLesen().weiter);
            ASSERT_TRUE(liste.LadenAbschliessen());
            EXPECT_EQ(liste.ListeTermine(), QStringList{BeispielSatz});
            library::NurLesenSetzen(false);
            schreibeDatei(punkt + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
        }
        QStringList erwartet = f.vorher;
        erwartet.sort();
        EXPECT_EQ(eintraege(punkt), erwartet);
        EXPECT_EQ(library::IniLesen("", "Dorvex", "TermineGefundenIn", "<fehlt>"), f.gefunden);
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// fstab names the data folder as a mount point. With nothing mounted there Kalvomir's save
// writes nothing into it, not even its lock, and says why; with the disk mounted the save
// is written onto the disk; unmounted again, the folder is as it was.
TEST_F(EinhaengepunktTest, ASaveWritesIntoAMountPointOnlyWhileItsDiskIsMounted)
{
    const QString punkt = root() + "/platte";
    QDir().mkpath(punkt);
    systemDatei("/etc/fstab", "tmpfs " + QFile::encodeName(punkt) + " tmpfs noauto,size=16m 0 0\n");
    echteEinhaengungen();
    library::IniSchreiben("", "Dorvex", "DirData", punkt);
    EXPECT_EQ(DatenPfadeSetzen(), "");
    const QString fehlt = "Der Daten-Ordner »" + punkt + "« liegt unter dem Einhängepunkt »" + punkt
                          + "«, den /etc/fstab nennt, und dort ist nichts eingehängt." + kEinhaengen;
    const QString satz = TerminSatzBilden({"05.01.2027", "-", "-", "-", "-", "Alle", "Zahnarzt"});
    TerminListe liste;
    liste.felderAnfuegenUndWaehlen(TerminSatzLesen(satz));
    const SpeicherErgebnis abgewiesen = liste.TermineSpeichern();
    EXPECT_FALSE(abgewiesen.gespeichert);
    ASSERT_TRUE(abgewiesen.abgewiesen);
    EXPECT_EQ(abgewiesen.abgewiesen->ursache(), platform::Abweisung::Ursache::DatentraegerFehlt);
    EXPECT_EQ(abgewiesen.abgewiesen->text(), fehlt + " Speichern Sie noch einmal, sobald der Datenträger wieder da ist.");
    EXPECT_EQ(eintraege(punkt), QStringList());
    {
        const Einhaengung platte(Dateisystem::Tmpfs, punkt);
        EINHAENGUNG_PRUEFEN(platte);
        EXPECT_EQ(DatentraegerFehlt(), "");
        const SpeicherErgebnis gespeichert = liste.TermineSpeichern();
        EXPECT_TRUE(gespeichert.gespeichert) << (gespeichert.abgewiesen ? gespeichert.abgewiesen->text() : "").toStdString();
        ASSERT_TRUE(QFileInfo::exists(punkt + "/Dorvex.DzD"));
        EXPECT_TRUE(leseDatei(punkt + "/Dorvex.DzD").contains(satz));
    }
    EXPECT_EQ(eintraege(punkt), QStringList());
    EXPECT_EQ(DatentraegerFehlt(), fehlt);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}
