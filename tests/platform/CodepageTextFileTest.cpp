#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(Codepage, EveryByteSurvivesARoundTrip)
{
    QByteArray alle;
    for (int b = 0; b < 256; ++b)
        alle.append(static_cast<char>(b));
    EXPECT_EQ(nachCp1252(ausCp1252(alle)), alle);
}

TEST(Codepage, KnownCharacters)
{
    EXPECT_EQ(ausCp1252(QByteArray("\x80\xB0\xE4\xDF\x9C", 5)), QString::fromUtf8("€°äßœ"));
    EXPECT_EQ(nachCp1252(QString::fromUtf8("€ü")), QByteArray("\x80\xFC", 2));
    EXPECT_EQ(nachCp1252(QString::fromUtf8("Ω")), QByteArray("?"));
    EXPECT_EQ(Chr(176), QString::fromUtf8("°"));
    EXPECT_EQ(Chr(128), QString::fromUtf8("€"));
    EXPECT_EQ(Asc(QString::fromUtf8("€uro")), 128);
    EXPECT_THROW(Asc(QString()), LaufzeitFehler);
}

class TextDateiTest : public DorvexTest {};

TEST_F(TextDateiTest, ReadsEveryLineEndAndWritesCrLf)
{
    const QString pfad = dataDir() + "/t.txt";
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("eins\r\nzwei\ndrei\rvier\r\n\r\nf\xFCnf");
    f.close();
    EXPECT_EQ(dateiZeilenLesen(pfad),
              QStringList({"eins", "zwei", "drei", "vier", "", QString::fromUtf8("fünf")}));
    EXPECT_EQ(bytesZeilen(leseBytes(pfad)), dateiZeilenLesen(pfad));

    dateiZeilenSchreiben(pfad, {"a", QString::fromUtf8("ä°")});
    EXPECT_EQ(leseBytes(pfad), QByteArray("a\r\n\xE4\xB0\r\n"));
    dateiZeilenAnhaengen(pfad, {"b"});
    EXPECT_EQ(leseBytes(pfad), QByteArray("a\r\n\xE4\xB0\r\nb\r\n"));
}

// Files of several megabytes are read in blocks: lines, a CR LF and a line longer than a
// block that the blocks cut come out as from the whole file at once.
TEST_F(TextDateiTest, LargeFilesGiveTheSameLinesAsTheirWholeText)
{
    constexpr qsizetype kMB = qsizetype(1) << 20;
    QByteArray bytes;
    for (int i = 0; bytes.size() < kMB - 20; ++i)
        bytes += QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    bytes += QByteArray(kMB - 1 - bytes.size(), 'x') + "\r\n";  // the CR ends the first block
    bytes += QByteArray(2 * kMB + 17, '\x80') + "\r\r\n\n";
    for (int i = 0; i < 1000; ++i)
        bytes += "Zeile " + QByteArray::number(i) + "\r";
    const QString pfad = dataDir() + "/gross.txt";
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(bytes[kMB - 1], '\r');

    const QStringList zeilen = dateiZeilenLesen(pfad);
    EXPECT_EQ(zeilen, textZeilen(ausCp1252(bytes)));
    EXPECT_EQ(zeilen, bytesZeilen(bytes));
    EXPECT_EQ(zeilen.last(), "Zeile 999");
}

TEST_F(TextDateiTest, FindsAFileWhoseNameDiffersInCaseOnly)
{
    schreibeDatei(dataDir() + "/dorvex.dzd", {"x"});
    EXPECT_EQ(vorhandeneDatei(dataDir() + "/Dorvex.DzD"), dataDir() + "/dorvex.dzd");
    EXPECT_EQ(dateiZeilenLesen(dataDir() + "/DORVEX.DZD"), QStringList{"x"});
    // Writing under the other spelling replaces the existing file, no second file.
    dateiZeilenSchreiben(dataDir() + "/Dorvex.DzD", {"y"});
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/Dorvex.DzD"));
    EXPECT_EQ(leseDatei(dataDir() + "/dorvex.dzd"), QStringList{"y"});
    EXPECT_EQ(vorhandeneDatei(dataDir() + "/fehlt.txt"), dataDir() + "/fehlt.txt");
}

