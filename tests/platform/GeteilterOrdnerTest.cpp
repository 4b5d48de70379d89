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
// so the file stays as it was, with nothing beside it; with room it goes through. Where
// the lock is not made yet, which needs room too, the save says so.
TEST_F(GeteilterOrdnerTest, RewriteInPlaceOnAFullDiskChangesNothing)
{
    const QString ordner = root() + "/klein";
    KleinerDatentraeger platte(ordner);
    EINHAENGUNG_PRUEFEN(platte);
    const QString datei = ordnerMitDatei(ordner, 0, 0777, kGruppe, 0666);
    const QByteArray alt = leseBytes(datei);
    const QByteArray voll = QString::fromUtf8("61\tDatenträger voll: ").toUtf8() + QFile::encodeName(datei);
    platte.fuellen();
    const Ergebnis ohneSperre = als(kFremder, {"schreiben", datei, QString(6000, QLatin1Char('n'))});
    EXPECT_EQ(ohneSperre.code, 3);
    EXPECT_TRUE(QString::fromUtf8(ohneSperre.ausgabe)
                    .startsWith(QString::fromUtf8("61\tDatenträger voll: Die Sperre »") + ordner
                                + "/.Dorvex.DzD.lock«, die jedes Programm vor dem Schreiben nimmt, kann nicht "
                                  "angelegt werden. Ohne sie wird »"
                                + datei + "« nicht geschrieben."))
        << ohneSperre.ausgabe.toStdString();
    EXPECT_EQ(leseBytes(datei), alt);
    EXPECT_EQ(eintraege(ordner), (QStringList{".fuellung", "Dorvex.DzD"}));
    platte.leeren();
    ASSERT_EQ(als(kFremder, {"sperren", datei}).code, 0);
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

// The first bytes of a file, its length and the bytes it takes on the disk.
struct Duenn {
    QByteArray anfang;
    qint64 laenge = -1;
    qint64 belegt = -1;
};

Duenn duennLesen(const QString& pfad, qint64 anfang)
{
    Duenn d;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return d;
    d.anfang = f.read(anfang);
    const struct stat st = dateiStand(pfad);
    d.laenge = st.st_size;
    d.belegt = qint64(st.st_blocks) * 512;
    return d;
}

}  // namespace

