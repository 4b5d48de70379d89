#pragma once
// Colours written as German words or as numbers, as the calendar-day files name
// their print colour.

#include <QString>

namespace store {

// The Windows colour value (red + 256 x green + 65536 x blue) of a colour word
// ("rot", "hellgrün", "weiß", ... in any case) or of the number the text begins
// with; anything else gives 0 (black). A number beyond 32 bits fails with error 6.
qint32 FarbeAusName(const QString& farbe);

}  // namespace store
