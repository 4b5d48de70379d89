#pragma once
// The one clock of the system ("now", "today"), and the one random generator.
// Tests set both; nothing else reads the system clock.

#include <QDate>
#include <QDateTime>

#include <functional>

namespace platform {

QDateTime jetzt();
QDate heute();

// Test seam: a fixed or moving clock; an empty function restores the system clock.
void setUhr(std::function<QDateTime()> uhr);
void setUhrFest(const QDateTime& zeitpunkt);

// Random numbers in [0, 1). The generator is seeded once per process (Randomize);
// tests seed it to repeat a run.
double Rnd();
void zufallStarten();                 // seeds from the clock once per process
void zufallStarten(quint64 startwert); // test seam: a fixed seed

}  // namespace platform
