// A rewrite in place, by a writer outside the file's group, killed or failing at each of
// its steps: the file is never left half written for the next program, and nothing
// piles up. Two stations that save at once take one lock: neither loses the other's save.

#include "platform/FileLock.h"
#include "platform/TextFile.h"
#include "tests/support/GeteilterOrdner.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Schritt = platform::Umschreibschritt;

const QByteArray kAlt = "..Kalvomir 99.090388\r\nalter Termin\r\nnoch einer, ein langer alter Termin\r\n";
const QByteArray kNeu = "..Kalvomir 99.090388\r\nneu\r\n";
// What a rewrite in place leaves: the file, its backup, which the stranger rewrites in
// place as well, and their locks.
const QStringList kUebrig{".Dorvex.BAK.lock", ".Dorvex.DzD.lock", "Dorvex.BAK", "Dorvex.DzD"};

QProcessEnvironment mit(const char* name, const QString& wert)
{
    QProcessEnvironment e;
    e.insert(QString::fromLatin1(name), wert);
    return e;
}

}  // namespace

class UmschreibenTest : public GeteilterOrdnerTest {
protected:
    // The stranger may write the file only through its mode: a save by him rewrites it in place.
    QString datei()
    {
        if (m_datei.isEmpty()) {
            m_datei = ordnerMitDatei(root() + "/geteilt", 0, 0777, kErster.gid, 0666, kAlt);
            QFile bak(sicherung());
            EXPECT_TRUE(bak.open(QIODevice::WriteOnly));
            bak.write("ältere Sicherung\r\n");
            bak.close();
            besitzUndRechte(sicherung(), kErster.uid, kErster.gid, 0666);
        }
        return m_datei;
    }
    QString sicherung() const { return root() + "/geteilt/Dorvex.BAK"; }
    // The copy of the old content that a rewrite in place keeps beside the file, "" for none.
    QString rettung() const
    {
        const QStringList kopien = eintraege(root() + "/geteilt").filter(QRegularExpression("^\\.Dorvex\\.DzD\\..*\\.rettung$"));
        return kopien.isEmpty() ? QString() : root() + "/geteilt/" + kopien.first();
    }

    Ergebnis fremdSchreiben(const QProcessEnvironment& umgebung)
    {
        return als(kFremder, {"schreiben", datei(), QString::fromLatin1(kNeu), sicherung()}, umgebung);
    }

private:
    QString m_datei;
};

