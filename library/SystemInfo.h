#pragma once
// What the error protocol and the about box ask about the PC.

#include <QString>

namespace library {

// Bits per pixel of the display; 32 when it cannot be asked.
qint16 FarbtiefeBits();
// The number of colours of the display, at least 16; 4294967296 when it cannot be asked.
float FarbAnzahl();
// Total (selector not 0) or available (0) physical memory in bytes, clamped to the
// 32-bit range.
qint32 Arbeitsspeicher(qint16 auswahl);
// The name of the processor type ("Pentium", ...), "" for an unlisted type.
QString ProzessorName();

}  // namespace library
