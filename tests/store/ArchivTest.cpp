/*
 * Checks the archive file Dorvex.Old in the test data folder. Records are turned into archive
 * lines, and new lines are appended without duplicates, optionally replacing lines that are taken
 * back. The tests also cover the filtered and date-sorted list for a viewer and the deletion of
 * lines. Failed writes are forced through platform::setSchreibFehler, which each test resets to {}
 * so later tests write normally. Forked processes check that concurrent appends and deletes keep
 * every line exactly once.
 */
#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/Archiv.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/wait.h>
#include <unistd.h>

using namespace store;

class ArchivTest : public DorvexTest {
protected:
    QString archiv() const { return dataDir() + "/Dorvex.Old"; }
};

TEST_F(ArchivTest, LineIsDateBlankAndStoredMessage)
{
    // The first eight characters, yyyymmdd, become dd.mm.yyyy; 20261213 becomes 13.12.2026. The
    // message follows from character 37 on, with its trailing blank kept.
    EXPECT_EQ(ArchivZeile("20261213-   -   -         -   Alle   Arzt°°9 Uhr "), "13.12.2026 Arzt°°9 Uhr ");
    EXPECT_EQ(ArchivZeile("19991231-   -   -         -   Alle   Silvester"), "31.12.1999 Silvester");
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"13.12.2026 Arzt°°9 Uhr"}), 1);
    // On disk the line ends with CRLF, and ° is written as the single byte 0xB0 rather than as
    // UTF-8.
    EXPECT_EQ(leseBytes(archiv()), QByteArray("13.12.2026 Arzt\xB0\xB0" "9 Uhr\r\n"));
}

TEST_F(ArchivTest, LineAlreadyInTheArchiveIsNotAppendedAgain)
{
    // Duplicates inside one call and lines already in the file are both skipped. The result counts
    // only lines actually written: "a","b","a" gives 2, then "a","c" gives 1.
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"a", "b", "a"}), 2);
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"a", "c"}), 1);
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {}), 0);
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"a", "b", "c"}));

    // A character outside the code page is compared as the file holds it.
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"Pfeil →"}), 1);
    // The arrow is compared after the same code-page conversion used on disk, so the second append
    // finds it and writes nothing.
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"Pfeil →"}), 0);

    // An archive whose last line lacks its line break keeps that line whole.
    QFile f(archiv());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("alt");
    f.close();
    // "neu" must start a new line, not run on as "altneu".
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"neu"}), 1);
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"alt", "neu"}));
}

// Lines of older versions leave the archive in the write that takes the new lines; every
// other line stays as it stood, byte for byte (0x81 is no letter of the code page).
TEST_F(ArchivTest, AnOlderVersionsLineLeavesWhenTheNewOneComes)
{
    const QByteArray fremd("01.02.2027 Gr\x81\xDF" "e");
    struct Fall {
        const char* name;
        QStringList zeilen, zurueck;
        int angehaengt;
        QByteArray danach;
    } const faelle[] = {
        {"the old version replaced", {"01.03.2027 neu"}, {"01.03.2027 alt"}, 1,
         fremd + "\r\n01.01.2027 bleibt\r\n01.03.2027 neu\r\n"},
        {"the old version taken back only", {}, {"01.03.2027 alt"}, 0, fremd + "\r\n01.01.2027 bleibt\r\n"},
        {"the old version not there", {"01.03.2027 neu"}, {"01.03.2027 anders"}, 1,
         fremd + "\r\n01.03.2027 alt\n01.01.2027 bleibt\r\n01.03.2027 neu\r\n"},
        {"the old line is the new one", {"01.03.2027 alt"}, {"01.03.2027 alt"}, 0,
         fremd + "\r\n01.03.2027 alt\n01.01.2027 bleibt\r\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile datei(archiv());
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write(fremd + "\r\n01.03.2027 alt\n01.01.2027 bleibt\r\n");
        datei.close();
        // The third argument lists lines to take back. They are removed even when stored with a
        // bare LF ending, and every other line, including fremd, stays byte for byte. A take-back
        // that is absent removes nothing. A new line equal to the taken-back line leaves the file
        // untouched and returns 0.
        EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), f.zeilen, f.zurueck), f.angehaengt);
        EXPECT_EQ(leseBytes(archiv()), f.danach);
    }
}

