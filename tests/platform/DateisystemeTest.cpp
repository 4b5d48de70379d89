// Saves on the file systems an office keeps its data folder on, each mounted by the test
// itself: exFAT and FAT images through FUSE (no hard links, no unnamed files, no owners
// and rights), a bindfs mount (no unnamed files, a link count shown late), a tmpfs, an
// ext4 image whose times go to the second, and a station whose clock stands still. Every
// save that the plain ext4 group folder writes is written there too, by two stations,
// without a box and without waiting on the clock; a crash leaves the old or the new
// content whole, and a crash record that was kept, put back or forged rolls nothing back.
// The writes run as the users of the tests through the helper program; they need root.

#include "platform/DateiSchreiben.h"
#include "platform/Rettung.h"
#include "tests/support/Dateisysteme.h"
#include "tests/support/GeteilterOrdner.h"

#include <gtest/gtest-spi.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

using Schritt = platform::Umschreibschritt;

const QByteArray kAnfang = "..Kalvomir 99.090388\r\nerster\r\n";
const QByteArray kAlt = "..Kalvomir 99.090388\r\nalter Termin\r\nnoch einer, ein langer alter Termin\r\n";
const QByteArray kNeu = "..Kalvomir 99.090388\r\nneu\r\n";

QProcessEnvironment dazu(QProcessEnvironment e, const QProcessEnvironment& weitere)
{
    e.insert(weitere);
    return e;
}

// The records of an appointment file: everything after its header line, which each save
// writes anew with the program's version.
QByteArray saetze(const QByteArray& datei)
{
    const qsizetype ende = datei.indexOf("\r\n");
    return ende < 0 ? QByteArray() : datei.mid(ende + 2);
}

// What the folder holds besides the lock files.
QStringList ohneSperren(const QString& ordner)
{
    return eintraege(ordner).filter(QRegularExpression(QStringLiteral("^(?!.*\\.lock$)")));
}

void anlegen(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

bool spaeter(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Touches the file, as its writer may, until the file system's clock shows its times later
// than the change time of `frueher`.
void spaeterBeruehren(const QString& pfad, const QString& frueher)
{
    const struct stat f = dateiStand(frueher);
    for (struct stat d = dateiStand(pfad); !spaeter(d.st_mtim, f.st_ctim) || !spaeter(d.st_ctim, f.st_ctim);
         d = dateiStand(pfad))
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), nullptr, 0), 0);
}

// The crash record of a rewrite in place of the file, where it holds one; "" else.
QString rettung(const QString& datei)
{
    const QString pfad = QFileInfo(datei).absolutePath() + "/." + QFileInfo(datei).fileName() + ".rettung";
    return QFileInfo(pfad).size() > 0 ? pfad : QString();
}

}  // namespace

class DateisystemeTest : public GeteilterOrdnerTest {
protected:
    // A file system of that kind at root()/name; bindfs mounts root()/name-quelle.
    std::unique_ptr<Einhaengung> einhaengen(Dateisystem art, const QString& name) const
    {
        const QString quelle = root() + "/" + name + "-quelle";
        if (art == Dateisystem::Bindfs)
            QDir().mkpath(quelle);
        return std::make_unique<Einhaengung>(art, root() + "/" + name, quelle, kGruppe);
    }

    static bool mitRechten(Dateisystem art)
    {
        return art != Dateisystem::ExFat && art != Dateisystem::ExFatGruppe && art != Dateisystem::Fat;
    }

    // A group folder: root's, with the group and the mode.
    static QString gruppenOrdner(const QString& ordner, mode_t modus = 02770)
    {
        QDir().mkpath(ordner);
        besitzUndRechte(ordner, 0, kGruppe, modus);
        return ordner;
    }

    // A folder for the data: a group folder where the file system keeps owners and rights,
    // on exFAT and FAT as the mount gives it.
    static QString ordnerAnlegen(Dateisystem art, const QString& ordner)
    {
        QDir().mkpath(ordner);
        return mitRechten(art) ? gruppenOrdner(ordner) : ordner;
    }

    // A file of the first owner and the group (0660) where the file system keeps owners.
    static QString dateiAnlegen(const QString& pfad, const QByteArray& inhalt, bool rechte = true)
    {
        anlegen(pfad, inhalt);
        if (rechte)
            besitzUndRechte(pfad, kErster.uid, kGruppe, 0660);
        return pfad;
    }

    // The environment of a station whose clock stands still: libfaketime holds the time
    // that the programs see, the times that stat shows them included, at one moment.
    static QProcessEnvironment stehendeUhr(const QString& zeit = QStringLiteral("2026-12-14 09:30:00"))
    {
        QProcessEnvironment e;
        e.insert("LD_PRELOAD", "/usr/$LIB/faketime/libfaketimeMT.so.1");
        e.insert("FAKETIME", zeit);
        e.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        return e;
    }

