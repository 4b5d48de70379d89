// A rewrite in place, by a writer outside the file's group, killed or failing at each of
// its steps: the file is never left half written for the next program, and nothing
// piles up. Two stations that save at once take one lock: neither loses the other's save.
// And the neighbour who is not honest: a lock, a crash record or a link that another user
// put beside the file decides nothing for the one who saves.

#include "platform/DateiSchreiben.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/FremdeEintraege.h"
#include "platform/TextFile.h"
#include "tests/support/Dateisysteme.h"
#include "tests/support/GeteilterOrdner.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Schritt = platform::Umschreibschritt;

const QByteArray kAlt = "..Kalvomir 99.090388\r\nalter Termin\r\nnoch einer, ein langer alter Termin\r\n";
const QByteArray kNeu = "..Kalvomir 99.090388\r\nneu\r\n";
// What a rewrite in place leaves: the file, its backup, which the stranger rewrites in
// place as well, and their locks.
const QStringList kUebrig{".Dorvex.BAK.lock", ".Dorvex.DzD.lock", "Dorvex.BAK", "Dorvex.DzD"};

// Writes the file's first byte again, unchanged, until its times are later than the
// change time of `frueher`: a crash record counts only for a file whose content changed
// after the record was made, and a file system's clock may give both the same time.
void spaeterAendern(const QString& pfad, const QString& frueher)
{
    const auto spaeter = [](const timespec& a, const timespec& b) {
        return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
    };
    struct stat f {}, d {};
    ASSERT_EQ(::stat(QFile::encodeName(frueher).constData(), &f), 0);
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    char c = 0;
    do {
        ASSERT_EQ(::pread(fd, &c, 1, 0), 1);
        ASSERT_EQ(::pwrite(fd, &c, 1, 0), 1);
        ASSERT_EQ(::fstat(fd, &d), 0);
    } while (!spaeter(d.st_mtim, f.st_ctim) || !spaeter(d.st_ctim, f.st_ctim));
    ::close(fd);
}

void dateiAnlegen(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    f.write(inhalt);
}

// A process of the user `wer` that holds the flock of the folder until this ends: the one
// that took it, or (`ueberlassen`) a child that it left the lock to before it ended.
class OrdnerHalter {
public:
    OrdnerHalter(const Benutzer& wer, const QString& ordner, bool ueberlassen)
    {
        int ende[2], bereit[2];
        if (::pipe2(ende, O_CLOEXEC) != 0 || ::pipe2(bereit, O_CLOEXEC) != 0)
            return;
        const QByteArray pfad = QFile::encodeName(ordner);
        m_nehmer = ::fork();
        if (m_nehmer == 0) {
            // Only system calls here: the test's other threads are gone in the child.
            ::close(ende[1]);
            ::close(bereit[0]);
            const gid_t gruppe = wer.gid;
            if (::setgroups(1, &gruppe) != 0 || ::setgid(wer.gid) != 0 || ::setuid(wer.uid) != 0)
                ::_exit(1);
            // Its entry in /proc shows its owner, as that of a program he started would.
            ::prctl(PR_SET_DUMPABLE, 1);
            const int fd = ::open(pfad.constData(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            if (ueberlassen && ::fork() != 0)
                ::_exit(0);
            char c = 1;
            if (::write(bereit[1], &c, 1) != 1)
                ::_exit(1);
            // Until the test closes its end, or ends.
            while (::read(ende[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ende[0]);
        ::close(bereit[1]);
        m_ende = ende[1];
        m_bereit = bereit[0];
        char c = 0;
        m_haelt = m_nehmer > 0 && ::read(m_bereit, &c, 1) == 1;
        if (ueberlassen && m_nehmer > 0)
            m_beendet = ::waitpid(m_nehmer, nullptr, 0) == m_nehmer;
    }
    ~OrdnerHalter()
    {
        ::close(m_ende);
        // Every holder has ended once nobody writes into the other pipe any more.
        for (char c;;) {
            const ssize_t n = ::read(m_bereit, &c, 1);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
        }
        ::close(m_bereit);
        if (m_nehmer > 0 && !m_beendet)
            ::waitpid(m_nehmer, nullptr, 0);
    }
    OrdnerHalter(const OrdnerHalter&) = delete;
    OrdnerHalter& operator=(const OrdnerHalter&) = delete;

    bool haelt() const { return m_haelt; }
    // The process that took the lock.
    pid_t nehmer() const { return m_nehmer; }

private:
    pid_t m_nehmer = -1;
    int m_ende = -1;
    int m_bereit = -1;
    bool m_haelt = false;
    bool m_beendet = false;
};

}  // namespace

class UmschreibenTest : public GeteilterOrdnerTest {
protected:
    // The stranger may write the file only through its mode: a save by him rewrites it in place.
    QString datei()
    {
        if (m_datei.isEmpty()) {
            m_datei = ordnerMitDatei(root() + "/geteilt", 0, 0777, kErster.gid, 0666, kAlt);
            dateiAnlegen(sicherung(), "ältere Sicherung\r\n");
            besitzUndRechte(sicherung(), kErster.uid, kErster.gid, 0666);
        }
        return m_datei;
    }
    QString sicherung() const { return root() + "/geteilt/Dorvex.BAK"; }
    // The crash record of a rewrite in place of the file, where it holds one; "" else.
    static QString rettung(const QString& datei)
    {
        const QString pfad = QFileInfo(datei).absolutePath() + "/." + QFileInfo(datei).fileName() + ".rettung";
        return QFileInfo(pfad).size() > 0 ? pfad : QString();
    }
    QString rettung() { return rettung(datei()); }

    Ergebnis fremdSchreiben(const QProcessEnvironment& umgebung)
    {
        return als(kFremder, {"schreiben", datei(), QString::fromLatin1(kNeu), sicherung()}, umgebung);
    }

private:
    QString m_datei;
};

// Killed at each step, then opened by the next program (as a member of the group, who
// may write the file): it reads the old content whole, the record is gone, and the next
// save works. The record was as readable and writable as the file; it puts the old content
// back where the file changed after it, and one killed before its first byte restores
// nothing and ends silently.
TEST_F(UmschreibenTest, AKilledRewriteInPlaceIsUndoneByTheNextProgram)
{
    struct Fall {
        Schritt schritt;
        bool inSicherung;  // killed in the rewrite of the backup, which the file's step "Sicherung" makes
        bool kopieDa;      // the file's crash record stands beside it when the writer dies
        bool zurueck;      // and the file changed after it: the old content goes back
    } const faelle[] = {
        {Schritt::Pruefen, false, false, false},      {Schritt::Reservieren, false, false, false},
        {Schritt::Sicherung, false, false, false},    {Schritt::Rettungskopie, false, false, false},
        {Schritt::Schreiben, false, true, false},     {Schritt::Kuerzen, false, true, true},
        {Schritt::Syncen, false, true, true},         {Schritt::Aufraeumen, false, true, true},
        {Schritt::Kuerzen, true, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(int(f.schritt)) + (f.inSicherung ? " der Sicherung" : ""));
        platform::dateiBytesSchreiben(datei(), kAlt);
        platform::dateiBytesSchreiben(sicherung(), "ältere Sicherung\r\n");
        const Ergebnis e = fremdSchreiben(
            mit(f.inSicherung ? "FREMDER_SCHREIBER_HALT_SICHERUNG" : "FREMDER_SCHREIBER_HALT", nummer(f.schritt)));
        ASSERT_EQ(e.code, -1) << e.ausgabe.toStdString();
        ASSERT_EQ(!rettung().isEmpty(), f.kopieDa);
        if (f.kopieDa) {
            EXPECT_EQ(als(kMitglied, {"zugriff", rettung(), datei()}).ausgabe, "rw\nrw\n");
        }

        const Ergebnis gelesen = als(kMitglied, {"lesen", datei()});
        EXPECT_EQ(gelesen.code, 0);
        EXPECT_EQ(gelesen.ausgabe, (f.zurueck ? "(Datei wiederhergestellt)" : "") + kAlt);
        EXPECT_EQ(leseBytes(datei()), kAlt);
        EXPECT_TRUE(rettung().isEmpty());

        // The next save undoes a backup half rewritten as well, also the owner's, who
        // replaces the backup by a link to the old file.
        const Ergebnis wieder = f.inSicherung
                                    ? als(kErster, {"schreiben", datei(), QString::fromLatin1(kNeu), sicherung()})
                                    : fremdSchreiben({});
        EXPECT_EQ(wieder.code, 0) << wieder.ausgabe.toStdString();
        EXPECT_EQ(leseBytes(datei()), kNeu);
        EXPECT_EQ(leseBytes(sicherung()), kAlt);
        EXPECT_EQ(als(kMitglied, {"lesen", sicherung()}).ausgabe, kAlt);
        EXPECT_EQ(dateiStand(datei()).st_uid, kErster.uid);
        EXPECT_EQ(eintraege(root() + "/geteilt"), kUebrig);
    }
}

// A reader that may not write the file, after a writer died: it reads the old content
// from the record, says so, and leaves the record for one who may put it back.
TEST_F(UmschreibenTest, AReaderWhoMayNotWriteReadsTheCopyOfTheOldContent)
{
    ASSERT_EQ(fremdSchreiben(mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen))).code, -1);
    ASSERT_FALSE(rettung().isEmpty());
    // Only the owner may write the file now; the record is his, as one he made would be,
    // and older than the file's last change.
    besitzUndRechte(rettung(), kErster.uid, kErster.gid, 0664);
    ASSERT_EQ(::chmod(QFile::encodeName(datei()).constData(), 0664), 0);
    spaeterAendern(datei(), rettung());
    const Ergebnis gelesen = als(kMitglied, {"lesen", datei()});
    EXPECT_EQ(gelesen.code, 0);
    EXPECT_EQ(gelesen.ausgabe, "(Datei unterbrochen)" + kAlt);
    EXPECT_FALSE(rettung().isEmpty());
    EXPECT_EQ(als(kErster, {"lesen", datei()}).ausgabe, "(Datei wiederhergestellt)" + kAlt);
    EXPECT_TRUE(rettung().isEmpty());
}

// A step that fails: the file keeps its old content and nothing is left beside it. Where
// even putting the old content back fails, its record stays, and the next program
// restores it.
TEST_F(UmschreibenTest, AFailingStepOfARewriteInPlaceLeavesTheFileAsItWas)
{
    const auto fehlerBei = [](Schritt s, int e) {
        return mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(s)).arg(e));
    };
    struct Fall {
        const char* name;
        QProcessEnvironment umgebung;
        int nummer;
    } const faelle[] = {
        {"Prüfung", mit("FREMDER_SCHREIBER_PRUEFEN_WIRFT", "1"), 75},
        {"Platz", fehlerBei(Schritt::Reservieren, ENOSPC), 61},
        {"Kopie", fehlerBei(Schritt::Rettungskopie, ENOSPC), 61},
        {"Sicherung", fehlerBei(Schritt::Sicherung, EACCES), 70},
        {"Schreiben", fehlerBei(Schritt::Schreiben, ENOSPC), 61},
        {"Kürzen", fehlerBei(Schritt::Kuerzen, EIO), 57},
        {"Syncen", fehlerBei(Schritt::Syncen, EIO), 57},
        {"Aufräumen", fehlerBei(Schritt::Aufraeumen, EIO), 57},
        {"Zurückholen", fehlerBei(Schritt::Zurueckholen, EIO), 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        platform::dateiBytesSchreiben(datei(), kAlt);
        const Ergebnis e = fremdSchreiben(f.umgebung);
        if (f.nummer == 0) {
            // Putting back is only tried after a failure: the write went through.
            EXPECT_EQ(e.code, 0);
            continue;
        }
        EXPECT_EQ(e.code, 3);
        EXPECT_TRUE(e.ausgabe.startsWith(QByteArray::number(f.nummer) + "\t")) << e.ausgabe.toStdString();
        // A record that could not end counts the write as failed: the next read puts
        // the old content back, as after a crash.
        EXPECT_EQ(als(kMitglied, {"lesen", datei()}).ausgabe.endsWith(kAlt), true);
        EXPECT_EQ(leseBytes(datei()), kAlt);
        EXPECT_EQ(eintraege(root() + "/geteilt").filter(QRegularExpression("^(?!.*\\.lock$)")),
                  (QStringList{"Dorvex.BAK", "Dorvex.DzD"}));
    }

    // The write fails after the file was cut, and the old content cannot go back.
    platform::dateiBytesSchreiben(datei(), kAlt);
    QProcessEnvironment beide = fehlerBei(Schritt::Syncen, EIO);
    beide.insert("FREMDER_SCHREIBER_HALT", nummer(Schritt::Zurueckholen));
    EXPECT_EQ(fremdSchreiben(beide).code, -1);
    EXPECT_FALSE(rettung().isEmpty());
    EXPECT_EQ(leseBytes(datei()), kNeu);
    EXPECT_EQ(als(kMitglied, {"lesen", datei()}).ausgabe, "(Datei wiederhergestellt)" + kAlt);
    EXPECT_EQ(eintraege(root() + "/geteilt"), kUebrig);
}

// Station A holds its save just before it replaces the file; station B, which loaded the
// same file, saves meanwhile. B waits for A's lock and then finds A's version: it
// replaces nothing (its window asks), and A's record is in the file. Neither save is lost.
TEST_F(UmschreibenTest, TwoStationsSavingAtOnceTakeOneLock)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 0770, kGruppe, 0660, "..Kalvomir 99.090388\r\nerster\r\n");
    // An earlier save by another member made the lock file.
    ASSERT_EQ(als(kZweites, {"speichern", termine, "vorher"}).code, 0);

    const QString signale = root() + "/signale";
    QDir().mkpath(signale);
    besitzUndRechte(signale, 0, 0, 0777);
    const QString a = signale + "/station-a", b = signale + "/station-b";
    QProcess stationA, stationB;
    starten(stationA, kMitglied, {"speichern", termine, "von A"}, mit("FREMDER_SCHREIBER_WARTEN", a));
    starten(stationB, kZweites, {"speichern", termine, "von B"}, mit("FREMDER_SCHREIBER_WARTEN", b));
    ASSERT_TRUE(warteBis([&] { return QFile::exists(a + ".geladen") && QFile::exists(b + ".geladen"); }, 60000));
    QFile(a + ".los").open(QIODevice::WriteOnly);
    ASSERT_TRUE(warteBis([&] { return QFile::exists(a + ".bereit"); }, 60000));
    QFile(b + ".los").open(QIODevice::WriteOnly);
    // B must not get past A's lock while A holds it.
    ASSERT_TRUE(warteBis(
        [&] {
            return QFile::exists(b + ".wartet") || stationB.state() == QProcess::NotRunning
                   || QFile::exists(b + ".bereit");
        },
        60000));
    EXPECT_FALSE(QFile::exists(b + ".bereit"));
    EXPECT_TRUE(QFile::exists(b + ".wartet"));
    QFile(a + ".weiter").open(QIODevice::WriteOnly);
    QFile(b + ".weiter").open(QIODevice::WriteOnly);

    const Ergebnis ergebnisA = beenden(stationA);
    const Ergebnis ergebnisB = beenden(stationB);
    EXPECT_EQ(ergebnisA.ausgabe, "ersetzt");
    EXPECT_EQ(ergebnisB.ausgabe, "nicht ersetzt");
    EXPECT_TRUE(leseBytes(termine).contains("von A\r\n"));
}

