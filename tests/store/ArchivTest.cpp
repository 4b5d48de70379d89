#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "store/Archiv.h"
#include "tests/support/DorvexTest.h"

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
    EXPECT_EQ(ArchivZeile("20261213-   -   -         -   Alle   Arzt°°9 Uhr "), "13.12.2026 Arzt°°9 Uhr ");
    EXPECT_EQ(ArchivZeile("19991231-   -   -         -   Alle   Silvester"), "31.12.1999 Silvester");
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"13.12.2026 Arzt°°9 Uhr"}), 1);
    EXPECT_EQ(leseBytes(archiv()), QByteArray("13.12.2026 Arzt\xB0\xB0" "9 Uhr\r\n"));
}

TEST_F(ArchivTest, LineAlreadyInTheArchiveIsNotAppendedAgain)
{
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"a", "b", "a"}), 2);
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"a", "c"}), 1);
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {}), 0);
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"a", "b", "c"}));

    // A character outside the code page is compared as the file holds it.
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"Pfeil →"}), 1);
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"Pfeil →"}), 0);

    // An archive whose last line lacks its line break keeps that line whole.
    QFile f(archiv());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("alt");
    f.close();
    EXPECT_EQ(ArchivZeilenAnhaengen(archiv(), {"neu"}), 1);
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"alt", "neu"}));
}

TEST_F(ArchivTest, FailureAppendsNothing)
{
    platform::setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Old") ? 61 : 0; });
    EXPECT_THROW(ArchivZeilenAnhaengen(archiv(), {"x"}), platform::LaufzeitFehler);
    platform::setSchreibFehler({});
    EXPECT_FALSE(QFile::exists(archiv()));
}

TEST_F(ArchivTest, TwoProcessesAppendingAtOnceLoseNoLine)
{
    constexpr int n = 150;
    pid_t kinder[2];
    for (int k = 0; k < 2; ++k) {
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
            _exit(rc);
        }
    }
    for (pid_t kind : kinder) {
        int status = 0;
        ASSERT_EQ(waitpid(kind, &status, 0), kind);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QStringList zeilen = leseDatei(archiv());
    EXPECT_EQ(zeilen.size(), 3 * n);
    const QSet<QString> verschieden(zeilen.begin(), zeilen.end());
    EXPECT_EQ(verschieden.size(), 3 * n);
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(verschieden.contains(QString("Prozess 0 Zeile %1").arg(i)));
        EXPECT_TRUE(verschieden.contains(QString("Prozess 1 Zeile %1").arg(i)));
        EXPECT_TRUE(verschieden.contains(QString("gemeinsam %1").arg(i)));
    }
}
