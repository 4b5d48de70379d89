/*
 * Resolves the program's three folders from environment overrides with fallbacks, creating the
 * override and configuration folders on disk. It also keeps the program's name and title in one
 * mutex-guarded static, so any thread can set or read them. A title comes from a fixed table of
 * family names unless one was set explicitly.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {

namespace {

// The path is cleaned first, dropping "." and ".." and doubled slashes, and then created with all
// its parents. A failing mkpath is ignored and the cleaned path is returned anyway.
QString ordnerAnlegen(QString pfad)
{
    pfad = QDir::cleanPath(pfad);
    QDir().mkpath(pfad);
    return pfad;
}

struct Identitaet {
    QMutex mutex;
    QString name = QStringLiteral("Kalvomir");
    QString titel;
};

Identitaet& identitaet()
{
    // A function-local static is built on the first call, so callers that read before any
    // setAppName see "Kalvomir".
    static Identitaet id;
    return id;
}

}  // namespace

QString windowsFolder()
{
    const QString env = qEnvironmentVariable("DORVEX_WINDIR");
    if (!env.isEmpty())
        return ordnerAnlegen(env);
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return ordnerAnlegen(xdg + QStringLiteral("/dorvex"));
    return ordnerAnlegen(QDir::homePath() + QStringLiteral("/.config/dorvex"));
}

QString systemFolder()
{
    const QString env = qEnvironmentVariable("DORVEX_SYSDIR");
    if (!env.isEmpty())
        return ordnerAnlegen(env);
    // Without its own override, the system folder is the Windows folder, including its creation.
    return windowsFolder();
}

QString programFolder()
{
    const QString env = qEnvironmentVariable("DORVEX_APPDIR");
    if (!env.isEmpty())
        return ordnerAnlegen(env);
    // applicationDirPath needs an application object; before one exists, the section before the
    // last "/" of the executable's path is used: "/opt/d/kalvomir" gives "/opt/d". This folder is
    // not created.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

void setAppName(const QString& name)
{
    QMutexLocker lock(&identitaet().mutex);
    identitaet().name = name;
}

QString appName()
{
    QMutexLocker lock(&identitaet().mutex);
    return identitaet().name;
}

void setAppTitle(const QString& title)
{
    QMutexLocker lock(&identitaet().mutex);
    identitaet().titel = title;
}

QString appTitle()
{
    QMutexLocker lock(&identitaet().mutex);
    // A set title wins, and an empty one falls back to the table title of the current name. The
    // lookup runs under the lock, and programmTitel takes no lock itself.
    return identitaet().titel.isEmpty() ? programmTitel(identitaet().name) : identitaet().titel;
}

QString programmTitel(const QString& appName)
{
    static const struct {
        const char* name;
        const char* titel;
    } titel[] = {
        {"Kalvomir", "Dorvex"},
        {"Dorvex", "Dorvex, Terminausgabe"},
        {"Tessubar", "Dorvex Memo"},
        {"Fimbrolt", "Dorvex Memo"},
    };
    // Linear and case-insensitive, so "TESSUBAR" gives "Dorvex Memo".
    for (const auto& t : titel) {
        if (appName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.titel);
    }
    return appName;
}

QString programmDatei(const QString& appName)
{
    // Only lowercases: "Kalvomir" gives "kalvomir", with no folder or extension.
    return appName.toLower();
}

}  // namespace platform