// A lock that the saving station may not take: nothing is written, and the message says
// which lock and whose it is. A member's lock is not to be removed, which would take it from
// those who hold it: its maker or the administrator sets its rights right.
TEST_F(UmschreibenTest, ASaveThatCannotTakeTheLockWritesNothingAndSaysWhy)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 0770, kGruppe, 0660, "..Kalvomir 99.090388\r\nerster\r\n");
    const QString sperre = ordner + "/.Dorvex.DzD.lock";
    dateiAnlegen(sperre, "Dorvex-Sperre\n");
    besitzUndRechte(sperre, kErster.uid, kErster.gid, 0600);
    const QByteArray vorher = leseBytes(termine);

    const Ergebnis e = als(kMitglied, {"speichern", termine, "neu"});
    EXPECT_EQ(e.code, 3);
    const QString text = QString::fromUtf8(e.ausgabe);
    EXPECT_TRUE(text.startsWith("70\tZugriff verweigert: Die Sperre »" + sperre + "«")) << e.ausgabe.toStdString();
    EXPECT_TRUE(text.contains("ist eine Datei von »" + platform::benutzerName(kErster.uid) + "«, die Sie nicht öffnen dürfen"))
        << e.ausgabe.toStdString();
    EXPECT_TRUE(text.contains("ihre Rechte richten kann »" + platform::benutzerName(kErster.uid)
                              + "« oder der Verwalter des Rechners (root)"))
        << e.ausgabe.toStdString();
    EXPECT_FALSE(text.contains("Entfernen kann")) << e.ausgabe.toStdString();
    EXPECT_TRUE(text.contains("nicht geschrieben"));
    EXPECT_EQ(leseBytes(termine), vorher);
    EXPECT_EQ(eintraege(ordner), (QStringList{".Dorvex.DzD.lock", "Dorvex.DzD"}));

    // A lock that another station holds and does not give back: the save gives up.
    besitzUndRechte(sperre, kErster.uid, kGruppe, 0660);
    QFile gehalten(sperre);
    ASSERT_TRUE(gehalten.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(gehalten.handle(), LOCK_EX), 0);
    const Ergebnis haengt = als(kMitglied, {"speichern", termine, "neu"}, mit("FREMDER_SCHREIBER_WARTEZEIT", "0"));
    EXPECT_EQ(haengt.code, 3);
    EXPECT_TRUE(QString::fromUtf8(haengt.ausgabe)
                    .contains("hält seit einer Minute ein anderes Programm oder eine andere Station"))
        << haengt.ausgabe.toStdString();
    EXPECT_EQ(leseBytes(termine), vorher);

    // No lock file yet, in a folder where the member may write the file but make nothing:
    // the lock cannot be made, and the save says so rather than look for it forever.
    const QString zu = root() + "/zu";
    const QString inZu = ordnerMitDatei(zu, kGruppe, 0750, kGruppe, 0660, "..Kalvomir 99.090388\r\nerster\r\n");
    const Ergebnis ohne = als(kMitglied, {"speichern", inZu, "neu"});
    EXPECT_EQ(ohne.code, 3);
    EXPECT_TRUE(QString::fromUtf8(ohne.ausgabe)
                    .contains("Die Sperre »" + zu + "/.Dorvex.DzD.lock«, die jedes Programm vor dem Schreiben nimmt, "
                              "kann nicht angelegt werden"))
        << ohne.ausgabe.toStdString();
    EXPECT_EQ(eintraege(zu), QStringList{"Dorvex.DzD"});
}

// In a folder with the sticky bit, the record of a killed member stays after another
// member put the old content back, as nobody but its maker may remove it. It ends there,
// and nothing that anybody does afterwards makes it, or a copy of it, roll the file back:
// the member who kept the record's bytes and puts them back as his own file, once later
// saves went through, rolls nothing back, and every saved record stays. Where his file,
// or an outsider's, then takes the record's place, a member who may only rewrite the file
// in place writes nothing, and the message says whose it is and what to do.
TEST_F(UmschreibenTest, AStaleCopyNeverRollsTheFileBack)
{
    const QString ordner = root() + "/offen";
    const QString termine = ordnerMitDatei(ordner, 0, 01777, kGruppe, 0660, "..Kalvomir 99.090388\r\nerster\r\n");
    ASSERT_EQ(als(kMitglied, {"speichern", termine, "Mitglied 1"}).code, 0);
    const QByteArray gespeichert = leseBytes(termine);
    ASSERT_EQ(als(kMitglied, {"schreiben", termine, "..Kalvomir 99.090388\r\nabgebrochen\r\n"},
                  mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen)))
                  .code,
              -1);
    const QString kopie = rettung(termine);
    ASSERT_FALSE(kopie.isEmpty());
    const QString beiseite = root() + "/beiseite";
    ASSERT_TRUE(QFile::copy(kopie, beiseite));
    EXPECT_EQ(als(kZweites, {"lesen", termine}).ausgabe, "(Datei wiederhergestellt)" + gespeichert);
    // The record stays, as its maker's, but restores nothing any more.
    EXPECT_TRUE(QFile::exists(kopie));
    EXPECT_TRUE(rettung(termine).isEmpty());

    // Saves in place, which keep the file's inode that the kept bytes name.
    QStringList saetze{"erster", "Mitglied 1"};
    for (const auto& [wer, satz] :
         {std::pair{kZweites, "Zweites 1"}, {kMitglied, "Mitglied 2"}, {kZweites, "Zweites 2"}}) {
        ASSERT_EQ(als(wer, {"speichern", termine, satz}).code, 0) << satz;
        saetze.append(satz);
    }
    const QByteArray zuletzt = leseBytes(termine);
    QFile::remove(kopie);
    ASSERT_TRUE(QFile::copy(beiseite, kopie));
    besitzUndRechte(kopie, kMitglied.uid, kMitglied.gid, 0644);

    EXPECT_EQ(als(kZweites, {"lesen", termine}).ausgabe, zuletzt);
    EXPECT_EQ(leseBytes(termine), zuletzt);
    ASSERT_EQ(als(kErster, {"speichern", termine, "Erster 1"}).code, 0);
    saetze.append("Erster 1");
    for (const QString& satz : saetze)
        EXPECT_TRUE(leseBytes(termine).contains(satz.toLatin1() + "\r\n")) << satz.toStdString();

    const QByteArray vorher = leseBytes(termine);
    for (const Benutzer& wer : {kMitglied, kFremder}) {
        SCOPED_TRACE(wer.name);
        QFile::remove(kopie);
        dateiAnlegen(kopie, wer.uid == kMitglied.uid ? leseBytes(beiseite) : QByteArray());
        besitzUndRechte(kopie, wer.uid, wer.gid, 0644);
        const Ergebnis blockiert = als(kZweites, {"speichern", termine, "Zweites 3"});
        const QString text = QString::fromUtf8(blockiert.ausgabe);
        EXPECT_EQ(blockiert.code, 3);
        EXPECT_TRUE(text.contains("»" + kopie + "« ist eine Datei von »" + platform::benutzerName(wer.uid) + "«"))
            << blockiert.ausgabe.toStdString();
        EXPECT_TRUE(text.contains("Entfernen kann den Eintrag nur »" + platform::benutzerName(wer.uid)
                                  + "« oder der Besitzer des Ordners, »" + platform::benutzerName(0) + "«"))
            << blockiert.ausgabe.toStdString();
        EXPECT_TRUE(text.contains("chmod 2770 " + ordner)) << blockiert.ausgabe.toStdString();
        EXPECT_EQ(leseBytes(termine), vorher);
    }
}