// Killed at each step, then opened by the next program (as a member of the group, who
// may write the file): it reads the old content whole, the copy is gone, and the next
// save works. The copy of the old content was as readable and writable as the file.
TEST_F(UmschreibenTest, AKilledRewriteInPlaceIsUndoneByTheNextProgram)
{
    struct Fall {
        Schritt schritt;
        bool inSicherung;  // killed in the rewrite of the backup, which the file's step "Sicherung" makes
        bool kopieDa;      // the copy of the old content stands beside the file when the writer dies
    } const faelle[] = {
        {Schritt::Reservieren, false, false}, {Schritt::Pruefen, false, false}, {Schritt::Rettungskopie, false, false},
        {Schritt::Sicherung, false, true},    {Schritt::Schreiben, false, true}, {Schritt::Kuerzen, false, true},
        {Schritt::Syncen, false, true},       {Schritt::Aufraeumen, false, true}, {Schritt::Kuerzen, true, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(int(f.schritt)) + (f.inSicherung ? " der Sicherung" : ""));
        platform::dateiBytesSchreiben(datei(), kAlt);
        platform::dateiBytesSchreiben(sicherung(), "ältere Sicherung\r\n");
        const Ergebnis e = fremdSchreiben(mit(f.inSicherung ? "FREMDER_SCHREIBER_HALT_SICHERUNG" : "FREMDER_SCHREIBER_HALT",
                                              QString::number(int(f.schritt))));
        ASSERT_EQ(e.code, -1) << e.ausgabe.toStdString();
        ASSERT_EQ(!rettung().isEmpty(), f.kopieDa);
        if (f.kopieDa) {
            EXPECT_EQ(leseBytes(rettung()), kAlt);
            EXPECT_EQ(als(kMitglied, {"zugriff", rettung(), datei()}).ausgabe, "rw\nrw\n");
        }

        const Ergebnis gelesen = als(kMitglied, {"lesen", datei()});
        EXPECT_EQ(gelesen.code, 0);
        EXPECT_EQ(gelesen.ausgabe, (f.kopieDa ? "(wiederhergestellt)" : "") + kAlt);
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
// from the copy and leaves the copy for one who may restore it.
TEST_F(UmschreibenTest, AReaderWhoMayNotWriteReadsTheCopyOfTheOldContent)
{
    ASSERT_EQ(fremdSchreiben(mit("FREMDER_SCHREIBER_HALT", QString::number(int(Schritt::Kuerzen)))).code, -1);
    ASSERT_FALSE(rettung().isEmpty());
    // Only the owner may write the file now; the copy is his, as one he made would be.
    ASSERT_EQ(::chmod(QFile::encodeName(datei()).constData(), 0664), 0);
    besitzUndRechte(rettung(), kErster.uid, kErster.gid, 0664);
    const Ergebnis gelesen = als(kMitglied, {"lesen", datei()});
    EXPECT_EQ(gelesen.code, 0);
    EXPECT_EQ(gelesen.ausgabe, kAlt);
    EXPECT_FALSE(rettung().isEmpty());
    EXPECT_EQ(als(kErster, {"lesen", datei()}).ausgabe, "(wiederhergestellt)" + kAlt);
    EXPECT_TRUE(rettung().isEmpty());
}

// A step that fails: the file keeps its old content and nothing is left beside it. Where
// even putting the old content back fails, its copy stays, and the next program restores it.
TEST_F(UmschreibenTest, AFailingStepOfARewriteInPlaceLeavesTheFileAsItWas)
{
    struct Fall {
        const char* name;
        QProcessEnvironment umgebung;
        int nummer;
        bool kopieBleibt;
    } const faelle[] = {
        {"Platz", mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Reservieren)).arg(ENOSPC)), 61, false},
        {"Prüfung", mit("FREMDER_SCHREIBER_PRUEFEN_WIRFT", "1"), 75, false},
        {"Kopie", mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Rettungskopie)).arg(ENOSPC)), 61, false},
        {"Sicherung", mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Sicherung)).arg(EACCES)), 70, false},
        {"Schreiben", mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Schreiben)).arg(ENOSPC)), 61, false},
        {"Kürzen", mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Kuerzen)).arg(EIO)), 57, false},
        {"Syncen", mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Syncen)).arg(EIO)), 57, false},
        {"Zurückholen", mit("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Zurueckholen)).arg(EIO)), 0, false},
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
        EXPECT_EQ(leseBytes(datei()), kAlt);
        EXPECT_EQ(eintraege(root() + "/geteilt").filter(QRegularExpression("^(?!.*\\.lock$)")),
                  (QStringList{"Dorvex.BAK", "Dorvex.DzD"}));
    }

    // The write fails after the file was cut, and the old content cannot go back.
    platform::dateiBytesSchreiben(datei(), kAlt);
    QProcessEnvironment beide;
    beide.insert("FREMDER_SCHREIBER_FEHLER", QStringLiteral("%1:%2").arg(int(Schritt::Syncen)).arg(EIO));
    beide.insert("FREMDER_SCHREIBER_HALT", QString::number(int(Schritt::Zurueckholen)));
    EXPECT_EQ(fremdSchreiben(beide).code, -1);
    EXPECT_FALSE(rettung().isEmpty());
    EXPECT_EQ(leseBytes(datei()), kNeu);
    EXPECT_EQ(als(kMitglied, {"lesen", datei()}).ausgabe, "(wiederhergestellt)" + kAlt);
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
// which lock and why.
TEST_F(UmschreibenTest, ASaveThatCannotTakeTheLockWritesNothingAndSaysWhy)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 0770, kGruppe, 0660, "..Kalvomir 99.090388\r\nerster\r\n");
    const QString sperre = ordner + "/.Dorvex.DzD.lock";
    QFile(sperre).open(QIODevice::WriteOnly);
    besitzUndRechte(sperre, kErster.uid, kErster.gid, 0600);
    const QByteArray vorher = leseBytes(termine);

    const Ergebnis e = als(kMitglied, {"speichern", termine, "neu"});
    EXPECT_EQ(e.code, 3);
    const QString text = QString::fromUtf8(e.ausgabe);
    EXPECT_TRUE(text.startsWith("70\tZugriff verweigert: Die Sperre »" + sperre + "«")) << e.ausgabe.toStdString();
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
    EXPECT_TRUE(QString::fromUtf8(haengt.ausgabe).contains("hält seit einer Minute ein anderes Programm"))
        << haengt.ausgabe.toStdString();
    EXPECT_EQ(leseBytes(termine), vorher);
}