TEST_F(ArchivTest, ATakingBackThatFailsLeavesTheArchiveAsItWas)
{
    schreibeDatei(archiv(), {"01.03.2027 alt", "01.01.2027 bleibt"});
    const QByteArray vorher = leseBytes(archiv());
    // A nonzero result for the archive path makes its write fail, so the take-back must throw
    // without touching the old bytes.
    platform::setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Old") ? 75 : 0; });
    EXPECT_THROW(ArchivZeilenAnhaengen(archiv(), {"01.03.2027 neu"}, {"01.03.2027 alt"}), platform::LaufzeitFehler);
    platform::setSchreibFehler({});
    EXPECT_EQ(leseBytes(archiv()), vorher);
}

TEST_F(ArchivTest, FailureAppendsNothing)
{
    platform::setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Old") ? 61 : 0; });
    EXPECT_THROW(ArchivZeilenAnhaengen(archiv(), {"x"}), platform::LaufzeitFehler);
    platform::setSchreibFehler({});
    // A failed first append must not leave even an empty archive file behind.
    EXPECT_FALSE(QFile::exists(archiv()));
}

TEST_F(ArchivTest, TwoProcessesAppendingAtOnceLoseNoLine)
{
    constexpr int n = 150;
    pid_t kinder[2];
    for (int k = 0; k < 2; ++k) {
        // Each child appends its own numbered line plus a "gemeinsam" line that both children also
        // write.
        kinder[k] = fork();
        ASSERT_GE(kinder[k], 0);
        if (kinder[k] == 0) {
            int rc = 0;
            try {
                for (int i = 0; i < n; ++i) {
                    ArchivZeilenAnhaengen(archiv(), {QString("Prozess %1 Zeile %2").arg(k).arg(i),
                                                     QString("gemeinsam %1").arg(i)});
                }
            } catch (...) {
                rc = 1;
            }
            // _exit leaves the child without running exit handlers or static destructors, such as
            // the test framework's own.
            _exit(rc);
        }
    }
    for (pid_t kind : kinder) {
        int status = 0;
        ASSERT_EQ(waitpid(kind, &status, 0), kind);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QStringList zeilen = leseDatei(archiv());
    // 2 × 150 own lines plus 150 shared lines give 450. Any lost line or doubled shared line
    // changes the count.
    EXPECT_EQ(zeilen.size(), 3 * n);
    const QSet<QString> verschieden(zeilen.begin(), zeilen.end());
    EXPECT_EQ(verschieden.size(), 3 * n);
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(verschieden.contains(QString("Prozess 0 Zeile %1").arg(i)));
        EXPECT_TRUE(verschieden.contains(QString("Prozess 1 Zeile %1").arg(i)));
        EXPECT_TRUE(verschieden.contains(QString("gemeinsam %1").arg(i)));
    }
}

TEST_F(ArchivTest, ViewerListFiltersSortsByDateAndShowsEachLineOnce)
{
    // Chr(129) stands for a code-page letter that the viewer must show as ü.
    schreibeDatei(archiv(), {"01.02.1999 b", "24.12.1998 Weihnachten", "01.02.1999 A", "   ", "",
                             "31.12.1998 z", "01.02.1999 b", "01.02.1999 b", "x", "24.12.1998 Weihnachten",
                             QString("15.03.2000 Gr") + platform::Chr(129) + "n"});
    const struct {
        const char* filter;
        QStringList erwartet;
    } faelle[] = {
        {"",
         {"24.12.1998 Weihnachten", "31.12.1998 z", "01.02.1999 A", "01.02.1999 b", QString::fromUtf8("15.03.2000 Grün"),
          "x"}},
        {"1998", {"24.12.1998 Weihnachten", "31.12.1998 z"}},
        {"weih", {"24.12.1998 Weihnachten"}},
        {"grün", {QString::fromUtf8("15.03.2000 Grün")}},
        {"nirgends", {}},
    };
    // The empty filter drops blank lines and shows duplicates once. It sorts by the leading date
    // and puts "x", which has no date, last. The filter is a case-insensitive substring search on
    // the converted text, so "grün" matches.
    for (const auto& f : faelle)
        EXPECT_EQ(ArchivFiltern(archiv(), QString::fromUtf8(f.filter)), f.erwartet) << f.filter;
    // A missing archive gives an empty list, not an error.
    EXPECT_EQ(ArchivFiltern(dataDir() + "/fehlt.Old", ""), QStringList());
}