    // That the clock stands still for the programs: the times that a file shows them and
    // their clock stay at one moment while the file changes.
    void stehendeUhrPruefen() const
    {
        const QString datei = root() + "/uhr";
        anlegen(datei, "1");
        const Ergebnis vorher = als(kMitglied, {"zeiten", datei}, stehendeUhr());
        anlegen(datei, "22");
        const Ergebnis nachher = als(kMitglied, {"zeiten", datei}, stehendeUhr());
        QFile::remove(datei);
        ASSERT_EQ(vorher.code, 0) << "libfaketime (Paket faketime, packages.txt) fehlt oder lädt nicht: "
                                  << vorher.ausgabe.toStdString();
        const QList<QByteArray> zeiten = vorher.ausgabe.trimmed().split(' ');
        ASSERT_EQ(zeiten.size(), 3) << vorher.ausgabe.toStdString();
        ASSERT_TRUE(zeiten[0] == zeiten[2] && zeiten[1] == zeiten[2] && nachher.ausgabe == vorher.ausgabe)
            << "libfaketime hält die Zeiten nicht an, die stat zeigt: " << vorher.ausgabe.toStdString() << " / "
            << nachher.ausgabe.toStdString();
    }
};

// A mount that the machine refuses fails the test that needs it, with the reason: bindfs
// refusing a folder that is missing, and a FUSE program that ends without an error but
// mounted nothing (as fusefat does where the kernel refuses its mount). Only a machine
// that cannot mount at all skips the test.
TEST_F(DateisystemeTest, ARefusedMountFailsTheTestWithItsReason)
{
    if (!QFileInfo::exists("/dev/fuse"))
        GTEST_SKIP() << "Dieser Rechner hat kein /dev/fuse.";
    // Mounts nothing, and says it did.
    const QString programme = root() + "/programme";
    QDir().mkpath(programme);
    anlegen(programme + "/fusefat", "#!/bin/sh\necho 'volume mounted in rw mode'\n");
    ASSERT_EQ(::chmod(QFile::encodeName(programme + "/fusefat").constData(), 0755), 0);
    struct Fall {
        const char* name;
        Dateisystem art;
        QByteArray pfad;  // of the programs
        const char* grund;
    } const faelle[] = {
        {"bindfs ohne Ordner", Dateisystem::Bindfs, qgetenv("PATH"),
         "Nicht eingehängt: bindfs verweigert das Einhängen von bindfs"},
        {"fusefat, das nichts einhängt", Dateisystem::Fat, QFile::encodeName(programme) + ':' + qgetenv("PATH"),
         "Nicht eingehängt: fusefat endet ohne Fehler, doch FAT ist nicht eingehängt: volume mounted in rw mode"},
    };
    static std::unique_ptr<Einhaengung> verweigert;
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        umgebung.setzen("PATH", f.pfad);
        verweigert = std::make_unique<Einhaengung>(f.art, root() + "/platte" + QString::number(++n), root() + "/fehlt");
        EXPECT_FATAL_FAILURE(EINHAENGUNG_PRUEFEN(*verweigert), f.grund);
        verweigert.reset();
    }
}

// Saves by two stations, two members one after the other, then the second again, and a
// member's write with a backup: on exFAT (open to everybody, or to a group), FAT, tmpfs,
// bindfs and ext4 with times to the second each is written, whole, with the previous
// version in the backup and without a box; the lock made there serves every station, and
// nothing else is left in the folder.
TEST_F(DateisystemeTest, SavesByTwoStationsGoThroughOnEveryFileSystem)
{
    int n = 0;
    for (const Dateisystem art : {Dateisystem::ExFat, Dateisystem::ExFatGruppe, Dateisystem::Fat, Dateisystem::Tmpfs,
                                  Dateisystem::Bindfs, Dateisystem::Ext4Sekunden}) {
        SCOPED_TRACE(dateisystemName(art));
        const auto platte = einhaengen(art, "platte" + QString::number(++n));
        EINHAENGUNG_PRUEFEN(*platte);
        [&] {
            const QString ordner = ordnerAnlegen(art, platte->ordner() + "/daten");
            const QString termine = dateiAnlegen(ordner + "/Dorvex.DzD", kAnfang, mitRechten(art));
            const QString bak = ordner + "/Dorvex.BAK";
            QByteArray erwartet = saetze(kAnfang);
            for (const auto& [wer, satz] :
                 {std::pair{kMitglied, "von A"}, {kZweites, "von B"}, {kZweites, "noch einmal von B"}}) {
                const QByteArray vorher = leseBytes(termine);
                const Ergebnis e = als(wer, {"speichern", termine, satz});
                ASSERT_EQ(e.code, 0) << satz << ": " << e.ausgabe.toStdString();
                EXPECT_EQ(text(e.ausgabe), "ersetzt") << satz;
                erwartet += QByteArray(satz) + "\r\n";
                EXPECT_TRUE(leseBytes(termine).startsWith("..Kalvomir ")) << satz;
                EXPECT_EQ(text(saetze(leseBytes(termine))), text(erwartet)) << satz;
                EXPECT_EQ(text(leseBytes(bak)), text(vorher)) << satz;
            }
            const QByteArray gespeichert = leseBytes(termine);
            const Ergebnis geschrieben = als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu), bak},
                                             mit("FREMDER_SCHREIBER_DATEN", termine));
            EXPECT_EQ(geschrieben.code, 0) << geschrieben.ausgabe.toStdString();
            EXPECT_EQ(text(geschrieben.ausgabe), "");
            EXPECT_EQ(text(leseBytes(termine)), text(kNeu));
            EXPECT_EQ(text(leseBytes(bak)), text(gespeichert));
            const Ergebnis gelesen = als(kZweites, {"lesen", termine});
            EXPECT_EQ(gelesen.code, 0);
            EXPECT_EQ(text(gelesen.ausgabe), text(kNeu));

            const QString sperre = ordner + "/.Dorvex.DzD.lock";
            EXPECT_TRUE(QFileInfo(sperre).isFile() && !QFileInfo(sperre).isSymLink());
            for (const Benutzer& b : {kMitglied, kZweites, kErster}) {
                const Ergebnis e = als(b, {"sperren", termine}, mit("FREMDER_SCHREIBER_DATEN", termine));
                EXPECT_EQ(e.code, 0) << b.name << ": " << e.ausgabe.toStdString();
                EXPECT_EQ(text(e.ausgabe), "") << b.name;
            }
            EXPECT_EQ(ohneSperren(ordner), (QStringList{"Dorvex.BAK", "Dorvex.DzD"}));
        }();
    }
}

