/*
 * Holds the one installed key-state source behind a mutex. The source is copied under the lock and
 * called outside it; with none installed, every key reads as released.
 */
#include "platform/Keys.h"

#include <QMutex>

namespace platform {

namespace {
QMutex g_mutex;
std::function<TastenZustand()> g_quelle;
}  // namespace

TastenZustand tastenZustand()
{
    std::function<TastenZustand()> quelle;
    {
        QMutexLocker lock(&g_mutex);
        quelle = g_quelle;
    }
    return quelle ? quelle() : TastenZustand{};
}

void setTastenQuelle(std::function<TastenZustand()> quelle)
{
    QMutexLocker lock(&g_mutex);
    g_quelle = std::move(quelle);
}

}  // namespace platform
