/*
 * Converts between Windows-1252 bytes and QString at one byte per UTF-16 unit: bytes outside
 * 0x80..0x9F stand for the same code point, and those 32 go through a table in both directions.
 * Decoding takes Latin-1 first and then rewrites only the affected positions; encoding turns each
 * unit that has no byte into '?'.
 */
#include "platform/Codepage.h"

#include "platform/Errors.h"

#include <QHash>

namespace platform {

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t zeichen(unsigned char b)
{
    return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char16_t(b);
}

const QHash<char16_t, unsigned char>& rueckwaerts()
{
    // Built once, on first use, from the 32 table entries.
    static const QHash<char16_t, unsigned char> tabelle = [] {
        QHash<char16_t, unsigned char> t;
        for (int b = 0x80; b <= 0x9F; ++b)
            t.insert(kHigh[b - 0x80], static_cast<unsigned char>(b));
        return t;
    }();
    return tabelle;
}

int byteVon(char16_t c)
{
    // ASCII and 0xA0..0xFF are their own bytes; any other unit, U+0080..U+009F included, has a
    // byte only if the table holds it.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    auto it = rueckwaerts().find(c);
    return it == rueckwaerts().end() ? -1 : *it;
}

}  // namespace

QString ausCp1252(const QByteArray& bytes)
{
    return ausCp1252(QByteArrayView(bytes));
}

QString ausCp1252(QByteArrayView bytes)
{
    // Latin-1 is right for all but 0x80..0x9F; those few are patched afterwards.
    QString text = QString::fromLatin1(bytes);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    bool hoch = false;  // a plain pass without branches, which the compiler vectorises
    for (qsizetype i = 0; i < bytes.size(); ++i)
        hoch |= (in[i] & 0xE0) == 0x80;
    if (!hoch)
        return text;
    // fromLatin1 gives one QChar per byte, so position i of the text matches byte i.
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((in[i] & 0xE0) == 0x80)
            out[i] = QChar(zeichen(in[i]));
    }
    return text;
}

QByteArray nachCp1252(const QString& text)
{
    // One output byte per UTF-16 unit, so a character outside the BMP becomes two '?'.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteVon(in[i].unicode());
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

int cp1252Byte(QChar c)
{
    return byteVon(c.unicode());
}

QString Chr(int code)
{
    if (code < 0 || code > 255)
        fehler(ErrUngueltigerAufruf);
    return QString(QChar(zeichen(static_cast<unsigned char>(code))));
}

int Asc(const QString& text)
{
    if (text.isEmpty())
        fehler(ErrUngueltigerAufruf);
    // Only the first character counts; one without a byte gives 63, the code of '?'.
    const int b = byteVon(text[0].unicode());
    return b < 0 ? '?' : b;
}

}  // namespace platform