// A lock made before the file it guards exists (the archive's, at a first archiving)
// takes the rights of the folder, whatever the maker's umask: the other members may take it.
TEST_F(UmschreibenTest, ALockMadeBeforeItsFileExistsIsSharedAsTheFolder)
{
    const QString ordner = root() + "/gruppe";
    ordnerMitDatei(ordner, kGruppe, 02770, kGruppe, 0660);
    const QString archiv = ordner + "/Dorvex.Old";
    EXPECT_EQ(als(kMitglied, {"sperren", archiv}, mit("FREMDER_SCHREIBER_UMASK", "077")).code, 0);
    const QString sperre = ordner + "/.Dorvex.Old.lock";
    ASSERT_TRUE(QFile::exists(sperre));
    EXPECT_EQ(dateiStand(sperre).st_gid, kGruppe);
    EXPECT_EQ(als(kZweites, {"zugriff", sperre}).ausgabe, "rw\n");
    EXPECT_EQ(als(kZweites, {"sperren", archiv}).code, 0);
}

// Whatever a neighbour put in the place of a file beside the data file before its lock
// was made: a second name of a private file, his own private file, a pipe, a folder. The
// lock takes the rights of a new file in the folder, not those of what stood there: once
// the name is gone, every member takes it, and nobody else gets a right to it.
TEST_F(UmschreibenTest, ALockMadeWhereANeighbourPlantedTheFileTakesTheFoldersRights)
{
    const QString ordner = root() + "/offen";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 01777, kGruppe, 0660);
    const QString archiv = ordner + "/Dorvex.Old";
    const QString sperre = ordner + "/.Dorvex.Old.lock";
    const QString privat = root() + "/privat";
    const QByteArray a = QFile::encodeName(archiv);
    const auto privateDatei = [](const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::WriteOnly) && f.write("geheim\n") == 7 && f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
                   ? 0
                   : -1;
    };
    struct Fall {
        const char* name;
        Benutzer von;
        std::function<int()> pflanzen;
    } const faelle[] = {
        {"zweiter Name einer privaten Datei", kMitglied,
         [&] {
             return privateDatei(privat) == 0 && ::chown(QFile::encodeName(privat).constData(), kMitglied.uid, kMitglied.gid) == 0
                        ? ::link(QFile::encodeName(privat).constData(), a.constData())
                        : -1;
         }},
        {"eigene Datei eines Fremden", kFremder, [&] { return privateDatei(archiv); }},
        {"eigene Datei eines Mitglieds, 0600", kMitglied, [&] { return privateDatei(archiv); }},
        {"Pipe", kMitglied, [&] { return ::mkfifo(a.constData(), 0666) == 0 ? ::chmod(a.constData(), 0666) : -1; }},
        {"Ordner", kMitglied, [&] { return ::mkdir(a.constData(), 0777) == 0 ? ::chmod(a.constData(), 0777) : -1; }},
    };
    const QProcessEnvironment daten = mit("FREMDER_SCHREIBER_DATEN", termine);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.pflanzen(), 0);
        ASSERT_EQ(::lchown(a.constData(), f.von.uid, f.von.gid), 0);
        ASSERT_EQ(als(kZweites, {"sperren", archiv}, daten).code, 0);
        QProcess::execute("rm", {"-rf", archiv, privat});

        const struct stat st = dateiStand(sperre);
        EXPECT_EQ(st.st_gid, kGruppe);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        for (const Benutzer& b : {kErster, kMitglied, kZweites}) {
            EXPECT_EQ(als(b, {"zugriff", sperre}).ausgabe, "rw\n") << b.name;
            const Ergebnis e = als(b, {"sperren", archiv}, daten);
            EXPECT_EQ(e.code, 0) << b.name << ": " << e.ausgabe.toStdString();
        }
        EXPECT_EQ(als(kFremder, {"zugriff", sperre}).ausgabe, "--\n");
        ASSERT_TRUE(QFile::remove(sperre));
    }
}

// The lock is its file's alone: a process that holds the folder's flock, of the outsider
// or of a member, or one that it left the lock to, keeps no save from making and taking
// the lock file.
TEST_F(UmschreibenTest, AFolderHeldByAnotherProcessBlocksNoSave)
{
    const QString ordner = root() + "/offen";
    const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
    const QString termine = ordnerMitDatei(ordner, 0, 01777, kGruppe, 0660, anfang);
    const QString sperre = ordner + "/.Dorvex.DzD.lock";
    for (const auto& [halter, ueberlassen] : {std::pair{kFremder, false}, {kFremder, true}, {kMitglied, false}}) {
        SCOPED_TRACE(std::string(halter.name) + (ueberlassen ? ", einem Kind überlassen" : ""));
        dateiAnlegen(termine, anfang);
        QFile::remove(sperre);
        const OrdnerHalter gehalten(halter, ordner, ueberlassen);
        ASSERT_TRUE(gehalten.haelt());
        const Ergebnis e = als(kZweites, {"speichern", termine, "gespeichert"}, mit("FREMDER_SCHREIBER_WARTEZEIT", "0"));
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_TRUE(leseBytes(termine).contains("gespeichert\r\n"));
        EXPECT_EQ(dateiStand(sperre).st_gid, kGruppe);
    }
}

// Whatever somebody put in the lock's place before any member saved, in a folder where
// everybody may make files: a link to a member's private file, a second name of it, a
// pipe, a folder, a file of his own. Made by the outsider, who may not write the file, it
// is no station's lock; made by a member, it may be his lock, but not one to take. The
// save writes nothing and says what blocks it, whose it is, who may remove it and how to
// make the folder one where this cannot happen; only a member's lock file that every
// member may open is taken, and one that he may not open is no entry to remove: its maker
// sets it right. Nothing hangs, and the private file keeps its content and rights.
TEST_F(UmschreibenTest, ASquattedLockStopsTheSaveAndSaysWhoseItIs)
{
    const QString ordner = root() + "/offen";
    const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
    const QString termine = ordnerMitDatei(ordner, 0, 01777, kGruppe, 0660, anfang);
    const QString sperre = ordner + "/.Dorvex.DzD.lock";
    const QByteArray s = QFile::encodeName(sperre);
    const QString opfer = root() + "/privat";
    dateiAnlegen(opfer, "geheim\n");
    besitzUndRechte(opfer, kMitglied.uid, kMitglied.gid, 0600);
    const QByteArray o = QFile::encodeName(opfer);
    const auto datei = [&](mode_t modus) {
        return [=] {
            const int fd = ::open(s.constData(), O_CREAT | O_WRONLY, modus);
            ::close(fd);
            return ::chmod(s.constData(), modus);
        };
    };
    const QString schreibtNicht = "der »" + termine + "« nicht schreiben darf";
    struct Fall {
        const char* name;
        std::function<int()> anlegen;
        Benutzer von;
        QString blockiert;  // the words of the message, "" where the save goes through
        bool entfernen = true;  // its removal is advised
    } const faelle[] = {
        {"Verknüpfung", [&] { return ::symlink(o.constData(), s.constData()); }, kFremder, "ist eine Verknüpfung auf »" + opfer},
        {"Pipe", [&] { return ::mkfifo(s.constData(), 0666); }, kFremder, "ist eine Pipe"},
        {"Ordner", [&] { return ::mkdir(s.constData(), 0700); }, kFremder, "ist ein Ordner"},
        {"eigene Datei 0600", datei(0600), kFremder, schreibtNicht},
        {"eigene Datei 0666", datei(0666), kFremder, schreibtNicht},
        {"zweiter Name", [&] { return ::link(o.constData(), s.constData()); }, kMitglied, "ist ein zweiter Name einer anderen Datei"},
        {"Pipe eines Mitglieds", [&] { return ::mkfifo(s.constData(), 0666); }, kMitglied, "ist eine Pipe"},
        {"Datei eines Mitglieds, 0600", datei(0600), kMitglied,
         "die Sie nicht öffnen dürfen: leer, wie eine frühere Version sie anlegte. Bei seinem nächsten Speichern mit "
         "dieser Version ersetzt »" + platform::benutzerName(kMitglied.uid) + "« sie",
         false},
        {"Datei eines Mitglieds, 0644", datei(0644), kMitglied, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dateiAnlegen(termine, anfang);
        ASSERT_EQ(f.anlegen(), 0);
        ASSERT_EQ(::lchown(s.constData(), f.von.uid, f.von.gid), 0);
        const Ergebnis e = als(kZweites, {"speichern", termine, "gespeichert"});
        if (f.blockiert.isEmpty()) {
            EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
            EXPECT_TRUE(leseBytes(termine).contains("gespeichert\r\n"));
        } else {
            const QString text = QString::fromUtf8(e.ausgabe);
            EXPECT_EQ(e.code, 3);
            EXPECT_TRUE(text.contains("Die Sperre »" + sperre + "«")) << e.ausgabe.toStdString();
            EXPECT_TRUE(text.contains(f.blockiert)) << e.ausgabe.toStdString();
            EXPECT_EQ(text.contains("Entfernen kann den Eintrag nur »" + platform::benutzerName(f.von.uid)
                                    + "« oder der Besitzer des Ordners, »" + platform::benutzerName(0) + "«"),
                      f.entfernen)
                << e.ausgabe.toStdString();
            EXPECT_EQ(text.contains("chmod 2770 " + ordner), f.entfernen) << e.ausgabe.toStdString();
            EXPECT_EQ(text.contains("Entfernen"), f.entfernen) << e.ausgabe.toStdString();
            EXPECT_EQ(leseBytes(termine), anfang);
        }
        EXPECT_EQ(als(kZweites, {"lesen", termine}).code, 0);
        EXPECT_EQ(leseBytes(opfer), "geheim\n");
        EXPECT_EQ(dateiStand(opfer).st_mode & 07777, 0600u);
        QProcess::execute("rm", {"-rf", sperre});
    }
}

// A crash record that is not the interrupted rewrite's own: made by one who may not write
// the file, cut short, changed, of a file replaced since, kept by a member and put back
// after the file changed, or a link, a second name or a pipe in its place. Nothing of it
// goes into the file or is read as its content, and nothing hangs; the record that is the
// rewrite's own puts the old content back.
TEST_F(UmschreibenTest, ACrashRecordThatIsNotTheRewritesOwnRestoresNothing)
{
    const QByteArray aktuell = "aktuell\r\n";
    const QString geheim = root() + "/geheim";
    const auto aendern = [](const QString& pfad, qint64 stelle) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(stelle);
        char c = 0;
        f.getChar(&c);
        f.seek(stelle);
        f.putChar(char(c ^ 1));
    };
    struct Fall {
        const char* name;
        std::function<void(const QString& kopie)> anlegen;
        bool stelltHer;
    } const faelle[] = {
        {"die eigene", [](const QString&) {}, true},
        {"von einem, der die Datei nicht schreiben darf",
         [&](const QString&) { ASSERT_EQ(::chmod(QFile::encodeName(datei()).constData(), 0664), 0); }, false},
        {"gekürzt", [](const QString& k) { ASSERT_TRUE(QFile::resize(k, QFileInfo(k).size() - 3)); }, false},
        {"Kopf verändert", [&](const QString& k) { aendern(k, 24); }, false},
        {"Datei seither ersetzt",
         [&](const QString&) {
             dateiAnlegen(datei() + ".neu", aktuell);
             ASSERT_TRUE(QFile::remove(datei()));
             ASSERT_TRUE(QFile::rename(datei() + ".neu", datei()));
             besitzUndRechte(datei(), kErster.uid, kErster.gid, 0666);
         },
         false},
        {"zurückgelegt",
         [&](const QString& k) {
             ASSERT_TRUE(QFile::rename(k, geheim) && QFile::copy(geheim, k));
             besitzUndRechte(k, kMitglied.uid, kMitglied.gid, 0644);
         },
         false},
        {"zurückgelegt, dann die Rechte der Datei geändert",
         [&](const QString& k) {
             ASSERT_TRUE(QFile::rename(k, geheim) && QFile::copy(geheim, k));
             besitzUndRechte(k, kMitglied.uid, kMitglied.gid, 0666);
             const QByteArray d = QFile::encodeName(datei());
             struct stat kopie {}, jetzt {};
             ASSERT_EQ(::stat(QFile::encodeName(k).constData(), &kopie), 0);
             do {
                 ASSERT_EQ(::chmod(d.constData(), 0666), 0);
                 ASSERT_EQ(::stat(d.constData(), &jetzt), 0);
             } while (jetzt.st_ctim.tv_sec < kopie.st_ctim.tv_sec
                      || (jetzt.st_ctim.tv_sec == kopie.st_ctim.tv_sec && jetzt.st_ctim.tv_nsec <= kopie.st_ctim.tv_nsec));
         },
         false},
        {"Verknüpfung", [&](const QString& k) { ASSERT_TRUE(QFile::rename(k, geheim) && QFile::link(geheim, k)); }, false},
        {"zweiter Name einer Kopie",
         [&](const QString& k) {
             ASSERT_TRUE(QFile::copy(k, geheim) && QFile::remove(k));
             ASSERT_EQ(::link(QFile::encodeName(geheim).constData(), QFile::encodeName(k).constData()), 0);
         },
         false},
        {"Pipe", [&](const QString& k) { ASSERT_TRUE(QFile::remove(k)); ASSERT_EQ(::mkfifo(QFile::encodeName(k).constData(), 0666), 0); },
         false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        platform::dateiBytesSchreiben(datei(), kAlt);
        QFile::remove(geheim);
        // Killed once its record is whole, before the file's content changed; the file
        // changes in place afterwards, so that a record put back would show.
        ASSERT_EQ(fremdSchreiben(mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Schreiben))).code, -1);
        const QString kopie = rettung();
        ASSERT_FALSE(kopie.isEmpty());
        dateiAnlegen(datei(), aktuell);
        f.anlegen(kopie);
        const QByteArray vorher = QFile::exists(geheim) ? leseBytes(geheim) : QByteArray();

        const Ergebnis gelesen = als(kErster, {"lesen", datei()});
        EXPECT_EQ(gelesen.ausgabe, f.stelltHer ? "(Datei wiederhergestellt)" + kAlt : aktuell);
        EXPECT_EQ(leseBytes(datei()), f.stelltHer ? kAlt : aktuell);
        if (QFile::exists(geheim)) {
            EXPECT_EQ(leseBytes(geheim), vorher);
        }
        QProcess::execute("rm", {"-f", kopie, geheim});
        ASSERT_EQ(::chmod(QFile::encodeName(datei()).constData(), 0666), 0);
    }
}