// In a folder with the sticky bit, the copy that a killed member left may be removed by
// nobody but him: the member who restores the file ends its journal, so that the copy
// undoes nothing later, and the next rewrites in place take copies of their own. The
// copy goes with its owner's next write once it is old.
TEST_F(UmschreibenTest, ACopyThatTheStickyBitKeepsUndoesNothingLater)
{
    const QString ordner = root() + "/klebrig";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 03770, kGruppe, 0660, kAlt);
    const QRegularExpression kopieName("^\\.Dorvex\\.DzD\\..*\\.rettung$");
    const QByteArray neu = "..Kalvomir 99.090388\r\nvom Besitzer\r\n";
    const QByteArray neuer = "..Kalvomir 99.090388\r\nvom zweiten Mitglied\r\n";

    ASSERT_EQ(als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu)},
                  mit("FREMDER_SCHREIBER_HALT", QString::number(int(Schritt::Kuerzen))))
                  .code,
              -1);
    const QStringList kopien = eintraege(ordner).filter(kopieName);
    ASSERT_EQ(kopien.size(), 1);
    EXPECT_EQ(als(kZweites, {"lesen", termine}).ausgabe, "(wiederhergestellt)" + kAlt);
    EXPECT_EQ(eintraege(ordner).filter(kopieName), kopien);

    EXPECT_EQ(als(kErster, {"schreiben", termine, QString::fromLatin1(neu)}).code, 0);
    EXPECT_EQ(als(kZweites, {"lesen", termine}).ausgabe, neu);
    const Ergebnis zweites = als(kZweites, {"schreiben", termine, QString::fromLatin1(neuer)});
    EXPECT_EQ(zweites.code, 0) << zweites.ausgabe.toStdString();
    EXPECT_EQ(als(kMitglied, {"lesen", termine}).ausgabe, neuer);
    EXPECT_EQ(dateiStand(termine).st_uid, kErster.uid);
    EXPECT_EQ(eintraege(ordner).filter(kopieName), kopien);

    QProcess alt;
    alt.start("touch", {"-d", "-11 minutes", ordner + "/" + kopien.first()});
    ASSERT_TRUE(alt.waitForFinished(60000));
    EXPECT_EQ(als(kMitglied, {"schreiben", termine, QString::fromLatin1(kNeu)}).code, 0);
    EXPECT_TRUE(eintraege(ordner).filter(kopieName).isEmpty());
    EXPECT_EQ(leseBytes(termine), kNeu);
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

