#pragma once
// Sounds: the system beep of a type and wave files. Programs install the real
// players (platform/gui); tests read what was asked for.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

struct KlangBackend {
    std::function<void(int typ)> piepen;                // the beep of a message-box type
    std::function<bool(const QString& datei)> abspielen; // asynchronous; false when it cannot play
    std::function<void()> stoppen;                      // stops a playing wave
};
void setKlangBackend(KlangBackend backend);

void piepen(int typ);
bool waveAbspielen(const QString& datei);
void waveStoppen();

// Test seam: records "piep:<typ>", "wave:<file>" and "stop" instead of playing.
QStringList& klangProtokollInstallieren();

}  // namespace platform