TEST_F(TextDateiTest, FailuresCarryTheRuntimeNumbersAndKeepTheOldFile)
{
    try {
        dateiZeilenLesen(dataDir() + "/fehlt.txt");
        FAIL();
    } catch (const LaufzeitFehler& e) {
        EXPECT_EQ(e.nummer(), 53);
    }
    try {
        dateiZeilenSchreiben(root() + "/kein/ordner/x.txt", {"x"});
        FAIL();
    } catch (const LaufzeitFehler& e) {
        EXPECT_EQ(e.nummer(), 76);
    }
    const QString pfad = dataDir() + "/alt.txt";
    schreibeDatei(pfad, {"alt"});
    setSchreibFehler([](const QString&) { return 61; });
    try {
        dateiZeilenSchreiben(pfad, {"neu"});
        FAIL();
    } catch (const LaufzeitFehler& e) {
        EXPECT_EQ(e.nummer(), 61);
        EXPECT_EQ(e.text(), QString::fromUtf8("Datenträger voll: ") + pfad);
    }
    EXPECT_THROW(dateiZeilenAnhaengen(pfad, {"neu"}), LaufzeitFehler);
    EXPECT_EQ(leseDatei(pfad), QStringList{"alt"});
}

TEST_F(TextDateiTest, ReadOnlyFolderOrFileGivesPermissionDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders and files";
    const QString ordner = root() + "/nurlesen";
    QDir().mkpath(ordner);
    const QString datei = ordner + "/a.txt";
    schreibeDatei(datei, {"alt"});
    const auto schreibenGibt70 = [&](const char* fall) {
        for (const auto& schreiben : std::initializer_list<std::function<void()>>{
                 [&] { dateiZeilenSchreiben(datei, {"neu"}); }, [&] { dateiKopieren(datei, ordner + "/b.txt"); },
                 [&] { dateiZeilenAnhaengen(ordner + "/neu.txt", {"neu"}); }}) {
            try {
                schreiben();
                ADD_FAILURE() << fall;
            } catch (const LaufzeitFehler& e) {
                EXPECT_EQ(e.nummer(), 70) << fall;
            }
        }
    };
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    schreibenGibt70("Ordner");
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(datei, QFileDevice::ReadOwner);
    try {
        dateiZeilenSchreiben(datei, {"neu"});
        ADD_FAILURE();
    } catch (const LaufzeitFehler& e) {
        EXPECT_EQ(e.nummer(), 70);
    }
    EXPECT_EQ(leseDatei(datei), QStringList{"alt"});
    EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a.txt"});
}

TEST_F(TextDateiTest, CopyKeepsTheOldContentWhenTheSourceIsReplaced)
{
    const QString datei = dataDir() + "/Dorvex.DzD", kopie = dataDir() + "/Dorvex.BAK";
    schreibeDatei(datei, {"alt"});
    schreibeDatei(kopie, {"aelter"});
    dateiKopieren(datei, kopie);
    dateiZeilenSchreiben(datei, {"neu"});
    EXPECT_EQ(leseDatei(kopie), QStringList{"alt"});
    EXPECT_EQ(leseDatei(datei), QStringList{"neu"});

    setSchreibFehler([&](const QString& p) { return p == kopie ? 61 : 0; });
    EXPECT_THROW(dateiKopieren(datei, kopie), LaufzeitFehler);
    EXPECT_EQ(leseDatei(kopie), QStringList{"alt"});
}