// On a FUSE mount without unnamed files (bindfs, as sshfs and the like), in a fresh group
// folder: the first lock made there shows a second name for a while after it was made.
// The save that made it, the same user's next save at once, another member's save right
// after, and the first locks of the archive are all written without a box.
TEST_F(DateisystemeTest, TheFirstSavesInAFreshFolderOnAFuseMountAreWrittenWithoutABox)
{
    const auto platte = einhaengen(Dateisystem::Bindfs, "bindfs");
    EINHAENGUNG_PRUEFEN(*platte);
    // A command of the helper on the data file, or with "sperren" on the archive.
    struct Aufruf {
        Benutzer wer;
        QStringList argumente;  // the command and what follows the file
        QByteArray ausgabe;
    };
    struct Fall {
        const char* name;
        QList<Aufruf> aufrufe;
        QByteArray danach;  // the records afterwards
    } const faelle[] = {
        {"dasselbe Mitglied speichert gleich noch einmal",
         {{kMitglied, {"speichern", "eins", "zwei"}, "ersetzt\nersetzt"}},
         "erster\r\neins\r\nzwei\r\n"},
        {"ein anderes Mitglied speichert gleich danach",
         {{kMitglied, {"speichern", "eins"}, "ersetzt"}, {kZweites, {"speichern", "zwei"}, "ersetzt"}},
         "erster\r\neins\r\nzwei\r\n"},
        {"der Besitzer, dann ein Mitglied",
         {{kErster, {"speichern", "eins"}, "ersetzt"}, {kMitglied, {"speichern", "zwei"}, "ersetzt"}},
         "erster\r\neins\r\nzwei\r\n"},
        {"die erste Sperre des Archivs, dann die der anderen",
         {{kMitglied, {"sperren"}, ""}, {kZweites, {"sperren"}, ""}, {kMitglied, {"sperren"}, ""}},
         "erster\r\n"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = gruppenOrdner(platte->ordner() + "/neu" + QString::number(++n));
        const QString termine = dateiAnlegen(ordner + "/Dorvex.DzD", kAnfang);
        for (const Aufruf& a : f.aufrufe) {
            const QString datei = a.argumente[0] == "sperren" ? ordner + "/Dorvex.Old" : termine;
            const Ergebnis e = als(a.wer, QStringList{a.argumente[0], datei} + a.argumente.mid(1),
                                   mit("FREMDER_SCHREIBER_DATEN", termine));
            EXPECT_EQ(e.code, 0) << a.wer.name << ": " << e.ausgabe.toStdString();
            EXPECT_EQ(text(e.ausgabe), text(a.ausgabe)) << a.wer.name;
        }
        EXPECT_EQ(text(saetze(leseBytes(termine))), text(f.danach));
    }
}

// A rewrite in place (the member may not replace the owner's file in a folder with the
// sticky bit; the writer outside the group may write the file only through its mode), on
// ext4 whose times go to the second and on a station whose clock stands still: the save
// goes through, file and backup in place, without a notice and without waiting for the
// clock to move; the next program reads the new content.
TEST_F(DateisystemeTest, ARewriteInPlaceWaitsOnNoClock)
{
    stehendeUhrPruefen();
    if (HasFatalFailure())
        return;
    const auto platte = einhaengen(Dateisystem::Ext4Sekunden, "sekunden");
    EINHAENGUNG_PRUEFEN(*platte);
    struct Wo {
        const char* name;
        QString ordner;
        QProcessEnvironment uhr;
    } const orte[] = {
        {"ext4 mit Zeiten auf die Sekunde", platte->ordner(), {}},
        {"stehende Uhr", root() + "/nano", stehendeUhr()},
        {"ext4 mit Zeiten auf die Sekunde, stehende Uhr", platte->ordner() + "/uhr", stehendeUhr()},
    };
    struct Wer {
        const char* name;
        Benutzer schreiber;
        Benutzer leser;
        gid_t ordnerGruppe;
        mode_t ordnerModus;
        gid_t dateiGruppe;
        mode_t dateiModus;
    } const schreiber[] = {
        {"Mitglied, Ordner mit Sticky-Bit", kMitglied, kZweites, kGruppe, 03770, kGruppe, 0660},
        {"außerhalb der Gruppe, Datei 0666", kFremder, kErster, 0, 0777, kErster.gid, 0666},
    };
    for (const Wo& wo : orte) {
        for (const Wer& wer : schreiber) {
            SCOPED_TRACE(std::string(wo.name) + ", " + wer.name);
            [&] {
                const QString ordner = wo.ordner + "/" + QString::number(wer.ordnerModus, 8);
                const QString termine
                    = ordnerMitDatei(ordner, wer.ordnerGruppe, wer.ordnerModus, wer.dateiGruppe, wer.dateiModus, kAlt);
                const QString bak = ordner + "/Dorvex.BAK";
                anlegen(bak, "ältere Sicherung\r\n");
                besitzUndRechte(bak, kErster.uid, wer.dateiGruppe, wer.dateiModus);
                const struct stat vorher = dateiStand(termine);

                QElapsedTimer uhr;
                uhr.start();
                const Ergebnis e = als(wer.schreiber, {"schreiben", termine, QString::fromLatin1(kNeu), bak}, wo.uhr);
                const qint64 dauer = uhr.elapsed();
                ASSERT_EQ(e.code, 0) << "nach " << dauer << " ms: " << e.ausgabe.toStdString();
                EXPECT_EQ(text(e.ausgabe), "");
                EXPECT_EQ(text(leseBytes(termine)), text(kNeu));
                EXPECT_EQ(text(leseBytes(bak)), text(kAlt));
                // Really in place: the file kept its inode and its owner.
                EXPECT_EQ(dateiStand(termine).st_ino, vorher.st_ino);
                EXPECT_EQ(dateiStand(termine).st_uid, kErster.uid);
                EXPECT_TRUE(rettung(termine).isEmpty());
                const Ergebnis gelesen = als(wer.leser, {"lesen", termine}, wo.uhr);
                EXPECT_EQ(text(gelesen.ausgabe), text(kNeu));
            }();
        }
    }
}

// The same rewrite in place, killed at each of its steps, on ext4 whose times go to the
// second and on a station whose clock stands still: the next program there reads the old
// or the new content whole (the old one restored, where the record holds it), the file is
// whole afterwards, and the next save goes through.
TEST_F(DateisystemeTest, ARewriteInPlaceKilledOnACoarseOrStillClockLeavesAWholeFile)
{
    stehendeUhrPruefen();
    if (HasFatalFailure())
        return;
    const auto platte = einhaengen(Dateisystem::Ext4Sekunden, "sekunden");
    EINHAENGUNG_PRUEFEN(*platte);
    const QByteArray kNeuer = "..Kalvomir 99.090388\r\nnoch neuer\r\n";
    struct Wo {
        const char* name;
        QString ordner;
        QProcessEnvironment uhr;
    } const orte[] = {
        {"ext4 mit Zeiten auf die Sekunde", platte->ordner() + "/gruppe", {}},
        {"stehende Uhr", root() + "/gruppe", stehendeUhr()},
    };
    for (const Wo& wo : orte) {
        for (const Schritt s :
             {Schritt::Rettungskopie, Schritt::Schreiben, Schritt::Kuerzen, Schritt::Syncen, Schritt::Aufraeumen}) {
            SCOPED_TRACE(std::string(wo.name) + ", Schritt " + std::to_string(int(s)));
            const QString termine = ordnerMitDatei(wo.ordner, kGruppe, 03770, kGruppe, 0660, kAlt);
            const QString bak = wo.ordner + "/Dorvex.BAK";
            anlegen(bak, "ältere Sicherung\r\n");
            besitzUndRechte(bak, kErster.uid, kGruppe, 0660);

            const Ergebnis getoetet = als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu), bak},
                                          dazu(mit("FREMDER_SCHREIBER_HALT", nummer(s)), wo.uhr));
            EXPECT_EQ(getoetet.code, -1) << "nicht beim Schritt beendet: " << getoetet.ausgabe.toStdString();
            const Ergebnis gelesen = als(kZweites, {"lesen", termine}, wo.uhr);
            EXPECT_EQ(gelesen.code, 0);
            EXPECT_TRUE(gelesen.ausgabe == kAlt || gelesen.ausgabe == kNeu
                        || gelesen.ausgabe == "(Datei wiederhergestellt)" + kAlt)
                << gelesen.ausgabe.toStdString();
            const QByteArray danach = leseBytes(termine);
            EXPECT_TRUE(danach == kAlt || danach == kNeu) << danach.toStdString();

            const Ergebnis weiter = als(kZweites, {"schreiben", termine, QString::fromLatin1(kNeuer), bak}, wo.uhr);
            EXPECT_EQ(weiter.code, 0) << weiter.ausgabe.toStdString();
            EXPECT_EQ(text(leseBytes(termine)), text(kNeuer));
            EXPECT_TRUE(rettung(termine).isEmpty());
        }
    }
}

