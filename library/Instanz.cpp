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

// The guard of the copies in the role: the first holds it for its whole run; a later
// one calls it to the front and ends.
void pruefen(const QString& rolle)
{
    auto sperre = sperreVersuchen(rolle);
    if (sperre->isLocked()) {
        auto wache = std::make_unique<Wache>();
        wache->sperre = std::move(sperre);
        Fehlerfalle::still([&] { wache->server = serverStarten(rolle); });
        if (QCoreApplication::instance())
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { InstanzFreigeben(); });
        QMutexLocker lock(&g_mutex);
        g_wache = std::move(wache);
        return;
    }
    // A folder where no lock can be made leaves the guard off.
    if (!belegt(*sperre))
        return;
    Fehlerfalle::still([&] { laufendeKopieRufen(rolle); });
    platform::End(0);
}

}  // namespace

void InstanzPruefen()
{
    if (!wacheAus())
        pruefen({});
}

bool AutoDruckInstanzPruefen()
{
    if (wacheAus())
        return false;
    pruefen(QStringLiteral("autoprint"));
    return belegt(*sperreVersuchen({}));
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