// Symbolic links and further names: a copy always holds the content the source had,
// whatever is written through the other names later; a write through a link keeps it.
TEST_F(TextDateiTest, CopiesOfLinkedFilesHoldTheirOwnContent)
{
    const QString extern_ = root() + "/extern";
    QDir().mkpath(extern_);
    const QString ziel = extern_ + "/Ziel.DzD";
    schreibeDatei(ziel, {"alt"});
    struct Fall {
        const char* name;
        QString linkZiel;  // what the symbolic link in the data folder points to
    } const faelle[] = {{"absolute link", ziel}, {"relative link", "../extern/Ziel.DzD"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        schreibeDatei(ziel, {"alt"});
        const QString link = dataDir() + "/Dorvex.DzD", kopie = dataDir() + "/Dorvex.BAK";
        QFile::remove(link);
        QFile::remove(kopie);
        ASSERT_TRUE(QFile::link(f.linkZiel, link));
        dateiKopieren(link, kopie);
        EXPECT_FALSE(QFileInfo(kopie).isSymLink());
        dateiZeilenSchreiben(link, {"neu"});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(leseDatei(ziel), QStringList{"neu"});
        EXPECT_EQ(leseDatei(kopie), QStringList{"alt"});
        // Appending to the target in place does not reach the copy either.
        dateiZeilenAnhaengen(link, {"dazu"});
        EXPECT_EQ(leseDatei(kopie), QStringList{"alt"});
    }

    // A plain file that has a second name is copied, not linked a third time.
    const QString quelle = dataDir() + "/Dorvex.Old", zweiter = extern_ + "/Archiv.Old";
    schreibeDatei(quelle, {"eins"});
    ASSERT_EQ(::link(QFile::encodeName(quelle).constData(), QFile::encodeName(zweiter).constData()), 0);
    const QString kopie = root() + "/neu/.Dorvex.Old.verlegen";
    QDir().mkpath(root() + "/neu");
    dateiKopieren(quelle, kopie);
    dateiZeilenAnhaengen(zweiter, {"zwei"});
    EXPECT_EQ(leseDatei(quelle), (QStringList{"eins", "zwei"}));
    EXPECT_EQ(leseDatei(kopie), QStringList{"eins"});
}

TEST_F(TextDateiTest, ReplacedFileKeepsItsRightsAndLeavesNoTemporaryFile)
{
    const QString datei = dataDir() + "/Dorvex.Txt";
    schreibeDatei(datei, {"alt"});
    const auto rechte = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(datei, rechte));
    const QFileDevice::Permissions vorher = QFile::permissions(datei);
    dateiZeilenSchreiben(datei, {"neu"});
    EXPECT_EQ(QFile::permissions(datei), vorher);

    // A write that fails where a full disk shows leaves its temporary file nowhere.
    setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Txt") ? 61 : 0; });
    EXPECT_THROW(dateiBytesSchreiben(datei, QByteArray(100000, 'x')), LaufzeitFehler);
    bool vorDemErsetzen = false;
    EXPECT_THROW(dateiBytesSchreiben(datei, "x", {.pruefen = [&] { vorDemErsetzen = true; }}), LaufzeitFehler);
    EXPECT_FALSE(vorDemErsetzen);
    setSchreibFehler({});
    // A step before the replace that fails keeps the file as well.
    EXPECT_THROW(dateiBytesSchreiben(datei, "x", {.pruefen = [] { fehler(ErrPfadZugriff, "Sicherung"); }}),
                 LaufzeitFehler);
    EXPECT_EQ(leseDatei(datei), QStringList{"neu"});
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Dorvex.Txt"});
}

// Temporaries that killed writes of a file or of its backup left beside it are removed
// at its next write once they are old; a fresh one (another station writing now), those
// of other files and names of any other pattern stay.
TEST_F(TextDateiTest, StaleTemporariesOfTheWrittenFileAreRemovedAtItsNextWrite)
{
    const QString datei = dataDir() + "/Dorvex.DzD";
    schreibeDatei(datei, {"alt"});
    const QDateTime jetzt = QDateTime::currentDateTime();
    struct Rest {
        const char* name;
        int alterMinuten;
        bool bleibt;
    } const reste[] = {
        {".Dorvex.DzD.abcdEFG5.neu", 60, false},  {".Dorvex.DzD.Xy3abcde.neu", 24 * 60, false},
        {".Dorvex.DzD.ijklMNOP.neu", 1, true},    {".Dorvex.DzD.ijklMNOP.alt", 60, true},
        {".Dorvex.DzD.abc.neu", 60, true},        {".Dorvex.DzD.abcd-FGH.neu", 60, true},
        {"Dorvex.DzD.abcdEFGH.neu", 60, true},    {".Dorvex.DzD.abcdEFGH.neu.x", 60, true},
        {".Revuviv.ini.abcdEFGH.neu", 60, true},  {".Dorvex.DzD.abcdEFGHI.neu", 60, true},
    };
    QStringList bleiben{"Dorvex.DzD"};
    for (const Rest& r : reste) {
        const QString pfad = dataDir() + "/" + r.name;
        schreibeDatei(pfad, {"Rest"});
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(jetzt.addSecs(-60 * r.alterMinuten), QFileDevice::FileModificationTime));
        if (r.bleibt)
            bleiben.append(r.name);
    }
    dateiZeilenSchreiben(datei, {"neu"});
    bleiben.sort();
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              bleiben);
    EXPECT_EQ(leseDatei(datei), QStringList{"neu"});

    // Those of a killed backup go at the next write that makes the backup.
    for (const auto& [name, minuten] : {std::pair{".Dorvex.BAK.abcdEFG5.neu", 60}, std::pair{".Dorvex.BAK.ijklMNOP.neu", 1}}) {
        const QString pfad = dataDir() + "/" + name;
        schreibeDatei(pfad, {"Rest"});
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(jetzt.addSecs(-60 * minuten), QFileDevice::FileModificationTime));
    }
    dateiZeilenSchreiben(datei, {"neuer"}, {.sicherung = dataDir() + "/Dorvex.BAK"});
    EXPECT_FALSE(QFile::exists(dataDir() + "/.Dorvex.BAK.abcdEFG5.neu"));
    EXPECT_TRUE(QFile::exists(dataDir() + "/.Dorvex.BAK.ijklMNOP.neu"));
    EXPECT_EQ(leseDatei(dataDir() + "/Dorvex.BAK"), QStringList{"neu"});
}

