// Links in a shared data folder that an office sets up honestly, and those that its
// folder's owner turns against a member. The owner's link into a subfolder of the office
// folder, into a group folder in his home, and root's link into a folder of his own are
// followed, read and saved through; the locks and crash records lie beside the file the
// link leads to, and nothing lands elsewhere. A way that the owner swaps while a member
// saves, or before, never leads the member's save into the member's own files. A
// hard-link snapshot of the folder, which gives each lock a second name, stops no save.
// The writes run as the users of the tests through the helper program; they need root.

#include "platform/DateiSchreiben.h"
#include "platform/Rettung.h"
#include "tests/support/GeteilterOrdner.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Schritt = platform::Umschreibschritt;

const QByteArray kAnfang = "..Kalvomir 99.090388\r\nerster\r\n";
const QByteArray kNeu = "..Kalvomir 99.090388\r\nneu\r\n";

// The records of an appointment file: everything after its header line.
QByteArray saetze(const QByteArray& datei)
{
    const qsizetype ende = datei.indexOf("\r\n");
    return ende < 0 ? QByteArray() : datei.mid(ende + 2);
}

void anlegen(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

// Every entry below the folder and the folder itself, by its path from there, not following
// links: its kind and mode, owner, group, inode and link count, and a file's content or a
// link's target.
QMap<QString, QString> abbild(const QString& ordner)
{
    const auto beschreiben = [](const QString& pfad) {
        struct stat st {};
        if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
            return QStringLiteral("fehlt");
        QString s = QStringLiteral("%1 %2:%3 #%4 x%5")
                        .arg(st.st_mode, 0, 8)
                        .arg(st.st_uid)
                        .arg(st.st_gid)
                        .arg(st.st_ino)
                        .arg(st.st_nlink);
        if (S_ISLNK(st.st_mode))
            s += QStringLiteral(" -> ") + QFileInfo(pfad).symLinkTarget();
        else if (S_ISREG(st.st_mode)) {
            QFile f(pfad);
            s += QStringLiteral(" ")
                + (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("?"));
        }
        return s;
    };
    QMap<QString, QString> bild{{QString(), beschreiben(ordner)}};
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        bild.insert(pfad.mid(ordner.size()), beschreiben(pfad));
    }
    return bild;
}

// The entries that differ between two pictures, with what each was and is.
QStringList unterschiede(const QMap<QString, QString>& vorher, const QMap<QString, QString>& nachher)
{
    QStringList anders;
    QStringList namen = vorher.keys() + nachher.keys();
    namen.removeDuplicates();
    for (const QString& name : namen) {
        if (vorher.value(name, QStringLiteral("fehlt")) != nachher.value(name, QStringLiteral("fehlt")))
            anders.append(name + QStringLiteral(": ") + vorher.value(name, QStringLiteral("fehlt"))
                + QStringLiteral(" => ") + nachher.value(name, QStringLiteral("fehlt")));
    }
    return anders;
}

}  // namespace

