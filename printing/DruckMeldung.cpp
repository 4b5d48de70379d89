/*
 * Filters a record's message for the printouts: trailing blanks go, and separator lines and
 * entries beginning with "#" or "@" give an empty text.
 */
#include "printing/DruckMeldung.h"

#include "platform/Runtime.h"
#include "store/TerminSatz.h"

namespace printing {

QString GedruckteMeldung(const QString& satz)
{
    const QString meldung = platform::RTrim(store::SatzMeldung(satz));
    if (platform::Mid(meldung, 2, 10) == QLatin1String("----------") || meldung.startsWith(QLatin1Char('#'))
        || meldung.startsWith(QLatin1Char('@')))
        return {};
    return meldung;
}

}  // namespace printing