// A walk with a bound never holds a line longer than the bound: it is refused, and the
// walk goes on after its end, whether the blocks cut its CR LF or the file ends in it.
TEST_F(TextDateiTest, LinesLongerThanTheBoundAreRefusedWithoutBeingHeld)
{
    constexpr qsizetype kBlock = qsizetype(1) << 16;
    QByteArray bytes = "kurz\r\n0123456789\r\n0123456789A\n";
    // A line of several blocks whose CR ends the second block and whose LF starts the third.
    bytes += QByteArray(2 * kBlock - 1 - bytes.size(), 'y') + "\r\n";
    bytes += "nach\r\n" + QByteArray(3 << 20, '\xE4') + "\r" + QByteArray(20, 'z') + "\r\n";
    bytes += QByteArray(1 << 20, 'w');
    const QString pfad = dataDir() + "/lang.txt";
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(bytes.mid(2 * kBlock - 1, 2), "\r\n");

    QStringList zeilen;
    int zuLang = 0;
    zeilenPufferHoechststand();
    dateiZeilenDurchgehen(pfad, 10, [&](QByteArrayView z) { zeilen.append(ausCp1252(z)); }, [&] { ++zuLang; });
    EXPECT_EQ(zeilen, (QStringList{"kurz", "0123456789", "nach"}));
    EXPECT_EQ(zuLang, 5);
    // The buffer holds a block and the bound, not the long lines.
    EXPECT_LT(zeilenPufferHoechststand(), 4 * kBlock);
}

