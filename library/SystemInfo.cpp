/*
 * Answers questions about the display and memory through the platform layer, with fixed answers
 * where it fails. Both colour functions share tiefe, which turns a std::exception into no value.
 * The memory figure is cut to what a 32-bit signed number holds, and the processor code is mapped
 * to a name from a fixed table.
 */
#include "library/SystemInfo.h"

#include "platform/Bildschirm.h"
#include "platform/SystemInfo.h"

#include <cmath>
#include <limits>

namespace library {

namespace {

// Returns no value instead of passing on a std::exception.
std::optional<int> tiefe()
{
    try {
        return platform::farbtiefeBits();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

qint16 FarbtiefeBits()
{
    const auto bits = tiefe();
    return static_cast<qint16>(bits.value_or(32));
}

float FarbAnzahl()
{
    float anzahl = 4294967295.0f;
    if (const auto bits = tiefe())
        anzahl = static_cast<float>(std::ldexp(1.0, *bits));
    return anzahl < 16.0f ? 16.0f : anzahl;
}

qint32 Arbeitsspeicher(qint16 auswahl)
{
    const platform::SpeicherStatus status = platform::speicherStatus();
    const quint64 bytes = auswahl != 0 ? status.gesamt : status.verfuegbar;
    constexpr quint64 groesster = std::numeric_limits<qint32>::max();
    // Cut to 2147483647: with 8 GiB reported, the result is 2147483647.
    return static_cast<qint32>(bytes > groesster ? groesster : bytes);
}

QString ProzessorName()
{
    // Any code not listed gives an empty text.
    switch (platform::prozessorTyp()) {
    case 386: return QStringLiteral("386");
    case 486: return QStringLiteral("486");
    case 586: return QStringLiteral("Pentium");
    case 860: return QStringLiteral("Intel 860");
    case 2000: return QStringLiteral("MIPS R2000");
    case 3000: return QStringLiteral("MIPS R3000");
    case 4000: return QStringLiteral("MIPS R4000");
    case 21064: return QStringLiteral("ALPHA 21064");
    case 601: return QStringLiteral("PPC 601");
    case 603: return QStringLiteral("PPC 603");
    case 604: return QStringLiteral("PPC 604");
    case 620: return QStringLiteral("PPC 620");
    default: return {};
    }
}

}  // namespace library