// A data file made sparse and larger than its disk (256 MiB of holes on 64 MiB) that a
// writer outside its group rewrites in place: its backup and its crash record keep its
// holes, so the save goes through; where the rewrite fails once the new content is
// written, the old content comes back with its holes.
TEST_F(GeteilterOrdnerTest, ASparseFileLargerThanItsDiskIsSavedWithItsHoles)
{
    const QString ordner = root() + "/duenn";
    KleinerDatentraeger platte(ordner, qint64(64) << 20);
    EINHAENGUNG_PRUEFEN(platte);
    constexpr qint64 kGross = qint64(256) << 20;
    const QByteArray alt = "alt\r\n";
    const QByteArray neu(20000, 'n');
    const QString sicherung = ordner + "/Dorvex.BAK";
    const QString kuerzen = QString::number(int(platform::Umschreibschritt::Kuerzen)) + ":" + QString::number(EIO);
    for (const bool scheitert : {false, true}) {
        SCOPED_TRACE(scheitert ? "scheitert beim Kürzen" : "gelingt");
        QProcess::execute("rm", {"-rf", sicherung});
        const QString datei = ordnerMitDatei(ordner, 0, 0777, kGruppe, 0666, alt);
        ASSERT_EQ(::truncate(QFile::encodeName(datei).constData(), kGross), 0);
        const Ergebnis e = als(kFremder, {"schreiben", datei, QString::fromLatin1(neu), sicherung},
                               scheitert ? mit("FREMDER_SCHREIBER_FEHLER", kuerzen) : QProcessEnvironment());
        EXPECT_EQ(e.code, scheitert ? 3 : 0) << e.ausgabe.toStdString();
        const Duenn d = duennLesen(datei, neu.size());
        if (scheitert) {
            EXPECT_EQ(d.anfang, alt + QByteArray(neu.size() - alt.size(), '\0'));
            EXPECT_EQ(d.laenge, kGross);
            EXPECT_LT(d.belegt, qint64(1) << 20);
        } else {
            EXPECT_EQ(d.anfang, neu);
            EXPECT_EQ(d.laenge, neu.size());
        }
        const Duenn b = duennLesen(sicherung, 16);
        EXPECT_EQ(b.anfang, alt + QByteArray(16 - alt.size(), '\0'));
        EXPECT_EQ(b.laenge, kGross);
        EXPECT_LT(b.belegt, qint64(1) << 20);
        EXPECT_EQ(dateien(ordner), (QStringList{"Dorvex.BAK", "Dorvex.DzD"}));
    }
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

// A folder shared with the group kGruppe, by its group or by an ACL.
struct Ordnerart {
    const char* name;
    uid_t besitzer;  // of the folder
    gid_t gruppe;
    mode_t modus;
    bool acl;  // the group's entry and its default entry in the folder's ACL
};

void ordnerAnlegen(const QString& ordner, const Ordnerart& art)
{
    QDir().mkpath(ordner);
    GeteilterOrdnerTest::besitzUndRechte(ordner, art.besitzer, art.gruppe, art.modus);
    if (art.acl) {
        aclSetzen(ordner, "g:" + QString::number(kGruppe) + ":rwx");
        aclSetzen(ordner, "d:g:" + QString::number(kGruppe) + ":rwx");
    }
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

// The first start of a folder shared by each way: by a group that owns it (setgid), or by
// an ACL with a default entry for the group, in the folder of its owner or of root (also
// with the sticky bit). Before
// any data file exists, a member takes the archive's lock and makes the data file with his
// save; then every member saves, twice, whatever his umask, and every file left in the
// folder may be read and written by all of them.
TEST_F(GeteilterOrdnerTest, EveryMemberSavesInAFolderSharedFromItsFirstStart)
{
    const Ordnerart faelle[] = {
        {"Gruppenordner 2770", 0, kGruppe, 02770, false},
        {"Ordner des Besitzers 0770, ACL für die Gruppe", kErster.uid, kErster.gid, 0770, true},
        {"Ordner von root 0770, ACL für die Gruppe", 0, 0, 0770, true},
        {"Ordner von root 1770 (sticky), ACL für die Gruppe", 0, 0, 01770, true},
    };
    const QList<Benutzer> mitglieder{kMitglied, kZweites, kErster};
    int n = 0;
    for (const Ordnerart& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = root() + "/erststart" + QString::number(++n);
        ordnerAnlegen(ordner, f);
        const QString termine = ordner + "/Dorvex.DzD";
        QProcessEnvironment umgebung = mit("FREMDER_SCHREIBER_UMASK", "077");
        umgebung.insert("FREMDER_SCHREIBER_DATEN", termine);
        const Ergebnis gesperrt = als(kMitglied, {"sperren", ordner + "/Dorvex.Old"}, umgebung);
        EXPECT_EQ(gesperrt.code, 0) << gesperrt.ausgabe.toStdString();

        QStringList saetze;
        for (int runde = 1; runde <= 2; ++runde) {
            for (const Benutzer& b : mitglieder) {
                const QString satz = QString::fromUtf8(b.name) + " " + QString::number(runde);
                const Ergebnis e = als(b, {"speichern", termine, satz}, umgebung);
                EXPECT_EQ(e.code, 0) << b.name << " in Runde " << runde << ": " << e.ausgabe.toStdString();
                saetze.append(satz);
            }
        }
        const QByteArray inhalt = leseBytes(termine);
        for (const QString& satz : saetze)
            EXPECT_TRUE(inhalt.contains(platform::nachCp1252(satz) + "\r\n")) << satz.toStdString();

        QStringList alle;
        for (const QString& e : eintraege(ordner))
            alle.append(ordner + "/" + e);
        EXPECT_TRUE(alle.contains(ordner + "/.Dorvex.Old.lock"));
        for (const Benutzer& b : mitglieder) {
            const Ergebnis e = als(b, QStringList{"sperren", ordner + "/Dorvex.Old"}, umgebung);
            EXPECT_EQ(e.code, 0) << b.name << ": " << e.ausgabe.toStdString();
            const QList<QByteArray> rechte = als(b, QStringList{"zugriff"} + alle).ausgabe.split('\n');
            for (qsizetype i = 0; i < alle.size(); ++i)
                EXPECT_EQ(rechte.value(i), "rw") << b.name << ": " << alle[i].toStdString();
        }
    }
}

// The lock stays the group's in a folder the group may write in: a file that its owner
// opens to the group later is saved by the group at once. Elsewhere a lock that the family
// made gets what it is given now at its maker's next save: the file opened to the group by
// its mode in a folder with the sticky bit, or to a user by its ACL.
TEST_F(GeteilterOrdnerTest, TheLockOfAGroupFolderIsTheGroups)
{
    const QString anfang = root() + "/spaeter";
    const QString spaeter = ordnerMitDatei(anfang, kGruppe, 02770, kGruppe, 0600, "..Kalvomir 99.090388\r\nerster\r\n");
    Ergebnis e = als(kErster, {"speichern", spaeter, "vom Besitzer"});
    ASSERT_EQ(e.code, 0) << e.ausgabe.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(spaeter).constData(), 0660), 0);
    e = als(kMitglied, {"speichern", spaeter, "vom Mitglied"});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();

    struct Fall {
        const char* name;
        mode_t ordnerModus;
        mode_t dateiModus;
        Benutzer macher;  // of the lock
        Benutzer spaeter;  // who may write the file once it is opened
        std::function<void(const QString& ordner, const QString& datei)> oeffnen;
    } const faelle[] = {
        {"Mode, Ordner 1770", 01770, 0600, kErster, kMitglied,
         [](const QString&, const QString& datei) { ASSERT_EQ(::chmod(QFile::encodeName(datei).constData(), 0660), 0); }},
        {"ACL für einen Fremden, Ordner 0770", 0770, 0660, kMitglied, kFremder,
         [](const QString& ordner, const QString& datei) {
             aclSetzen(ordner, "u:" + QString::number(kFremder.uid) + ":rwx");
             aclSetzen(datei, "u:" + QString::number(kFremder.uid) + ":rw");
         }},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = root() + "/geoeffnet" + QString::number(++n);
        const QString datei = ordnerMitDatei(ordner, kGruppe, f.ordnerModus, kGruppe, f.dateiModus,
                                             "..Kalvomir 99.090388\r\nerster\r\n");
        e = als(f.macher, {"speichern", datei, "vorher"});
        ASSERT_EQ(e.code, 0) << e.ausgabe.toStdString();
        f.oeffnen(ordner, datei);
        e = als(f.macher, {"speichern", datei, "vom Macher"});
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_EQ(als(f.spaeter, {"zugriff", ordner + "/.Dorvex.DzD.lock"}).ausgabe, "rw\n");
        e = als(f.spaeter, {"speichern", datei, "danach"});
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_TRUE(leseBytes(datei).endsWith("vom Macher\r\ndanach\r\n"));
    }
}

