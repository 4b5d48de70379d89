/*
 * Counts calendar days as continuous day numbers, so a day step is a plain addition, while a month
 * step works on a month count and clamps the day. Both step functions and intervallLesen fail with
 * error 5 for results outside the years 100 to 9999. schluesselTag accepts only keys inside that
 * range, so every date handled here has four year digits.
 */
#include "store/Kalendertag.h"

#include "platform/Errors.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <cmath>

namespace store {

namespace {

bool schaltjahr(int j)
{
    return (j % 4 == 0 && j % 100 != 0) || j % 400 == 0;
}

bool imBereich(const Kalendertag& t)
{
    return t.jahr >= 100 && t.jahr <= 9999;
}

}  // namespace

int monatsLaenge(int jahr, int monat)
{
    static constexpr int laengen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monat == 2 && schaltjahr(jahr) ? 29 : laengen[monat - 1];
}

qint64 Kalendertag::nummer() const
{
    // The year is counted from March: January and February get a = 1 and belong to the previous
    // year, so a leap day falls at the year's end. (153 * m + 2) / 5 gives the days before the
    // month, e.g. m = 10 for January gives 306.
    const qint64 a = (14 - monat) / 12;
    const qint64 j = jahr + 4800 - a;
    const qint64 m = monat + 12 * a - 3;
    return tag + (153 * m + 2) / 5 + 365 * j + j / 4 - j / 100 + j / 400 - 32045;
}

Kalendertag Kalendertag::ausNummer(qint64 nummer)
{
    const qint64 a = nummer + 32044;
    const qint64 b = (4 * a + 3) / 146097;
    const qint64 c = a - 146097 * b / 4;
    const qint64 d = (4 * c + 3) / 1461;
    const qint64 e = c - 1461 * d / 4;
    const qint64 m = (5 * e + 2) / 153;
    // m / 10 is 1 only for the shifted months 10 and 11, which become January and February of the
    // next year; m = 10 gives month 1 and one more year.
    return {int(100 * b + d - 4800 + m / 10), int(m + 3 - 12 * (m / 10)), int(e - (153 * m + 2) / 5 + 1)};
}

void Kalendertag::schluesselSchreiben(QChar* z) const
{
    const int teile[] = {jahr / 1000, jahr / 100 % 10, jahr / 10 % 10, jahr % 10,
                         monat / 10, monat % 10, tag / 10, tag % 10};
    for (int i = 0; i < 8; ++i)
        z[i] = QChar(char16_t(u'0' + teile[i]));
}

std::optional<Kalendertag> schluesselTag(QStringView satz)
{
    if (satz.size() < 8)
        return std::nullopt;
    int z[8];
    for (int i = 0; i < 8; ++i) {
        // A character below '0' gives a negative value, so both bounds are checked; characters
        // after the eighth are ignored.
        z[i] = satz[i].unicode() - u'0';
        if (z[i] < 0 || z[i] > 9)
            return std::nullopt;
    }
    const Kalendertag t{z[0] * 1000 + z[1] * 100 + z[2] * 10 + z[3], z[4] * 10 + z[5], z[6] * 10 + z[7]};
    if (!imBereich(t) || t.monat < 1 || t.monat > 12 || t.tag < 1 || t.tag > monatsLaenge(t.jahr, t.monat))
        return std::nullopt;
    return t;
}

Kalendertag tagePlus(const Kalendertag& t, qint64 tage)
{
    // The bound is checked before adding, so the day number cannot overflow; the allowed years
    // span about 3.6 million days, so a larger step would fail anyway.
    if (tage > 4000000 || tage < -4000000)
        platform::fehler(platform::ErrUngueltigerAufruf);
    const Kalendertag r = Kalendertag::ausNummer(t.nummer() + tage);
    if (!imBereich(r))
        platform::fehler(platform::ErrUngueltigerAufruf);
    return r;
}

Kalendertag monatePlus(const Kalendertag& t, qint64 monate)
{
    const qint64 ziel = qint64(t.jahr) * 12 + (t.monat - 1) + monate;
    if (ziel < 100 * 12 || ziel > 9999 * 12 + 11)
        platform::fehler(platform::ErrUngueltigerAufruf);
    const int jahr = int(ziel / 12), monat = int(ziel % 12) + 1;
    // A day past the target month's end is clamped, so day 31 plus one month lands on day 28 or
    // 29.
    return {jahr, monat, std::min(t.tag, monatsLaenge(jahr, monat))};
}

Intervall intervallLesen(QStringView text)
{
    Intervall iv;
    qsizetype ende = text.size();
    while (ende > 0 && text[ende - 1] == QLatin1Char(' '))
        --ende;
    if (ende == 0)
        return iv;
    const char16_t einheit = text[ende - 1].toLower().unicode();
    if (einheit != u'j' && einheit != u'q' && einheit != u'm' && einheit != u'w' && einheit != u't')
        return iv;
    iv.einheit = char(einheit);

    // The usual form, a signed whole number directly before the unit; else the runtime's Val.
    qsizetype i = 0;
    const bool minus = ende > 1 && text[0] == QLatin1Char('-');
    if (ende > 1 && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')))
        i = 1;
    qint64 zahl = 0;
    const qsizetype ziffernAnfang = i;
    // At most nine digits keep the number well inside qint64. When i then equals ende - 1, only
    // digits lay between the sign and the unit, so "-12M " gives -12 and a lone "m" gives 0.
    while (i < ende - 1 && i - ziffernAnfang < 9 && text[i].unicode() >= u'0' && text[i].unicode() <= u'9')
        zahl = zahl * 10 + (text[i++].unicode() - u'0');
    if (i == ende - 1) {
        iv.anzahl = minus ? -zahl : zahl;
    } else {
        const double n = platform::Val(text.toString());
        if (!(std::fabs(n) <= 4000000))
            platform::fehler(platform::ErrUngueltigerAufruf);
        iv.anzahl = static_cast<qint64>(std::nearbyint(n));
    }
    if (iv.anzahl > 4000000 || iv.anzahl < -4000000)
        platform::fehler(platform::ErrUngueltigerAufruf);
    return iv;
}

Kalendertag intervallPlus(const Kalendertag& d, const Intervall& iv)
{
    switch (iv.einheit) {
    case 'j':
        return monatePlus(d, 12 * iv.anzahl);
    case 'q':
        return monatePlus(d, 3 * iv.anzahl);
    case 'm':
        return monatePlus(d, iv.anzahl);
    case 'w':
    case 't':
        return tagePlus(d, iv.tage());
    default:
        return d;
    }
}

}  // namespace store