// On ext4 whose times go to the second: a member keeps the bytes of a real crash record
// and puts them back as his own file, once later saves went through, and also within the
// same second of the file system's clock as the file's last change. Nobody's read rolls
// the file back, not even that of the member whose file the record now is, and every
// saved record stays through the next saves.
TEST_F(DateisystemeTest, AKeptRecordPutBackOnACoarseClockRollsNothingBack)
{
    const auto platte = einhaengen(Dateisystem::Ext4Sekunden, "sekunden");
    EINHAENGUNG_PRUEFEN(*platte);
    for (const bool selbeSekunde : {false, true}) {
        SCOPED_TRACE(selbeSekunde ? "in derselben Sekunde wie die letzte Änderung" : "nach späteren Speicherungen");
        [&] {
            const QString ordner = platte->ordner() + (selbeSekunde ? "/selbe" : "/spaeter");
            const QString termine = ordnerMitDatei(ordner, kGruppe, 03770, kGruppe, 0660, kAnfang);
            ASSERT_EQ(als(kMitglied, {"speichern", termine, "Mitglied 1"}).code, 0);
            const QByteArray gespeichert = leseBytes(termine);
            ASSERT_EQ(als(kMitglied, {"schreiben", termine, "..Kalvomir 99.090388\r\nabgebrochen\r\n"},
                          mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen)))
                          .code,
                      -1);
            const QString kopie = ordner + "/.Dorvex.DzD.rettung";
            ASSERT_FALSE(rettung(termine).isEmpty());
            const QByteArray aufbewahrt = leseBytes(kopie);
            EXPECT_EQ(text(als(kZweites, {"lesen", termine}).ausgabe), text("(Datei wiederhergestellt)" + gespeichert));

            QStringList gesichert{"erster", "Mitglied 1"};
            const auto speichern = [&](const Benutzer& wer, const QString& satz) {
                const Ergebnis e = als(wer, {"speichern", termine, satz});
                ASSERT_EQ(e.code, 0) << satz.toStdString() << ": " << e.ausgabe.toStdString();
                gesichert.append(satz);
            };
            const auto zuruecklegen = [&] {
                QFile::remove(kopie);
                anlegen(kopie, aufbewahrt);
                besitzUndRechte(kopie, kMitglied.uid, kMitglied.gid, 0644);
            };
            speichern(kZweites, "Zweites 1");
            speichern(kMitglied, "Mitglied 2");
            if (!selbeSekunde) {
                zuruecklegen();
            } else {
                for (int versuch = 1;; ++versuch) {
                    ASSERT_LT(versuch, 30) << "nie in derselben Sekunde";
                    // The record put back by the last try would be in the way of this save.
                    QFile::remove(kopie);
                    speichern(kZweites, "Zweites nochmals " + QString::number(versuch));
                    zuruecklegen();
                    if (dateiStand(kopie).st_ctim.tv_sec == dateiStand(termine).st_ctim.tv_sec)
                        break;
                }
            }
            const QByteArray zuletzt = leseBytes(termine);
            for (const Benutzer& wer : {kZweites, kMitglied, kErster}) {
                const Ergebnis gelesen = als(wer, {"lesen", termine});
                EXPECT_EQ(text(gelesen.ausgabe), text(zuletzt)) << wer.name;
                EXPECT_EQ(text(leseBytes(termine)), text(zuletzt)) << wer.name;
            }
            speichern(kMitglied, "Mitglied 3");
            speichern(kErster, "Erster 1");
            for (const QString& satz : gesichert)
                EXPECT_TRUE(leseBytes(termine).contains(satz.toLatin1() + "\r\n")) << satz.toStdString();
        }();
    }
}

