/*
 * Checks the profile functions on an INI-style file in the test's data directory. Reading is
 * tested with case-blind lookup, trimming and quote handling, and writing with key and section
 * deletion. The tests also cover a reread after another writer replaced the file, an unreadable
 * file, and concurrent writers from several processes and threads. Each test writes its file with
 * schreibeDatei, then checks either profilLesen results or the raw file lines and bytes.
 */
#include "platform/Profile.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"

#include <QFile>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

class ProfilTest : public DorvexTest {
protected:
    QString datei() const { return dataDir() + "/test.ini"; }
};

TEST_F(ProfilTest, ReadsAsTheProfileFunctionsDid)
{
    schreibeDatei(datei(), {
        "; Kommentar",
        "[ Dorvex ]",
        "  Schlüssel  =  wert mit blanks \t",
        "Leer=",
        "Zitat=\"  mit Anführung  \"",
        "Einfach='x'",
        "Halb=\"x",
        "schlüssel=zweiter",
        "[ÄNDERN]",
        "a=1",
        "[dorvex]",
        "Spät=nie gelesen",
    });
    struct Fall {
        const char* abschnitt;
        const char* schluessel;
        const char* erwartet;
    };
    // Quotes are stripped only when they enclose the value: double quotes keep the blanks inside
    // and single quotes work too, but a lone opening quote stays part of the value. "ändern" finds
    // "[ÄNDERN]" because umlauts are folded as well.
    const Fall faelle[] = {
        {"Dorvex", "Schlüssel", "wert mit blanks"},
        {"DORVEX", " SCHLÜSSEL ", "wert mit blanks"},  // case-blind, umlauts included; first match wins
        {"Dorvex", "Leer", ""},                        // present and empty is not the default
        {"Dorvex", "Zitat", "  mit Anführung  "},
        {"Dorvex", "Einfach", "x"},
        {"Dorvex", "Halb", "\"x"},
        {"ändern", "A", "1"},
        {"Dorvex", "Spät", "VORGABE"},                 // a repeated section is not read
        {"Dorvex", "Fehlt", "VORGABE"},
        {"Fehlt", "a", "VORGABE"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(profilLesen(datei(), QString::fromUtf8(f.abschnitt), QString::fromUtf8(f.schluessel), "VORGABE"),
                  QString::fromUtf8(f.erwartet))
            << f.abschnitt << "/" << f.schluessel;
    // A file that does not exist reads as the default, like a missing key.
    EXPECT_EQ(profilLesen(dataDir() + "/fehlt.ini", "a", "b", "V"), "V");
}

TEST_F(ProfilTest, WritesKeepOtherLinesAndCreateWhatIsMissing)
{
    schreibeDatei(datei(), {"; oben", "[A]", "x=1", "", "[B]", "y=2"});
    // "a"/"X" hits section [A] and key x without regard to case, so that line is rewritten with
    // the new spelling "X" and the value " neu" verbatim. z goes after the last key of [A], before
    // the blank line, and the missing [C] is appended at the end.
    profilSchreiben(datei(), "a", "X", " neu");
    profilSchreiben(datei(), "A", "z", "3");
    profilSchreiben(datei(), "C", "w", "4");
    EXPECT_EQ(leseDatei(datei()), QStringList({"; oben", "[A]", "X= neu", "z=3", "", "[B]", "y=2", "[C]", "w=4"}));
    // The written leading blank is trimmed again on reading.
    EXPECT_EQ(profilLesen(datei(), "A", "x", ""), "neu");

    // Deleting a key removes only its line; deleting a section removes its header and keys but
    // leaves the blank line above it.
    profilSchluesselLoeschen(datei(), "A", "z");
    profilAbschnittLoeschen(datei(), "B");
    EXPECT_EQ(leseDatei(datei()), QStringList({"; oben", "[A]", "X= neu", "", "[C]", "w=4"}));
    EXPECT_EQ(profilAbschnitte(datei()), QStringList({"A", "C"}));

    const QString neu = dataDir() + "/neu.ini";
    profilSchreiben(neu, "S", "k", "");
    // A new file gets CRLF line endings, and an empty value is written as "k=" and reads back as
    // empty, not as the default.
    EXPECT_EQ(leseBytes(neu), QByteArray("[S]\r\nk=\r\n"));
    EXPECT_EQ(profilLesen(neu, "S", "k", "V"), "");
}

TEST_F(ProfilTest, SeesAnotherWriterAtTheNextRead)
{
    profilSchreiben(datei(), "A", "k", "1");
    EXPECT_EQ(profilLesen(datei(), "A", "k", ""), "1");
    // Another program replaces the file with one of the same size.
    schreibeDatei(datei(), {"[A]", "k=2"});
    // The new value must be seen although the file's length did not change.
    EXPECT_EQ(profilLesen(datei(), "A", "k", ""), "2");
}

TEST_F(ProfilTest, UnreadableFileReadsAsDefaults)
{
    // Permission bits do not stop root, so the unreadable case cannot be produced.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    schreibeDatei(datei(), {"[A]", "k=1"});
    // Only the owner's write bit is left, so the read fails and must give the default.
    QFile::setPermissions(datei(), QFileDevice::WriteOwner);
    EXPECT_EQ(profilLesen(datei(), "A", "k", "V"), "V");
}

TEST_F(ProfilTest, ConcurrentWritersLoseNoKey)
{
    // 4 processes and 3 threads each write 15 distinct keys into one section, so 7 * 15 = 105
    // entries must survive. Processes use ids 100 to 103, so their keys never clash with the
    // threads' 0 to 2.
    constexpr int kProzesse = 4, kThreads = 3, kSchluessel = 15;
    auto schreiber = [this](int id) {
        for (int k = 0; k < kSchluessel; ++k)
            profilSchreiben(datei(), "Dorvex", QStringLiteral("P%1_%2").arg(id).arg(k), QString::number(k));
    };
    std::vector<pid_t> kinder;
    for (int p = 0; p < kProzesse; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child leaves with _exit so it runs none of the parent's test teardown, and an
        // exception becomes exit status 1.
        if (pid == 0) {
            try {
                schreiber(100 + p);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        kinder.push_back(pid);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(schreiber, t);
    for (auto& t : threads)
        t.join();
    for (pid_t pid : kinder) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto eintraege = profilEintraege(datei(), "Dorvex");
    EXPECT_EQ(eintraege.size(), (kProzesse + kThreads) * kSchluessel);
    // For each process, its last key must hold its last value.
    for (int p = 0; p < kProzesse; ++p)
        EXPECT_EQ(profilLesen(datei(), "Dorvex", QStringLiteral("P%1_%2").arg(100 + p).arg(kSchluessel - 1), ""),
                  QString::number(kSchluessel - 1));
}
