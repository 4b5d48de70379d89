/*
 * Holds one process-wide sound backend behind a mutex. Each call copies the backend and forwards
 * to the matching callback. An empty callback makes the call do nothing, or makes waveAbspielen
 * return false. The test seam installs callbacks that record the requests instead.
 */
#include "platform/Sound.h"

#include <QMutex>

namespace platform {

namespace {

QMutex g_mutex;
KlangBackend g_backend;

// Copying the backend lets the callback run outside the lock, so a callback that replaces the
// backend cannot deadlock on it.
KlangBackend backend()
{
    QMutexLocker lock(&g_mutex);
    return g_backend;
}

}  // namespace

void setKlangBackend(KlangBackend b)
{
    QMutexLocker lock(&g_mutex);
    g_backend = std::move(b);
}

void piepen(int typ)
{
    if (auto b = backend(); b.piepen)
        b.piepen(typ);
}

bool waveAbspielen(const QString& datei)
{
    auto b = backend();
    return b.abspielen ? b.abspielen(datei) : false;
}

void waveStoppen()
{
    if (auto b = backend(); b.stoppen)
        b.stoppen();
}

QStringList& klangProtokollInstallieren()
{
    static QStringList protokoll;
    protokoll.clear();
    setKlangBackend({
        [](int typ) { protokoll.append(QStringLiteral("piep:%1").arg(typ)); },
        [](const QString& datei) {
            protokoll.append(QStringLiteral("wave:") + datei);
            return true;
        },
        [] { protokoll.append(QStringLiteral("stop")); },
    });
    return protokoll;
}

}  // namespace platform