// A member makes a crash record of his own, well formed (the bytes of a real one of the
// file), and touches the data file so that it changed after the record. Made with his own
// rights (0644), the file's writers pass it over, and so does a reader who may only read
// the file: he reads the file, not the record, and is told nothing. Given the file's
// rights, it counts for the reader exactly where it counts for the writers.
TEST_F(DateisystemeTest, AForgedRecordCountsForAReaderExactlyAsForTheWriters)
{
    const auto platte = einhaengen(Dateisystem::Ext4Sekunden, "sekunden");
    EINHAENGUNG_PRUEFEN(*platte);
    const QByteArray aktuell = "..Kalvomir 99.090388\r\naktuell\r\n";
    for (const QString& ordner : {root() + "/gruppe", platte->ordner() + "/gruppe"}) {
        SCOPED_TRACE(ordner.toStdString());
        [&] {
            // Others may read the file, the members write it; nobody may replace another's.
            const QString termine = ordnerMitDatei(ordner, kGruppe, 03775, kGruppe, 0664, kAlt);
            const QString kopie = ordner + "/.Dorvex.DzD.rettung";
            // Killed once the new content is written: the file changed after its record.
            ASSERT_EQ(als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu)},
                          mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen)))
                          .code,
                      -1);
            ASSERT_FALSE(rettung(termine).isEmpty());
            const QByteArray echt = leseBytes(kopie);
            ASSERT_EQ(text(als(kZweites, {"lesen", termine}).ausgabe), text("(Datei wiederhergestellt)" + kAlt));
            // A save in place: the file keeps the inode that the record names.
            const ino_t knoten = dateiStand(termine).st_ino;
            ASSERT_EQ(als(kZweites, {"schreiben", termine, QString::fromLatin1(aktuell)}).code, 0);
            ASSERT_EQ(dateiStand(termine).st_ino, knoten);

            struct Fall {
                const char* name;
                gid_t gruppe;
                mode_t modus;
            } const faelle[] = {
                {"mit seinen eigenen Rechten", kMitglied.gid, 0644},
                {"mit den Rechten der Datei", kGruppe, 0664},
            };
            for (const Fall& f : faelle) {
                SCOPED_TRACE(f.name);
                QFile::remove(kopie);
                anlegen(kopie, echt);
                besitzUndRechte(kopie, kMitglied.uid, f.gruppe, f.modus);
                spaeterBeruehren(termine, kopie);
                // The reader first: a writer's read may put the old content back.
                const Ergebnis leser = als(kFremder, {"lesen", termine});
                const Ergebnis schreiber = als(kZweites, {"lesen", termine});
                EXPECT_EQ(leser.code, 0);
                if (f.modus == 0644) {
                    EXPECT_EQ(text(schreiber.ausgabe), text(aktuell));
                    EXPECT_EQ(text(leser.ausgabe), text(aktuell));
                } else if (schreiber.ausgabe == aktuell) {
                    EXPECT_EQ(text(leser.ausgabe), text(aktuell));
                } else {
                    EXPECT_EQ(text(schreiber.ausgabe), text("(Datei wiederhergestellt)" + kAlt));
                    EXPECT_EQ(text(leser.ausgabe), text("(Datei unterbrochen)" + kAlt));
                }
            }
        }();
    }
}