// A lock file that somebody put in place as a link to another file, as a second name of
// one, or as a pipe: no program writes into what it names, changes its rights or waits
// on it. A save writes nothing and says why; a read reads the file.
TEST_F(UmschreibenTest, ALockThatIsNoPlainFileIsNeverOpened)
{
    const QString ordner = root() + "/gruppe";
    const QString termine = ordnerMitDatei(ordner, kGruppe, 0770, kGruppe, 0660, kAlt);
    const QByteArray sperre = QFile::encodeName(ordner + "/.Dorvex.DzD.lock");
    // A file of the owner's that only he may read and write, which the link names.
    const QString opfer = root() + "/opfer";
    {
        QFile f(opfer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("geheim\n");
    }
    besitzUndRechte(opfer, kErster.uid, kErster.gid, 0600);
    const QByteArray ziel = QFile::encodeName(opfer);
    const std::pair<const char*, std::function<int()>> faelle[] = {
        {"Verknüpfung", [&] { return ::symlink(ziel.constData(), sperre.constData()); }},
        {"zweiter Name", [&] { return ::link(ziel.constData(), sperre.constData()); }},
        {"Pipe", [&] { return ::mkfifo(sperre.constData(), 0666); }},
    };
    for (const auto& [name, anlegen] : faelle) {
        SCOPED_TRACE(name);
        ASSERT_EQ(anlegen(), 0);
        const Ergebnis e = als(kErster, {"speichern", termine, "neu"});
        EXPECT_EQ(e.code, 3);
        EXPECT_TRUE(QString::fromUtf8(e.ausgabe).contains("ist keine eigene Datei")) << e.ausgabe.toStdString();
        EXPECT_EQ(als(kMitglied, {"lesen", termine}).ausgabe, kAlt);
        EXPECT_EQ(leseBytes(termine), kAlt);
        EXPECT_EQ(leseBytes(opfer), "geheim\n");
        EXPECT_EQ(dateiStand(opfer).st_mode & 07777, 0600u);
        ASSERT_EQ(::unlink(sperre.constData()), 0);
    }
}

// A journal whose copy of the old content cannot be trusted: missing, a link, a second
// name of another file, a pipe, or a file of somebody who may not write the data file. Nothing of it goes into the file or
// is read as its content; the journal ends, and the user hears that the file may be
// incomplete, once.
TEST_F(UmschreibenTest, AJournalWithoutACopyToTrustRestoresNothing)
{
    const QString ordner = root() + "/gruppe";
    // Members may read the file, only its owner may write it.
    const QString termine = ordnerMitDatei(ordner, kGruppe, 0770, kGruppe, 0640, kAlt);
    const QString sperre = ordner + "/.Dorvex.DzD.lock";
    const QByteArray kopieName = ".Dorvex.DzD.abcdEFGH.rettung";
    const QString kopie = ordner + "/" + QString::fromLatin1(kopieName);
    const QString geheim = root() + "/geheim";
    {
        QFile f(geheim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("geheim\r\n");
    }
    besitzUndRechte(geheim, kErster.uid, kErster.gid, 0600);
    const auto inhaltAnlegen = [&](const QByteArray& inhalt, uid_t besitzer) {
        QFile f(kopie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        besitzUndRechte(kopie, besitzer, kGruppe, 0660);
    };
    struct Fall {
        const char* name;
        std::function<void()> anlegen;
    } const faelle[] = {
        {"fehlt", [] {}},
        {"Verknüpfung", [&] { ASSERT_TRUE(QFile::link(geheim, kopie)); }},
        {"zweiter Name", [&] { ASSERT_TRUE(::link(QFile::encodeName(geheim).constData(), QFile::encodeName(kopie).constData()) == 0); }},
        {"Pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(kopie).constData(), 0666), 0); }},
        {"von einem, der die Datei nicht schreiben darf", [&] { inhaltAnlegen("untergeschoben\r\n", kMitglied.uid); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        {
            QFile s(sperre);
            ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
            s.write(kopieName);
        }
        besitzUndRechte(sperre, kErster.uid, kGruppe, 0640);
        f.anlegen();
        EXPECT_EQ(als(kErster, {"lesen", termine}).ausgabe, "(unvollstaendig)" + kAlt);
        EXPECT_EQ(leseBytes(termine), kAlt);
        EXPECT_EQ(leseBytes(sperre), "");
        EXPECT_EQ(als(kErster, {"lesen", termine}).ausgabe, kAlt);
        QFile::remove(kopie);
    }

    // A reader who may neither write the file nor end the journal is told all the same.
    {
        QFile s(sperre);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(kopieName);
    }
    besitzUndRechte(sperre, kErster.uid, kGruppe, 0640);
    EXPECT_EQ(als(kMitglied, {"lesen", termine}).ausgabe, "(unvollstaendig)" + kAlt);
    EXPECT_EQ(leseBytes(sperre), kopieName);

    // A reader who cannot take the lock, while it is held: he reads the copy only where
    // it is one to trust, and else is told.
    {
        QFile s(sperre);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(kopieName);
    }
    QFile gehalten(sperre);
    ASSERT_TRUE(gehalten.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(gehalten.handle(), LOCK_EX), 0);
    const QProcessEnvironment sofort = mit("FREMDER_SCHREIBER_WARTEZEIT", "0");
    ASSERT_TRUE(QFile::link(geheim, kopie));
    EXPECT_EQ(als(kErster, {"lesen", termine}, sofort).ausgabe, "(unvollstaendig)" + kAlt);
    QFile::remove(kopie);
    inhaltAnlegen("alt und ganz\r\n", kErster.uid);
    EXPECT_EQ(als(kMitglied, {"lesen", termine}, sofort).ausgabe, "alt und ganz\r\n");
}

// A lock that an earlier version made as its maker's own file (0644 under umask 022):
// the next member who saves puts one with the file's rights in its place and saves. Where
// the sticky bit keeps him from replacing it, a save that needs its journal writes
// nothing and says why.
TEST_F(UmschreibenTest, ALockOfAnEarlierVersionIsSharedAgain)
{
    for (const mode_t ordnerModus : {mode_t(0770), mode_t(01770)}) {
        SCOPED_TRACE(ordnerModus);
        const QString ordner = root() + "/gruppe" + QString::number(ordnerModus, 8);
        const QString termine = ordnerMitDatei(ordner, kGruppe, ordnerModus, kGruppe, 0660, kAlt);
        const QString sperre = ordner + "/.Dorvex.DzD.lock";
        QFile(sperre).open(QIODevice::WriteOnly);
        besitzUndRechte(sperre, kMitglied.uid, kMitglied.gid, 0644);

        const Ergebnis e = als(kZweites, {"speichern", termine, "vom zweiten Mitglied"});
        if (ordnerModus & S_ISVTX) {
            EXPECT_EQ(e.code, 3);
            EXPECT_TRUE(QString::fromUtf8(e.ausgabe).contains("In die Sperre »" + sperre + "« kann nicht geschrieben"))
                << e.ausgabe.toStdString();
            EXPECT_EQ(leseBytes(termine), kAlt);
            continue;
        }
        EXPECT_EQ(e.code, 0) << e.ausgabe.toStdString();
        EXPECT_TRUE(leseBytes(termine).contains("vom zweiten Mitglied\r\n"));
        EXPECT_EQ(dateiStand(sperre).st_gid, kGruppe);
        EXPECT_EQ(als(kErster, {"zugriff", sperre}).ausgabe, "rw\n");
        EXPECT_EQ(als(kMitglied, {"speichern", termine, "vom Mitglied"}).code, 0);
    }
}

// A read inside a read of the same program (a list read under its lock): the old content
// comes back and the journal ends, and the user is told once, after the outer lock is
// given back.
TEST_F(UmschreibenTest, ARestoreInsideAHeldReadEndsTheJournalAndTellsOnceAfterwards)
{
    ASSERT_EQ(fremdSchreiben(mit("FREMDER_SCHREIBER_HALT", QString::number(int(Schritt::Kuerzen)))).code, -1);
    ASSERT_FALSE(rettung().isEmpty());
    QStringList gemeldet;
    platform::setWiederhergestelltMelden([&gemeldet](const QString& datei, bool wiederhergestellt) {
        gemeldet.append(datei + (wiederhergestellt ? " ganz" : " unvollständig"));
    });
    const auto zurueck = qScopeGuard([] { platform::setWiederhergestelltMelden({}); });
    {
        const platform::DateiSperre aussen(datei(), platform::DateiSperre::Lesen);
        ASSERT_TRUE(aussen.gesperrt());
        EXPECT_EQ(platform::dateiBytesLesen(datei()), kAlt);
        EXPECT_EQ(platform::dateiBytesLesen(datei()), kAlt);
        EXPECT_EQ(leseBytes(root() + "/geteilt/.Dorvex.DzD.lock"), "");
        EXPECT_TRUE(gemeldet.isEmpty());
    }
    EXPECT_EQ(gemeldet, QStringList{datei() + " ganz"});
    EXPECT_TRUE(rettung().isEmpty());
    EXPECT_EQ(leseBytes(datei()), kAlt);
}
