#pragma once
// Sounds by name and waiting while events are handled.

#include <QString>

namespace library {

// Plays "#" system sounds, "#" events of section Sounds of Win.ini and wave files.
// The name comes back changed: empty after a fixed "#" name, the file path after
// another "#" name. An empty name stops a playing wave.
void TonAusgeben(QString& name);
// For callers that do not need the name afterwards.
void TonAusgeben(const QString& name);

// Waits the seconds (negative counts as 0) while the program handles its events.
void Warten(float sekunden);

}  // namespace library
