#pragma once
// The player of wave files. It lives in a module of its own beside the executables
// (dorvexklang), loaded at the first wave, so that a program that plays none does not
// load Qt's multimedia libraries at its start.

#include <QString>

class QObject;

namespace platform::gui {

class WaveSpieler {
public:
    virtual ~WaveSpieler() = default;
    virtual void abspielen(const QString& datei) = 0;  // an absolute path; asynchronous
    virtual void stoppen() = 0;
};

// The module's one entry: a player whose sound object is a child of `eltern`.
using WaveSpielerAnlegen = WaveSpieler* (*)(QObject* eltern);
inline constexpr char kWaveModul[] = "dorvexklang";
inline constexpr char kWaveSpielerAnlegen[] = "dorvexWaveSpielerAnlegen";

// Test seam: the player to use instead of the module's; nullptr loads the module again
// at the next wave.
void setWaveSpieler(WaveSpieler* spieler);

}  // namespace platform::gui
