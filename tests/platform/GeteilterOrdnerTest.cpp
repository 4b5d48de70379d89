// A data folder shared by a group: a save by another member, or by a writer outside
// the file's group, keeps the file readable for everybody who could read it before.
// The writes run as other users through a small helper program; the test needs root
// for that and skips where the change of user is refused.

#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "tests/support/GeteilterOrdner.h"
#include "tests/support/KleinerDatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entries of the folder but a full disk's filling and the lock.
QStringList dateien(const QString& ordner)
{
    QStringList namen;
    for (const QString& n : eintraege(ordner)) {
        if (n != QStringLiteral(".fuellung") && !n.endsWith(QStringLiteral(".lock")))
            namen.append(n);
    }
    return namen;
}

}  // namespace

// The member of the group keeps the group and mode on a new file; the stranger, who
// may write the file only through its mode, rewrites it in place. With and without a
// backup, the first owner reads the new content afterwards, the backup holds the old
// one, and nothing else stays in the folder.
TEST_F(GeteilterOrdnerTest, AnotherUsersSaveKeepsGroupAndModeOfTheFile)
{
    struct Fall {
        const char* name;
        Benutzer schreiber;
        gid_t ordnerGruppe;
        mode_t ordnerModus;
        mode_t dateiModus;
        uid_t besitzerDanach;
        bool imOrt;      // the file keeps its inode
        bool ueberLink;  // the name written is a symbolic link to the file
    } const faelle[] = {
        {"Mitglied der Gruppe", kMitglied, kGruppe, 0770, 0660, kMitglied.uid, false, false},
        {"Mitglied, Datei 0664", kMitglied, kGruppe, 0770, 0664, kMitglied.uid, false, false},
        {"außerhalb der Gruppe", kFremder, 0, 0777, 0666, kErster.uid, true, false},
        {"außerhalb der Gruppe, über einen Link", kFremder, 0, 0777, 0666, kErster.uid, true, true},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        for (const bool mitSicherung : {true, false}) {
            const std::string fall = std::string(f.name) + (mitSicherung ? ", mit Sicherung" : ", ohne Sicherung");
            const QString ordner = root() + "/geteilt" + QString::number(++n);
            QString datei = ordnerMitDatei(ordner, f.ordnerGruppe, f.ordnerModus, kGruppe, f.dateiModus);
            QStringList erwartet{"Dorvex.DzD"};
            QString name = datei;
            if (f.ueberLink) {
                datei = ordner + "/Dorvex.echt";
                ASSERT_TRUE(QFile::rename(name, datei));
                ASSERT_TRUE(QFile::link("Dorvex.echt", name));
                erwartet.append("Dorvex.echt");
            }
            const QString sicherung = ordner + "/Dorvex.BAK";
            const struct stat vorher = dateiStand(datei);

            QStringList argumente{"schreiben", name, "neu\r\n"};
            if (mitSicherung)
                argumente.append(sicherung);
            const Ergebnis e = als(f.schreiber, argumente);
            ASSERT_EQ(e.code, 0) << fall << ": " << e.ausgabe.toStdString();

            const struct stat danach = dateiStand(datei);
            EXPECT_EQ(danach.st_gid, kGruppe) << fall;
            EXPECT_EQ(danach.st_mode & 07777, f.dateiModus) << fall;
            EXPECT_EQ(danach.st_uid, f.besitzerDanach) << fall;
            EXPECT_EQ(danach.st_ino == vorher.st_ino, f.imOrt) << fall;
            const Ergebnis gelesen = als(kErster, {"lesen", datei});
            EXPECT_EQ(gelesen.code, 0) << fall;
            EXPECT_EQ(gelesen.ausgabe, "neu\r\n") << fall;
            if (f.ueberLink) {
                EXPECT_TRUE(QFileInfo(name).isSymLink()) << fall;
            }
            if (mitSicherung) {
                EXPECT_EQ(leseBytes(sicherung), "alt\r\n") << fall;
                EXPECT_NE(dateiStand(sicherung).st_ino, danach.st_ino) << fall;
                erwartet.prepend("Dorvex.BAK");
            }
            EXPECT_EQ(dateien(ordner), erwartet) << fall;
        }
    }
}

