// A data folder shared by a group: a save by another member, or by a writer outside
// the file's group, keeps the file readable for everybody who could read it before.
// The writes run as other users through a small helper program; the test needs root
// for that and skips where the change of user is refused.

#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/KleinerDatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Benutzer {
    uid_t uid;
    gid_t gid;
    const char* gruppen;  // the supplementary groups, "-" for none
};

// The first owner is in the folder's group 1002; the member shares it; the stranger
// is in none of their groups.
const Benutzer kErster{1001, 1001, "1001,1002"};
const Benutzer kMitglied{1003, 1003, "1002,1003"};
const Benutzer kFremder{1004, 1004, "1004"};
constexpr gid_t kGruppe = 1002;

struct Ergebnis {
    int code = -1;
    QByteArray ausgabe;
};

struct stat dateiStand(const QString& pfad)
{
    struct stat st {};
    ::stat(QFile::encodeName(pfad).constData(), &st);
    return st;
}

}  // namespace

class GeteilterOrdnerTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "Nur root kann als anderer Benutzer schreiben.";
        // The other users must reach the folders below the test's private root.
        ASSERT_EQ(::chmod(QFile::encodeName(root()).constData(), 0755), 0);
        if (als(kMitglied, {"lesen", root()}).code == 2)
            GTEST_SKIP() << "Der Wechsel des Benutzers wird verweigert.";
    }

    static Ergebnis als(const Benutzer& b, const QStringList& argumente)
    {
        QProcess p;
        p.start(QStringLiteral(DORVEX_FREMDER_SCHREIBER),
                QStringList{QString::number(b.uid), QString::number(b.gid), QString::fromLatin1(b.gruppen)}
                    + argumente);
        Ergebnis e;
        if (!p.waitForFinished(60000))
            return e;
        e.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        e.ausgabe = p.readAllStandardOutput();
        return e;
    }

    // A folder of the given owner, group and mode, with the file `Dorvex.DzD` holding
    // "alt" and owned by the first owner.
    QString ordnerMitDatei(const QString& ordner, gid_t ordnerGruppe, mode_t ordnerModus, gid_t dateiGruppe,
                           mode_t dateiModus) const
    {
        QDir().mkpath(ordner);
        const QByteArray o = QFile::encodeName(ordner);
        EXPECT_EQ(::chown(o.constData(), 0, ordnerGruppe), 0);
        EXPECT_EQ(::chmod(o.constData(), ordnerModus), 0);
        const QString datei = ordner + "/Dorvex.DzD";
        platform::dateiBytesSchreiben(datei, "alt\r\n");
        const QByteArray d = QFile::encodeName(datei);
        EXPECT_EQ(::chown(d.constData(), kErster.uid, dateiGruppe), 0);
        EXPECT_EQ(::chmod(d.constData(), dateiModus), 0);
        return datei;
    }

    static QStringList eintraege(const QString& ordner)
    {
        QStringList namen;
        for (const QString& n : QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (n != QStringLiteral(".fuellung") && !n.endsWith(QStringLiteral(".lock")))
                namen.append(n);
        }
        return namen;
    }
};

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
            if (f.ueberLink)
                EXPECT_TRUE(QFileInfo(name).isSymLink()) << fall;
            if (mitSicherung) {
                EXPECT_EQ(leseBytes(sicherung), "alt\r\n") << fall;
                EXPECT_NE(dateiStand(sicherung).st_ino, danach.st_ino) << fall;
                erwartet.prepend("Dorvex.BAK");
            }
            EXPECT_EQ(eintraege(ordner), erwartet) << fall;
        }
    }
}

// The rewrite in place on a full disk: the space is reserved before anything changes,
// so the file stays as it was, with nothing beside it; with room it goes through.
TEST_F(GeteilterOrdnerTest, RewriteInPlaceOnAFullDiskChangesNothing)
{
    const QString ordner = root() + "/klein";
    KleinerDatentraeger platte(ordner);
    if (!platte.eingehaengt())
        GTEST_SKIP() << platte.grund();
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
        EXPECT_EQ(eintraege(ordner), QStringList{"Dorvex.DzD"}) << frei;
        platte.leeren();
    }
    const Ergebnis e = als(kFremder, {"schreiben", datei, QString(6000, QLatin1Char('n'))});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
    EXPECT_EQ(leseBytes(datei), QByteArray(6000, 'n'));
    EXPECT_EQ(dateiStand(datei).st_uid, kErster.uid);
    EXPECT_EQ(dateiStand(datei).st_gid, kGruppe);
    EXPECT_EQ(eintraege(ordner), QStringList{"Dorvex.DzD"});
}
