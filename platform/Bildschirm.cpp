/*
 * Holds one set of optional display callbacks under a mutex. Each call copies the set first, so a
 * callback runs without the lock held, and an unset callback makes the call do nothing or return
 * nullopt. SanduhrWache calls sanduhrAn when constructed and sanduhrAus when destroyed.
 */
#include "platform/Bildschirm.h"

#include <QMutex>

namespace platform {

namespace {

QMutex g_mutex;
BildschirmBackend g_backend;

BildschirmBackend backend()
{
    QMutexLocker lock(&g_mutex);
    return g_backend;
}

}  // namespace

void setBildschirmBackend(BildschirmBackend b)
{
    QMutexLocker lock(&g_mutex);
    g_backend = std::move(b);
}

std::optional<int> farbtiefeBits()
{
    auto b = backend();
    return b.farbtiefe ? b.farbtiefe() : std::nullopt;
}

SanduhrWache::SanduhrWache()
{
    if (auto b = backend(); b.sanduhrAn)
        b.sanduhrAn();
}

SanduhrWache::~SanduhrWache()
{
    if (auto b = backend(); b.sanduhrAus)
        b.sanduhrAus();
}

}  // namespace platform