class VerknuepfungTest : public GeteilterOrdnerTest {
protected:
    // Whether the helper still runs, looked at without an event loop.
    static bool laeuft(QProcess& p)
    {
        return p.state() != QProcess::NotRunning && !p.waitForFinished(0);
    }
    // How the helper ended, also when it had ended already.
    static Ergebnis ende(QProcess& p)
    {
        if (laeuft(p) && !p.waitForFinished(120000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
    }

    QString buero() const { return root() + "/buero"; }

    static void ordner(const QString& pfad, uid_t besitzer, gid_t gruppe, mode_t modus)
    {
        QDir().mkpath(pfad);
        besitzUndRechte(pfad, besitzer, gruppe, modus);
    }

    static void link(const QString& ziel, const QString& name, uid_t besitzer)
    {
        ASSERT_TRUE(QFile::link(ziel, name)) << name.toStdString();
        ASSERT_EQ(::lchown(QFile::encodeName(name).constData(), besitzer, besitzer == 0 ? 0 : kGruppe), 0);
    }

    // A private folder of the member with a note and his own copy of the office's
    // appointments, which no save of the office's data may touch.
    static void privaterOrdner(const QString& pfad)
    {
        ordner(pfad, kMitglied.uid, kMitglied.gid, 0700);
        anlegen(pfad + "/Dorvex.DzD", kAnfang);
        besitzUndRechte(pfad + "/Dorvex.DzD", kMitglied.uid, kMitglied.gid, 0600);
        anlegen(pfad + "/notiz.txt", "geheim\r\n");
        besitzUndRechte(pfad + "/notiz.txt", kMitglied.uid, kMitglied.gid, 0600);
    }
};

// The office's own set-ups: `buero` (the first owner's, the group's, 2770) is the members'
// data folder, and its `Dorvex.DzD` a link to the data file in a subfolder of `buero`, in a
// group folder in the owner's home (0711), or, made by root, in a folder of root's. With the
// target's folder 2770 a member's save replaces the file, with 3770 (sticky) it rewrites it
// in place. A member reads the records through the link and saves through it, so does a
// second member; the link stays a link, the lock and the crash record of a killed rewrite
// lie beside the file it leads to, the next read restores through it, and nothing changes
// outside `buero` but beside that file.
TEST_F(VerknuepfungTest, TheHonestLinksOfAnOfficeAreFollowedAndSavedThrough)
{
    struct Aufbau {
        const char* name;
        QString zielOrdner;
        uid_t linkBesitzer;
        bool relativ;
        std::function<void()> darueber;  // the folders above the target's folder
    } const aufbauten[] = {
        {"in einen Unterordner des Büros", buero() + "/2026", kErster.uid, true, [] {}},
        {"in einen Gruppenordner in seinem Heim", root() + "/home/erster/gruppe", kErster.uid, false,
         [this] {
             ordner(root() + "/home", 0, 0, 0755);
             ordner(root() + "/home/erster", kErster.uid, kErster.gid, 0711);
         }},
        {"von root in einen Ordner von root", root() + "/srv/termine", 0, false,
         [this] { ordner(root() + "/srv", 0, 0, 0755); }},
    };
    const QString heim = root() + "/heim";
    privaterOrdner(heim);
    for (const Aufbau& a : aufbauten) {
        for (const mode_t modus : {mode_t(02770), mode_t(03770)}) {
            SCOPED_TRACE(std::string(a.name) + ", " + QString::number(modus, 8).toStdString());
            [&] {
                QProcess::execute("rm", {"-rf", buero(), root() + "/home", root() + "/srv"});
                ordner(buero(), kErster.uid, kGruppe, 02770);
                a.darueber();
                ordner(a.zielOrdner, a.linkBesitzer, kGruppe, modus);
                const QString ziel = a.zielOrdner + "/Dorvex.DzD";
                anlegen(ziel, kAnfang);
                besitzUndRechte(ziel, kErster.uid, kGruppe, 0660);
                const QString termine = buero() + "/Dorvex.DzD";
                link(a.relativ ? QStringLiteral("2026/Dorvex.DzD") : ziel, termine, a.linkBesitzer);
                const QString verweis = QFileInfo(termine).symLinkTarget();
                const QMap<QString, QString> vorher = abbild(root());

                const Ergebnis gelesen = als(kMitglied, {"lesen", termine});
                EXPECT_EQ(gelesen.code, 0) << gelesen.ausgabe.toStdString();
                EXPECT_EQ(text(gelesen.ausgabe), text(kAnfang));
                for (const auto& [wer, satz] :
                     {std::pair{kMitglied, "vom Mitglied"}, {kZweites, "vom zweiten Mitglied"}}) {
                    const Ergebnis e = als(wer, {"speichern", termine, satz});
                    ASSERT_EQ(e.code, 0) << satz << ": " << e.ausgabe.toStdString();
                    EXPECT_EQ(text(e.ausgabe), "ersetzt");
                }
                EXPECT_EQ(text(saetze(leseBytes(ziel))), "erster\r\nvom Mitglied\r\nvom zweiten Mitglied\r\n");
                EXPECT_TRUE(QFileInfo(termine).isSymLink());
                EXPECT_EQ(QFileInfo(termine).symLinkTarget(), verweis);
                EXPECT_TRUE(QFileInfo::exists(a.zielOrdner + "/.Dorvex.DzD.lock"));
                EXPECT_FALSE(QFileInfo::exists(buero() + "/.Dorvex.DzD.lock"));

                if (modus & S_ISVTX) {
                    const QByteArray gespeichert = leseBytes(ziel);
                    QProcessEnvironment halt = mit("FREMDER_SCHREIBER_HALT", QString::number(int(Schritt::Kuerzen)));
                    halt.insert("FREMDER_SCHREIBER_DATEN", termine);
                    const Ergebnis getoetet = als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu)}, halt);
                    EXPECT_EQ(getoetet.code, -1) << getoetet.ausgabe.toStdString();
                    EXPECT_GT(QFileInfo(a.zielOrdner + "/.Dorvex.DzD.rettung").size(), 0);
                    EXPECT_FALSE(QFileInfo::exists(buero() + "/.Dorvex.DzD.rettung"));
                    EXPECT_EQ(text(als(kZweites, {"lesen", termine}).ausgabe),
                              text("(Datei wiederhergestellt)" + gespeichert));
                    EXPECT_EQ(text(leseBytes(ziel)), text(gespeichert));
                }
                // Changed, made or removed: only entries in `buero` and beside the data file.
                QStringList anderswo;
                for (const QString& u : unterschiede(vorher, abbild(root()))) {
                    const QString pfad = root() + u.left(u.indexOf(QStringLiteral(": ")));
                    if (!pfad.startsWith(buero() + "/") && QFileInfo(pfad).absolutePath() != a.zielOrdner)
                        anderswo.append(u);
                }
                EXPECT_TRUE(anderswo.isEmpty()) << anderswo.join('\n').toStdString();
            }();
        }
    }
}