// A save that must rewrite its backup in place, where the outsider's file takes the place
// of the backup's crash record or of its lock, in a folder that everybody may write: the
// save is written without a fresh backup and says so, and the backup stays as it was.
TEST_F(UmschreibenTest, AnOutsidersEntryBesideTheBackupPassesTheBackupOver)
{
    const QString ordner = root() + "/offen";
    const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
    const QString termine = ordnerMitDatei(ordner, 0, 01777, kGruppe, 0660, anfang);
    const QString bak = ordner + "/Dorvex.BAK";
    for (const char* name : {"/.Dorvex.BAK.rettung", "/.Dorvex.BAK.lock"}) {
        SCOPED_TRACE(name);
        dateiAnlegen(bak, "ältere Sicherung\r\n");
        besitzUndRechte(bak, kErster.uid, kGruppe, 0660);
        dateiAnlegen(ordner + name, QByteArray(200, '\0'));
        besitzUndRechte(ordner + name, kFremder.uid, kFremder.gid, 0644);

        const Ergebnis e = als(kMitglied, {"speichern", termine, "neu"});
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_TRUE(e.ausgabe.startsWith("(Sicherungskopie nicht erneuert)")) << e.ausgabe.toStdString();
        EXPECT_TRUE(leseBytes(termine).contains("neu\r\n"));
        EXPECT_EQ(leseBytes(bak), "ältere Sicherung\r\n");
        QFile::remove(ordner + name);
        dateiAnlegen(termine, anfang);
    }
}

// A lock of an earlier version, which made it as its maker's own file (0644 under umask
// 022): every member takes it as it is, also in a folder with the sticky bit, where
// nobody but its maker could change it; nothing converts it.
TEST_F(UmschreibenTest, ALockOfAnEarlierVersionStillServesEveryMember)
{
    for (const mode_t ordnerModus : {mode_t(0770), mode_t(01770)}) {
        SCOPED_TRACE(ordnerModus);
        const QString ordner = root() + "/gruppe" + QString::number(ordnerModus, 8);
        const QString termine = ordnerMitDatei(ordner, kGruppe, ordnerModus, kGruppe, 0660, kAlt);
        const QString sperre = ordner + "/.Dorvex.DzD.lock";
        QFile(sperre).open(QIODevice::WriteOnly);
        besitzUndRechte(sperre, kMitglied.uid, kMitglied.gid, 0644);

        for (const auto& [wer, satz] : {std::pair{kZweites, "vom zweiten Mitglied"}, {kErster, "vom Besitzer"}}) {
            const Ergebnis e = als(wer, {"speichern", termine, satz});
            EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
            EXPECT_TRUE(leseBytes(termine).contains(QByteArray(satz) + "\r\n"));
        }
        EXPECT_EQ(dateiStand(sperre).st_uid, kMitglied.uid);
        EXPECT_EQ(dateiStand(sperre).st_mode & 07777, 0644u);
    }
}

// A lock that an earlier version left beside the file (empty, its maker's own, with one
// name, opened to him alone, as that version left it in a folder shared by an ACL) keeps
// the others out until its maker saves with this version. Their save, refused, says so and
// names him; his save renames a new lock over it that every writer of the file may take,
// and from then on every member saves. So in a folder shared by an ACL, by a group, also
// with the sticky bit, and through bindfs. On exFAT and FAT, where every file has the
// rights that the mount gives, there is nothing to mend: the empty lock that the family
// makes there stays as it is.
TEST_F(UmschreibenTest, AnEarlierVersionsLockGivesWayToANewOneAtItsMakersNextSave)
{
    const Benutzer kRoot{0, 0, "-", "root"};
    QDir().mkpath(root() + "/bindfs-quelle");
    const Einhaengung bindfs(Dateisystem::Bindfs, root() + "/bindfs", root() + "/bindfs-quelle");
    EINHAENGUNG_PRUEFEN(bindfs);
    const Einhaengung exfat(Dateisystem::ExFatGruppe, root() + "/exfat", {}, kGruppe);
    EINHAENGUNG_PRUEFEN(exfat);
    const Einhaengung fat(Dateisystem::Fat, root() + "/fat");
    EINHAENGUNG_PRUEFEN(fat);

    // The folder with the data file and the earlier version's lock, as that version left them.
    const auto gruppenOrdner = [this](mode_t ordnerModus, gid_t sperrGruppe) {
        return [=, this](const QString& ordner) {
            ordnerMitDatei(ordner, kGruppe, ordnerModus, kGruppe, 0660, kAlt);
            const QString sperre = ordner + "/.Dorvex.DzD.lock";
            dateiAnlegen(sperre, {});
            besitzUndRechte(sperre, kErster.uid, sperrGruppe, 0600);
        };
    };
    const auto aclOrdner = [this](const QString& ordner) {
        const QString termine = ordnerMitDatei(ordner, 0, 0755, kErster.gid, 0664, kAlt);
        for (const QString& eintrag : {"g:" + QString::number(kGruppe) + ":rwx", "d:g:" + QString::number(kGruppe) + ":rwx"})
            EXPECT_EQ(QProcess::execute("setfacl", {"-m", eintrag, ordner}), 0);
        EXPECT_EQ(QProcess::execute("setfacl", {"-m", "g:" + QString::number(kGruppe) + ":rw", termine}), 0);
        const QString sperre = ordner + "/.Dorvex.DzD.lock";
        dateiAnlegen(sperre, {});
        besitzUndRechte(sperre, kErster.uid, kErster.gid, 0600);
    };
    const auto ohneRechte = [](const QString& ordner) {
        QDir().mkpath(ordner);
        dateiAnlegen(ordner + "/Dorvex.DzD", kAlt);
        dateiAnlegen(ordner + "/.Dorvex.DzD.lock", {});
    };
    struct Fall {
        const char* name;
        QString ordner;
        std::function<void(const QString& ordner)> anlegen;
        Benutzer macher;  // of the lock
        bool mitRechten;
    } const faelle[] = {
        {"Ordner von root mit ACL für die Gruppe", root() + "/acl", aclOrdner, kErster, true},
        {"Gruppenordner 2770", root() + "/gruppe", gruppenOrdner(02770, kErster.gid), kErster, true},
        {"Gruppenordner 3770 (sticky)", root() + "/klebend", gruppenOrdner(03770, kGruppe), kErster, true},
        {"bindfs, Gruppenordner 2770", bindfs.ordner() + "/daten", gruppenOrdner(02770, kErster.gid), kErster, true},
        {"exFAT für die Gruppe", exfat.ordner() + "/daten", ohneRechte, kRoot, false},
        {"FAT", fat.ordner() + "/daten", ohneRechte, kRoot, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        f.anlegen(f.ordner);
        const QString termine = f.ordner + "/Dorvex.DzD";
        const QString sperre = f.ordner + "/.Dorvex.DzD.lock";
        const ino_t alt = dateiStand(sperre).st_ino;
        QStringList saetze;
        if (f.mitRechten) {
            const Ergebnis e = als(kMitglied, {"speichern", termine, "zu früh"});
            const QString macher = platform::benutzerName(f.macher.uid);
            EXPECT_EQ(e.code, 3);
            EXPECT_TRUE(QString::fromUtf8(e.ausgabe)
                            .contains("»" + sperre + "« ist eine Datei von »" + macher
                                      + "«, die Sie nicht öffnen dürfen: leer, wie eine frühere Version sie anlegte. "
                                        "Bei seinem nächsten Speichern mit dieser Version ersetzt »"
                                      + macher + "« sie durch eine Sperre, die Sie öffnen dürfen. "))
                << e.ausgabe.toStdString();
            EXPECT_EQ(dateiStand(sperre).st_ino, alt);
        }
        for (const auto& [wer, satz] :
             {std::pair{f.macher, "vom Macher"}, {kMitglied, "vom Mitglied"}, {kZweites, "vom zweiten Mitglied"}}) {
            const Ergebnis e = als(wer, {"speichern", termine, satz});
            EXPECT_EQ(e.code, 0) << wer.name << ": " << e.ausgabe.toStdString();
            saetze.append(satz);
            if (wer.uid != f.macher.uid)
                continue;
            if (f.mitRechten) {
                EXPECT_NE(dateiStand(sperre).st_ino, alt);
                EXPECT_EQ(dateiStand(sperre).st_uid, f.macher.uid);
                EXPECT_EQ(leseBytes(sperre), "Dorvex-Sperre\n");
                for (const Benutzer& b : {kMitglied, kZweites})
                    EXPECT_EQ(als(b, {"zugriff", sperre}).ausgabe, "rw\n") << b.name;
            } else {
                EXPECT_EQ(leseBytes(sperre), "");
            }
        }
        EXPECT_TRUE(leseBytes(termine).endsWith(saetze.join("\r\n").toLatin1() + "\r\n"))
            << leseBytes(termine).toStdString();
        EXPECT_TRUE(eintraege(f.ordner).filter(QRegularExpression("\\.neu$")).isEmpty())
            << eintraege(f.ordner).join(' ').toStdString();
    }
}

// The earlier version's lock is replaced only by its maker holding it: while another
// station holds it, the maker waits, and the lock stays. A station that opened it and waits
// for it while the maker takes it and puts the new lock in its place takes the new one once
// it gets the old one, no longer at the lock's name, and waits for the maker's save to end.
// No two stations write at once. (The waiting station is stopped meanwhile, so that the
// maker takes the old lock first.)
TEST_F(UmschreibenTest, AStationWaitingForAnEarlierVersionsLockTakesTheNewOne)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 02770, kGruppe, 0660, "..Kalvomir 99.090388\r\nerster\r\n");
    const QString sperre = ordner + "/.Dorvex.DzD.lock";
    // Readable for the group, as an umask of 027 made it: a member may open and take it.
    dateiAnlegen(sperre, {});
    besitzUndRechte(sperre, kErster.uid, kGruppe, 0640);
    const ino_t alt = dateiStand(sperre).st_ino;

    const QString signale = root() + "/signale";
    QDir().mkpath(signale);
    besitzUndRechte(signale, 0, 0, 0777);
    const QString m = signale + "/macher", w = signale + "/wartend";
    QFile gehalten(sperre);
    ASSERT_TRUE(gehalten.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(gehalten.handle(), LOCK_EX), 0);

    QProcess wartend, macher;
    starten(wartend, kMitglied, {"speichern", termine, "vom Wartenden"}, mit("FREMDER_SCHREIBER_WARTEN", w));
    ASSERT_TRUE(warteBis([&] { return QFile::exists(w + ".geladen"); }, 60000));
    QFile(w + ".los").open(QIODevice::WriteOnly);
    ASSERT_TRUE(warteBis([&] { return QFile::exists(w + ".wartet"); }, 60000));
    ASSERT_EQ(::kill(pid_t(wartend.processId()), SIGSTOP), 0);

    starten(macher, kErster, {"speichern", termine, "vom Macher"}, mit("FREMDER_SCHREIBER_WARTEN", m));
    ASSERT_TRUE(warteBis([&] { return QFile::exists(m + ".geladen"); }, 60000));
    QFile(m + ".los").open(QIODevice::WriteOnly);
    ASSERT_TRUE(warteBis(
        [&] {
            return QFile::exists(m + ".wartet") || QFile::exists(m + ".bereit") || macher.state() == QProcess::NotRunning;
        },
        60000));
    EXPECT_FALSE(QFile::exists(m + ".bereit"));
    EXPECT_EQ(dateiStand(sperre).st_ino, alt);
    gehalten.close();
    ASSERT_TRUE(warteBis([&] { return QFile::exists(m + ".bereit") || macher.state() == QProcess::NotRunning; }, 60000));
    EXPECT_TRUE(QFile::exists(m + ".bereit"));
    EXPECT_NE(dateiStand(sperre).st_ino, alt);
    EXPECT_EQ(leseBytes(sperre), "Dorvex-Sperre\n");

    // The waiting station goes on: it gets the old lock, finds the new one at its name and
    // waits for it, while the maker holds it.
    ASSERT_TRUE(QFile::remove(w + ".wartet"));
    ASSERT_EQ(::kill(pid_t(wartend.processId()), SIGCONT), 0);
    ASSERT_TRUE(warteBis(
        [&] {
            return QFile::exists(w + ".wartet") || QFile::exists(w + ".bereit")
                   || wartend.state() == QProcess::NotRunning;
        },
        60000));
    EXPECT_FALSE(QFile::exists(w + ".bereit"));
    EXPECT_TRUE(QFile::exists(w + ".wartet"));
    QFile(m + ".weiter").open(QIODevice::WriteOnly);
    QFile(w + ".weiter").open(QIODevice::WriteOnly);

    const Ergebnis ergebnisMacher = beenden(macher);
    const Ergebnis ergebnisWartend = beenden(wartend);
    EXPECT_EQ(ergebnisMacher.ausgabe, "ersetzt");
    EXPECT_NE(ergebnisWartend.code, 3) << ergebnisWartend.ausgabe.toStdString();
    EXPECT_TRUE(leseBytes(termine).contains("vom Macher\r\n"));
}

