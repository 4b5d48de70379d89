#include "store/DatumIntervall.h"

#include "platform/Errors.h"
#include "platform/Runtime.h"

#include <cmath>

namespace store {

using platform::Mid;

QString DatumZuSchluessel(QString& datum)
{
    datum = datum.left(10);
    return Mid(datum, 7, 4) + Mid(datum, 4, 2) + Mid(datum, 1, 2);
}

QString SchluesselZuDatum(QString& schluessel)
{
    schluessel = schluessel.left(8);
    return Mid(schluessel, 7, 2) + QLatin1Char('.') + Mid(schluessel, 5, 2) + QLatin1Char('.') + Mid(schluessel, 1, 4);
}

QString DatumPlusIntervall(QString& intervall, QString& datum)
{
    const QDate start = platform::CDate(datum).date();
    datum = platform::Format(start, QStringLiteral("dd.mm.yyyy"));

    const double n = platform::Val(intervall);
    intervall = platform::RTrim(intervall).toLower().right(1);

    const bool schritt = intervall.size() == 1 && QStringLiteral("jqmwt").contains(intervall);
    if (!schritt)
        return datum;
    // Beyond this every unit leaves the years 100 to 9999.
    if (!(std::fabs(n) <= 4000000))
        platform::fehler(platform::ErrUngueltigerAufruf);
    const qint64 schritte = static_cast<qint64>(std::nearbyint(n));
    QDate ziel;
    if (intervall == QLatin1String("j"))
        ziel = platform::monateAddieren(start, 12 * schritte);
    else if (intervall == QLatin1String("q"))
        ziel = platform::monateAddieren(start, 3 * schritte);
    else if (intervall == QLatin1String("m"))
        ziel = platform::monateAddieren(start, schritte);
    else if (intervall == QLatin1String("w"))
        ziel = platform::tageAddieren(start, 7 * schritte);
    else
        ziel = platform::tageAddieren(start, schritte);
    return platform::Format(ziel, QStringLiteral("dd.mm.yyyy"));
}

}  // namespace store