// A walk with a bound larger than a block measures a long line before it holds it: the
// lines come out as from the whole text, those longer than the bound refused in their
// place, wherever the reads cut them and their line ends; the buffer holds two blocks,
// or one line taken and its line end.
TEST_F(TextDateiTest, LongLinesAreMeasuredBeforeTheyAreHeld)
{
    constexpr qsizetype kBlock = qsizetype(1) << 16;
    constexpr qsizetype kGrenze = 3 * kBlock + 7;
    struct Zeile {
        qsizetype laenge;
        const char* ende;
    };
    std::vector<std::pair<std::string, std::vector<Zeile>>> faelle = {
        {"at the bound and one past it",
         {{kGrenze, "\r\n"}, {kGrenze + 1, "\n"}, {3, "\r"}, {kGrenze + 1, "\r\n"}, {0, "\n"}, {kGrenze, "\r"}}},
        // The CR of the second line, nearly two blocks long, is the last byte of the
        // second read: the line is known to end there before its LF is read.
        {"a CR at a read's end",
         {{1, "\n"}, {2 * kBlock - 3, "\r\n"}, {kBlock - 2, "\n"}, {2 * kBlock - 1, "\r"}, {2, ""}}},
        {"the file ends in a line taken", {{4, "\r\n"}, {kGrenze, ""}}},
        {"the file ends in a line refused", {{4, "\r\n"}, {kGrenze + 1, ""}}},
        {"the file ends in a long line's CR", {{2 * kBlock, "\r"}}},
    };
    const std::vector<qsizetype> laengen{0,          1,          7,           kBlock - 1,  kBlock,
                                         kBlock + 1, 2 * kBlock, kGrenze - 1, kGrenze,     kGrenze + 1,
                                         4 * kBlock};
    const std::vector<const char*> enden{"\r\n", "\n", "\r"};
    for (quint32 saat = 1; saat <= 4; ++saat) {
        QRandomGenerator z(saat);
        std::vector<Zeile> zeilen;
        for (int i = 0; i < 20; ++i)
            zeilen.push_back({laengen[z.bounded(int(laengen.size()))] + z.bounded(3),
                              i == 19 && z.bounded(2) ? "" : enden[z.bounded(int(enden.size()))]});
        faelle.emplace_back("random, seed " + std::to_string(saat), zeilen);
    }

    for (const auto& [name, zeilen] : faelle) {
        SCOPED_TRACE(name);
        QByteArray bytes;
        qsizetype laengsteGenommene = 0;
        for (size_t i = 0; i < zeilen.size(); ++i) {
            for (qsizetype j = 0; j < zeilen[i].laenge; ++j)
                bytes += char(j % 7 == 0 ? '\xE4' : 'a' + (i + j) % 26);
            bytes += zeilen[i].ende;
            if (zeilen[i].laenge <= kGrenze)
                laengsteGenommene = std::max(laengsteGenommene, zeilen[i].laenge);
        }
        const QString pfad = dataDir() + "/lang.txt";
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const QString zuLang = QStringLiteral("<zu lang>");
        QStringList erwartet;
        for (const QString& zeile : textZeilen(ausCp1252(bytes)))
            erwartet.append(zeile.size() > kGrenze ? zuLang : zeile);

        QStringList gelesen;
        zeilenPufferHoechststand();
        dateiZeilenDurchgehen(pfad, kGrenze, [&](QByteArrayView z) { gelesen.append(ausCp1252(z)); },
                              [&] { gelesen.append(zuLang); });
        EXPECT_EQ(gelesen, erwartet);
        EXPECT_LE(zeilenPufferHoechststand(), std::max(2 * kBlock, laengsteGenommene + 2));
    }
}

// Only a plain file is read: a pipe in a file's place, which no writer may ever serve,
// is refused at once with words that say what it is, never waited for or read line by
// line without end.
TEST_F(TextDateiTest, APipeInAFilesPlaceIsRefusedAtOnce)
{
    const QString pfad = dataDir() + "/rohr.pe$";
    ASSERT_EQ(mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
    const std::function<void()> lesen[] = {
        [&] { dateiZeilenDurchgehen(pfad, 1000, [](QByteArrayView) {}, [] {}); },
        [&] { dateiBytesLesen(pfad); },
    };
    for (const auto& l : lesen) {
        try {
            l();
            ADD_FAILURE() << "gelesen";
        } catch (const LaufzeitFehler& f) {
            EXPECT_EQ(f.nummer(), ErrPfadZugriff);
            EXPECT_TRUE(f.text().contains("»" + pfad + "« ist eine Pipe")) << f.text().toStdString();
        }
    }
}

// A read that fails midway is no end of the file: the walk throws, so that a file is
// never taken for whole with its lines after the failure missing.
TEST_F(TextDateiTest, AFailingReadIsAnErrorNotTheFilesEnd)
{
    // The memory of this process, read at address 0, which nothing maps: the read fails.
    const QString pfad = QStringLiteral("/proc/self/mem");
    QFile probe(pfad);
    char byte;
    if (!probe.open(QIODevice::ReadOnly) || probe.read(&byte, 1) >= 0)
        GTEST_SKIP() << "/proc/self/mem lässt sich hier nicht fehlschlagend lesen";
    for (const qsizetype grenze : {qsizetype(10), std::numeric_limits<qsizetype>::max()}) {
        int zeilen = 0;
        try {
            dateiZeilenDurchgehen(pfad, grenze, [&](QByteArrayView) { ++zeilen; }, [&] { ++zeilen; });
            ADD_FAILURE() << "kein Fehler bei der Grenze " << grenze;
        } catch (const LaufzeitFehler& f) {
            EXPECT_EQ(f.nummer(), ErrGeraetEinAusgabe);
        }
        EXPECT_EQ(zeilen, 0);
    }
}
