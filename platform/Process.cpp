/*
 * Keeps the process-wide hooks behind one mutex: end handler, clean-up steps, starter and opener.
 * Each call copies its hook under the lock and runs it outside, so a hook may itself register or
 * remove steps. End runs the steps newest first, then the handler, then exits. Starts go through a
 * replaceable starter; its default runs a detached QProcess that carries or drops the start mark
 * in its environment.
 */
#include "platform/Process.h"

#include "platform/Folders.h"

#include <QDir>
#include <QMap>
#include <QMutex>
#include <QProcess>

#include <cstdlib>

namespace platform {

namespace {

QMutex g_mutex;
std::function<void(int)> g_endHandler;
QMap<int, std::function<void()>> g_schritte;
// Ids start at 1 and only grow, so a removed id is never reused, and the QMap keeps the steps in
// registration order.
int g_naechsteId = 1;

const QString kVonSelbst = QStringLiteral("DORVEX_VON_SELBST");

bool echtStarten(const ProgrammStart& s)
{
    // A detached start does not tie the child to this QProcess, which ends with the function.
    QProcess prozess;
    prozess.setProgram(s.programm);
    prozess.setArguments(s.argumente);
    prozess.setWorkingDirectory(s.ordner);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    startUmgebungEinrichten(umgebung, s);
    prozess.setProcessEnvironment(umgebung);
    return prozess.startDetached();
}

std::function<bool(const ProgrammStart&)> g_starter = echtStarten;
std::function<bool(const QString&)> g_oeffner;

}  // namespace

void End(int code)
{
    QMap<int, std::function<void()>> schritte;
    std::function<void(int)> handler;
    {
        QMutexLocker lock(&g_mutex);
        // The swap empties the registry, so no step runs twice, even where a step calls End again.
        schritte.swap(g_schritte);
        handler = g_endHandler;
    }
    // Steps run in reverse id order: ids 1, 2, 3 run as 3, 2, 1.
    for (auto it = schritte.end(); it != schritte.begin();) {
        --it;
        (*it)();
    }
    // A test handler may throw here, and then exit is never reached.
    if (handler)
        handler(code);
    std::exit(code);
}

void setEndHandler(std::function<void(int)> handler)
{
    QMutexLocker lock(&g_mutex);
    g_endHandler = std::move(handler);
}

int beimEnde(std::function<void()> schritt)
{
    QMutexLocker lock(&g_mutex);
    const int id = g_naechsteId++;
    g_schritte.insert(id, std::move(schritt));
    return id;
}

void beimEndeEntfernen(int id)
{
    QMutexLocker lock(&g_mutex);
    g_schritte.remove(id);
}

bool programmStarten(const ProgrammStart& start)
{
    std::function<bool(const ProgrammStart&)> starter;
    {
        QMutexLocker lock(&g_mutex);
        starter = g_starter;
    }
    return starter ? starter(start) : false;
}

void startUmgebungEinrichten(QProcessEnvironment& umgebung, const ProgrammStart& start)
{
    // The mark is set to "1" or removed, so a mark this process inherited is not passed on
    // unasked.
    if (start.vonSelbst)
        umgebung.insert(kVonSelbst, QStringLiteral("1"));
    else
        umgebung.remove(kVonSelbst);
}

bool vonSelbstGestartet()
{
    // Initialised once: the first call reads and unsets the variable, and later calls return the
    // cached value.
    static const bool vonSelbst = [] {
        const QByteArray name = kVonSelbst.toLatin1();
        const bool gesetzt = qgetenv(name.constData()) == "1";
        qunsetenv(name.constData());
        return gesetzt;
    }();
    return vonSelbst;
}

void setStarter(std::function<bool(const ProgrammStart&)> starter)
{
    QMutexLocker lock(&g_mutex);
    // A null starter restores the real one. The opener has no default, so adresseOeffnen gives
    // false until one is set.
    g_starter = starter ? std::move(starter) : echtStarten;
}

QStringList befehlZerlegen(const QString& befehl)
{
    return QProcess::splitCommand(befehl);
}

QString familienProgrammPfad(const QString& appName, const QString& ordner)
{
    QString dir = ordner.isEmpty() ? programFolder() : ordner;
    // Trailing slashes are stripped, but "/" is kept: "/opt/d//" gives "/opt/d/kalvomir".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return QDir(dir).absolutePath() + QLatin1Char('/') + programmDatei(appName);
}

bool familienProgrammStarten(const QString& appName, const QStringList& argumente, const QString& ordner,
                             bool vonSelbst)
{
    // The working folder is always the program folder, even when `ordner` is given.
    return programmStarten({familienProgrammPfad(appName, ordner), argumente, programFolder(), vonSelbst});
}

bool adresseOeffnen(const QString& adresse)
{
    std::function<bool(const QString&)> oeffner;
    {
        QMutexLocker lock(&g_mutex);
        oeffner = g_oeffner;
    }
    return oeffner ? oeffner(adresse) : false;
}

void setOeffner(std::function<bool(const QString&)> oeffner)
{
    QMutexLocker lock(&g_mutex);
    g_oeffner = std::move(oeffner);
}

}  // namespace platform
