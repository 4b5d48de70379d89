#pragma once
// A data folder shared by several users: the writes and reads run as other users through
// a small helper program (tests/support/FremderSchreiber.cpp). The tests need root for
// that and skip where the change of user is refused.

#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

struct Benutzer {
    uid_t uid;
    gid_t gid;
    const char* gruppen;  // the supplementary groups, "-" for none
    const char* name;
};

// The first owner and the two members are in the folder's group 1002; the stranger is
// in none of their groups, nor is the owner from outside, who owns a file of the group.
inline const Benutzer kErster{1001, 1001, "1001,1002", "Besitzer"};
inline const Benutzer kMitglied{1003, 1003, "1002,1003", "Mitglied"};
inline const Benutzer kZweites{1006, 1006, "1002,1006", "zweites Mitglied"};
inline const Benutzer kFremder{1004, 1004, "1004", "Fremder"};
inline const Benutzer kAussenBesitzer{1007, 1007, "1007", "Besitzer außerhalb der Gruppe"};
inline constexpr gid_t kGruppe = 1002;

struct Ergebnis {
    int code = -1;  // -1 when the helper did not end by itself (it was killed)
    QByteArray ausgabe;
};

inline struct stat dateiStand(const QString& pfad)
{
    struct stat st {};
    ::stat(QFile::encodeName(pfad).constData(), &st);
    return st;
}

// Every entry of the folder, the hidden ones too.
inline QStringList eintraege(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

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
        benutzerAnlegen();
    }

    // Whether a file's owner keeps the rights of a member depends on the user database:
    // the users and groups of these tests are made where they are missing. Tests that run
    // at once may make them at once, so the making is tried again until they are there.
    static void benutzerAnlegen()
    {
        static const bool angelegt = [] {
            QString befehle = QStringLiteral("getent group %1 >/dev/null || groupadd -g %1 teilen;").arg(kGruppe);
            QString pruefen = QStringLiteral("getent group %1 >/dev/null").arg(kGruppe);
            for (const Benutzer& b : {kErster, kMitglied, kZweites, kFremder, kAussenBesitzer}) {
                befehle += QStringLiteral("getent group %1 >/dev/null || groupadd -g %1 g%1;"
                                          "id %1 >/dev/null 2>&1 || useradd -M -N -u %1 -g %1 -s /usr/sbin/nologin u%1;")
                               .arg(b.uid);
                pruefen += QStringLiteral(" && id %1 >/dev/null 2>&1").arg(b.uid);
                // A user outside the group is outside it in the database too (another
                // tool may have made him a member).
                if (QByteArray(b.gruppen).contains(QByteArray::number(kGruppe))) {
                    befehle += QStringLiteral("id -G %2 | grep -qw %1 || usermod -aG %1 $(id -nu %2);").arg(kGruppe).arg(b.uid);
                    pruefen += QStringLiteral(" && id -G %2 | grep -qw %1").arg(kGruppe).arg(b.uid);
                } else {
                    befehle += QStringLiteral("id -G %2 | grep -qw %1 && gpasswd -d $(id -nu %2) $(getent group %1 | cut -d: -f1);")
                                   .arg(kGruppe)
                                   .arg(b.uid);
                    pruefen += QStringLiteral(" && ! id -G %2 | grep -qw %1").arg(kGruppe).arg(b.uid);
                }
            }
            const auto sh = [](const QString& befehl) {
                QProcess p;
                p.start(QStringLiteral("sh"), {QStringLiteral("-c"), befehl});
                return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            };
            for (int versuch = 0; versuch < 20; ++versuch) {
                sh(befehle);
                if (sh(pruefen))
                    return true;
            }
            return false;
        }();
        ASSERT_TRUE(angelegt) << "Die Benutzer der Tests können nicht angelegt werden.";
    }

    // Starts the helper as the user; `umgebung` adds to its environment.
    static void starten(QProcess& p, const Benutzer& b, const QStringList& argumente,
                        const QProcessEnvironment& umgebung = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(umgebung);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DORVEX_FREMDER_SCHREIBER),
                QStringList{QString::number(b.uid), QString::number(b.gid), QString::fromLatin1(b.gruppen)}
                    + argumente);
        p.waitForStarted(60000);
    }

    static Ergebnis beenden(QProcess& p)
    {
        Ergebnis e;
        if (!p.waitForFinished(120000))
            return e;
        e.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        e.ausgabe = p.readAllStandardOutput();
        return e;
    }

    static Ergebnis als(const Benutzer& b, const QStringList& argumente, const QProcessEnvironment& umgebung = {})
    {
        QProcess p;
        starten(p, b, argumente, umgebung);
        return beenden(p);
    }

    static void besitzUndRechte(const QString& pfad, uid_t besitzer, gid_t gruppe, mode_t modus)
    {
        const QByteArray p = QFile::encodeName(pfad);
        EXPECT_EQ(::lchown(p.constData(), besitzer, gruppe), 0) << p.constData();
        if (!QFileInfo(pfad).isSymLink())
            EXPECT_EQ(::chmod(p.constData(), modus), 0) << p.constData();
    }

    // A folder of root with the given group and mode, with the file `Dorvex.DzD` holding
    // `inhalt` and owned by the first owner.
    QString ordnerMitDatei(const QString& ordner, gid_t ordnerGruppe, mode_t ordnerModus, gid_t dateiGruppe,
                           mode_t dateiModus, const QByteArray& inhalt = "alt\r\n") const
    {
        QDir().mkpath(ordner);
        besitzUndRechte(ordner, 0, ordnerGruppe, ordnerModus);
        const QString datei = ordner + "/Dorvex.DzD";
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
        f.close();
        besitzUndRechte(datei, kErster.uid, dateiGruppe, dateiModus);
        return datei;
    }

};