// A data file or an archive that a member's save makes anew in a group folder (2770),
// with his umask 022, on the test's own disk, a tmpfs and a bindfs mount: it takes the
// folder's group and lets the group write, so that the next member's save works.
// A station whose clock stands still a day ahead of the file system's, or a day behind it,
// saves by replacing the file as any other: its own new file is no leftover of a killed
// write to it, however old the file system's times look, and nothing is left beside it.
TEST_F(DateisystemeTest, ASaveByRenameGoesThroughWhateverTheStationsClockSays)
{
    stehendeUhrPruefen();
    if (HasFatalFailure())
        return;
    const QDateTime jetzt = QDateTime::currentDateTime();
    for (const int tage : {1, -1}) {
        SCOPED_TRACE(tage);
        const QString ordner = root() + "/uhr" + QString::number(tage + 1);
        const QString termine = ordnerMitDatei(ordner, kGruppe, 02770, kGruppe, 0660, kAlt);
        const QString zeit = jetzt.addDays(tage).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const Ergebnis e = als(kMitglied, {"speichern", termine, "Satz", "noch einer"}, stehendeUhr(zeit));
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_EQ(text(e.ausgabe), "ersetzt\nersetzt");
        EXPECT_TRUE(leseBytes(termine).endsWith("Satz\r\nnoch einer\r\n")) << leseBytes(termine).toStdString();
        EXPECT_EQ(eintraege(ordner), (QStringList{".Dorvex.DzD.lock", "Dorvex.BAK", "Dorvex.DzD"}));
    }
}

TEST_F(DateisystemeTest, ANewFileThatAMembersSaveMakesIsTheGroupsToWrite)
{
    const auto tmpfs = einhaengen(Dateisystem::Tmpfs, "tmpfs");
    EINHAENGUNG_PRUEFEN(*tmpfs);
    const auto bindfs = einhaengen(Dateisystem::Bindfs, "bindfs");
    EINHAENGUNG_PRUEFEN(*bindfs);
    int n = 0;
    for (const QString& wo : {root(), tmpfs->ordner(), bindfs->ordner()}) {
        for (const bool archiv : {false, true}) {
            SCOPED_TRACE(wo.toStdString() + (archiv ? ", das Archiv" : ", die Termindatei"));
            const QString ordner = gruppenOrdner(wo + "/gruppe" + QString::number(++n));
            const QString termine = ordner + "/Dorvex.DzD";
            if (archiv)
                dateiAnlegen(termine, kAnfang);
            const QString neu = archiv ? ordner + "/Dorvex.Old" : termine;
            QProcessEnvironment umgebung = mit("FREMDER_SCHREIBER_DATEN", termine);
            umgebung.insert("FREMDER_SCHREIBER_UMASK", "022");
            const QString bak = ordner + "/Dorvex.BAK";
            const QStringList machen = archiv ? QStringList{"anhaengen", neu, "eins"}
                                              : QStringList{"schreiben", neu, QString::fromLatin1(kNeu), bak};
            const Ergebnis gemacht = als(kMitglied, machen, umgebung);
            ASSERT_EQ(gemacht.code, 0) << gemacht.ausgabe.toStdString();
            const struct stat st = dateiStand(neu);
            EXPECT_EQ(st.st_gid, kGruppe);
            EXPECT_EQ(QString::number(st.st_mode & 07777, 8).toStdString(), "660");
            EXPECT_EQ(text(als(kZweites, {"zugriff", neu}).ausgabe), "rw\n");

            const Ergebnis weiter = archiv ? als(kZweites, {"anhaengen", neu, "zwei"}, umgebung)
                                           : als(kZweites, {"speichern", neu, "zwei"});
            EXPECT_EQ(weiter.code, 0) << weiter.ausgabe.toStdString();
            EXPECT_TRUE(leseBytes(neu).endsWith(archiv ? "eins\r\nzwei\r\n" : "neu\r\nzwei\r\n"))
                << leseBytes(neu).toStdString();
        }
    }
}

// Killed at any call of a member's save that touches the mount (each openat, write,
// fsync, ftruncate, link, rename and unlink there in turn, found by a traced run), on
// exFAT, FAT, bindfs and tmpfs: whatever the killed save left stops no other member,
// whose save goes through, and the file holds one whole version with his record.
// A test for each file system, so that they run beside each other.
class DateisystemGetoetetTest : public DateisystemeTest, public ::testing::WithParamInterface<Dateisystem> {};