// A member who may only read the file cannot hold its lock in a folder with the sticky bit,
// where he could not otherwise stop its writers. And no other file of the saver's own that
// somebody renamed to the lock's name is ever given a lock's rights: one with content stays
// as private as before, renamed back, and the others' saves stop with words that say whose
// it is; an empty one, as an earlier version's lock was, gives way to a new lock at his save
// and stays as private as it was where it is still open.
TEST_F(GeteilterOrdnerTest, OnlyTheFilesWritersHoldItsLockAndNoOtherFileIsMadeOne)
{
    const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
    const QString klebend = ordnerMitDatei(root() + "/klebend", kGruppe, 03770, kGruppe, 0640, anfang);
    Ergebnis e = als(kErster, {"speichern", klebend, "vom Besitzer"});
    ASSERT_EQ(e.code, 0) << e.ausgabe.toStdString();
    EXPECT_EQ(als(kMitglied, {"zugriff", root() + "/klebend/.Dorvex.DzD.lock"}).ausgabe, "--\n");

    int n = 0;
    for (const QByteArray& inhalt : {QByteArray("geheim\n"), QByteArray()}) {
        SCOPED_TRACE(inhalt.isEmpty() ? "leer" : "mit Inhalt");
        const QString ordner = root() + "/offen" + QString::number(++n);
        const QString datei = ordnerMitDatei(ordner, kGruppe, n == 1 ? 02770 : 0770, kGruppe, 0660, anfang);
        const QString sperre = ordner + "/.Dorvex.DzD.lock";
        const QString geheim = ordner + "/geheim";
        QFile f(geheim);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(inhalt);
        f.flush();
        besitzUndRechte(geheim, kErster.uid, kErster.gid, 0600);
        const struct stat vorher = dateiStand(geheim);
        ASSERT_EQ(::rename(QFile::encodeName(geheim).constData(), QFile::encodeName(sperre).constData()), 0);
        e = als(kErster, {"speichern", datei, "vom Besitzer"});
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        struct stat st {};
        ASSERT_EQ(::fstat(f.handle(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_gid, kErster.gid);

        e = als(kMitglied, {"speichern", datei, "vom Mitglied"});
        if (inhalt.isEmpty()) {
            EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
            EXPECT_NE(dateiStand(sperre).st_ino, vorher.st_ino);
            EXPECT_EQ(st.st_nlink, 0u);
            continue;
        }
        EXPECT_EQ(dateiStand(sperre).st_ino, vorher.st_ino);
        EXPECT_EQ(leseBytes(sperre), inhalt);
        EXPECT_EQ(e.code, 3);
        EXPECT_TRUE(QString::fromUtf8(e.ausgabe)
                        .contains("»" + sperre + "« ist eine Datei von »" + platform::benutzerName(kErster.uid)
                                  + "«, die Sie nicht öffnen dürfen. "))
            << e.ausgabe.toStdString();
        ASSERT_EQ(::rename(QFile::encodeName(sperre).constData(), QFile::encodeName(geheim).constData()), 0);
        EXPECT_EQ(als(kMitglied, {"zugriff", geheim}).ausgabe, "--\n");
        EXPECT_EQ(dateiStand(geheim).st_mode & 07777, 0600u);
    }
}

// The way to share in three commands, or by an ACL with a default entry: the first member
// moves his appointments there from his private folder, as the settings' move does,
// whatever his umask made them. Each moved file is then the folder's, as a new file of the
// family there would be: the second member saves, the first again, the third appends to the
// archive and writes the notes, and every file in the folder may be read and written by
// each of them.
TEST_F(GeteilterOrdnerTest, FilesMovedIntoASharedFolderAreTheFoldersFromTheFirstSave)
{
    struct Fall {
        Ordnerart ordner;
        const char* umask;  // of the member who moves
    } const faelle[] = {
        {{"Gruppenordner 2770", 0, kGruppe, 02770, false}, "022"},
        {{"Gruppenordner 2770, umask 077", 0, kGruppe, 02770, false}, "077"},
        {{"Ordner von root 0755, ACL für die Gruppe", 0, 0, 0755, true}, "022"},
        {{"Ordner des Besitzers 0700, ACL für die Gruppe", kErster.uid, kErster.gid, 0700, true}, "077"},
    };
    const QStringList namen{"Dorvex.DzD", "Dorvex.Old", "Dorvex.Txt"};
    const QList<Benutzer> mitglieder{kErster, kMitglied, kZweites};
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ordner.name);
        // The first member's station: its INI folders and his private data folder.
        const QString station = root() + "/station" + QString::number(++n);
        const QString privat = station + "/daten";
        for (const QString& o : {station + "/win", station + "/app", privat}) {
            QDir().mkpath(o);
            besitzUndRechte(o, kErster.uid, kErster.gid, 0700);
        }
        besitzUndRechte(station, kErster.uid, kErster.gid, 0700);
        const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
        for (const QString& name : namen) {
            QFile datei(privat + "/" + name);
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(name == "Dorvex.DzD" ? anfang : QByteArray("alt\r\n"));
            datei.close();
            besitzUndRechte(datei.fileName(), kErster.uid, kErster.gid, 0644);
        }
        const QString geteilt = root() + "/geteilt" + QString::number(n);
        ordnerAnlegen(geteilt, f.ordner);
        QProcessEnvironment umgebung = mit("DORVEX_WINDIR", station + "/win");
        umgebung.insert("DORVEX_APPDIR", station + "/app");
        umgebung.insert("FREMDER_SCHREIBER_UMASK", f.umask);
        const Ergebnis verlegt = als(kErster, {"verlegen", privat, geteilt}, umgebung);
        ASSERT_EQ(verlegt.code, 0) << verlegt.ausgabe.toStdString();
        EXPECT_TRUE(eintraege(privat).isEmpty()) << eintraege(privat).join(' ').toStdString();

        const QString termine = geteilt + "/Dorvex.DzD";
        umgebung.insert("FREMDER_SCHREIBER_DATEN", termine);
        for (const auto& [wer, satz] : {std::pair{kZweites, "vom zweiten Mitglied"}, {kErster, "vom ersten wieder"}}) {
            const Ergebnis e = als(wer, {"speichern", termine, satz}, umgebung);
            EXPECT_EQ(e.code, 0) << wer.name << ": " << e.ausgabe.toStdString();
        }
        EXPECT_TRUE(leseBytes(termine).endsWith("erster\r\nvom zweiten Mitglied\r\nvom ersten wieder\r\n"))
            << leseBytes(termine).toStdString();
        Ergebnis e = als(kMitglied, {"anhaengen", geteilt + "/Dorvex.Old", "archiviert"}, umgebung);
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_EQ(leseBytes(geteilt + "/Dorvex.Old"), "alt\r\narchiviert\r\n");
        e = als(kMitglied, {"schreiben", geteilt + "/Dorvex.Txt", "Notiz\r\n"}, umgebung);
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();

        QStringList alle;
        for (const QString& eintrag : eintraege(geteilt))
            alle.append(geteilt + "/" + eintrag);
        for (const QString& name : namen)
            EXPECT_TRUE(alle.contains(geteilt + "/" + name)) << name.toStdString();
        for (const Benutzer& b : mitglieder) {
            const QList<QByteArray> rechte = als(b, QStringList{"zugriff"} + alle).ausgabe.split('\n');
            for (qsizetype i = 0; i < alle.size(); ++i)
                EXPECT_EQ(rechte.value(i), "rw") << b.name << ": " << alle[i].toStdString();
        }
    }
}
