/*
 * Exercises the appointment file layer against real files in the fixture's data folder. The reader
 * splits the first line off as header and derives a version from it. It decodes every line end and
 * the single-byte code page, and tells blank-only files from real ones. The writer puts the header
 * first, keeps the previous file as a backup and leaves a lock file beside the target. Around them
 * sit the foreign-layout check, copying a foreign file aside under a free name, and the stand
 * (size and checksum) that a conditional replace compares before it writes anything.
 */
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "store/TerminDatei.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace store;

// The fixture's helpers point at the appointment file in the data folder. They write raw bytes, so
// a case can hold line ends, byte order marks or code page bytes that the writer itself would
// never produce.
class TerminDateiTest : public DorvexTest {
protected:
    QString datei() const { return dataDir() + "/Dorvex.DzD"; }
    void bytesSchreiben(const QByteArray& bytes) const
    {
        QFile f(datei());
        // ASSERT_TRUE in a helper only returns from the helper, so a file that cannot be opened
        // still lets the calling test go on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// The version is the leading number from column 12 on, because "..Kalvomir " takes eleven
// characters. "99.09.0388" gives 99.09 because parsing stops at the second dot. Leading blanks are
// skipped ("  3.61" gives 3.61). "Terminliste" has nothing at column 12, so it gives 0.
TEST(TerminDateiVersionTest, LeadingNumberFromColumn12)
{
    const struct {
        const char* kopf;
        double version;
    } faelle[] = {
        {"..Kalvomir 99.090388", 99.090388}, {"..Kalvomir 99.09.0388", 99.09}, {"..Kalvomir 4.00.0001", 4.0},
        {"..Kalvomir 3.50.0000", 3.5},       {"..Kalvomir", 0},               {"Terminliste", 0},
        {"", 0},                             {"..Kalvomir  3.61", 3.61},
    };
    for (const auto& f : faelle)
        EXPECT_DOUBLE_EQ(TerminDateiVersion(f.kopf), f.version) << f.kopf;
    EXPECT_EQ(TerminDateiKopf(), "..Kalvomir 99.090388");
}

TEST_F(TerminDateiTest, ReaderTakesEveryLineEndAndTheCodePage)
{
    // Worked bytes: \xB0 reads as "°" and \x80 as "€", while \x81, which has no character in that
    // code page, comes back as U+0081. \r\n, \n and a lone \r each end a line. The empty line
    // between two \r\n is kept as an empty record, and a last line without a break still counts.
    bytesSchreiben("..Kalvomir 99.090388\r\na\xB0\xB0" "b\nc\rd \x80\x81\r\n\r\nletzte");
    const TerminDateiInhalt inhalt = TerminDateiLesen(datei());
    EXPECT_EQ(inhalt.kopf, "..Kalvomir 99.090388");
    EXPECT_DOUBLE_EQ(inhalt.version, 99.090388);
    EXPECT_EQ(inhalt.saetze, (QStringList{"a°°b", "c", QString("d €") + QChar(0x81), "", "letzte"}));

    // Nothing but blanks and line breaks is no version of the appointments.
    for (const QByteArray leer : {QByteArray(""), QByteArray("\r\n"), QByteArray(" \n\t\r\n"),
                                  QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBF\r\n"), QByteArray("\xFF\xFE\r\0\n\0"),
                                  QByteArray(4096, '\0')}) {
        bytesSchreiben(leer);
        // Passing a stand must not change the verdict. The byte order marks, a UTF-16 mark with
        // its NULs and 4096 NUL bytes all count as blank.
        TerminDateiStand stand;
        const TerminDateiInhalt inhalt = TerminDateiLesen(datei(), &stand);
        EXPECT_TRUE(inhalt.leer && stand.leer && TerminDateiLesen(datei()).leer);
        EXPECT_TRUE(inhalt.saetze.isEmpty());
    }
    // A byte order mark counts as blank only at the start of the file: after a line break it is
    // content, and so is a header behind a leading blank line.
    for (const QByteArray voll : {"\r\n..Kalvomir 99.090388\r\n", "\xEF\xBB\xBF..Kalvomir 99.090388\r\n", "\r\n\xEF\xBB\xBF"}) {
        bytesSchreiben(voll);
        TerminDateiStand stand;
        EXPECT_FALSE(TerminDateiLesen(datei(), &stand).leer || stand.leer || TerminDateiLesen(datei()).leer);
    }
    // A missing file is an error numbered ErrDateiNichtGefunden, not an empty content. FAIL() is
    // reached only when nothing is thrown.
    QFile::remove(datei());
    try {
        TerminDateiLesen(datei());
        FAIL();
    } catch (const platform::LaufzeitFehler& f) {
        EXPECT_EQ(f.nummer(), platform::ErrDateiNichtGefunden);
    }
}

// The first line is the header even without a line end, and a trailing break opens no record. For
// example, "K\n\n\n" gives two empty records, not three. "K\r\r\nx" ends K at \r, takes \r\n as
// one break for an empty record, then x.
TEST_F(TerminDateiTest, LineEndsInEveryOrder)
{
    const struct {
        const char* bytes;
        QStringList saetze;
    } faelle[] = {
        {"K", {}},
        {"K\r\n", {}},
        {"K\r", {}},
        {"K\n\n\n", {"", ""}},
        {"K\r\r\nx", {"", "x"}},
        {"K\n\rx\r", {"", "x"}},
        {"K\r\rx", {"", "x"}},
        {"K\r\n\r\n\ny\r\nz", {"", "", "y", "z"}},
        {"K\nlang\x80", {QString("lang") + QChar(0x20AC)}},
    };
    for (const auto& f : faelle) {
        bytesSchreiben(f.bytes);
        const TerminDateiInhalt inhalt = TerminDateiLesen(datei());
        EXPECT_EQ(inhalt.kopf, "K") << f.bytes;
        EXPECT_EQ(inhalt.saetze, f.saetze) << f.bytes;
    }
}

TEST_F(TerminDateiTest, WriterMakesBackupAndKeepsWhatWasNotLoaded)
{
    // "→" has no byte in the file's code page and is written as "?". U+0081 goes back out as byte
    // 0x81. No backup is made, because nothing was there to keep.
    TerminDateiSchreiben(datei(), {"a°°€", "Pfeil →", QString(QChar(0x81))});
    const QByteArray erste = leseBytes(datei());
    EXPECT_EQ(erste, QByteArray("..Kalvomir 99.090388\r\na\xB0\xB0\x80\r\nPfeil ?\r\n\x81\r\n"));
    EXPECT_FALSE(QFile::exists(dataDir() + "/Dorvex.BAK"));

    // The third argument names where a copy of the replaced file goes. Here both it and the .BAK
    // backup receive exactly the first version's bytes.
    TerminDateiSchreiben(datei(), {"b"}, datei() + ".alt");
    EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.BAK"), erste);
    EXPECT_EQ(leseBytes(datei() + ".alt"), erste);
    EXPECT_EQ(leseDatei(datei()), (QStringList{"..Kalvomir 99.090388", "b"}));
    // The lock file of the appointment file stays beside it.
    EXPECT_TRUE(QFile::exists(platform::DateiSperre::sperrDatei(datei())));

    // A file found under another letter case is replaced under its own name.
    QFile::rename(datei(), dataDir() + "/dorvex.dzd");
    TerminDateiSchreiben(datei(), {"c"});
    // The check on the mixed-case name proves that no second file was created beside the
    // lower-case one.
    EXPECT_FALSE(QFile::exists(datei()));
    EXPECT_EQ(leseDatei(dataDir() + "/dorvex.dzd"), (QStringList{"..Kalvomir 99.090388", "c"}));
}

// Worked cases: one damaged line among two records ("kaputt") is tolerated, but two prose lines
// beside one record make the file foreign. An older header over records of the current layout is
// foreign, while headers below the checked versions (2.10, 3.995) are not judged by their lines at
// all.
TEST(TerminDateiFremdTest, MostLinesMustBeRecordsOfTheLayoutTheHeaderNames)
{
    const QString satz = "20261224-   -   -         -   Alle   Heiligabend";
    const QString alteZeile = "24.12.2026 20.12.2026 24.12.2026 1J" + QString(60, ' ') + "Alt";
    // A fixed seed keeps the noise the same on every run. fromLatin1 maps each byte to one
    // character, so splitting at '\n' yields header and lines.
    QByteArray zufall(4096, Qt::Uninitialized);
    QRandomGenerator z(7);
    for (char& c : zufall)
        c = char(z.bounded(256));
    const QStringList rauschen = QString::fromLatin1(zufall).split(QLatin1Char('\n'));
    struct Fall {
        const char* name;
        QString kopf;
        QStringList saetze;
        bool fremd;
    } const faelle[] = {
        {"current", "..Kalvomir 99.090388", {satz, "", satz}, false},
        {"header only", "..Kalvomir 99.090388", {}, false},
        {"without header", satz, {satz, satz}, false},
        {"current with one damaged line", "..Kalvomir 99.090388", {satz, "kaputt", satz}, false},
        {"current header, lines of prose", "..Kalvomir 99.090388", {"Liebe Erika,", "danke!", satz}, true},
        {"older layout", "..Kalvomir 3.50.0000", {alteZeile, alteZeile}, false},
        {"older layout header, records", "..Kalvomir 3.50.0000", {satz, satz}, true},
        {"old DOS program", "..Kalvomir 2.10.0000", {"was auch immer"}, false},
        {"version gap", "..Kalvomir 3.995", {"nicht gelesen"}, false},
        {"one line of text", "Hallo Welt 3.5", {}, true},
        {"a letter", "Sehr geehrte Damen und Herren,", {"", "anbei die Termine.", satz}, true},
        {"random bytes", rauschen.first(), rauschen.mid(1), true},
    };
    for (const Fall& f : faelle) {
        // The content is built directly, with the version derived from the header as the reader
        // would derive it.
        TerminDateiInhalt inhalt{f.kopf, TerminDateiVersion(f.kopf), f.saetze};
        EXPECT_EQ(TerminDateiFremd(inhalt), f.fremd) << f.name;
    }
}

TEST_F(TerminDateiTest, ForeignFileIsCopiedAsideOncePerContent)
{
    bytesSchreiben("fremd");
    // Calling it again with the same content returns the existing copy instead of making a second
    // one. New content takes the next suffix, .alt2.
    EXPECT_EQ(TerminDateiBeiseitelegen(datei()), datei() + ".alt");
    EXPECT_EQ(TerminDateiBeiseitelegen(datei()), datei() + ".alt");
    bytesSchreiben("anders");
    EXPECT_EQ(TerminDateiBeiseitelegen(datei()), datei() + ".alt2");
    EXPECT_EQ(leseBytes(datei() + ".alt"), "fremd");
    EXPECT_EQ(leseBytes(datei() + ".alt2"), "anders");

    // Names that another member of the folder put in the copy's place are passed over,
    // neither read (a pipe would never end) nor followed.
    bytesSchreiben("drittes");
    const QString privat = root() + "/privat";
    {
        QFile f(privat);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("drittes");
    }
    // .alt3 is a pipe, .alt4 a link to a file with the same bytes, and .alt5 a link to nothing.
    // Since a followed .alt4 would match by content, getting .alt6 shows that none of them was
    // taken, and "fehlt" staying absent shows that the dangling link was not written through.
    ASSERT_EQ(::mkfifo(QFile::encodeName(datei() + ".alt3").constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(privat, datei() + ".alt4"));
    ASSERT_TRUE(QFile::link(root() + "/fehlt", datei() + ".alt5"));
    EXPECT_EQ(TerminDateiBeiseitelegen(datei()), datei() + ".alt6");
    EXPECT_EQ(leseBytes(datei() + ".alt6"), "drittes");
    EXPECT_FALSE(QFileInfo::exists(root() + "/fehlt"));
}

TEST_F(TerminDateiTest, MissingRightsFailBeforeAnythingIsWritten)
{
    // root ignores permission bits, so the refusals could not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders and files";
    // Two writes leave a backup and a lock file, so the listing taken next holds everything a
    // refused write might touch.
    TerminDateiSchreiben(datei(), {"a"});
    TerminDateiSchreiben(datei(), {"b"});
    const QStringList vorher = QDir(dataDir()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray inhalt = leseBytes(datei());
    // Refused, naming what may not be written.
    const auto schreibenGibt70 = [&](const QString& genannt) {
        try {
            TerminDateiSchreiben(datei(), {"c"}, datei() + ".alt");
            ADD_FAILURE();
        } catch (const platform::LaufzeitFehler& f) {
            EXPECT_EQ(f.nummer(), platform::ErrZugriffVerweigert);
            ASSERT_TRUE(f.abweisung()) << f.zusatz().toStdString();
            EXPECT_EQ(f.abweisung()->ursache(), platform::Abweisung::Ursache::NichtBeschreibbar);
            EXPECT_TRUE(f.zusatz().contains(genannt)) << f.zusatz().toStdString();
        }
        EXPECT_EQ(leseBytes(datei()), inhalt);
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), vorher);
    };
    QFile::setPermissions(datei(), QFile::ReadOwner);
    schreibenGibt70("die Termindatei »" + datei() + "« nicht schreiben");
    QFile::setPermissions(datei(), QFile::ReadOwner | QFile::WriteOwner);
    // Here the file itself is writable but the folder is not, so the refusal has to name the
    // folder instead.
    QFile::setPermissions(dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    schreibenGibt70("im Daten-Ordner »" + dataDir() + "« keine Dateien anlegen oder ersetzen");
    // Write permission is given back so the fixture can clean the folder up.
    QFile::setPermissions(dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A data folder whose appointment file is a symbolic link to a file elsewhere.
TEST_F(TerminDateiTest, LinkedFileIsWrittenThroughAndItsBackupHoldsTheOldContent)
{
    const QString ziel = root() + "/anderswo/Termine.DzD";
    QDir().mkpath(root() + "/anderswo");
    // The link is made before its target exists, so the first write creates the target through the
    // link.
    ASSERT_TRUE(QFile::link(ziel, datei()));
    TerminDateiSchreiben(datei(), {"erste"});
    const QByteArray erste = leseBytes(ziel);
    TerminDateiSchreiben(datei(), {"zweite"});

    EXPECT_TRUE(QFileInfo(datei()).isSymLink());
    EXPECT_EQ(leseDatei(ziel), (QStringList{"..Kalvomir 99.090388", "zweite"}));
    const QString sicherung = dataDir() + "/Dorvex.BAK";
    // The backup is a plain file in the data folder holding the target's old bytes, not a second
    // link.
    EXPECT_FALSE(QFileInfo(sicherung).isSymLink());
    EXPECT_EQ(leseBytes(sicherung), erste);
    // No backup or temporary file lies beside the target: only the lock, which every
    // station takes beside the file itself, whatever path leads it there.
    EXPECT_EQ(QDir(root() + "/anderswo").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".Termine.DzD.lock", "Termine.DzD"}));
}

TEST_F(TerminDateiTest, StandTellsAnotherVersionFromTheSameContent)
{
    const TerminDateiStand fehlt = TerminDateiStandLesen(datei());
    EXPECT_FALSE(fehlt.vorhanden);
    const TerminDateiStand geschrieben = TerminDateiSchreiben(datei(), {"a"});
    const TerminDateiStand gelesen = TerminDateiStandLesen(datei());
    EXPECT_TRUE(gelesen.gelesen);
    EXPECT_EQ(gelesen.groesse, leseBytes(datei()).size());
    EXPECT_EQ(gelesen.pruefsumme, geschrieben.pruefsumme);
    // Size and checksum of the reread stand match the stand the write returned, so the same file
    // is no foreign change.
    EXPECT_FALSE(TerminDateiFremdGeaendert(geschrieben, gelesen));

    struct Fall {
        const char* name;
        std::function<void()> aendern;
        bool fremd;
    } const faelle[] = {
        {"same content, other time",
         [&] {
             QFile f(datei());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
         },
         false},
        {"copied back by a move", [&] {
             QFile::copy(datei(), datei() + ".kopie");
             QFile::remove(datei());
             QFile::rename(datei() + ".kopie", datei());
         }, false},
        {"one byte other, same size", [&] { bytesSchreiben(leseBytes(datei()).replace("a\r\n", "b\r\n")); }, true},
        {"a record more", [&] { bytesSchreiben(leseBytes(datei()) + "b\r\n"); }, true},
        // A save would put a new file in the place of one that is gone.
        {"deleted", [&] { QFile::remove(datei()); }, true},
        {"moved aside", [&] { QFile::rename(datei(), dataDir() + "/Dorvex.2026"); }, true},
        {"moved aside behind a link",
         [&] {
             QDir().mkpath(dataDir() + "/2026");
             QFile::rename(datei(), dataDir() + "/2026/Dorvex.DzD");
             QFile::link(dataDir() + "/2026/Dorvex.DzD", datei());
             QFile::rename(dataDir() + "/2026/Dorvex.DzD", dataDir() + "/2026/Dorvex.alt");
         },
         true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from a freshly written file. Comparing with `geschrieben` from the
        // first write works because the content "a" always gives the same checksum. A new
        // modification time or a new copy under the same name with the same bytes is therefore no
        // change, while a gone, moved or dangling file is.
        QFile::remove(datei());
        TerminDateiSchreiben(datei(), {"a"});
        f.aendern();
        EXPECT_EQ(TerminDateiFremdGeaendert(geschrieben, TerminDateiStandLesen(datei())), f.fremd);
    }
    QFile::remove(datei());
    // A file that was missing when the list was loaded and is still missing is no change;
    // one that is there now is another's.
    EXPECT_FALSE(TerminDateiFremdGeaendert(fehlt, TerminDateiStandLesen(datei())));
    TerminDateiSchreiben(datei(), {"a"});
    EXPECT_TRUE(TerminDateiFremdGeaendert(fehlt, TerminDateiStandLesen(datei())));
}

// A save that may replace only the known file writes nothing at all, neither the copy
// nor the backup, when another one lies there or the file is gone: no new file takes the
// place of one that was moved aside or deleted.
TEST_F(TerminDateiTest, ReplacingOnlyTheKnownFileLeavesAnotherOneUntouched)
{
    const QString beiseite = dataDir() + "/Dorvex.2026";
    struct Fall {
        const char* name;
        std::function<void()> aendern;
        bool ersetzt;
    } const faelle[] = {
        {"unchanged", [] {}, true},
        {"another content", [&] { bytesSchreiben(leseBytes(datei()) + "fremd\r\n"); }, false},
        {"deleted", [&] { QFile::remove(datei()); }, false},
        {"moved aside", [&] { QFile::rename(datei(), beiseite); }, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Leftovers from the previous case are removed so that the listing holds only what this
        // case made.
        for (const QString& alt : {dataDir() + "/Dorvex.BAK", datei() + ".alt", beiseite})
            QFile::remove(alt);
        const TerminDateiStand bekannt = TerminDateiSchreiben(datei(), {"geladen"});
        // Removing the write's backup lets the check below show that a successful replace makes a
        // new one.
        QFile::remove(dataDir() + "/Dorvex.BAK");
        const QByteArray geladen = leseBytes(datei());
        f.aendern();
        const QByteArray vorher = leseBytes(datei());
        const QStringList eintraege = QDir(dataDir()).entryList(QDir::Files | QDir::Hidden);

        const TerminDateiErsetzt e = TerminDateiErsetzen(datei(), {"neu"}, bekannt, datei() + ".alt");
        EXPECT_EQ(e.ersetzt, f.ersetzt);
        if (f.ersetzt) {
            EXPECT_EQ(e.stand.pruefsumme, TerminDateiStandLesen(datei()).pruefsumme);
            EXPECT_TRUE(QFile::exists(dataDir() + "/Dorvex.BAK"));
            continue;
        }
        // When nothing is replaced, the result's stand describes what lies there now, including a
        // missing file.
        EXPECT_EQ(QFile::exists(datei()), !vorher.isEmpty());
        EXPECT_EQ(leseBytes(datei()), vorher);
        EXPECT_EQ(e.stand.vorhanden, !vorher.isEmpty());
        EXPECT_EQ(e.stand.pruefsumme, TerminDateiStandLesen(datei()).pruefsumme);
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), eintraege);
        if (QFile::exists(beiseite)) {
            EXPECT_EQ(leseBytes(beiseite), geladen);
        }
    }

    // Missing at the load and still missing, as in a fresh folder: the first save makes it.
    QFile::remove(datei());
    // A file that was missing when the stand was taken and is still missing counts as unchanged,
    // so the replace may create it.
    const TerminDateiErsetzt e = TerminDateiErsetzen(datei(), {"neu"}, TerminDateiStandLesen(datei()));
    EXPECT_TRUE(e.ersetzt);
    EXPECT_EQ(leseDatei(datei()), (QStringList{"..Kalvomir 99.090388", "neu"}));
}