TEST_P(DateisystemGetoetetTest, AMembersSaveKilledAtAnyCallOnAnotherFileSystemStopsNoOtherMember)
{
    const Dateisystem art = GetParam();
    const QString strace = QStandardPaths::findExecutable("strace");
    ASSERT_FALSE(strace.isEmpty()) << "strace fehlt (packages.txt)";
    const QString aufrufe = "openat,creat,write,pwrite64,fsync,fdatasync,ftruncate,fallocate,link,linkat,rename,"
                            "renameat,renameat2,unlink,unlinkat,copy_file_range";
    const QString helfer = QStringLiteral(DORVEX_FREMDER_SCHREIBER);
    const QStringList speichern{QString::number(kMitglied.uid), QString::number(kMitglied.gid), kMitglied.gruppen,
                                "speichern"};
    const auto platte = einhaengen(art, "platte");
    EINHAENGUNG_PRUEFEN(*platte);
    const QString ordner = platte->ordner() + "/daten";
    const QString protokoll = root() + "/aufrufe";
    const auto frisch = [&] {
        QDir(ordner).removeRecursively();
        ordnerAnlegen(art, ordner);
        return dateiAnlegen(ordner + "/Dorvex.DzD", kAnfang, mitRechten(art));
    };
    // A call as strace shows it, without its process, its result and the random part of
    // the name of a new file, which differ from run to run.
    const auto ohneErgebnis = [](QString zeile) {
        zeile.remove(QRegularExpression("^\\d+ +"));
        zeile.replace(QRegularExpression("\\.[^./\"]{8}\\.neu\\b"), ".########.neu");
        return zeile.left(zeile.lastIndexOf(" = ")).toStdString();
    };
    // The calls on the mount, each as its name, its count among the calls of that name
    // and what strace shows of it.
    struct Stelle {
        QString aufruf;
        int zahl;
        std::string zeile;
    };
    QList<Stelle> stellen;
    {
        const QString termine = frisch();
        QProcess lauf;
        lauf.start(strace, QStringList{"-f", "-qq", "-y", "-o", protokoll, "-e", "trace=" + aufrufe, helfer} + speichern
                               + QStringList{termine, "neu"});
        ASSERT_TRUE(lauf.waitForFinished(120000));
        ASSERT_EQ(text(lauf.readAllStandardOutput()), "ersetzt");
        QHash<QString, int> gezaehlt;
        for (const QByteArray& zeile : leseBytes(protokoll).split('\n')) {
            const QString z = QString::fromLocal8Bit(zeile);
            const QRegularExpressionMatch name = QRegularExpression("^(?:\\d+ +)?([a-z0-9_]+)\\(").match(z);
            if (!name.hasMatch())
                continue;
            const int zahl = ++gezaehlt[name.captured(1)];
            if (z.contains(platte->ordner()))
                stellen.append({name.captured(1), zahl, ohneErgebnis(z)});
        }
        ASSERT_FALSE(stellen.isEmpty());
    }
    for (const Stelle& stelle : stellen) {
        SCOPED_TRACE(stelle.aufruf.toStdString() + " #" + std::to_string(stelle.zahl));
        const QString termine = frisch();
        QProcess getoetet;
        const QString einspritzen = QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(stelle.aufruf).arg(stelle.zahl);
        getoetet.start(strace, QStringList{"-f", "-qq", "-y", "-o", protokoll, "-e", "trace=" + stelle.aufruf, "-e",
                                           einspritzen, helfer}
                                   + speichern + QStringList{termine, "neu"});
        ASSERT_TRUE(getoetet.waitForFinished(120000));
        // Killed at the very call that the traced run made there.
        const QList<QByteArray> zeilen = leseBytes(protokoll).trimmed().split('\n');
        ASSERT_GE(zeilen.size(), 2);
        EXPECT_TRUE(zeilen.last().endsWith("+++ killed by SIGKILL +++")) << zeilen.last().toStdString();
        EXPECT_EQ(ohneErgebnis(QString::fromLocal8Bit(zeilen[zeilen.size() - 2])), stelle.zeile);

        const Ergebnis danach = als(kZweites, {"speichern", termine, "zweites"});
        EXPECT_EQ(danach.code, 0) << danach.ausgabe.toStdString();
        const QByteArray inhalt = saetze(leseBytes(termine));
        EXPECT_TRUE(inhalt == "erster\r\nzweites\r\n" || inhalt == "erster\r\nneu\r\nzweites\r\n")
            << inhalt.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dateisysteme, DateisystemGetoetetTest,
                         ::testing::Values(Dateisystem::ExFat, Dateisystem::Fat, Dateisystem::Bindfs, Dateisystem::Tmpfs),
                         [](const auto& info) {
                             switch (info.param) {
                             case Dateisystem::ExFat: return "ExFat";
                             case Dateisystem::Fat: return "Fat";
                             case Dateisystem::Bindfs: return "Bindfs";
                             default: return "Tmpfs";
                             }
                         });

// An old-named file takes the current name only while that name is free: on a local disk,
// a file that another program puts at the name while the rename is on its way (held at its
// call by a tracer) stays as that program made it, and so does the old file. On disks that
// cannot rename without replacing (exFAT, FAT and bindfs through FUSE) the rename looks
// first, and goes through where the name is free.
TEST_F(DateisystemeTest, AnOldNamedFileNeverTakesTheNameOfAFileMadeMeanwhile)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    ASSERT_FALSE(strace.isEmpty()) << "strace fehlt (packages.txt)";
    const QString helfer = QStringLiteral(DORVEX_FREMDER_SCHREIBER);
    struct Fall {
        const char* name;
        std::optional<Dateisystem> art;  // none: the test's own folder on the local disk
    } const faelle[] = {
        {"lokal", std::nullopt},
        {"exFAT", Dateisystem::ExFat},
        {"FAT", Dateisystem::Fat},
        {"bindfs", Dateisystem::Bindfs},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto platte = f.art ? einhaengen(*f.art, "platte" + QString::number(++n)) : nullptr;
        if (platte)
            EINHAENGUNG_PRUEFEN(*platte);
        const Dateisystem art = f.art.value_or(Dateisystem::Tmpfs);
        const QString ordner = ordnerAnlegen(art, (platte ? platte->ordner() : root()) + "/daten");
        const QString alt = dateiAnlegen(ordner + "/Termine.alt", kAlt, mitRechten(art));
        const QString aktuell = ordner + "/Dorvex.DzD";
        if (platte) {
            const Ergebnis e = als(kMitglied, {"umbenennen", alt, aktuell});
            EXPECT_EQ(text(e.ausgabe), "umbenannt");
            EXPECT_EQ(leseBytes(aktuell), kAlt);
            EXPECT_FALSE(QFileInfo::exists(alt));
            continue;
        }
        // The rename held at its call until the other file is there.
        const QString protokoll = root() + "/umbenennen";
        QProcess lauf;
        lauf.start(strace, QStringList{"-D", "-qq", "-o", protokoll, "-e", "trace=rename,renameat,renameat2", "-e",
                                       "inject=rename,renameat,renameat2:delay_enter=120000000", helfer,
                                       QString::number(kMitglied.uid), QString::number(kMitglied.gid),
                                       kMitglied.gruppen, "umbenennen", alt, aktuell});
        ASSERT_TRUE(lauf.waitForStarted(60000));
        QElapsedTimer uhr;
        uhr.start();
        while (!leseBytes(protokoll).contains("Dorvex.DzD") && uhr.elapsed() < 60000)
            QThread::msleep(5);
        ASSERT_TRUE(leseBytes(protokoll).contains("Dorvex.DzD")) << leseBytes(protokoll).toStdString();
        anlegen(aktuell, kNeu);
        // Let go of the call: the tracer, a grandchild, ends without the helper.
        QFile status(QStringLiteral("/proc/%1/status").arg(lauf.processId()));
        ASSERT_TRUE(status.open(QIODevice::ReadOnly));
        const QByteArray zeilen = status.readAll();
        const qsizetype bei = zeilen.indexOf("TracerPid:");
        const pid_t tracer = pid_t(zeilen.mid(bei + 10, zeilen.indexOf('\n', bei) - bei - 10).trimmed().toInt());
        ASSERT_GT(tracer, 0) << zeilen.toStdString();
        ASSERT_EQ(::kill(tracer, SIGKILL), 0);
        ASSERT_TRUE(lauf.waitForFinished(60000));
        EXPECT_EQ(text(lauf.readAllStandardOutput()), "nicht umbenannt");
        EXPECT_EQ(leseBytes(aktuell), kNeu);
        EXPECT_EQ(leseBytes(alt), kAlt);
    }
}