// In a folder with the sticky bit the ended record of one member stays at its name, and
// the next member's rewrite makes its record there: when that one dies too, the notice
// names him, not the member who made the entry.
TEST_F(UmschreibenTest, ARecordMadeWhereAnotherMembersEndedOneStaysNamesItsMaker)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 01770, kGruppe, 0660, kAlt);
    const QProcessEnvironment halt = mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen));
    ASSERT_EQ(als(kMitglied, {"schreiben", termine, "..Kalvomir 99.090388\r\nerst\r\n"}, halt).code, -1);
    ASSERT_EQ(als(kZweites, {"lesen", termine}).ausgabe, "(Datei wiederhergestellt)" + kAlt);
    ASSERT_EQ(dateiStand(ordner + "/.Dorvex.DzD.rettung").st_uid, kMitglied.uid);
    ASSERT_EQ(als(kZweites, {"schreiben", termine, "..Kalvomir 99.090388\r\ndann\r\n"}, halt).code, -1);
    EXPECT_EQ(platform::dateiBytesLesen(termine), kAlt);
    const QString text = dialoge->meldungen().value(0);
    EXPECT_TRUE(text.contains("ein Programm von »" + platform::benutzerName(kZweites.uid) + "«")) << text.toStdString();

    // A record that names a user who does not keep the file names its owner: the header
    // names him, with its sum made anew over it.
    ASSERT_EQ(als(kZweites, {"schreiben", termine, "..Kalvomir 99.090388\r\nnochmal\r\n"}, halt).code, -1);
    {
        QFile datei(ordner + "/.Dorvex.DzD.rettung");
        ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
        QByteArray kopf = datei.read(64);
        qToLittleEndian<quint32>(quint32(kFremder.uid), kopf.data() + 48);
        quint64 summe = 14695981039346656037ull;
        for (int i = 0; i < 56; ++i)
            summe = (summe ^ uchar(kopf[i])) * 1099511628211ull;
        qToLittleEndian<quint64>(summe, kopf.data() + 56);
        ASSERT_TRUE(datei.seek(0));
        ASSERT_EQ(datei.write(kopf), 64);
    }
    // The file changed after that, as the file system's clock shows.
    const auto spaeter = [](const timespec& a, const timespec& b) {
        return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
    };
    const struct stat rettung = dateiStand(ordner + "/.Dorvex.DzD.rettung");
    const timespec kopiert = rettung.st_ctim;
    while (!spaeter(dateiStand(termine).st_ctim, kopiert))
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(termine).constData(), nullptr, 0), 0);
    dialoge->leeren();
    EXPECT_EQ(platform::dateiBytesLesen(termine), kAlt);
    const QString genannt = dialoge->meldungen().value(0);
    EXPECT_TRUE(genannt.contains("ein Programm von »" + platform::benutzerName(rettung.st_uid) + "«"))
        << genannt.toStdString();
    EXPECT_FALSE(genannt.contains(platform::benutzerName(kFremder.uid))) << genannt.toStdString();
}

// A read inside a held lock of the same program (the INI write reads the file it
// writes): the old content comes back and the record ends, and the user is told once,
// after the outer lock is given back.
TEST_F(UmschreibenTest, ARestoreInsideAHeldLockEndsTheRecordAndTellsOnceAfterwards)
{
    ASSERT_EQ(fremdSchreiben(mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen))).code, -1);
    ASSERT_FALSE(rettung().isEmpty());
    const auto titel = [this] {
        QStringList t;
        for (const platform::DialogAnfrage& a : dialoge->gezeigt)
            t.append(a.titel);
        return t;
    };
    {
        const platform::DateiSperre aussen(datei());
        EXPECT_EQ(platform::dateiBytesLesen(datei()), kAlt);
        EXPECT_EQ(platform::dateiBytesLesen(datei()), kAlt);
        EXPECT_TRUE(rettung().isEmpty());
        EXPECT_TRUE(titel().isEmpty());
    }
    EXPECT_EQ(titel(), QStringList{"Datei wiederhergestellt"});
    // It names the file, whose record it was, and the record.
    const QString text = dialoge->meldungen().value(0);
    EXPECT_TRUE(text.contains("»" + datei() + "«")) << text.toStdString();
    EXPECT_TRUE(text.contains("ein Programm von »" + platform::benutzerName(kFremder.uid) + "«")) << text.toStdString();
    EXPECT_TRUE(text.contains(".Dorvex.DzD.rettung")) << text.toStdString();
    EXPECT_EQ(leseBytes(datei()), kAlt);
}

// A restore that cannot take the lock, or the file's content lock (another descriptor
// holds it shared): it waits, gives up, and writes no byte; the reader reads the old
// content from the record and says so, and the record stays for the next program.
TEST_F(UmschreibenTest, ARestoreThatCannotTakeItsLocksWritesNothing)
{
    for (const bool sperrdatei : {true, false}) {
        SCOPED_TRACE(sperrdatei ? "die Sperre" : "der Inhalt");
        platform::dateiBytesSchreiben(datei(), kAlt);
        ASSERT_EQ(fremdSchreiben(mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen))).code, -1);
        const QByteArray halb = leseBytes(datei());
        ASSERT_NE(halb, kAlt);
        QFile gehalten(sperrdatei ? root() + "/geteilt/.Dorvex.DzD.lock" : datei());
        ASSERT_TRUE(gehalten.open(QIODevice::ReadOnly));
        ASSERT_TRUE(sperrdatei ? ::flock(gehalten.handle(), LOCK_SH) == 0 : inhaltHalten(gehalten.handle(), false));

        const Ergebnis gelesen = als(kMitglied, {"lesen", datei()}, mit("FREMDER_SCHREIBER_WARTEZEIT", "0"));
        EXPECT_EQ(gelesen.ausgabe, "(Datei unterbrochen)" + kAlt);
        EXPECT_EQ(leseBytes(datei()), halb);
        EXPECT_FALSE(rettung().isEmpty());

        gehalten.close();
        EXPECT_EQ(als(kMitglied, {"lesen", datei()}).ausgabe, "(Datei wiederhergestellt)" + kAlt);
        EXPECT_TRUE(rettung().isEmpty());
    }
}

