/*
 * Implements the shared test fixture and its helpers. SetUp builds a temporary folder tree and
 * points the program's environment variables, home and config folders at it through
 * UmgebungsWache, which records each earlier value and restores them in reverse order when the
 * fixture is destroyed. It then moves the current folder into the tree, writes the INI, and
 * installs recording hooks for dialogs, sounds, print jobs, program starts, opened files and the
 * program's end. TearDown removes leftover single-instance sockets, resets the printer and
 * arguments, returns to the earlier folder and deletes the tree. The remaining functions write and
 * read files, probe locks, run child programs with a controlled environment and poll for
 * conditions.
 */
#include "tests/support/DorvexTest.h"

#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Codepage.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/Keys.h"
#include "platform/Sound.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "tests/support/Pdf.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QApplication>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// A name touched twice has two records; walking newest to oldest applies the older value last.
// Example: HOME recorded as (HOME, original) and then (HOME, "a") is set to "a" and then to
// original.
UmgebungsWache::~UmgebungsWache()
{
    // The oldest value last: a variable touched twice gets the one from before the first.
    for (auto it = m_vorher.crbegin(); it != m_vorher.crend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void UmgebungsWache::merken(const char* name)
{
    // An empty optional means "was unset", which differs from a variable set to an empty value.
    std::optional<QByteArray> wert;
    if (qEnvironmentVariableIsSet(name))
        wert = qgetenv(name);
    // Every call appends, even for a name already recorded, so the destructor depends on this
    // order.
    m_vorher.append({QByteArray(name), wert});
}

void UmgebungsWache::setzen(const char* name, const QByteArray& wert)
{
    merken(name);
    qputenv(name, wert);
}

void UmgebungsWache::loeschen(const char* name)
{
    merken(name);
    qunsetenv(name);
}

void DorvexTest::SetUp()
{
    m_root = std::make_unique<QTemporaryDir>();
    // A failed ASSERT returns from SetUp at once, so the later hooks are not installed.
    ASSERT_TRUE(m_root->isValid());
    for (const QString& d : {winDir(), sysDir(), appDir(), dataDir(), curDir()})
        ASSERT_TRUE(QDir().mkpath(d));
    umgebung.setzen("DORVEX_WINDIR", QFile::encodeName(winDir()));
    umgebung.setzen("DORVEX_SYSDIR", QFile::encodeName(sysDir()));
    umgebung.setzen("DORVEX_APPDIR", QFile::encodeName(appDir()));
    umgebung.setzen("HOME", QFile::encodeName(root()));
    umgebung.setzen("XDG_CONFIG_HOME", QFile::encodeName(root() + QStringLiteral("/config")));
    // Saved before the change so that TearDown can go back to it.
    m_vorherOrdner = QDir::currentPath();
    QDir::setCurrent(curDir());
    schreibeDatei(iniPfad(), {QStringLiteral("[Dorvex]"), QStringLiteral("DirData=") + dataDir()});

    platform::setAppName(QStringLiteral("Kalvomir"));
    platform::setAppTitle(QString());
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
    // Seed 1 makes every random sequence repeat from test to test.
    platform::zufallStarten(1);
    platform::setTastenQuelle({});
    platform::setSchreibFehler({});
    dialoge = &platform::dialogSkriptInstallieren();
    // File-layer notices become exclamation boxes, so they pass through the dialog layer like any
    // other box.
    platform::setDateiHinweis([](const QString& text, const QString& titel, const QString&) {
        platform::Hinweis(text, platform::vbExclamation, titel);
    });
    klaenge = &platform::klangProtokollInstallieren();
    platform::gui::setDruckerQuelle([] { return QList<platform::gui::DruckerInfo>(); });
    platform::gui::setPdfOrdnerQuelle({});
    // Restarted after the empty printer source is set, so that the printer state is rebuilt from
    // that source.
    platform::gui::druckerNeuStarten();
    auftraege = &platform::gui::druckProtokollInstallieren();
    starts.clear();
    geoeffnet.clear();
    platform::setStarter([this](const platform::ProgrammStart& s) {
        starts.append(s);
        return true;
    });
    platform::setOeffner([this](const QString& a) {
        geoeffnet.append(a);
        return true;
    });
    // Ending the program throws instead, which EXPECT_PROGRAMM_ENDE catches.
    platform::setEndHandler([](int code) { throw platform::ProgrammEnde{code}; });
}

void DorvexTest::TearDown()
{
    // The sockets of the single-instance guards of the programs that ran on this test's
    // folders, left behind where a program was killed: named after the guard's lock file.
    for (const char* programm : {"kalvomir", "dorvex", "tessubar", "fimbrolt"}) {
        for (const char* rolle : {"", "-autoprint"}) {
            // Four programs times two roles give eight names. Each name is "dorvex-" followed by
            // the first 20 hex digits of the SHA-1 of the lock path, for example that of
            // winDir()/.kalvomir-autoprint.instanz.lock.
            const QString sperre = winDir() + "/." + programm + rolle + ".instanz.lock";
            const QByteArray schluessel = QCryptographicHash::hash(sperre.toUtf8(), QCryptographicHash::Sha1).toHex();
            QLocalServer::removeServer("dorvex-" + QString::fromLatin1(schluessel.left(20)));
        }
    }
    // No document of one test reaches into the next.
    platform::gui::druckerNeuStarten();
    platform::setBefehlsArgumente(std::nullopt);
    platform::setSchreibFehler({});
    // Left before m_root is deleted, so the process does not keep a deleted folder as its current
    // one.
    QDir::setCurrent(m_vorherOrdner);
    m_root.reset();
}

void DorvexTest::amSelbenTag(int sekunden)
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    // Example: at 23:58:00 with 240 seconds, the end falls on the next day, so it polls every 200
    // ms until midnight has passed.
    if (jetzt.addSecs(sekunden).date() == jetzt.date())
        return;
    const QDate heute = jetzt.date();
    while (QDate::currentDate() == heute)
        QThread::msleep(200);
}

void DorvexTest::schreibeBytes(const QString& pfad, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    // On failure the ASSERT returns only from this helper, and the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void DorvexTest::schreibeDatei(const QString& pfad, const QStringList& zeilen)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    for (const QString& z : zeilen)
        f.write(platform::nachCp1252(z) + "\r\n");
}

QStringList DorvexTest::leseDatei(const QString& pfad)
{
    return platform::dateiZeilenLesen(pfad);
}

QByteArray DorvexTest::leseBytes(const QString& pfad)
{
    QFile f(pfad);
    // An unreadable file gives the same empty result as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double DorvexTest::gedruckteHoehe(const QFont& schrift, const QString& wort) const
{
    platform::gui::Drucker& p = platform::gui::Printer();
    const QString job = p.JobName();
    // The job name and font are saved and restored around the probe print, so the printer settings
    // of the test are unchanged.
    const QFont vorher = p.Font();
    p.setJobName(QStringLiteral("Schriftprobe"));
    p.setFont(schrift);
    p.Print(wort);
    p.EndDoc();
    p.setJobName(job);
    p.setFont(vorher);
    // Taking the last recorded job removes the probe from auftraege, and its file is deleted after
    // it is measured.
    const QString datei = auftraege->takeLast().datei;
    const pdf::Wort box = pdf::wortBox(datei, wort);
    QFile::remove(datei);
    return box.unten - box.oben;
}

bool DorvexTest::sperreGehalten(const QString& geschuetzteDatei)
{
    const QByteArray pfad = QFile::encodeName(platform::DateiSperre::sperrDatei(geschuetzteDatei));
    // A fresh open is a separate open file description, so its flock conflicts even with a lock
    // held by this same process.
    const int fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    int ergebnis;
    do
        ergebnis = ::flock(fd, LOCK_EX | LOCK_NB);
    while (ergebnis != 0 && errno == EINTR);
    // Only EWOULDBLOCK counts as held; any other failure reports false.
    const bool gehalten = ergebnis != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // also gives back a lock it took
    return gehalten;
}

void DorvexTest::programmStarten(QProcess& p, const QString& name, const QStringList& argumente,
                                 const QProcessEnvironment& dazu) const
{
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("QT_QPA_PLATFORM", "offscreen");
    umgebung.insert("LANG", "de_DE.UTF-8");
    umgebung.insert("LC_ALL", "de_DE.UTF-8");
    // Inserted last, so `dazu` overrides the three settings above.
    umgebung.insert(dazu);
    p.setProcessEnvironment(umgebung);
    p.setWorkingDirectory(curDir());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(DORVEX_PROGRAM_DIR "/") + name, argumente);
}

void DorvexTest::startAusfuehren(QProcess& p, const platform::ProgrammStart& start,
                                 const QProcessEnvironment& dazu) const
{
    QProcessEnvironment umgebung = dazu;
    // The start's own settings are added on top of the copy of `dazu`.
    platform::startUmgebungEinrichten(umgebung, start);
    programmStarten(p, QFileInfo(start.programm).fileName(), start.argumente, umgebung);
}

int DorvexTest::programmAusfuehren(const QString& name, const QStringList& argumente) const
{
    QProcess p;
    programmStarten(p, name, argumente);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waiting after the kill reaps the process before -1 is returned.
        p.waitForFinished();
        return -1;
    }
    return p.exitCode();
}

void DorvexTest::kopiereDatenDatei(const QString& name) const
{
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(appDir() + QLatin1Char('/') + name);
    QFile::copy(QStringLiteral(DORVEX_SHIPPED_DATA "/") + name, appDir() + QLatin1Char('/') + name);
}

bool warteBis(const std::function<bool()>& bedingung, int millisekunden)
{
    QDeadlineTimer frist(millisekunden);
    // The condition is checked before the deadline, so a condition that already holds returns true
    // even with 0 ms.
    while (!bedingung()) {
        if (frist.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QWidget* transientBesitzer(const QWidget* fenster)
{
    const QWindow* handle = fenster ? fenster->windowHandle() : nullptr;
    const QWindow* besitzer = handle ? handle->transientParent() : nullptr;
    if (!besitzer)
        return nullptr;
    // The owner is found by comparing window handles among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == besitzer)
            return w;
    }
    return nullptr;
}
