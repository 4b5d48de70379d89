/*
 * Keeps an optional override of the argument list under a mutex. befehlsArgumente returns that
 * override when it is set, otherwise the running application's arguments without the program name,
 * and the switch checks compare whole arguments to it without regard to case.
 */
#include "platform/Befehlszeile.h"

#include <QCoreApplication>
#include <QMutex>

namespace platform {

namespace {

QMutex g_mutex;
std::optional<QStringList> g_argumente;

}  // namespace

QStringList befehlsArgumente()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_argumente)
            return *g_argumente;
    }
    // Without a QCoreApplication there are no arguments to read, so the list is empty.
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::arguments().mid(1);
}

void setBefehlsArgumente(std::optional<QStringList> argumente)
{
    QMutexLocker lock(&g_mutex);
    g_argumente = std::move(argumente);
}

bool schalterGesetzt(const QString& schalter)
{
    const QStringList argumente = befehlsArgumente();
    for (const QString& a : argumente) {
        if (a.compare(schalter, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool automatischerDruckLauf()
{
    return schalterGesetzt(QStringLiteral("/autoprint"));
}

}  // namespace platform
