#include "library/Instanz.h"

#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMutex>

#include <memory>

namespace library {

namespace {

const QByteArray kBitte = QByteArrayLiteral("hervorholen\n");

struct Wache {
    std::unique_ptr<QLockFile> sperre;
    std::unique_ptr<QLocalServer> server;
};

QMutex g_mutex;
std::unique_ptr<Wache> g_wache;

// The lock of the program's copies in a role ("" the copy the user works in,
// "autoprint" the automatic print run).
QString sperrPfad(const QString& rolle = {})
{
    return WindowsOrdner() + QStringLiteral("/.") + platform::programmDatei(platform::appName())
           + (rolle.isEmpty() ? QString() : QLatin1Char('-') + rolle) + QStringLiteral(".instanz.lock");
}

// One name per user, program and role: the lock file's path stands for them.
QString serverName(const QString& rolle)
{
    const QByteArray schluessel =
        QCryptographicHash::hash(sperrPfad(rolle).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("dorvex-") + QString::fromLatin1(schluessel.left(20));
}

void hervorholen()
{
    if (const std::function<void()> aktion = fensterHervorholen())
        Fehlerfalle::still(aktion);
}

std::unique_ptr<QLocalServer> serverStarten(const QString& rolle)
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(rolle);
    QLocalServer::removeServer(name);  // left over by a copy that crashed; the lock is ours
    if (!server->listen(name))
        return server;
    QLocalServer* s = server.get();
    QObject::connect(s, &QLocalServer::newConnection, s, [s] {
        while (QLocalSocket* verbindung = s->nextPendingConnection()) {
            QObject::connect(verbindung, &QLocalSocket::disconnected, verbindung, &QObject::deleteLater);
            QObject::connect(verbindung, &QLocalSocket::readyRead, verbindung, [verbindung] {
                if (!verbindung->canReadLine())
                    return;
                const QByteArray bitte = verbindung->readLine();
                verbindung->disconnectFromServer();
                if (bitte == kBitte)
                    hervorholen();
            });
        }
    });
    return server;
}

void laufendeKopieRufen(const QString& rolle)
{
    QLocalSocket s;
    s.connectToServer(serverName(rolle));
    if (!s.waitForConnected(2000))
        return;
    s.write(kBitte);
    s.waitForBytesWritten(2000);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(2000);
}

// NoInstanceWatch = 1 in Lormask.ini switches the guard off.
bool wacheAus()
{
    const QString lormask = ProgrammOrdner() + QStringLiteral("/Lormask.ini");
    QString wert = QStringLiteral("0");
    Fehlerfalle::still([&] {
        wert = IniLesen(lormask, "Allgemein", "NoInstanceWatch", "0");
        IniSchreiben(lormask, "Allgemein", "NoInstanceWatch", wert);
    });
    return platform::Val(wert) == 1;
}

// One try of the lock of the copies in the role. It is held for a whole run: only a dead
// holder frees it.
std::unique_ptr<QLockFile> sperreVersuchen(const QString& rolle)
{
    auto sperre = std::make_unique<QLockFile>(sperrPfad(rolle));
    sperre->setStaleLockTime(0);
    sperre->tryLock(0);
    return sperre;
}

// True when another copy holds the lock: not one that could not be made at all.
bool belegt(const QLockFile& sperre)
{
    return !sperre.isLocked() && sperre.error() == QLockFile::LockFailedError;
}

std::function<void()> g_vorDerEntscheidung;

// The copies that start on this station decide their roles one after the other: the
// automatic run's look at the lock of the user's copy (it takes that lock for a moment)
// never meets a copy that the user starts. A decision that hangs for longer than the
// wait is not waited for.
std::unique_ptr<QLockFile> entscheidungSperren()
{
    if (g_vorDerEntscheidung)
        g_vorDerEntscheidung();
    auto sperre = std::make_unique<QLockFile>(sperrPfad(QStringLiteral("start")));
    sperre->setStaleLockTime(0);
    sperre->tryLock(10000);
    return sperre;
}

// Takes the lock of the copies in the role for the whole run. False when another copy
// holds it; a folder where no lock can be made leaves the guard off.
bool festhalten(const QString& rolle)
{
    auto sperre = sperreVersuchen(rolle);
    if (!sperre->isLocked())
        return !belegt(*sperre);
    auto wache = std::make_unique<Wache>();
    wache->sperre = std::move(sperre);
    Fehlerfalle::still([&] { wache->server = serverStarten(rolle); });
    if (QCoreApplication::instance())
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { InstanzFreigeben(); });
    QMutexLocker lock(&g_mutex);
    g_wache = std::move(wache);
    return true;
}

// A later copy calls the one that runs in its role to the front and ends.
[[noreturn]] void rufenUndEnden(const QString& rolle)
{
    Fehlerfalle::still([&] { laufendeKopieRufen(rolle); });
    platform::End(0);
}

}  // namespace

void InstanzPruefen()
{
    if (wacheAus())
        return;
    auto entscheidung = entscheidungSperren();
    if (festhalten({}))
        return;
    entscheidung.reset();
    rufenUndEnden({});
}

bool AutoDruckInstanzPruefen()
{
    if (wacheAus())
        return false;
    auto entscheidung = entscheidungSperren();
    if (!festhalten(QStringLiteral("autoprint"))) {
        entscheidung.reset();
        rufenUndEnden(QStringLiteral("autoprint"));
    }
    return belegt(*sperreVersuchen({}));
}

void setVorDerEntscheidung(std::function<void()> schritt)
{
    g_vorDerEntscheidung = std::move(schritt);
}

void InstanzFreigeben()
{
    std::unique_ptr<Wache> wache;
    {
        QMutexLocker lock(&g_mutex);
        wache.swap(g_wache);
    }
    wache.reset();
}

}  // namespace library