// The folder's owner swaps the way to the data file: he renames `buero/2026` aside and puts
// in its place a link to the member's private folder, or the member's own folder from
// `buero`. Done while the member's save waits inside its write, under the lock, the save
// lands in the folder it had opened, or is refused with a message; done before, or for the
// member's next save, it writes nothing into the member's folder either. Whether the member
// reaches the data file through the owner's link or names the subfolder itself, nothing of
// the member's folder changes: no entry, content, right or second name.
TEST_F(VerknuepfungTest, AWaySwappedByTheFolderOwnerLeadsNoSaveIntoTheMembersFiles)
{
    struct Fall {
        const char* name;
        bool ueberLink;       // the data file is `buero/Dorvex.DzD`, the owner's link; else `buero/2026/Dorvex.DzD`
        bool eigenerOrdner;   // the member's folder in `buero` takes the place; else a link to his private folder
        bool waehrend;        // swapped while the save waits inside its write; else before it
        bool spaeterSpeichern;  // the member saves once more afterwards
    } const faelle[] = {
        {"über die Verknüpfung, auf den privaten Ordner, während", true, false, true, true},
        {"über die Verknüpfung, auf den privaten Ordner, vorher", true, false, false, false},
        {"über die Verknüpfung, sein Ordner an der Stelle, während", true, true, true, true},
        {"über die Verknüpfung, sein Ordner an der Stelle, vorher", true, true, false, false},
        {"im Unterordner, auf den privaten Ordner, während", false, false, true, true},
        {"im Unterordner, auf den privaten Ordner, vorher", false, false, false, false},
        {"im Unterordner, sein Ordner an der Stelle, während", false, true, true, false},
    };
    const QString signale = root() + "/signale";
    ordner(signale, 0, 0, 0777);
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QProcess::execute("rm", {"-rf", buero(), root() + "/heim"});
        ordner(buero(), kErster.uid, kGruppe, 02770);
        ordner(buero() + "/2026", kErster.uid, kGruppe, 02770);
        const QString echt = buero() + "/2026/Dorvex.DzD";
        anlegen(echt, kAnfang);
        besitzUndRechte(echt, kErster.uid, kGruppe, 0660);
        if (f.ueberLink)
            link("2026/Dorvex.DzD", buero() + "/Dorvex.DzD", kErster.uid);
        const QString termine = f.ueberLink ? buero() + "/Dorvex.DzD" : echt;
        const QString privat = f.eigenerOrdner ? buero() + "/mitglied" : root() + "/heim";
        privaterOrdner(privat);
        const QMap<QString, QString> unberuehrt = abbild(privat);
        // Where the member's folder is found after the swap.
        const QString danach = f.eigenerOrdner ? buero() + "/2026" : privat;
        const QString beiseite = buero() + "/2026.alt";
        const auto tauschen = [&] {
            ASSERT_EQ(
                ::rename(QFile::encodeName(buero() + "/2026").constData(), QFile::encodeName(beiseite).constData()), 0);
            if (f.eigenerOrdner)
                ASSERT_EQ(::rename(QFile::encodeName(privat).constData(), QFile::encodeName(danach).constData()), 0);
            else
                link(privat, buero() + "/2026", kErster.uid);
        };

        if (f.waehrend) {
            const QString warten = signale + "/fall" + QString::number(++n);
            QProcess speichern;
            starten(speichern, kMitglied, {"speichern", termine, "vom Mitglied"},
                    mit("FREMDER_SCHREIBER_WARTEN", warten));
            const auto sobald = [&](const char* endung) {
                return warteBis([&] { return QFile::exists(warten + endung) || !laeuft(speichern); }, 60000)
                       && QFile::exists(warten + endung);
            };
            if (sobald(".geladen")) {
                QFile(warten + ".los").open(QIODevice::WriteOnly);
                if (sobald(".bereit"))
                    tauschen();
                else
                    ADD_FAILURE() << "Das Speichern kam nicht bis ins Schreiben.";
                QFile(warten + ".weiter").open(QIODevice::WriteOnly);
            } else {
                ADD_FAILURE() << "Das Mitglied konnte die Datei nicht laden.";
                tauschen();
            }
            const Ergebnis e = ende(speichern);
            const QByteArray dort = leseBytes(beiseite + "/Dorvex.DzD");
            const bool gelandet = e.code == 0 && e.ausgabe == "ersetzt" && saetze(dort) == "erster\r\nvom Mitglied\r\n";
            const bool abgelehnt = e.code > 0 && !e.ausgabe.isEmpty() && dort == kAnfang;
            EXPECT_TRUE(gelandet || abgelehnt) << e.code << ": " << e.ausgabe.toStdString() << "\n"
                                               << dort.toStdString();
        } else {
            tauschen();
            als(kMitglied, {"speichern", termine, "vom Mitglied"});
        }
        const QStringList geaendert = unterschiede(unberuehrt, abbild(danach));
        EXPECT_TRUE(geaendert.isEmpty()) << geaendert.join('\n').toStdString();

        if (f.spaeterSpeichern) {
            const QByteArray dort = leseBytes(beiseite + "/Dorvex.DzD");
            const Ergebnis spaeter = als(kMitglied, {"speichern", termine, "später"});
            EXPECT_GT(spaeter.code, 0) << spaeter.ausgabe.toStdString();
            EXPECT_FALSE(spaeter.ausgabe.isEmpty());
            const QStringList auchDann = unterschiede(unberuehrt, abbild(danach));
            EXPECT_TRUE(auchDann.isEmpty()) << auchDann.join('\n').toStdString();
            EXPECT_EQ(text(leseBytes(beiseite + "/Dorvex.DzD")), text(dort));
        }
    }
}

