#include "library/Instanz.h"

#include <QMutex>

// Apart from the guard itself: every program sets the action, but only those that
// check for another copy need the guard and its network library.

namespace library {

namespace {

QMutex g_mutex;
std::function<void()> g_aktion;

}  // namespace

void setFensterHervorholen(std::function<void()> aktion)
{
    QMutexLocker lock(&g_mutex);
    g_aktion = std::move(aktion);
}

std::function<void()> fensterHervorholen()
{
    QMutexLocker lock(&g_mutex);
    return g_aktion;
}

}  // namespace library