// A rewrite in place in a folder where no program has taken a lock yet. A reader that is
// still reading when the writer comes keeps the writer out until it is done (the test
// reads, holding the file as a reader does); a reader that comes while the file is half
// rewritten waits for it, and reads the new content whole.
TEST_F(UmschreibenTest, NoReaderSeesAHalfRewrittenFileEvenBeforeAnyLockExists)
{
    const QString signale = root() + "/signale";
    QDir().mkpath(signale);
    besitzUndRechte(signale, 0, 0, 0777);
    const QString schreiber = signale + "/schreiber", leser = signale + "/leser";
    ASSERT_TRUE(eintraege(QFileInfo(datei()).absolutePath()).filter(".lock").isEmpty());

    QFile lesend(datei());
    ASSERT_TRUE(lesend.open(QIODevice::ReadOnly));
    ASSERT_TRUE(inhaltHalten(lesend.handle(), false));
    QProcessEnvironment halten = mit("FREMDER_SCHREIBER_WARTEN", schreiber);
    halten.insert("FREMDER_SCHREIBER_HALTEN", nummer(Schritt::Kuerzen));
    QProcess schreiben, lesen;
    starten(schreiben, kFremder, {"schreiben", datei(), QString::fromLatin1(kNeu)}, halten);
    ASSERT_TRUE(warteBis([&] { return QFile::exists(schreiber + ".wartet") || schreiben.state() == QProcess::NotRunning; },
                         60000));
    EXPECT_EQ(lesend.readAll(), kAlt);
    EXPECT_EQ(leseBytes(datei()), kAlt);
    lesend.close();

    ASSERT_TRUE(warteBis([&] { return QFile::exists(schreiber + ".bereit"); }, 60000));
    ASSERT_NE(leseBytes(datei()), kAlt);
    starten(lesen, kMitglied, {"lesen", datei()}, mit("FREMDER_SCHREIBER_WARTEN", leser));
    ASSERT_TRUE(warteBis([&] { return QFile::exists(leser + ".wartet") || lesen.state() == QProcess::NotRunning; },
                         60000));
    EXPECT_TRUE(QFile::exists(leser + ".wartet"));
    QFile(schreiber + ".weiter").open(QIODevice::WriteOnly);
    EXPECT_EQ(beenden(schreiben).code, 0);
    EXPECT_EQ(beenden(lesen).ausgabe, kNeu);
}

// Links and second names that a member put beside the data file, into another member's
// home: the backup's, the notes', the archive's, a copy's and the crash record's place.
// The other member's writes replace them by files of their own, or where the sticky bit
// forbids that, write nothing and name them; his home stays as it was. A read does not
// follow such a link either.
TEST_F(UmschreibenTest, PlantedLinksLeadNoWriteOutOfTheFolder)
{
    for (const mode_t ordnerModus : {mode_t(0770), mode_t(01770)}) {
        SCOPED_TRACE(ordnerModus);
        const bool klebrig = ordnerModus & S_ISVTX;
        const QString ordner = root() + "/daten" + QString::number(ordnerModus, 8);
        const QString termine = ordnerMitDatei(ordner, kGruppe, ordnerModus, kGruppe, 0660, kAlt);
        const QString heim = root() + "/heim" + QString::number(ordnerModus, 8);
        QDir().mkpath(heim);
        const QString privat = heim + "/privat.txt";
        dateiAnlegen(privat, "privat\n");
        besitzUndRechte(privat, kMitglied.uid, kMitglied.gid, 0600);
        besitzUndRechte(heim, kMitglied.uid, kMitglied.gid, 0711);
        const auto pflanzen = [&](const QString& name, const QString& ziel, bool hart = false) {
            const QByteArray p = QFile::encodeName(ordner + "/" + name);
            ASSERT_EQ(hart ? ::link(QFile::encodeName(ziel).constData(), p.constData())
                           : ::symlink(QFile::encodeName(ziel).constData(), p.constData()),
                      0);
            if (!hart) {
                ASSERT_EQ(::lchown(p.constData(), kZweites.uid, kZweites.gid), 0);
            }
        };
        pflanzen("Dorvex.BAK", privat);
        pflanzen("Dorvex.Txt", heim + "/.bashrc");
        pflanzen("Dorvex.Old", heim + "/archiv");
        pflanzen(".Dorvex.DzD.rettung", privat);
        pflanzen("Dorvex.DzD.alt", privat, true);

        const QProcessEnvironment daten = mit("FREMDER_SCHREIBER_DATEN", termine);
        const auto schreibe = [&](const QStringList& argumente) { return als(kMitglied, argumente, daten); };
        const Ergebnis gespeichert = schreibe({"schreiben", termine, QString::fromLatin1(kNeu), ordner + "/Dorvex.BAK"});
        const Ergebnis notiz = schreibe({"schreiben", ordner + "/Dorvex.Txt", "Notiz\r\n"});
        const Ergebnis archiv = schreibe({"anhaengen", ordner + "/Dorvex.Old", "archiviert"});
        const Ergebnis kopie = schreibe({"schreiben", ordner + "/Dorvex.DzD.alt", "Kopie\r\n"});
        if (klebrig) {
            // The member who saves may not replace the links of another: the save, which
            // needs its crash record, the notes and the archive are refused and say why.
            for (const Ergebnis* e : {&gespeichert, &notiz, &archiv}) {
                EXPECT_EQ(e->code, 3);
                EXPECT_TRUE(QString::fromUtf8(e->ausgabe).contains("ist eine Verknüpfung auf »" + heim))
                    << e->ausgabe.toStdString();
            }
            EXPECT_EQ(leseBytes(termine), kAlt);
            const Ergebnis gelesen = schreibe({"lesen", ordner + "/Dorvex.Txt"});
            EXPECT_EQ(gelesen.code, 3);
            EXPECT_TRUE(QString::fromUtf8(gelesen.ausgabe)
                            .contains("das Programm folgt ihr nicht. Entfernen kann den Eintrag nur »"
                                      + platform::benutzerName(kZweites.uid) + "« oder der Besitzer des Ordners, »"
                                      + platform::benutzerName(0) + "«."))
                << gelesen.ausgabe.toStdString();
        } else {
            for (const Ergebnis* e : {&gespeichert, &notiz, &archiv})
                EXPECT_EQ(e->code, 0) << e->ausgabe.toStdString();
            EXPECT_EQ(leseBytes(termine), kNeu);
            EXPECT_EQ(leseBytes(ordner + "/Dorvex.BAK"), kAlt);
            EXPECT_EQ(leseBytes(ordner + "/Dorvex.Txt"), "Notiz\r\n");
            EXPECT_EQ(leseBytes(ordner + "/Dorvex.Old"), "archiviert\r\n");
            for (const char* name : {"Dorvex.BAK", "Dorvex.Txt", "Dorvex.Old"})
                EXPECT_FALSE(QFileInfo(ordner + "/" + name).isSymLink()) << name;
        }
        // The second name is the member's own file: he may replace it even so.
        EXPECT_EQ(kopie.code, 0) << kopie.ausgabe.toStdString();
        EXPECT_EQ(leseBytes(ordner + "/Dorvex.DzD.alt"), "Kopie\r\n");

        EXPECT_EQ(eintraege(heim), QStringList{"privat.txt"});
        EXPECT_EQ(leseBytes(privat), "privat\n");
        EXPECT_EQ(dateiStand(privat).st_mode & 07777, 0600u);
        EXPECT_EQ(dateiStand(privat).st_uid, kMitglied.uid);
        EXPECT_EQ(dateiStand(privat).st_nlink, 1u);
    }
}

// A file name near the 255 bytes that a name may have: the hidden names beside it are
// cut to fit, so it is saved by rename and in place; a longer one is told as too long.
TEST_F(UmschreibenTest, ALongNameIsSavedAndOneTooLongIsToldSo)
{
    const QString ordner = root() + "/lang";
    ordnerMitDatei(ordner, 0, 0777, kErster.gid, 0666);
    const QString lang = ordner + "/" + QString(246, QLatin1Char('a')) + ".DzD";
    dateiAnlegen(lang, kAlt);
    besitzUndRechte(lang, kErster.uid, kErster.gid, 0666);
    const Ergebnis imOrt = als(kFremder, {"schreiben", lang, QString::fromLatin1(kNeu)});
    EXPECT_EQ(imOrt.code, 0) << imOrt.ausgabe.toStdString();
    EXPECT_EQ(leseBytes(lang), kNeu);
    EXPECT_EQ(dateiStand(lang).st_uid, kErster.uid);
    platform::dateiBytesSchreiben(lang, kAlt);
    EXPECT_EQ(leseBytes(lang), kAlt);

    const QString zuLang = ordner + "/" + QString(256, QLatin1Char('b')) + ".DzD";
    try {
        platform::dateiBytesSchreiben(zuLang, kNeu);
        ADD_FAILURE() << "geschrieben";
    } catch (const platform::LaufzeitFehler& f) {
        EXPECT_EQ(f.nummer(), platform::ErrDateinameUngueltig);
        EXPECT_TRUE(f.text().contains("ist zu lang")) << f.text().toStdString();
    }
}

// Killed at any call of a member's save that makes or changes a file in the folder (each
// call of fchown, fchmod, fsetxattr, copy_file_range, pwrite64, fsync, ftruncate, linkat,
// rename and unlink in turn), in a group folder with the sticky bit, where the member
// (whose umask leaves the group nothing) makes the locks and the backup and rewrites the
// file in place under a crash record:
// whatever the killed save left stops no other member. The next member's save goes
// through, the file holds one whole version with his record, and no record is left that
// restores anything.
TEST_F(UmschreibenTest, AMembersSaveKilledAtAnyCallStopsNoOtherMember)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        GTEST_SKIP() << "strace fehlt";
    const QString ordner = root() + "/gruppe";
    const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
    for (const char* aufruf :
         {"fchown", "fchmod", "fsetxattr", "copy_file_range", "pwrite64", "fsync", "ftruncate", "linkat", "/^rename", "/^unlink"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(aufruf) + " #" + std::to_string(n));
            QProcess::execute("rm", {"-rf", ordner});
            const QString termine = ordnerMitDatei(ordner, kGruppe, 01770, kGruppe, 0660, anfang);
            QProcess getoetet;
            QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
            umgebung.insert("FREMDER_SCHREIBER_UMASK", "077");
            getoetet.setProcessEnvironment(umgebung);
            getoetet.start(strace, {"-f", "-qq", "-o", "/dev/null", "-e", QStringLiteral("trace=") + aufruf, "-e",
                                    QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(aufruf).arg(n),
                                    QStringLiteral(DORVEX_FREMDER_SCHREIBER), QString::number(kMitglied.uid),
                                    QString::number(kMitglied.gid), kMitglied.gruppen, "speichern", termine, "neu"});
            ASSERT_TRUE(getoetet.waitForFinished(120000));
            const bool durch = getoetet.exitStatus() == QProcess::NormalExit;
            if (durch) {
                ASSERT_EQ(getoetet.readAllStandardOutput(), "ersetzt");
            }

            const Ergebnis danach = als(kZweites, {"speichern", termine, "zweites"});
            EXPECT_EQ(danach.code, 0) << danach.ausgabe.toStdString();
            const QByteArray inhalt = leseBytes(termine);
            EXPECT_TRUE(inhalt == anfang + "zweites\r\n" || inhalt == anfang + "neu\r\nzweites\r\n") << inhalt.toStdString();
            EXPECT_TRUE(rettung(termine).isEmpty());
            EXPECT_TRUE(rettung(ordner + "/Dorvex.BAK").isEmpty());
            if (durch)
                break;
        }
    }
}