// A load and a save of a data file six folders down: the way from "/" is walked once for
// each, and the file is read once, by the load. Also on ext4 with times to the second,
// where the load runs a minute after the file's last change (on a clock a minute ahead):
// a later write would leave another change time, so its identity stands for its content.
TEST_F(DateisystemeTest, ALoadAndASaveWalkTheWayOnceEachAndReadTheFileOnce)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    ASSERT_FALSE(strace.isEmpty()) << "strace fehlt (packages.txt)";
    const QString protokoll = root() + "/aufrufe";
    for (const Dateisystem art : {Dateisystem::Tmpfs, Dateisystem::Ext4Sekunden}) {
        SCOPED_TRACE(dateisystemName(art));
        const auto platte = einhaengen(art, QStringLiteral("weg") + QString::number(int(art)));
        EINHAENGUNG_PRUEFEN(*platte);
        QString ordner = ordnerAnlegen(art, platte->ordner() + "/daten");
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            ordner += QLatin1Char('/') + QLatin1String(name);
            ordnerAnlegen(art, ordner);
        }
        const QString termine = dateiAnlegen(ordner + "/Dorvex.DzD", kAnfang, mitRechten(art));

        QProcess lauf;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("LD_PRELOAD", "/usr/$LIB/faketime/libfaketimeMT.so.1");
        umgebung.insert("FAKETIME", "+60s");
        umgebung.insert("NO_FAKE_STAT", "1");
        umgebung.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        lauf.setProcessEnvironment(umgebung);
        lauf.start(strace, {"-f", "-qq", "-o", protokoll, "-e", "trace=openat", QStringLiteral(DORVEX_FREMDER_SCHREIBER),
                            QString::number(kMitglied.uid), QString::number(kMitglied.gid), kMitglied.gruppen,
                            "speichern", termine, "neu"});
        ASSERT_TRUE(lauf.waitForFinished(120000));
        ASSERT_EQ(text(lauf.readAllStandardOutput()), "ersetzt");
        // A walk of ours passes the folder "a" once; the user database walks its own ways.
        int wege = 0, gelesen = 0;
        for (const QByteArray& zeile : leseBytes(protokoll).split('\n')) {
            wege += zeile.contains(", \"a\", ") && zeile.contains("O_PATH");
            gelesen += zeile.contains("\"Dorvex.DzD\", O_RDONLY") && !zeile.contains("O_PATH");
        }
        EXPECT_EQ(wege, 2);
        EXPECT_EQ(gelesen, 1);
    }
}
