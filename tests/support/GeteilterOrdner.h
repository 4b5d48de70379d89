#pragma once
// A data folder shared by several users: the writes and reads run as other users through
// a small helper program (tests/support/FremderSchreiber.cpp). The tests need root for
// that and skip where the change of user is refused.

#include "platform/Rettung.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

struct Benutzer {
    uid_t uid;
    gid_t gid;
    const char* gruppen;  // the supplementary groups, "-" for none
    const char* name;
};

// The users of the tests, each with a group of his own (tests/support/testbenutzer.sh makes
// them with these ids): the first owner and the two members are in the folder's group; the
// stranger is in none of their groups, nor is the owner from outside, who owns a file of
// the group.
inline const Benutzer kErster{47001, 47001, "47001,47000", "Besitzer"};
inline const Benutzer kMitglied{47002, 47002, "47000,47002", "Mitglied"};
inline const Benutzer kZweites{47003, 47003, "47000,47003", "zweites Mitglied"};
inline const Benutzer kFremder{47004, 47004, "47004", "Fremder"};
inline const Benutzer kAussenBesitzer{47005, 47005, "47005", "Besitzer außerhalb der Gruppe"};
inline constexpr gid_t kGruppe = 47000;

struct Ergebnis {
    int code = -1;  // -1 when the helper did not end by itself (it was killed)
    QByteArray ausgabe;
};

// One variable for a helper program's environment.
inline QProcessEnvironment mit(const char* name, const QString& wert)
{
    QProcessEnvironment e;
    e.insert(QString::fromLatin1(name), wert);
    return e;
}

// The number of a step of a rewrite in place, as the helper program takes it.
inline QString nummer(platform::Umschreibschritt s)
{
    return QString::number(int(s));
}

// Bytes of text as a failure shows them.
inline std::string text(const QByteArray& bytes)
{
    return bytes.toStdString();
}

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
    // the users and groups of these tests are their own (tests/support/testbenutzer.sh).
    // Under CTest a fixture makes them before the tests and removes them afterwards. Each
    // test process holds them through the script, which reads a pipe the process keeps
    // open until it ends: where they are missing (a run by hand) the script makes them, and
    // removes them once the pipe is closed, however the process ended; where another test
    // process still holds them, the last one that does removes them. At a normal end the
    // process waits for the script.
    static void benutzerAnlegen()
    {
        struct Halter {
            int eingabe = -1;  // of the script
            pid_t skript = -1;
            ~Halter()
            {
                if (skript > 0) {
                    ::close(eingabe);
                    ::waitpid(skript, nullptr, 0);
                }
            }
        };
        static Halter halter;
        static const bool angelegt = [] {
            int eingabe[2], ausgabe[2];
            if (::pipe2(eingabe, O_CLOEXEC) != 0 || ::pipe2(ausgabe, O_CLOEXEC) != 0)
                return false;
            posix_spawn_file_actions_t umleitung;
            posix_spawn_file_actions_init(&umleitung);
            posix_spawn_file_actions_adddup2(&umleitung, eingabe[0], 0);
            posix_spawn_file_actions_adddup2(&umleitung, ausgabe[1], 1);
            posix_spawnattr_t eigeneSitzung;  // an interrupt of the tests does not end it
            posix_spawnattr_init(&eigeneSitzung);
            posix_spawnattr_setflags(&eigeneSitzung, POSIX_SPAWN_SETSID);
            char* argumente[] = {const_cast<char*>("bash"), const_cast<char*>(DORVEX_TESTBENUTZER),
                                 const_cast<char*>("benutzen"), nullptr};
            if (::posix_spawn(&halter.skript, "/bin/bash", &umleitung, &eigeneSitzung, argumente, environ) != 0)
                halter.skript = -1;
            posix_spawn_file_actions_destroy(&umleitung);
            posix_spawnattr_destroy(&eigeneSitzung);
            halter.eingabe = eingabe[1];
            ::close(eingabe[0]);
            ::close(ausgabe[1]);
            QByteArray zeile;
            char c;
            while (!zeile.endsWith('\n') && ::read(ausgabe[0], &c, 1) == 1)
                zeile += c;
            ::close(ausgabe[0]);
            return zeile == "bereit\n" && datenbankPasst();
        }();
        ASSERT_TRUE(angelegt) << "Die Benutzer der Tests können nicht angelegt werden.";
    }

    // The groups of each user in the database are those the helper gives him.
    static bool datenbankPasst()
    {
        for (const Benutzer& b : {kErster, kMitglied, kZweites, kFremder, kAussenBesitzer}) {
            const passwd* pw = ::getpwuid(b.uid);
            if (!pw || pw->pw_gid != b.gid)
                return false;
            gid_t gruppen[64];
            int anzahl = 64;
            if (::getgrouplist(pw->pw_name, pw->pw_gid, gruppen, &anzahl) < 0)
                return false;
            QList<QByteArray> ist;
            for (int i = 0; i < anzahl; ++i)
                ist.append(QByteArray::number(gruppen[i]));
            QList<QByteArray> soll = QByteArray(b.gruppen).split(',');
            std::sort(ist.begin(), ist.end());
            std::sort(soll.begin(), soll.end());
            if (ist != soll)
                return false;
        }
        return true;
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

public:
    static void besitzUndRechte(const QString& pfad, uid_t besitzer, gid_t gruppe, mode_t modus)
    {
        const QByteArray p = QFile::encodeName(pfad);
        EXPECT_EQ(::lchown(p.constData(), besitzer, gruppe), 0) << p.constData();
        if (!QFileInfo(pfad).isSymLink()) {
            EXPECT_EQ(::chmod(p.constData(), modus), 0) << p.constData();
        }
    }

protected:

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