TEST_F(ArchivTest, ViewerListKeepsTheLastLinesOfTheFileInDateOrder)
{
    // The file runs backwards in time; only its last five matching lines are kept.
    QStringList zeilen;
    // Twelve lines dated 28 down to 17 January, with i from 0 to 11.
    for (int i = 0; i < 12; ++i)
        zeilen << QString("%1.01.2020 Tag %2").arg(28 - i, 2, 10, QChar('0')).arg(i);
    schreibeDatei(archiv(), zeilen);
    // With a limit of 5, the last five lines of the file (i = 7 to 11, dates 21 down to 17) are
    // kept and then sorted ascending.
    EXPECT_EQ(ArchivFiltern(archiv(), "", 5), (QStringList{"17.01.2020 Tag 11", "18.01.2020 Tag 10",
                                                           "19.01.2020 Tag 9", "20.01.2020 Tag 8",
                                                           "21.01.2020 Tag 7"}));
    // A line too short for a date comes back as it was.
    schreibeDatei(archiv(), {"abcdefgh", "01.01.2001 a"});
    // The line too short for a date sorts after the dated line.
    EXPECT_EQ(ArchivFiltern(archiv(), ""), (QStringList{"01.01.2001 a", "abcdefgh"}));
}

TEST_F(ArchivTest, DeletingRemovesEveryCopyAndKeepsTheRest)
{
    const QString dos = QString("02.02.2002 K") + platform::Chr(132) + "se";
    schreibeDatei(archiv(), {"01.01.2001 weg", "", "01.01.2001 bleibt", "01.01.2001 weg", dos, "01.01.2001 weg"});
    // All three copies go and the count is 3. The empty line and the code-page line stay.
    EXPECT_EQ(ArchivZeileLoeschen(archiv(), "01.01.2001 weg"), 3);
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"", "01.01.2001 bleibt", dos}));
    // The shown line of a DOS umlaut deletes the line that it was read from.
    EXPECT_EQ(ArchivZeileLoeschen(archiv(), QString::fromUtf8("02.02.2002 Käse")), 1);
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"", "01.01.2001 bleibt"}));
    EXPECT_EQ(ArchivZeileLoeschen(archiv(), "01.01.2001 nicht da"), 0);
    // A missing archive gives 0 and is not created.
    EXPECT_EQ(ArchivZeileLoeschen(dataDir() + "/fehlt.Old", "x"), 0);
    EXPECT_FALSE(QFile::exists(dataDir() + "/fehlt.Old"));
}

TEST_F(ArchivTest, DeletingThatFailsLeavesTheArchiveAsItWas)
{
    schreibeDatei(archiv(), {"01.01.2001 weg", "01.01.2001 bleibt"});
    const QByteArray vorher = leseBytes(archiv());
    platform::setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Old") ? 75 : 0; });
    EXPECT_THROW(ArchivZeileLoeschen(archiv(), "01.01.2001 weg"), platform::LaufzeitFehler);
    platform::setSchreibFehler({});
    EXPECT_EQ(leseBytes(archiv()), vorher);
    // No temporary file remains beside the archive after the failed rewrite.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), QStringList{"Dorvex.Old"});
}

TEST_F(ArchivTest, DeletingWhileAnotherProcessAppendsLosesAndDoublesNothing)
{
    // The parent deletes 120 old lines one by one while a child appends 300 new ones. Every delete
    // must find its line exactly once, and no rewrite may drop or repeat an append made in the
    // meantime. The file must end as the 300 new lines in order, closed by CRLF.
    constexpr int alt = 120, neu = 300;
    QStringList zeilen;
    for (int i = 0; i < alt; ++i)
        zeilen << QString("01.01.2000 alt %1").arg(i);
    schreibeDatei(archiv(), zeilen);
    const pid_t kind = fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        int rc = 0;
        try {
            for (int i = 0; i < neu; ++i)
                ArchivZeilenAnhaengen(archiv(), {QString("02.02.2000 neu %1").arg(i)});
        } catch (...) {
            rc = 1;
        }
        _exit(rc);
    }
    int geloescht = 0;
    for (int i = 0; i < alt; ++i)
        geloescht += ArchivZeileLoeschen(archiv(), QString("01.01.2000 alt %1").arg(i));
    int status = 0;
    ASSERT_EQ(waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(geloescht, alt);
    QStringList erwartet;
    for (int i = 0; i < neu; ++i)
        erwartet << QString("02.02.2000 neu %1").arg(i);
    EXPECT_EQ(leseDatei(archiv()), erwartet);
    EXPECT_TRUE(leseBytes(archiv()).endsWith("\r\n"));
}
