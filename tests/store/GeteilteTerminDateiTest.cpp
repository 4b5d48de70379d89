// The appointment file in a folder that a group shares: a member's save while the file's
// owner puts the file away, and what a member who may not write it is told. The members
// run as users of their own through a helper program; the tests need root for that and
// skip where the change of user is refused.

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"
#include "tests/support/Dateisysteme.h"
#include "tests/support/GeteilterOrdner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>


class GeteilteTerminDateiTest : public GeteilterOrdnerTest {
protected:
    static QProcessEnvironment warten(const QString& signal)
    {
        QProcessEnvironment e;
        e.insert(QStringLiteral("FREMDER_SCHREIBER_WARTEN"), signal);
        return e;
    }
    // The boxes that the helper printed (see its "laden"), each as its style, title and text;
    // what it printed after them, in `rest`.
    static QList<QStringList> boxen(const QByteArray& ausgabe, QString* rest = nullptr)
    {
        QStringList teile = QString::fromUtf8(ausgabe).split(QChar(0x1e));
        if (rest)
            *rest = teile.last();
        teile.removeLast();
        QList<QStringList> liste;
        for (const QString& box : teile)
            liste.append(box.split('\t'));
        return liste;
    }
    // Starts the helper's save of the member, which merges (see its "abgleichen"), and
    // returns once it has loaded the file.
    void abgleichenNachLaden(QProcess& station, const QString& datei, const QString& signal)
    {
        starten(station, kMitglied, {"abgleichen", datei, "vom Mitglied"}, warten(signal));
        ASSERT_TRUE(warteBis(
            [&] { return QFile::exists(signal + ".geladen") || station.state() == QProcess::NotRunning; }, 60000));
        ASSERT_TRUE(QFile::exists(signal + ".geladen")) << station.readAllStandardOutput().toStdString();
    }
    static void weiter(const QString& signal)
    {
        QFile(signal + ".los").open(QIODevice::WriteOnly);
    }
    // Puts a new file of `wer` with the group and mode in the place of the file, as a copy
    // that he made elsewhere and moved there.
    static void kopieAnDieStelle(const QString& datei, const QByteArray& inhalt, const Benutzer& wer, gid_t gruppe,
                                 mode_t modus)
    {
        const QString neu = QFileInfo(datei).absolutePath() + "/kopie.tmp";
        QFile f(neu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        besitzUndRechte(neu, wer.uid, gruppe, modus);
        ASSERT_TRUE(::rename(QFile::encodeName(neu).constData(), QFile::encodeName(datei).constData()) == 0);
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

// A member whose station comes up read-only learns why: the file or folder he may not
// write, its owner, group and rights, and who may let him write.
TEST_F(GeteilteTerminDateiTest, AMemberWhoMayNotWriteIsToldWhatAndWhose)
{
    struct Fall {
        const char* name;
        mode_t ordnerModus;
        Benutzer dateiBesitzer;
        mode_t dateiModus;
        QString text;  // with ORDNER for the folder
    } const faelle[] = {
        {"the group may write both", 02770, kErster, 0660, ""},
        {"a file that another member saved for himself", 02770, kZweites, 0644,
         "Sie (»dorvextest-mitglied«) dürfen die Termindatei »ORDNER/Dorvex.DzD« nicht schreiben: sie gehört "
         "»dorvextest-zweites« und der Gruppe »dorvextest-teilen«, Rechte -rw-r--r--. Das Schreibrecht geben kann "
         "Ihnen »dorvextest-zweites« oder der Verwalter des Rechners (root)."},
        {"a folder the group may only read", 02750, kErster, 0660,
         "Sie (»dorvextest-mitglied«) dürfen im Daten-Ordner »ORDNER« keine Dateien anlegen oder ersetzen: er gehört "
         "»root« und der Gruppe »dorvextest-teilen«, Rechte drwxr-s---. Das Schreibrecht geben kann Ihnen der "
         "Verwalter des Rechners (root)."},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = root() + "/geteilt" + QString::number(++n);
        const QString datei = ordnerMitDatei(ordner, kGruppe, f.ordnerModus, kGruppe, f.dateiModus);
        besitzUndRechte(datei, f.dateiBesitzer.uid, kGruppe, f.dateiModus);
        const Ergebnis e = als(kMitglied, {"schreibschutz", datei});
        ASSERT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_EQ(QString::fromUtf8(e.ausgabe), QString(f.text).replace("ORDNER", ordner));
    }
}

// While a member's window is open, a colleague copies the appointment file in as cp makes it
// with a umask of 022: a new file of his, 0644. The member's next save, which merges the
// copy, writes nothing and says so in one box as a refusal, not as a fault of the program:
// the file's owner, group and rights and who may give the right; where the copy lacks the
// group of the folder, how its owner gives it that group.
TEST_F(GeteilteTerminDateiTest, AMemberWhoMayNoLongerWriteTheFileIsRefusedNamingItsOwner)
{
    const QByteArray kopie = "..Kalvomir 99.090388\r\n"
                             + store::TerminSatzBilden({"05.01.2027", "-", "-", "-", "-", "Alle", "kopiert"}).toLatin1()
                             + "\r\n";
    struct Fall {
        const char* name;
        mode_t ordnerModus;
        gid_t kopieGruppe;  // the group that the copy gets
        QString gruppe;
        QString wer;  // with DATEI for the file
    } const faelle[] = {
        {"setgid group folder", 02770, kGruppe, "dorvextest-teilen",
         "Das Schreibrecht geben kann Ihnen »dorvextest-zweites« oder der Verwalter des Rechners (root)."},
        {"group folder without setgid", 0770, kZweites.gid, "dorvextest-zweites",
         "Sie gehört nicht der Gruppe »dorvextest-teilen« des Ordners, in dem sie liegt. Diese Gruppe geben kann ihr "
         "»dorvextest-zweites« oder der Verwalter des Rechners (root): »chgrp dorvextest-teilen DATEI« und »chmod "
         "g+rw DATEI«."},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = root() + "/kopie" + QString::number(++n);
        const QString datei = ordnerMitDatei(ordner, kGruppe, f.ordnerModus, kGruppe, 0660, "..Kalvomir 99.090388\r\nalt\r\n");
        const QString signal = ordner + "-signal";
        QDir().mkpath(signal);
        besitzUndRechte(signal, 0, 0, 0777);
        QProcess station;
        abgleichenNachLaden(station, datei, signal + "/s");
        kopieAnDieStelle(datei, kopie, kZweites, f.kopieGruppe, 0644);
        weiter(signal + "/s");
        const Ergebnis e = beenden(station);

        EXPECT_EQ(e.code, 4) << e.ausgabe.toStdString();
        QString rest;
        const QList<QStringList> gezeigt = boxen(e.ausgabe, &rest);
        EXPECT_EQ(rest, "nicht ersetzt");
        ASSERT_EQ(gezeigt.size(), 1) << e.ausgabe.toStdString();
        ASSERT_EQ(gezeigt[0].size(), 3) << e.ausgabe.toStdString();
        EXPECT_EQ(gezeigt[0][0].toInt(), platform::vbOKOnly | platform::vbExclamation);
        EXPECT_EQ(gezeigt[0][2], "Die Termine wurden nicht gespeichert: Sie (»dorvextest-mitglied«) dürfen die "
                                 "Termindatei »" + datei + "« nicht schreiben: sie gehört »dorvextest-zweites« und der "
                                 "Gruppe »" + f.gruppe + "«, Rechte -rw-r--r--. "
                                     + QString(f.wer).replace("DATEI", datei)
                                     + "\r\n\r\nTip: Lassen Sie die Rechte richten, wie oben beschrieben.");
        EXPECT_EQ(leseBytes(datei), kopie);
    }
}

// In a folder with the sticky bit and without setgid, the file's owner replaces the file by
// a copy of his own group; his next save gives his lock the rights of the file's writers,
// which the members no longer are. A member's save is refused with the words about the
// file, its group and how its owner gives it the folder's group, not as a colleague's lock
// that somebody should remove.
TEST_F(GeteilteTerminDateiTest, AFileThatLostTheFoldersGroupIsNamedByItsGroupNotByTheLock)
{
    const QString ordner = root() + "/klebend";
    const QString datei = ordnerMitDatei(ordner, kGruppe, 01770, kGruppe, 0660, "..Kalvomir 99.090388\r\nalt\r\n");
    const QString signal = root() + "/signal";
    QDir().mkpath(signal);
    besitzUndRechte(signal, 0, 0, 0777);
    ASSERT_EQ(als(kErster, {"speichern", datei, "vom Besitzer"}).code, 0);

    QProcess station;
    abgleichenNachLaden(station, datei, signal + "/s");
    kopieAnDieStelle(datei,
                     "..Kalvomir 99.090388\r\n"
                         + store::TerminSatzBilden({"05.01.2027", "-", "-", "-", "-", "Alle", "kopiert"}).toLatin1()
                         + "\r\n",
                     kErster, kErster.gid, 0660);
    ASSERT_EQ(als(kErster, {"speichern", datei, "wieder vom Besitzer"}).code, 0);
    const QByteArray vorher = leseBytes(datei);
    weiter(signal + "/s");
    const Ergebnis e = beenden(station);

    EXPECT_EQ(e.code, 4) << e.ausgabe.toStdString();
    const QList<QStringList> gezeigt = boxen(e.ausgabe);
    ASSERT_EQ(gezeigt.size(), 1) << e.ausgabe.toStdString();
    ASSERT_EQ(gezeigt[0].size(), 3) << e.ausgabe.toStdString();
    const QString& text = gezeigt[0][2];
    EXPECT_EQ(gezeigt[0][0].toInt(), platform::vbOKOnly | platform::vbExclamation);
    EXPECT_TRUE(text.startsWith("Die Termine wurden nicht gespeichert: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Sie (»dorvextest-mitglied«) dürfen die Datei »" + datei
                              + "« nicht schreiben: sie gehört »dorvextest-besitzer« und der Gruppe "
                                "»dorvextest-besitzer«, Rechte -rw-rw----. Sie gehört nicht der Gruppe "
                                "»dorvextest-teilen« des Ordners, in dem sie liegt. Diese Gruppe geben kann ihr "
                                "»dorvextest-besitzer« oder der Verwalter des Rechners (root): »chgrp "
                                "dorvextest-teilen " + datei + "«."))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Entfernen")) << text.toStdString();
    EXPECT_EQ(leseBytes(datei), vorher);
}

// A member may not read the appointment file: another member's kept to himself (as after
// a umask of 077, or copied in from a private folder), root's, or one the member may only
// write. Whichever program loads it tells him in one box, as a refusal and not as a fault of
// the program: whose file it is and who may let him read it.
TEST_F(GeteilteTerminDateiTest, AMemberWhoMayNotReadTheFileIsRefusedInOneBoxNamingWhoMayLetHim)
{
    struct Fall {
        const char* name;
        Benutzer besitzer;
        mode_t modus;
        QString grund;
        QString wer;
    } const faelle[] = {
        {"another member's, 0600", kZweites, 0600, "Sie dürfen die Datei von »dorvextest-zweites« nicht lesen.",
         "Das Recht, sie zu lesen, kann Ihnen »dorvextest-zweites« oder der Verwalter des Rechners (root) geben."},
        {"root's, 0600", {0, 0, "-", "root"}, 0600, "Sie dürfen die Datei von »root« nicht lesen.",
         "Das Recht, sie zu lesen, kann Ihnen der Verwalter des Rechners (root) geben."},
        {"another member's, 0620", kZweites, 0620, "Sie dürfen die Datei schreiben, aber nicht lesen.",
         "Das Recht, sie zu lesen, kann Ihnen »dorvextest-zweites« oder der Verwalter des Rechners (root) geben."},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = root() + "/privat" + QString::number(++n);
        const QString datei = ordnerMitDatei(ordner, kGruppe, 02770, kGruppe, f.modus);
        besitzUndRechte(datei, f.besitzer.uid, kGruppe, f.modus);
        const Ergebnis e = als(kMitglied, {"lesen", datei}, mit("FREMDER_SCHREIBER_DATEN", datei));
        ASSERT_EQ(e.code, 3) << e.ausgabe.toStdString();
        // The helper prints the error's number and its text, the standard text before what it said.
        const QString ursache = "»" + datei + "« wird nicht gelesen: " + f.grund + " " + f.wer;
        EXPECT_EQ(QString::fromUtf8(e.ausgabe), "70\t" + platform::fehlerText(70) + ": " + ursache);

        // Loaded as the programs load it: one box, a refusal.
        const Ergebnis geladen = als(kMitglied, {"laden", datei}, mit("FREMDER_SCHREIBER_DATEN", datei));
        ASSERT_EQ(geladen.code, 0) << geladen.ausgabe.toStdString();
        const QList<QStringList> gezeigt = boxen(geladen.ausgabe);
        ASSERT_EQ(gezeigt.size(), 1) << geladen.ausgabe.toStdString();
        const QStringList& box = gezeigt[0];
        ASSERT_EQ(box.size(), 3) << geladen.ausgabe.toStdString();
        EXPECT_EQ(box[0].toInt(), platform::vbOKOnly | platform::vbExclamation);
        EXPECT_TRUE(box[2].startsWith("Die Termine wurden nicht geladen.\r\n\r\n" + ursache)) << box[2].toStdString();
        EXPECT_TRUE(box[2].endsWith("Tip: Lassen Sie sich das Recht geben, die Datei zu lesen, wie oben beschrieben."))
            << box[2].toStdString();
        for (const char* fehler : {"Zugriff verweigert (70)", "Schreibschutz", "ausdrucken"})
            EXPECT_FALSE(box[2].contains(fehler)) << box[2].toStdString();
    }
}

// Where the disk keeps times to the second or coarser (ext4 with small inodes; FAT, to two
// seconds), another station's save of the same length within one tick leaves the file's
// inode and times as they were: the content tells it from the version loaded, and the
// save that would replace it does not. So also where the file's modification time was set
// back (as `cp -p`, `touch -r` and unpackers leave it) and the other program puts it back
// again: only the change time, which no program can set, stands for the content.
TEST_F(GeteilteTerminDateiTest, AnotherVersionOfTheSameLengthWithinOneTickIsNotReplaced)
{
    const QByteArray geladen = "..Kalvomir 99.090388\r\nerster\r\n";
    const QByteArray andere = "..Kalvomir 99.090388\r\nandere\r\n";
    const auto zeitZurueck = [](const QString& datei) {
        const timespec vorEinerMinute[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(datei).constData(), vorEinerMinute, 0) == 0;
    };
    struct Fall {
        Dateisystem art;
        bool zurueckgestellt;
    } const faelle[] = {{Dateisystem::Ext4Sekunden, false}, {Dateisystem::Ext4Sekunden, true}, {Dateisystem::Fat, false}};
    // ext4 first: a machine without /dev/fuse skips the test at FAT.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(dateisystemName(fall.art)) + (fall.zurueckgestellt ? ", Zeit zurückgestellt" : ""));
        const QString punkt = root() + "/platte" + QString::number(int(fall.art));
        const Einhaengung platte(fall.art, punkt);
        EINHAENGUNG_PRUEFEN(platte);
        const QString datei = punkt + "/Dorvex.DzD";
        // Both writes inside one tick of the disk's clock: tried again where a tick passed between.
        for (int versuch = 0;; ++versuch) {
            ASSERT_LT(versuch, 100) << "keine zwei Schreibvorgänge in einem Takt der Uhr";
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(geladen), geladen.size());
            f.close();
            if (fall.zurueckgestellt) {
                ASSERT_TRUE(zeitZurueck(datei));
            }
            store::TerminDateiStand bekannt;
            store::TerminDateiLesen(datei, &bekannt);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(f.write(andere), andere.size());
            f.close();
            if (fall.zurueckgestellt) {
                ASSERT_TRUE(zeitZurueck(datei));
            }
            const struct stat jetzt = dateiStand(datei);
            if (quint64(jetzt.st_ino) != bekannt.knoten
                || qint64(jetzt.st_mtim.tv_sec) * 1000000000 + jetzt.st_mtim.tv_nsec != bekannt.aenderungNs
                || qint64(jetzt.st_ctim.tv_sec) * 1000000000 + jetzt.st_ctim.tv_nsec != bekannt.statusNs)
                continue;
            EXPECT_FALSE(store::TerminDateiErsetzen(datei, {"mein"}, bekannt).ersetzt);
            EXPECT_EQ(leseBytes(datei), andere);
            break;
        }
    }
}

// On a disk with times to the second, a member who may not read the file: the resident
// reminder's load told him so, and its looks twice a minute tell it no more, whatever the
// disk's tick.
TEST_F(GeteilteTerminDateiTest, ALookThatCannotReadTheFileTellsNothingTheLoadTold)
{
    const QString punkt = root() + "/platte";
    const Einhaengung platte(Dateisystem::Ext4Sekunden, punkt);
    EINHAENGUNG_PRUEFEN(platte);
    const QString datei = ordnerMitDatei(punkt + "/daten", kGruppe, 02770, kGruppe, 0600, "..Kalvomir 99.090388\r\n");
    QProcess p;
    starten(p, kMitglied, {"blicken", datei});
    p.write("\n\n\n");
    p.closeWriteChannel();
    const Ergebnis e = beenden(p);
    ASSERT_EQ(e.code, 0) << e.ausgabe.toStdString();
    EXPECT_EQ(e.ausgabe, "Bekannt\nBekannt\nBekannt\n");
}