// The rewrite in place on a full disk: the space is reserved before anything changes,
// so the file stays as it was, with nothing beside it; with room it goes through.
TEST_F(GeteilterOrdnerTest, RewriteInPlaceOnAFullDiskChangesNothing)
{
    const QString ordner = root() + "/klein";
    KleinerDatentraeger platte(ordner);
    EINHAENGUNG_PRUEFEN(platte);
    const QString datei = ordnerMitDatei(ordner, 0, 0777, kGruppe, 0666);
    const QByteArray alt = leseBytes(datei);
    const QByteArray voll = QString::fromUtf8("61\tDatenträger voll: ").toUtf8() + QFile::encodeName(datei);
    // No room for the new content; room for the new content but not for the old one's copy.
    for (const qint64 frei : {qint64(0), qint64(4096)}) {
        platte.fuellen(frei);
        const Ergebnis e = als(kFremder, {"schreiben", datei, QString(6000, QLatin1Char('n'))});
        EXPECT_EQ(e.code, 3) << frei;
        EXPECT_EQ(e.ausgabe, voll) << frei;
        EXPECT_EQ(leseBytes(datei), alt) << frei;
        EXPECT_EQ(dateien(ordner), QStringList{"Dorvex.DzD"}) << frei;
        platte.leeren();
    }
    const Ergebnis e = als(kFremder, {"schreiben", datei, QString(6000, QLatin1Char('n'))});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
    EXPECT_EQ(leseBytes(datei), QByteArray(6000, 'n'));
    EXPECT_EQ(dateiStand(datei).st_uid, kErster.uid);
    EXPECT_EQ(dateiStand(datei).st_gid, kGruppe);
    EXPECT_EQ(dateien(ordner), QStringList{"Dorvex.DzD"});
}

namespace {

struct Freigabe {
    const char* name;
    mode_t ordnerModus;
    gid_t gruppe;     // of the folder and the file
    mode_t dateiModus;
    bool aclFremder;  // the stranger may write through a named entry of the folder's and the file's ACL
    QList<Benutzer> schreiber;
    Benutzer besitzer = kErster;  // of the file
};

enum class Weg { Datei, Verknuepfung, ZweiterName };

void aclSetzen(const QString& pfad, const QString& eintrag)
{
    QProcess p;
    p.start(QStringLiteral("setfacl"), {QStringLiteral("-m"), eintrag, pfad});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace

// Whoever writes, however the folder is shared and however the file is reached: after
// each save, everyone who could save before saves again, and every file left in the
// folders (the backup, the lock, copies) may be read and written by all of them.
TEST_F(GeteilterOrdnerTest, EveryoneWhoCouldSaveBeforeSavesAgain)
{
    const QList<Benutzer> gruppe{kMitglied, kZweites, kErster};
    const QList<Benutzer> mitFremdem{kFremder, kMitglied, kErster};
    const Freigabe freigaben[] = {
        {"Gruppenordner 0770", 0770, kGruppe, 0660, false, gruppe},
        {"Gruppenordner 2770", 02770, kGruppe, 0660, false, gruppe},
        {"Gruppenordner 1770 (sticky)", 01770, kGruppe, 0660, false, gruppe},
        {"Gruppenordner 3770 (sticky)", 03770, kGruppe, 0660, false, gruppe},
        {"Ordner 0777, Datei 0666 der Gruppe des Besitzers", 0777, kErster.gid, 0666, false, mitFremdem},
        {"ACL für einen Fremden", 0770, kGruppe, 0660, true, mitFremdem},
        {"Besitzer außerhalb der Gruppe, 2770", 02770, kGruppe, 0660, false, {kMitglied, kAussenBesitzer},
         kAussenBesitzer},
    };
    int n = 0;
    for (const Freigabe& f : freigaben) {
        for (const Weg weg : {Weg::Datei, Weg::Verknuepfung, Weg::ZweiterName}) {
            const std::string fall = std::string(f.name)
                                     + (weg == Weg::Verknuepfung ? ", über eine Verknüpfung"
                                        : weg == Weg::ZweiterName ? ", Datei mit zweitem Namen"
                                                                  : "");
            SCOPED_TRACE(fall);
            const QString basis = root() + "/fall" + QString::number(++n);
            const QString daten = basis + "/daten";
            QDir().mkpath(basis);
            const QString datei = ordnerMitDatei(daten, f.gruppe, f.ordnerModus, f.gruppe, f.dateiModus,
                                                 "..Kalvomir 99.090388\r\nerster\r\n");
            // An owner outside the group reaches the folder as its owner.
            const uid_t ordnerBesitzer = f.besitzer.uid == kErster.uid ? 0 : f.besitzer.uid;
            besitzUndRechte(daten, ordnerBesitzer, f.gruppe, f.ordnerModus);
            besitzUndRechte(datei, f.besitzer.uid, f.gruppe, f.dateiModus);
            QStringList ordner{daten};
            QString name = datei;
            if (weg == Weg::Verknuepfung) {
                const QString zugang = basis + "/zugang";
                QDir().mkpath(zugang);
                besitzUndRechte(zugang, ordnerBesitzer, f.gruppe, f.ordnerModus);
                name = zugang + "/Dorvex.DzD";
                ASSERT_TRUE(QFile::link(datei, name));
                ordner.append(zugang);
            } else if (weg == Weg::ZweiterName) {
                ASSERT_EQ(::link(QFile::encodeName(datei).constData(), QFile::encodeName(daten + "/Dorvex.zweit").constData()), 0);
            }
            if (f.aclFremder) {
                for (const QString& o : ordner)
                    aclSetzen(o, "u:" + QString::number(kFremder.uid) + ":rwx");
                aclSetzen(datei, "u:" + QString::number(kFremder.uid) + ":rw");
            }

            QStringList saetze{"erster"};
            for (int runde = 1; runde <= 2; ++runde) {
                for (const Benutzer& b : f.schreiber) {
                    const QString satz = QString::fromUtf8(b.name) + " " + QString::number(runde);
                    const Ergebnis e = als(b, {"speichern", name, satz});
                    EXPECT_EQ(e.code, 0) << b.name << " in Runde " << runde << ": " << e.ausgabe.toStdString();
                    saetze.append(satz);
                }
            }
            const QByteArray inhalt = leseBytes(datei);
            for (const QString& s : saetze)
                EXPECT_TRUE(inhalt.contains(platform::nachCp1252(s) + "\r\n")) << s.toStdString();

            // Every file left, for every writer. The second name keeps the content of the
            // file before the first save, and nothing more is left beside the file.
            QStringList alle;
            for (const QString& o : ordner) {
                for (const QString& e : eintraege(o))
                    alle.append(o + "/" + e);
            }
            for (const Benutzer& b : f.schreiber) {
                const QList<QByteArray> rechte = als(b, QStringList{"zugriff"} + alle).ausgabe.split('\n');
                for (qsizetype i = 0; i < alle.size(); ++i)
                    EXPECT_EQ(rechte.value(i), "rw") << b.name << ": " << alle[i].toStdString();
            }
            // Locks aside (a backup rewritten in place has one of its own): no second
            // name of the file, no temporary, no copy of an old content.
            QStringList erwartet{"Dorvex.BAK", "Dorvex.DzD"};
            if (weg == Weg::ZweiterName)
                erwartet.append("Dorvex.zweit");
            EXPECT_TRUE(eintraege(daten).contains(".Dorvex.DzD.lock"));
            if (weg == Weg::Verknuepfung) {
                EXPECT_EQ(dateien(daten), QStringList{"Dorvex.DzD"});
                EXPECT_EQ(dateien(basis + "/zugang"), erwartet);
                EXPECT_TRUE(QFileInfo(name).isSymLink());
            } else {
                EXPECT_EQ(dateien(daten), erwartet);
            }
        }
    }
}

// The lock stays the group's in a folder the group may write in: a file that its owner
// opens to the group later is saved by the group at once, and a lock of its maker's with
// the rights of his umask, as an earlier version made it, is mended by his next save.
TEST_F(GeteilterOrdnerTest, TheLockOfAGroupFolderIsTheGroups)
{
    const QString anfang = root() + "/spaeter";
    const QString spaeter = ordnerMitDatei(anfang, kGruppe, 02770, kGruppe, 0600, "..Kalvomir 99.090388\r\nerster\r\n");
    Ergebnis e = als(kErster, {"speichern", spaeter, "vom Besitzer"});
    ASSERT_EQ(e.code, 0) << e.ausgabe.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(spaeter).constData(), 0660), 0);
    e = als(kMitglied, {"speichern", spaeter, "vom Mitglied"});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();

