/*
 * Converts between display dates dd.mm.yyyy and sortable keys yyyymmdd by picking character
 * positions. It also adds an interval text to a date: DatumPlusIntervall parses and normalises the
 * date text, then passes the parsed date to IntervallAnwenden, which reads the unit and the count
 * and steps by months or days through the platform helpers.
 */
#include "store/DatumIntervall.h"

#include "platform/Errors.h"
#include "platform/Runtime.h"

#include <cmath>

namespace store {

using platform::Mid;

QString DatumZuSchluessel(QString& datum)
{
    datum = datum.left(10);
    // Mid counts from 1, so characters 7-10 give the year, 4-5 the month and 1-2 the day.
    return Mid(datum, 7, 4) + Mid(datum, 4, 2) + Mid(datum, 1, 2);
}

QString SchluesselZuDatum(QString& schluessel)
{
    schluessel = schluessel.left(8);
    return Mid(schluessel, 7, 2) + QLatin1Char('.') + Mid(schluessel, 5, 2) + QLatin1Char('.') + Mid(schluessel, 1, 4);
}

QString DatumPlusIntervall(QString& intervall, QString& datum)
{
    // The parser without a time of day: a QDateTime would cost a time-zone look-up.
    const auto gelesen = platform::datumZerlegen(datum);
    if (!gelesen)
        platform::fehler(platform::ErrTypenUnvertraeglich, datum);
    datum = platform::Format(gelesen->datum, QStringLiteral("dd.mm.yyyy"));
    // The copy is taken before the next line shrinks the variable to its unit letter, so the full
    // text, count included, is still applied.
    const QString angabe = intervall;
    intervall = platform::RTrim(intervall).toLower().right(1);
    return platform::Format(IntervallAnwenden(angabe, gelesen->datum), QStringLiteral("dd.mm.yyyy"));
}

QDate IntervallAnwenden(const QString& intervall, const QDate& start)
{
    const QString rest = platform::RTrim(intervall);
    const QChar einheit = rest.isEmpty() ? QChar() : rest.back().toLower();
    // An empty text or an unknown last character returns the start date unchanged, and no number
    // is read.
    if (einheit.isNull() || !QStringLiteral("jqmwt").contains(einheit))
        return start;
    const double n = platform::Val(intervall);
    // Beyond this every unit leaves the years 100 to 9999.
    if (!(std::fabs(n) <= 4000000))
        platform::fehler(platform::ErrUngueltigerAufruf);
    const qint64 schritte = static_cast<qint64>(std::nearbyint(n));
    switch (einheit.unicode()) {
    case 'j': return platform::monateAddieren(start, 12 * schritte);
    case 'q': return platform::monateAddieren(start, 3 * schritte);
    case 'm': return platform::monateAddieren(start, schritte);
    case 'w': return platform::tageAddieren(start, 7 * schritte);
    default: return platform::tageAddieren(start, schritte);
    }
}

}  // namespace store