// A snapshot of the data folder made with hard links on the same disk (`cp -al`, as some
// backup tools do) gives each lock file a second name. In a group folder and in one with
// the sticky bit, the saves of the owner and of a member and the archive's lock still go
// through afterwards.
TEST_F(VerknuepfungTest, AHardLinkSnapshotOfTheFolderStopsNoSave)
{
    for (const mode_t modus : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE(QString::number(modus, 8).toStdString());
        [&] {
            const QString ordner = root() + "/daten" + QString::number(modus, 8);
            const QString termine = ordnerMitDatei(ordner, kGruppe, modus, kGruppe, 0660, kAnfang);
            const QProcessEnvironment daten = mit("FREMDER_SCHREIBER_DATEN", termine);
            ASSERT_EQ(als(kMitglied, {"speichern", termine, "eins"}).code, 0);
            ASSERT_EQ(als(kErster, {"speichern", termine, "zwei"}).code, 0);
            ASSERT_EQ(als(kZweites, {"sperren", ordner + "/Dorvex.Old"}, daten).code, 0);
            const QString schnappschuss = root() + "/schnappschuss" + QString::number(modus, 8);
            ASSERT_EQ(QProcess::execute("cp", {"-al", ordner, schnappschuss}), 0);
            ASSERT_EQ(dateiStand(ordner + "/.Dorvex.DzD.lock").st_nlink, 2u);
            ASSERT_EQ(dateiStand(ordner + "/.Dorvex.Old.lock").st_nlink, 2u);

            // With the sticky bit the backup, which has a second name too, may be passed over
            // with a notice; the save is written all the same.
            for (const auto& [wer, satz] : {std::pair{kErster, "drei"}, {kMitglied, "vier"}}) {
                const Ergebnis e = als(wer, {"speichern", termine, satz});
                EXPECT_EQ(e.code, 0) << wer.name << ": " << e.ausgabe.toStdString();
                EXPECT_TRUE(e.ausgabe.endsWith(")ersetzt") || e.ausgabe == "ersetzt") << e.ausgabe.toStdString();
            }
            const Ergebnis gesperrt = als(kZweites, {"sperren", ordner + "/Dorvex.Old"}, daten);
            EXPECT_EQ(gesperrt.code, 0) << gesperrt.ausgabe.toStdString();
            EXPECT_EQ(text(saetze(leseBytes(termine))), "erster\r\neins\r\nzwei\r\ndrei\r\nvier\r\n");
        }();
    }
}
