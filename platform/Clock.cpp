/*
 * Supplies the current time through a replaceable clock function and random numbers through a
 * lazily seeded generator, with one mutex guarding both. jetzt and heute use the clock function
 * when one is set, else the system clock; Rnd seeds from the system clock on first use unless
 * zufallStarten seeded it before.
 */
#include "platform/Clock.h"

#include <QMutex>
#include <QRandomGenerator>

namespace platform {

namespace {

QMutex g_mutex;
std::function<QDateTime()> g_uhr;

struct Zufall {
    QRandomGenerator generator;
    bool gestartet = false;
};

Zufall& zufall()
{
    static Zufall z;
    return z;
}

}  // namespace

QDateTime jetzt()
{
    {
        QMutexLocker lock(&g_mutex);
        // The clock function runs with the mutex held, so it must not call setUhr or jetzt itself.
        if (g_uhr)
            return g_uhr();
    }
    return QDateTime::currentDateTime();
}

QDate heute()
{
    return jetzt().date();
}

void setUhr(std::function<QDateTime()> uhr)
{
    QMutexLocker lock(&g_mutex);
    g_uhr = std::move(uhr);
}

void setUhrFest(const QDateTime& zeitpunkt)
{
    setUhr([zeitpunkt] { return zeitpunkt; });
}

double Rnd()
{
    QMutexLocker lock(&g_mutex);
    Zufall& z = zufall();
    if (!z.gestartet) {
        z.generator.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
        z.gestartet = true;
    }
    return z.generator.generateDouble();
}

void zufallStarten()
{
    QMutexLocker lock(&g_mutex);
    Zufall& z = zufall();
    if (!z.gestartet) {
        z.generator.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
        z.gestartet = true;
    }
}

void zufallStarten(quint64 startwert)
{
    QMutexLocker lock(&g_mutex);
    // Only the low 32 bits of the seed are used, so seeds that differ only above bit 31 give the
    // same sequence.
    zufall().generator.seed(static_cast<quint32>(startwert));
    zufall().gestartet = true;
}

}  // namespace platform
