/*
 * Turns a colour text into a packed Windows colour value. The number the text begins with is read
 * first. A table of German colour words, compared whole and lower-cased, then overrides that value
 * when one of them matches.
 */
#include "store/Farben.h"

#include "platform/Runtime.h"

#include <QRegularExpression>

#include <array>

namespace store {

namespace {

constexpr qint32 rgb(int rot, int gruen, int blau)
{
    // Red takes the low byte and blue the high one, so rgb(255, 128, 0) gives 255 + 32768 = 33023.
    return rot + 256 * gruen + 65536 * blau;
}

struct FarbWort {
    const char* wort;  // UTF-8
    qint32 wert;
};

// "mellmagenta" is the word that stored files use for bright magenta.
constexpr std::array<FarbWort, 16> kFarben{{
    {"schwarz", rgb(0, 0, 0)},
    {"grau", rgb(128, 128, 128)},
    {"blau", rgb(0, 0, 255)},
    {"hellblau", rgb(0, 0, 255)},
    {"grün", rgb(0, 255, 0)},
    {"hellgrün", rgb(0, 255, 0)},
    {"cyan", rgb(0, 128, 128)},
    {"hellcyan", rgb(0, 255, 255)},
    {"rot", rgb(255, 0, 0)},
    {"hellrot", rgb(255, 128, 128)},
    {"magenta", rgb(128, 0, 128)},
    {"mellmagenta", rgb(255, 0, 255)},
    {"orange", rgb(255, 128, 0)},
    {"gelb", rgb(255, 255, 0)},
    {"weiß", rgb(192, 192, 192)},
    {"hellweiß", rgb(255, 255, 255)},
}};

// The number the text begins with: sign, digits, "." and an exponent.
double zahlAmAnfang(const QString& text)
{
    static const QRegularExpression muster(
        QStringLiteral("^ *([+-]?(?:\\d+\\.?\\d*|\\.\\d+))(?:[EeDd]([+-]?\\d+))?"));
    const auto treffer = muster.match(text);
    if (!treffer.hasMatch())
        return 0;
    QString zahl = treffer.captured(1);
    if (treffer.hasCaptured(2))
        zahl += QLatin1Char('e') + treffer.captured(2);
    return zahl.toDouble();
}

}  // namespace

qint32 FarbeAusName(const QString& farbe)
{
    qint32 wert = platform::CLng(zahlAmAnfang(farbe));
    const QString klein = farbe.toLower();
    for (const FarbWort& f : kFarben) {
        // Only an exact match counts and the text is not trimmed, so " rot" keeps its numeric
        // value 0.
        if (klein == QString::fromUtf8(f.wort))
            wert = f.wert;
    }
    return wert;
}

}  // namespace store