// A crash record exists only while its writer holds the file alone. Held at each step of a
// rewrite in place, the writer has either no record beside the file or keeps every reader
// out; a reader that comes meanwhile gets the old or the new content whole, and nothing
// to say about a record.
TEST_F(UmschreibenTest, AnHonestReadDuringARewriteNeverFindsItsRecord)
{
    const QString signale = root() + "/signale";
    QDir().mkpath(signale);
    besitzUndRechte(signale, 0, 0, 0777);
    for (const Schritt s : {Schritt::Pruefen, Schritt::Reservieren, Schritt::Sicherung, Schritt::Rettungskopie,
                            Schritt::Schreiben, Schritt::Kuerzen, Schritt::Syncen, Schritt::Aufraeumen}) {
        SCOPED_TRACE(int(s));
        platform::dateiBytesSchreiben(datei(), kAlt);
        const QString schreiber = signale + "/schreiber" + nummer(s);
        QProcessEnvironment halten = mit("FREMDER_SCHREIBER_WARTEN", schreiber);
        halten.insert("FREMDER_SCHREIBER_HALTEN", nummer(s));
        QProcess schreiben, lesen;
        starten(schreiben, kFremder, {"schreiben", datei(), QString::fromLatin1(kNeu), sicherung()}, halten);
        ASSERT_TRUE(warteBis([&] { return QFile::exists(schreiber + ".bereit"); }, 60000));
        if (!rettung().isEmpty()) {
            QFile gelesen(datei());
            ASSERT_TRUE(gelesen.open(QIODevice::ReadOnly));
            EXPECT_FALSE(inhaltHalten(gelesen.handle(), false, false));
        }
        starten(lesen, kMitglied, {"lesen", datei()});
        QFile(schreiber + ".weiter").open(QIODevice::WriteOnly);
        EXPECT_EQ(beenden(schreiben).code, 0);
        const QByteArray ausgabe = beenden(lesen).ausgabe;
        EXPECT_TRUE(ausgabe == kAlt || ausgabe == kNeu) << ausgabe.toStdString();
    }
}

// In a folder that everybody may write, an outsider who may not even read the file puts
// an entry at the backup's name before the first backup exists: a link to a member's
// private file, a dangling link into his home, a second name of a private file of his
// own, a pipe, a folder, a huge file, a private file of his own there. No save stops:
// the owner's and a member's go through without a fresh backup and say so; the entry and
// the member's home stay as they were.
TEST_F(UmschreibenTest, AnOutsidersEntryAtTheBackupsNameStopsNoSave)
{
    const QString ordner = root() + "/offen";
    const QByteArray anfang = "..Kalvomir 99.090388\r\nerster\r\n";
    const QString termine = ordnerMitDatei(ordner, 0, 01777, kGruppe, 0660, anfang);
    const QString bak = ordner + "/Dorvex.BAK";
    const QByteArray b = QFile::encodeName(bak);
    const QString heim = root() + "/heim";
    QDir().mkpath(heim);
    const QString privat = heim + "/privat.txt";
    dateiAnlegen(privat, "privat\n");
    besitzUndRechte(privat, kMitglied.uid, kMitglied.gid, 0600);
    const QByteArray p = QFile::encodeName(privat);
    struct Fall {
        const char* name;
        std::function<int()> anlegen;
    } const faelle[] = {
        {"Verknüpfung", [&] { return ::symlink(p.constData(), b.constData()); }},
        {"Verknüpfung ins Leere", [&] { return ::symlink(QFile::encodeName(heim + "/.bashrc").constData(), b.constData()); }},
        {"zweiter Name", [&] {
             const QString eigen = root() + "/fremd.txt";
             dateiAnlegen(eigen, "fremd\n");
             besitzUndRechte(eigen, kFremder.uid, kFremder.gid, 0600);
             return ::link(QFile::encodeName(eigen).constData(), b.constData());
         }},
        {"Pipe", [&] { return ::mkfifo(b.constData(), 0666); }},
        {"Ordner", [&] { return ::mkdir(b.constData(), 0777); }},
        {"große Datei", [&] { return QFile(bak).open(QIODevice::WriteOnly) && QFile::resize(bak, qint64(2) << 30) ? 0 : -1; }},
        {"eigene Datei 0600", [&] { return QFile(bak).open(QIODevice::WriteOnly) ? ::chmod(b.constData(), 0600) : -1; }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dateiAnlegen(termine, anfang);
        ASSERT_EQ(f.anlegen(), 0);
        ASSERT_EQ(::lchown(b.constData(), kFremder.uid, kFremder.gid), 0);
        struct stat vorher {};
        ASSERT_EQ(::lstat(b.constData(), &vorher), 0);
        for (const auto& [wer, satz] : {std::pair{kErster, "vom Besitzer"}, {kMitglied, "vom Mitglied"}}) {
            const Ergebnis e = als(wer, {"speichern", termine, satz});
            EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
            EXPECT_TRUE(e.ausgabe.startsWith("(Sicherungskopie nicht erneuert)")) << e.ausgabe.toStdString();
            EXPECT_TRUE(leseBytes(termine).contains(QByteArray(satz) + "\r\n"));
        }
        struct stat nachher {};
        ASSERT_EQ(::lstat(b.constData(), &nachher), 0);
        EXPECT_EQ(nachher.st_ino, vorher.st_ino);
        EXPECT_EQ(nachher.st_size, vorher.st_size);
        EXPECT_EQ(eintraege(heim), QStringList{"privat.txt"});
        EXPECT_EQ(leseBytes(privat), "privat\n");
        QProcess::execute("rm", {"-rf", bak});
    }
    // The folder's owner may replace any entry there, but no folder: he passes it over too.
    besitzUndRechte(ordner, kErster.uid, 0, 01777);
    ASSERT_EQ(::mkdir(b.constData(), 0755), 0);
    dateiAnlegen(bak + "/drin", "x");
    ASSERT_EQ(::chown(b.constData(), kFremder.uid, kFremder.gid), 0);
    const Ergebnis e = als(kErster, {"speichern", termine, "vom Besitzer des Ordners"});
    EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
    EXPECT_TRUE(e.ausgabe.startsWith("(Sicherungskopie nicht erneuert)")) << e.ausgabe.toStdString();
    EXPECT_TRUE(QFileInfo(bak + "/drin").exists());
}

// The owner of a group folder turns the data file into a link to a member's private file,
// to a missing file in his home, to a file in a folder where he may make nothing, or to a
// file that he may write but not reach: the member's read does not follow it, and his save
// writes nothing, neither into the file it leads to nor beside it nor in the link's place;
// both say why and where it leads. His link to a file of his own, through a link of his to
// a folder of his, leads there.
TEST_F(UmschreibenTest, TheFolderOwnersLinkWritesNothingOfAMembers)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 0770, kGruppe, 0660, kAlt);
    besitzUndRechte(ordner, kErster.uid, kGruppe, 0770);
    const QString heim = root() + "/heim";
    QDir().mkpath(heim);
    const QString privat = heim + "/privat.txt";
    dateiAnlegen(privat, "privat\n");
    besitzUndRechte(privat, kMitglied.uid, kMitglied.gid, 0600);
    // A file in it that the owner may write, in a folder where he may make nothing.
    const QString beschreibbar = heim + "/offen.txt";
    dateiAnlegen(beschreibbar, "offen\n");
    besitzUndRechte(beschreibbar, kMitglied.uid, kMitglied.gid, 0666);
    besitzUndRechte(heim, kMitglied.uid, kMitglied.gid, 0711);
    // A file the owner may write but not reach, behind the member's closed home; and a
    // file of his own, reached through a folder of his, whose way he could turn elsewhere
    // between the look and the write.
    const QString zu = root() + "/zu";
    QDir().mkpath(zu);
    const QString offen = zu + "/meine.DzD";
    dateiAnlegen(offen, "offen\n");
    besitzUndRechte(offen, kMitglied.uid, kMitglied.gid, 0666);
    besitzUndRechte(zu, kMitglied.uid, kMitglied.gid, 0700);
    const QString eigen = root() + "/eigen";
    QDir().mkpath(eigen + "/echt");
    dateiAnlegen(eigen + "/echt/.bashrc", "eigen\n");
    besitzUndRechte(eigen + "/echt/.bashrc", kErster.uid, kGruppe, 0666);
    besitzUndRechte(eigen + "/echt", kErster.uid, kGruppe, 02770);
    besitzUndRechte(eigen, kErster.uid, kErster.gid, 0755);
    ASSERT_TRUE(QFile::link(eigen + "/echt", eigen + "/weg"));
    ASSERT_EQ(::lchown(QFile::encodeName(eigen + "/weg").constData(), kErster.uid, kErster.gid), 0);
    for (const QString& ziel : {privat, heim + "/.bashrc", beschreibbar, offen}) {
        SCOPED_TRACE(ziel.toStdString());
        QFile::remove(termine);
        ASSERT_TRUE(QFile::link(ziel, termine));
        ASSERT_EQ(::lchown(QFile::encodeName(termine).constData(), kErster.uid, kGruppe), 0);
        const Ergebnis gelesen = als(kMitglied, {"lesen", termine});
        const Ergebnis gespeichert = als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu), ordner + "/Dorvex.BAK"});
        for (const Ergebnis& e : {gelesen, gespeichert}) {
            EXPECT_EQ(e.code, 3);
            const QString text = QString::fromUtf8(e.ausgabe);
            EXPECT_TRUE(text.contains("eine Verknüpfung von »" + platform::benutzerName(kErster.uid) + "« auf »" + ziel
                                      + "«, der das Programm nicht folgt"))
                << e.ausgabe.toStdString();
            EXPECT_FALSE(text.contains("Entfernen kann")) << e.ausgabe.toStdString();
        }
        EXPECT_TRUE(QFileInfo(termine).isSymLink());
        EXPECT_EQ(eintraege(heim), (QStringList{"offen.txt", "privat.txt"}));
        EXPECT_EQ(leseBytes(privat), "privat\n");
        EXPECT_EQ(leseBytes(beschreibbar), "offen\n");
        EXPECT_EQ(dateiStand(privat).st_mode & 07777, 0600u);
        EXPECT_EQ(eintraege(zu), QStringList{"meine.DzD"});
        EXPECT_EQ(leseBytes(offen), "offen\n");
        EXPECT_EQ(leseBytes(eigen + "/echt/.bashrc"), "eigen\n");
    }
    // His own file through his own folders, and the data file of a group folder in one where
    // everybody may write but, by its sticky bit, change only his own (as /tmp): the read
    // and the save go through the link, and the link stays.
    const QString gemeinsam = root() + "/gemeinsam";
    const QString echt = ordnerMitDatei(gemeinsam, kGruppe, 02770, kGruppe, 0660, kAlt);
    besitzUndRechte(root(), 0, 0, 01777);
    for (const QString& ziel : {eigen + "/weg/.bashrc", echt}) {
        SCOPED_TRACE(ziel.toStdString());
        QFile::remove(termine);
        ASSERT_TRUE(QFile::link(ziel, termine));
        ASSERT_EQ(::lchown(QFile::encodeName(termine).constData(), kErster.uid, kGruppe), 0);
        const Ergebnis gespeichert =
            als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu), ordner + "/Dorvex.BAK"});
        EXPECT_EQ(gespeichert.code, 0) << gespeichert.ausgabe.toStdString();
        EXPECT_EQ(leseBytes(ziel), kNeu);
        EXPECT_EQ(als(kMitglied, {"lesen", termine}).ausgabe, kNeu);
        EXPECT_TRUE(QFileInfo(termine).isSymLink());
    }
}