    const QString frueher = ordnerMitDatei(root() + "/frueher", kGruppe, 02770, kGruppe, 0660,
                                           "..Kalvomir 99.090388\r\nerster\r\n");
    const QString sperre = root() + "/frueher/.Dorvex.DzD.lock";
    QFile(sperre).open(QIODevice::WriteOnly);
    besitzUndRechte(sperre, kMitglied.uid, kMitglied.gid, 0600);
    e = als(kMitglied, {"speichern", frueher, "vom Mitglied"});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
    e = als(kZweites, {"speichern", frueher, "vom Zweiten"});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
    EXPECT_TRUE(leseBytes(frueher).endsWith("vom Mitglied\r\nvom Zweiten\r\n"));
}

// A member who may only read the file cannot hold its lock in a folder with the sticky bit,
// where he could not otherwise stop its writers; and a file of the saver's own with content
// that somebody put at the lock's name keeps its mode and content.
TEST_F(GeteilterOrdnerTest, OnlyTheFilesWritersHoldItsLockAndNoOtherFileIsMadeOne)
{
    const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
    const QString klebend = ordnerMitDatei(root() + "/klebend", kGruppe, 03770, kGruppe, 0640, anfang);
    Ergebnis e = als(kErster, {"speichern", klebend, "vom Besitzer"});
    ASSERT_EQ(e.code, 0) << e.ausgabe.toStdString();
    EXPECT_EQ(als(kMitglied, {"zugriff", root() + "/klebend/.Dorvex.DzD.lock"}).ausgabe, "--\n");

    const QString offen = ordnerMitDatei(root() + "/offen", kGruppe, 02770, kGruppe, 0660, anfang);
    const QString sperre = root() + "/offen/.Dorvex.DzD.lock";
    const QString geheim = root() + "/offen/geheim";
    QFile f(geheim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("geheim\n");
    f.close();
    besitzUndRechte(geheim, kErster.uid, kErster.gid, 0600);
    ASSERT_EQ(::rename(QFile::encodeName(geheim).constData(), QFile::encodeName(sperre).constData()), 0);
    e = als(kErster, {"speichern", offen, "vom Besitzer"});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
    const struct stat st = dateiStand(sperre);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_gid, kErster.gid);
    EXPECT_EQ(leseBytes(sperre), "geheim\n");
}