// A data file that the members may write but not read: the lock made beside it (the
// archive's, at a first archiving) opens for its maker and for every other member.
TEST_F(UmschreibenTest, ALockBesideAFileThatItsWritersMayNotReadServesThem)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 0770, kGruppe, 0220);
    const QProcessEnvironment daten = mit("FREMDER_SCHREIBER_DATEN", termine);
    for (const Benutzer& b : {kMitglied, kZweites, kMitglied}) {
        const Ergebnis e = als(b, {"sperren", ordner + "/Dorvex.Old"}, daten);
        EXPECT_EQ(e.code, 0) << b.name << ": " << e.ausgabe.toStdString();
    }
    // Read and write for those who may write the file, nothing for the others.
    EXPECT_EQ(dateiStand(ordner + "/.Dorvex.Old.lock").st_mode & 07777, 0660u);
    // Where he may not replace it either (the folder's sticky bit), a member cannot save
    // the file he may not read, and is told why and who can.
    besitzUndRechte(ordner, 0, kGruppe, 01770);
    const Ergebnis gespeichert = als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu)});
    EXPECT_EQ(gespeichert.code, 3);
    EXPECT_TRUE(QString::fromUtf8(gespeichert.ausgabe).contains("Sie dürfen die Datei schreiben, aber nicht lesen"))
        << gespeichert.ausgabe.toStdString();
    EXPECT_TRUE(QString::fromUtf8(gespeichert.ausgabe).contains("ihr Besitzer »" + platform::benutzerName(kErster.uid)))
        << gespeichert.ausgabe.toStdString();
}

// What a member may not read says why, with the name of who can change it: the data file
// that he may only write (its owner or the administrator may let him read it), a file that
// an outsider put at the archive's name in a folder that everybody may write (its owner or
// the folder's may remove it), and a colleague's file that only he may read (he or the
// administrator may let him).
TEST_F(UmschreibenTest, AReadThatIsRefusedSaysWhyAndWhoCanChangeIt)
{
    const QString ordner = root() + "/offen";
    const QString termine = ordnerMitDatei(ordner, 0, 01777, kGruppe, 0220);
    const QString archiv = ordner + "/Dorvex.Old";
    dateiAnlegen(archiv, "fremd\r\n");
    besitzUndRechte(archiv, kFremder.uid, kFremder.gid, 0600);
    const QString notizen = ordner + "/Dorvex.Txt";
    dateiAnlegen(notizen, "eigen\r\n");
    besitzUndRechte(notizen, kZweites.uid, kZweites.gid, 0600);
    const QProcessEnvironment daten = mit("FREMDER_SCHREIBER_DATEN", termine);
    struct Fall {
        QString datei;
        QString grund;
        QString wer;
        bool eintrag;  // the words of an entry in the way, which the error report knows
    } const faelle[] = {
        {termine, "Sie dürfen die Datei schreiben, aber nicht lesen",
         "kann Ihnen »" + platform::benutzerName(kErster.uid) + "« oder der Verwalter des Rechners (root) geben", false},
        {archiv, "die Sie nicht lesen dürfen", "nur »" + platform::benutzerName(kFremder.uid) + "«", true},
        {notizen, "Sie dürfen die Datei von »" + platform::benutzerName(kZweites.uid) + "« nicht lesen",
         "kann Ihnen »" + platform::benutzerName(kZweites.uid) + "« oder der Verwalter des Rechners (root) geben", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei.toStdString());
        const Ergebnis e = als(kMitglied, {"lesen", f.datei}, daten);
        const QString text = QString::fromUtf8(e.ausgabe);
        EXPECT_EQ(e.code, 3);
        EXPECT_TRUE(text.startsWith("70\t")) << e.ausgabe.toStdString();
        EXPECT_TRUE(text.contains(f.grund)) << e.ausgabe.toStdString();
        EXPECT_TRUE(text.contains(f.wer)) << e.ausgabe.toStdString();
        EXPECT_EQ(text.contains("Entfernen kann"), f.eintrag) << e.ausgabe.toStdString();
    }
    EXPECT_EQ(leseBytes(archiv), "fremd\r\n");
}

// An outsider's link in the place of the data file is not followed: the words name those
// whose links would be, each once, also where root or the reader himself owns the folder,
// and who may set the link right.
TEST_F(UmschreibenTest, ALinkThatIsNotFollowedNamesThoseWhoseLinksCountOnce)
{
    const QString ziel = root() + "/ziel.DzD";
    dateiAnlegen(ziel, "..Kalvomir 99.090388\r\n");
    besitzUndRechte(ziel, kFremder.uid, kFremder.gid, 0644);
    struct Fall {
        Benutzer ordnerBesitzer;
        QString grund;
    } const faelle[] = {
        {{0, 0, "-", "root"}, "sie gehört weder Ihnen noch root, dem Besitzer ihres Ordners."},
        {kMitglied, "sie gehört weder root noch Ihnen, dem Besitzer ihres Ordners."},
        {kErster, "sie gehört weder Ihnen noch root noch »" + platform::benutzerName(kErster.uid)
                      + "«, dem Besitzer ihres Ordners."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ordnerBesitzer.name);
        const QString ordner = root() + "/offen" + QString::number(f.ordnerBesitzer.uid);
        QDir().mkpath(ordner);
        besitzUndRechte(ordner, f.ordnerBesitzer.uid, f.ordnerBesitzer.gid, 01777);
        const QString termine = ordner + "/Dorvex.DzD";
        ASSERT_TRUE(QFile::link(ziel, termine));
        ASSERT_EQ(::lchown(QFile::encodeName(termine).constData(), kFremder.uid, kFremder.gid), 0);
        const Ergebnis e = als(kMitglied, {"lesen", termine}, mit("FREMDER_SCHREIBER_DATEN", termine));
        const QString text = QString::fromUtf8(e.ausgabe);
        EXPECT_EQ(e.code, 3);
        EXPECT_TRUE(text.contains("der das Programm nicht folgt: " + f.grund)) << e.ausgabe.toStdString();
        EXPECT_TRUE(text.endsWith("Richten kann das »" + platform::benutzerName(kFremder.uid)
                                  + "« oder der Verwalter des Rechners (root)."))
            << e.ausgabe.toStdString();
    }
}

// A file that a member makes beside a data file that nobody may write (a printout beside a
// read-only data file) takes its group and mode, and stays its maker's to replace: his
// next printout of the same name goes through.
TEST_F(UmschreibenTest, AFileMadeBesideAReadOnlyDataFileStaysItsMakersToReplace)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 02770, kGruppe, 0440);
    const QProcessEnvironment daten = mit("FREMDER_SCHREIBER_DATEN", termine);
    const QString pdf = ordner + "/Liste.pdf";
    for (const char* inhalt : {"erster Druck", "zweiter Druck"}) {
        const Ergebnis e = als(kMitglied, {"schreiben", pdf, inhalt}, daten);
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_EQ(leseBytes(pdf), inhalt);
    }
    EXPECT_EQ(dateiStand(pdf).st_gid, kGruppe);
    EXPECT_EQ(dateiStand(pdf).st_mode & 07777, 0640u);
}

// A crash record that a snapshot of the folder made with hard links (`cp -al`) gave a
// second name: the next program puts the old content back all the same and ends the
// record, and nobody reads the half rewritten file as appointments.
TEST_F(UmschreibenTest, ACrashRecordWithASecondNameStillPutsTheOldContentBack)
{
    ASSERT_EQ(fremdSchreiben(mit("FREMDER_SCHREIBER_HALT", nummer(Schritt::Kuerzen))).code, -1);
    ASSERT_FALSE(rettung().isEmpty());
    ASSERT_EQ(QProcess::execute("cp", {"-al", root() + "/geteilt", root() + "/schnappschuss"}), 0);
    ASSERT_EQ(dateiStand(rettung()).st_nlink, 2u);
    EXPECT_EQ(als(kMitglied, {"lesen", datei()}).ausgabe, "(Datei wiederhergestellt)" + kAlt);
    EXPECT_EQ(leseBytes(datei()), kAlt);
    EXPECT_TRUE(rettung().isEmpty());
}

// Entries that a member put where a save makes its files, in a group folder and in one
// with the sticky bit: a folder at the crash record's name, his own file at the backup's.
// The save is written without a fresh backup, or refused with words that name the entry
// and its owner; never a program fault that names nothing.
TEST_F(UmschreibenTest, AMembersEntryInTheWayIsNamedOrPassedOver)
{
    struct Fall {
        const char* name;
        mode_t ordnerModus;
        const char* eintrag;
        bool ordner;       // a folder, else a file of his own (0644)
        bool gespeichert;  // the save goes through without a fresh backup
    } const faelle[] = {
        {"Ordner an der Rettungskopie", 02770, ".Dorvex.DzD.rettung", true, false},
        {"eigene Datei als Sicherung, Sticky-Bit", 03770, "Dorvex.BAK", false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = root() + "/fall" + QString::number(&f - faelle);
        // The file of root: every member's save rewrites it in place.
        const QString termine = ordnerMitDatei(ordner, kGruppe, f.ordnerModus, kGruppe, 0660, kAlt);
        besitzUndRechte(termine, 0, kGruppe, 0660);
        const QString eintrag = ordner + "/" + f.eintrag;
        if (f.ordner) {
            QDir().mkpath(eintrag);
        } else {
            dateiAnlegen(eintrag, "seine\r\n");
        }
        besitzUndRechte(eintrag, kZweites.uid, kZweites.gid, f.ordner ? 0755 : 0644);
        const Ergebnis e = als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu), ordner + "/Dorvex.BAK"});
        const QString text = QString::fromUtf8(e.ausgabe);
        EXPECT_EQ(e.code, f.gespeichert ? 0 : 3) << e.ausgabe.toStdString();
        if (f.gespeichert) {
            EXPECT_EQ(text, "(Sicherungskopie nicht erneuert)");
        } else {
            EXPECT_TRUE(text.contains("»" + eintrag + "« ist ein Ordner von »" + platform::benutzerName(kZweites.uid)))
                << e.ausgabe.toStdString();
            EXPECT_TRUE(text.contains("Entfernen kann")) << e.ausgabe.toStdString();
        }
        EXPECT_EQ(leseBytes(termine), f.gespeichert ? kNeu : kAlt);
    }
}

// Whoever may only read the file holds it as tightly as he can with a descriptor opened to
// read: the lock that keeps readers out is not his to take, and reads and saves go on at once.
TEST_F(UmschreibenTest, OneWhoMayOnlyReadTheFileKeepsNobodyOut)
{
    QFile gehalten(datei());
    ASSERT_TRUE(gehalten.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(gehalten.handle(), LOCK_EX), 0);
    EXPECT_FALSE(inhaltHalten(gehalten.handle(), true, false));
    const QProcessEnvironment sofort = mit("FREMDER_SCHREIBER_WARTEZEIT", "0");
    EXPECT_EQ(als(kMitglied, {"lesen", datei()}, sofort).ausgabe, kAlt);
    const Ergebnis gespeichert = als(kMitglied, {"schreiben", datei(), QString::fromLatin1(kNeu)}, sofort);
    EXPECT_EQ(gespeichert.code, 0) << gespeichert.ausgabe.toStdString();
    EXPECT_EQ(als(kMitglied, {"lesen", datei()}, sofort).ausgabe, kNeu);
}
